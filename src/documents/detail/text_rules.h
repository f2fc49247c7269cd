// Edits of one text shared by the table cells, the document tree and the key-value lists.
// Counts and positions are code points; searches use the program's search options.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::textrules {

// count >= 0: count code points removed at the chosen ends (both: at each end). count < 0:
// the -count code points kept at the start (right only), at the end (left only) or in the
// middle (both; an odd surplus goes at the end); unchanged when -count is not below the length.
void CutChars(std::string& text, std::int32_t count, bool left, bool right);

// Cut at a found text: before the first occurrence (left), after the last one (right), or
// both; the occurrences themselves stay with keep. No occurrence or no end: unchanged.
struct CutAtText {
  std::string_view search;
  bool left, right, keep, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex;
  void Apply(std::string& text) const;
};

// insert goes before code point position (from the end when negative); with repeat between
// chunks of |position| - 1 code points (1: before every one, -1: after every one).
struct InsertText {
  std::string_view insert;
  std::int32_t position;
  bool repeat;
  void Apply(std::string& text) const;
};

}  // namespace orv::textrules
