#include "textproc/folding.h"

#include "core/primitives.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textproc/detail/fold.h"

namespace orv {

std::string RemoveDiacritics(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++pos;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    const std::uint32_t base = cp.wellFormed ? detail::FoldBase(cp.value) : 0;
    if (base)
      out.push_back(static_cast<char>(base));
    else
      out.append(text.substr(pos, cp.size));
    pos += cp.size;
  }
  return out;
}

std::string ReplaceCapitalUmlauts(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  const char* pending = nullptr;  // "AE", "OE" or "UE"
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    if (pending) {
      // A lower-case letter follows: "Ae", otherwise "AE".
      const bool lower = cp.wellFormed && utf8::ToUpper(cp.value) != cp.value;
      out.push_back(pending[0]);
      out.push_back(lower ? static_cast<char>(pending[1] + 32) : pending[1]);
      pending = nullptr;
    }
    if (cp.wellFormed && (cp.value == 0xC4 || cp.value == 0xC6))
      pending = "AE";
    else if (cp.wellFormed && (cp.value == 0xD6 || cp.value == 0x152))
      pending = "OE";
    else if (cp.wellFormed && cp.value == 0xDC)
      pending = "UE";
    else
      out.append(text.substr(pos, cp.size));
    pos += cp.size;
  }
  if (pending) out.append(pending, 2);
  return out;
}

std::string ReplaceUmlauts(std::string_view text, bool smartCapitals) {
  static constexpr std::string_view kLower[][2] = {{"\xC3\xA4", "ae"}, {"\xC3\xB6", "oe"}, {"\xC3\xBC", "ue"},
                                                   {"\xC3\x9F", "ss"}, {"\xC3\xA6", "ae"}, {"\xC5\x93", "oe"}};
  static constexpr std::string_view kCapital[][2] = {
      {"\xC3\x84", "AE"}, {"\xC3\x96", "OE"}, {"\xC3\x9C", "UE"}, {"\xC3\x86", "AE"}, {"\xC5\x92", "OE"}};
  std::string out(text);
  for (const auto& r : kLower) out = ReplaceAll(out, r[0], r[1]);
  if (!smartCapitals) {
    for (const auto& r : kCapital) out = ReplaceAll(out, r[0], r[1]);
    return out;
  }
  for (const auto& r : kCapital)
    if (out.find(r[0]) != std::string::npos) return ReplaceCapitalUmlauts(out);
  return out;
}

std::string TextToSlug(std::string_view text, bool transliterateUmlauts) {
  std::string s = utf8::LowerCase(TrimSides(text, true, true));
  s = CollapseSpaces(s);
  for (std::string_view gone : {",", "(", ")", ":"}) s = ReplaceAll(s, gone, "");
  s = ReplaceAll(s, " ", "-");
  for (std::string_view dash : {"--", "'", "\xE2\x80\x99", "\xE2\x80\x98"}) s = ReplaceAll(s, dash, "-");
  if (transliterateUmlauts) s = ReplaceUmlauts(s, true);
  s = RemoveDiacritics(s);
  return CollapseWhitespaceRuns(s, true, false, true);
}

}  // namespace orv
