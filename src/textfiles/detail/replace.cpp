#include "textfiles/detail/replace.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

#include "platform/utf8.h"
#include "textfiles/detail/ascii_scan.h"
#include "textfiles/detail/neighbours.h"

namespace orv::textfiles::detail {

// The coverage test lists each unstorable character once; the text is then walked by the
// same reading rule and every character is judged where it stands, so a replacement text
// is never searched again and a stray byte is replaced like the character it reads as.
bool ReplaceUnstorable(std::int32_t codePage, std::string_view text, std::string_view replacement, std::string& out) {
  TStrArray listed;
  if (CheckCoverage(codePage, text, listed) || listed.empty()) return false;

  std::array<bool, 128> asciiListed{};
  bool anyAscii = false;
  bool aboveMax = false;  // an empty entry: values above U+10FFFF
  std::unordered_set<char32_t> codePoints;
  std::vector<std::string_view> groups;  // entries of several code points, longest first
  for (const std::string& entry : listed) {
    if (entry.empty()) {
      aboveMax = true;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(entry, 0);
    if (cp.size != entry.size()) {
      groups.push_back(entry);
      continue;
    }
    if (cp.value < 0x80) {
      asciiListed[cp.value] = true;
      anyAscii = true;
    } else {
      codePoints.insert(cp.value);
    }
  }
  std::sort(groups.begin(), groups.end(), [](std::string_view a, std::string_view b) { return a.size() > b.size(); });

  std::string result;
  result.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  bool replaced = false;
  while (i < text.size()) {
    if (!anyAscii && groups.empty()) {
      const std::size_t run = AsciiPrefixLength(s + i, text.size() - i);
      result.append(text.substr(i, run));
      i += run;
      if (i >= text.size()) break;
    }
    bool matchedGroup = false;
    for (std::string_view g : groups) {
      if (text.substr(i, g.size()) == g) {
        result.append(replacement);
        i += g.size();
        replaced = matchedGroup = true;
        break;
      }
    }
    if (matchedGroup) continue;
    const utf8::CodePoint cp = utf8::Decode(text, i);
    const bool unstorable = cp.value < 0x80 ? asciiListed[cp.value]
                            : cp.value > utf8::kMaxCodePoint ? aboveMax
                                                             : codePoints.count(cp.value) != 0;
    if (unstorable) {
      result.append(replacement);
      replaced = true;
    } else {
      result.append(text.substr(i, cp.size));
    }
    i += cp.size;
  }
  if (!replaced) return false;
  out = std::move(result);
  return true;
}

}  // namespace orv::textfiles::detail
