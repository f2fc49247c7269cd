/*
 * Finds a code point by binary search in a generated table and builds its name by joining words
 * from a shared word store with single blanks.
 */
#include "charmap/unicode_names.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace orv {

namespace {

struct UnicodeNameEntry {
  std::uint16_t CodePoint;
  std::uint16_t FirstWord;  // into kNameWordRefs; the next entry's value ends the name
};

#include "charmap/generated/unicode_names.inc"

// The last entry is no character; it marks where the preceding name ends.
constexpr std::int32_t kEntryCount = static_cast<std::int32_t>(std::size(kNameEntries)) - 1;

}  // namespace

std::string GetUnicodeCharName(std::int32_t codePoint) {
  if (codePoint < 0 || codePoint > 0xFFFF) return {};
  const UnicodeNameEntry* begin = kNameEntries;
  const UnicodeNameEntry* end = kNameEntries + kEntryCount;
  // Requires entries in ascending code point order.
  const UnicodeNameEntry* it = std::lower_bound(
      begin, end, codePoint, [](const UnicodeNameEntry& e, std::int32_t cp) { return e.CodePoint < cp; });
  if (it == end || it->CodePoint != codePoint) return {};
  std::string name;
  // Reading it[1] is valid even for the last name because of the extra end entry.
  for (std::uint32_t r = it->FirstWord; r < it[1].FirstWord; ++r) {
    const std::uint16_t word = kNameWordRefs[r];
    if (!name.empty()) name += ' ';
    name.append(kNameWordText + kNameWordOffsets[word], kNameWordOffsets[word + 1] - kNameWordOffsets[word]);
  }
  return name;
}

std::int32_t UnicodeCharNameCount() noexcept {
  return kEntryCount;
}

}  // namespace orv
