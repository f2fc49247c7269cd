// LIBS: documents core platform
// Markup comes from listed files (office parts, e-books, web pages) and spreadsheet imports.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "documents/dom.h"

namespace {

// Bytes held by the tree, the parts never written (the root's and text nodes' names and
// attributes) included.
std::size_t TreeBytes(const orv::TDOMNode& root) {
  std::size_t total = 0;
  std::vector<const orv::TDOMNode*> stack = {&root};
  while (!stack.empty()) {
    const orv::TDOMNode* node = stack.back();
    stack.pop_back();
    total += node->TagName.size() + node->Text.size();
    for (const auto& item : node->Attributes.Items) total += item.Key.size() + item.Value.size();
    for (const auto& child : node->Children()) stack.push_back(child.get());
  }
  return total;
}

// Whether a text node (not kept markup, not raw text) holds a "<".
bool TextHoldsLooseMarkup(const orv::TDOMNode& root) {
  std::vector<const orv::TDOMNode*> stack = {&root};
  while (!stack.empty()) {
    const orv::TDOMNode* node = stack.back();
    stack.pop_back();
    if (node->NodeType == orv::dntText && !node->RawMarkup && !node->RawText &&
        node->Text.find('<') != std::string::npos)
      return true;
    for (const auto& child : node->Children()) stack.push_back(child.get());
  }
  return false;
}

// Applies edits chosen by the bytes of ops, with selectors, names and positions taken from
// the selector text; the tree is written afterwards.
void ApplyEdits(orv::TDocDOM& doc, std::string_view ops, std::string_view selector) {
  const std::string_view word = selector.substr(0, std::min<std::size_t>(selector.size(), 4));
  for (std::size_t i = 0; i < ops.size() && i < 24; ++i) {
    const unsigned char op = static_cast<unsigned char>(ops[i]);
    const std::int32_t n = static_cast<std::int8_t>(ops[(i + 1) % ops.size()]);
    const bool left = (op & 0x20) != 0, right = (op & 0x40) != 0, flag = (op & 0x80) != 0;
    switch (op % 16) {
      // Plain searches only: a pattern's own bound applies per text, so one that exhausts
      // it on every node is slow in proportion to the nodes (the engine has its own target).
      case 0:
        doc.ReplaceInInnerTextsSelected(selector, word, "&", true, flag, left, right, false, false, false, false);
        break;
      case 1:
        doc.ReplaceInTagNamesAll(word, selector, false, flag, false, left, right, false);
        break;
      case 2:
        doc.InsertIntoAttributeNamesSelected(word, flag, selector, left, selector, n, right);
        break;
      case 3:
        doc.TrimCharCountAttributeValuesAll(n, left, right);
        break;
      case 4:
        doc.TrimTillTextTagNamesSelected(selector, word, left, right, flag, true, false, false, false, false);
        break;
      case 5:
        doc.ChangeCaseAttributeNamesAll(n & 7);
        break;
      case 6:
        doc.PrependToTagNamesSelected(selector, word);
        break;
      case 7:
        doc.AddElements(selector, n & 7, n, word, selector);
        break;
      case 8:
        doc.AddElementAt(selector, word, "t");
        break;
      case 9:
        doc.DeleteEmptyElements(selector, flag);
        break;
      case 10:
        doc.Document->DeleteElementsMatching(selector);
        break;
      case 11:
        doc.DeleteAttributes(word, flag, selector, left);
        break;
      case 12:
        doc.AddAttribute(word, selector, selector, flag);
        break;
      case 13:
        doc.EditAttributeNamesByCallback(n, selector, flag, selector, left);
        break;
      case 14:
        doc.FormatNumbersInnerTextsAll(",", ".", "#,##0.0");
        break;
      default:
        doc.InsertIntoInnerTextsAll(word, n, flag);
        break;
    }
    // Repeated inserts multiply the text: a grown document ends the sequence.
    if (TreeBytes(*doc.Document) > (1u << 16)) return;
  }
  (void)doc.GetAsText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes up to a NUL are a selector, the rest the markup.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string_view selector = cut == std::string_view::npos ? std::string_view("p") : input.substr(0, cut);
  const std::string_view markup = cut == std::string_view::npos ? input : input.substr(cut + 1);

  orv::TDocDOM doc;
  // Only a text too large for the tree's memory bound is refused, and with its reason.
  if (!doc.LoadFromText(markup)) {
    if (doc.LoadFailure.empty() || doc.Document->Count() > 0) __builtin_trap();
    return 0;
  }
  const std::string text = doc.GetAsText();
  // The written markup reads as it was read: written again, it is the same text. A "<"
  // that opened no tag is the exception: whether it opens one depends on the text after
  // it (a quote closed much later), which the writing may change.
  orv::TDocDOM again;
  again.LoadFromText(text);
  if (!TextHoldsLooseMarkup(*doc.Document) && again.GetAsText() != text) __builtin_trap();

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

  // The bytes after a second NUL choose a sequence of edits.
  const std::size_t cut2 = markup.find('\0');
  if (cut2 != std::string_view::npos) {
    doc.OnCallBackEdit = [](std::int32_t id, std::string& text) { text += static_cast<char>('a' + (id & 15)); };
    ApplyEdits(doc, markup.substr(cut2 + 1), selector);
  }
  return 0;
}
