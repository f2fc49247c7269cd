#include "textproc/folding.h"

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

}  // namespace orv
