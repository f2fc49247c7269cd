// Counting, padding, trimming, collapsing, filtering, splitting, escaping and wrapping of
// single texts.
//
// Texts are UTF-8 and are worked on as bytes unless a routine says otherwise. A blank is a
// byte of value 32 or below; the standard trim removes blanks at both ends. Characters are
// counted as CountCharacters counts them: code points, a combining mark after a counted
// character not counted. Nothing here fails: a routine that finds nothing to do returns its
// input, an empty text or false. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/split.h"
#include "core/types.h"

namespace orv {

// Code points up to the end or the first code point 0; a combining mark (from U+0300)
// that follows a counted character does not count.
std::int64_t CountCharacters(std::string_view text);
// The text with (width - count) pad bytes in front when that is positive.
std::string PadLeftToCharacters(std::string_view text, char pad, std::int64_t width);

// Standard trim at the chosen ends.
std::string TrimSides(std::string_view text, bool left, bool right);
// The standard trim at both ends, as a view into the text.
inline std::string_view TrimBlanksView(std::string_view text) noexcept {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}
// The text without the bytes of the set at both ends, or at its end.
std::string TrimCharSet(std::string_view text, const TByteSet& set);
std::string TrimRightCharSet(std::string_view text, const TByteSet& set);
// The text without the listed characters at the chosen ends: byte-wise when the list is
// plain ASCII, otherwise character-wise (each code point with its combining marks), the
// passes over the list repeated while they remove something.
std::string TrimChars(std::string_view text, std::string_view chars, bool left, bool right);
std::string TrimCharsAscii(std::string_view text, std::string_view chars, bool left, bool right);
std::string TrimCharsUTF8(std::string_view text, std::string_view chars, bool left, bool right);
std::string TrimCharsUTF8Items(std::string_view text, const TStrArray& items, bool left, bool right);

// Runs of spaces, TABs, LFs and CRs become one space; leading ones disappear.
std::string CollapseWhitespace(std::string_view text);
// Runs of two or more spaces become one.
std::string CollapseSpaces(std::string_view text);
// Runs of two or more of the byte become one.
std::string CollapseCharRuns(std::string_view text, char byte);
// Blank lines, and spaces and TABs, collapsed by kind as chosen: a run of line breaks
// becomes one line break of the text's own kind (CRLF, CR or LF), a run of blanks its
// first byte; blanks right after a line break and leading ones are dropped.
std::string CollapseWhitespaceRuns(std::string_view text, bool lineBreaks, bool spaces, bool tabs);
// Every code point above the limit replaced by the replacement.
std::string ReplaceCodePointsAbove(std::string_view text, std::uint32_t limit, std::string_view replacement);
std::string RemoveDigits(std::string_view text);
// Only the digits, or (removeDigits) every other byte.
std::string KeepOrRemoveDigits(std::string_view text, bool removeDigits);
// The first run of the bytes 0 to 9; empty when there is none.
std::string FirstDigitRun(std::string_view text);
// The bytes of the selected kinds in order, upper-cased on request.
std::string FilterAlphanumeric(std::string_view text, bool digits, bool upperCase, bool lowerCase, bool makeUpperCase);
// The text without the stretch from the first start marker to the first end marker after
// it (both removed); unchanged unless both are found. Optionally each pair of spaces then
// becomes one space (one pass).
std::string RemoveEnclosedText(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                               bool collapseDoubleSpaces);
std::string RemoveCharSet(std::string_view text, const TByteSet& set);

// The list (replaced) gets the pieces between bytes of the set, optionally trimmed, empty
// pieces optionally skipped; the whole text optionally trimmed first.
void SplitStringByCharSetTrimmed(std::string_view text, bool trimWholeText, bool trimPieces, bool skipEmptyPieces,
                                 const TByteSet& set, TStrArray& list);
// The parts around the first separator; false with both parts empty when it does not occur.
[[nodiscard]] bool SplitInTwo(std::string_view text, std::string_view separator, std::string& left, std::string& right,
                              bool trim);
// The parts before, between and after an opening and a closing marker (for equal markers,
// the second occurrence closes); false with all parts empty unless the opening marker
// comes first.
[[nodiscard]] bool SplitAtEnclosure(std::string_view text, std::string_view openingMarker,
                                    std::string_view closingMarker, std::string& before, std::string& between,
                                    std::string& after, bool trim);

// The list (replaced) gets the tokens: start byte, the inner byte one or more times, end
// byte; with unique each token once.
void CollectPlaceholders(std::string_view text, char startByte, char innerByte, char endByte, bool unique,
                         TStrArray& list);
// As CollectPlaceholders with an end text of any length.
void CollectPlaceholdersEx(std::string_view text, char startByte, char innerByte, std::string_view endText, bool unique,
                           TStrArray& list);

// "\r" and "\n" (backslash pairs) get a second backslash, then CR becomes "\r" and LF "\n".
std::string EscapeLineBreaks(std::string_view text);
// Backslash escapes: \l CRLF, \n LF, \r CR, \t TAB, \\ one backslash; any other pair stays;
// a backslash at the very end is dropped.
std::string UnescapeText(std::string_view text);

// The text broken into lines of at most width characters (a width below 1 counts as 1):
// each line ends after the last character of the break set in its window (not the first
// one), else after width characters; never inside a UTF-8 sequence or before a combining
// mark. Lines are trimmed and joined by lineBreak.
std::string WrapText(std::string_view text, std::int32_t width, const TByteSet& breakSet, std::string_view lineBreak);
// The result (replaced) gets every line, those longer than width characters or holding
// CRLF wrapped by WrapText and split into their lines.
void WrapLines(std::int32_t width, const TByteSet& breakSet, const TStrArray& lines, TStrArray& result);

}  // namespace orv
