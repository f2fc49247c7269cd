// Character-set functions and the word count of UTF-8 texts. A character set is a UTF-8
// text; a character belongs to it when it occurs in that text. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// charSet with each character of chars appended that it does not contain yet.
std::string AppendMissingChars(std::string_view charSet, std::string_view chars);
// The text without the characters of the set.
std::string RemoveCharsOfSet(std::string_view text, std::string_view charSet);
// True when every character of the text is in the set (also for an empty text).
bool ConsistsOfCharsOfSet(std::string_view charSet, std::string_view text);
// Only the characters of the text found in the set; with ignoreCase the set is taken in
// lower and upper case, with ignoreDiacritics non-ASCII characters are tested folded.
std::string KeepCharsOfSet(std::string_view text, std::string_view charSet, bool ignoreCase,
                           bool ignoreDiacritics);
// The text without every occurrence of each byte.
std::string RemoveCharArray(std::string_view text, const std::vector<char>& chars);
// The text without every occurrence of each character of chars (combining marks stay
// with the character before them).
std::string DeleteEachChar(std::string_view text, std::string_view chars);
// Number of words: a run of bytes other than LF, CR, space, "!", "." and "?" counts when a
// delimiter follows it.
std::int32_t CountDelimitedWords(std::string_view text);

}  // namespace orv
