// The document information group of an RTF file ({\info ...}): its texts decoded (\'hh
// bytes through the document's \ansicpg code page, \uN characters with their fallback
// skipped, the Unicode copies of {\*\ud ...} preferred), its dates as the raw date words
// and its counts. Groups are walked by their nesting; nothing outside the info group is
// read but the code page and the \uc skip count of the header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

struct TRtfInfoFacts {
  std::string Title, Subject, Keywords, Description, Author;
  // The date words as written, for example yr2019\mo8\dy4\hr10\min30.
  std::string Created, Modified, Printed;
  std::optional<std::int32_t> Revision, Words, Pages, CharsWithSpaces, Chars, EditMinutes;
};

// The facts of the first {\info group of the text; empty facts when it has none.
TRtfInfoFacts ReadRtfInfoGroup(std::string_view rtf);

// Nesting beyond this depth is followed for its braces only.
inline constexpr std::int32_t kRtfMaxGroupDepth = 256;

}  // namespace orv
