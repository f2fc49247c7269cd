// LIBS: documents core platform
// Markup comes from listed files (office parts, e-books, web pages) and spreadsheet imports.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/dom.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes up to a NUL are a selector, the rest the markup.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string_view selector = cut == std::string_view::npos ? std::string_view("p") : input.substr(0, cut);
  const std::string_view markup = cut == std::string_view::npos ? input : input.substr(cut + 1);

  orv::TDocDOM doc;
  if (!doc.LoadFromText(markup)) __builtin_trap();
  const std::string text = doc.GetAsText();
  // The written markup is read again like any other text.
  orv::TDocDOM again;
  again.LoadFromText(text);
  (void)again.GetAsText();

  orv::TStrArray list;
  doc.CollectInnerTexts(selector, true, true, list);
  doc.CollectAttributeValues(selector, "id", false, list);
  (void)doc.GetContentOfFirstMatch(selector, true, "");
  (void)doc.Document->GetText(" ");
  orv::TDOMNodeArray nodes;
  doc.FindAllByTagName("a", false, nodes);
  (void)doc.FindByPath("html/body");
  doc.SetCaseSensitive(true);
  (void)doc.Document->FindFirstMatching(selector);
  return 0;
}
