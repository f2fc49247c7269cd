// Splitting texts into lists: at one separator, at line breaks, at any byte of a byte set,
// at any of several separators, into groups, integers, characters and code points.
//
// Every routine appends to the list it is given. Empty pieces between separators, and
// after a separator at the end of the text, become empty elements; an empty text gives one
// empty element unless a routine says otherwise. Separators are matched byte-wise and never
// overlap. Stateless; any thread may call these on its own lists. All splitters are linear
// in the length of the text.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "core/types.h"

namespace orv {

// A set of byte values; a byte belongs to the set when its bit is set.
using TByteSet = std::bitset<256>;

// Cuts the text at every occurrence of separator. Returns the new length of the list; when
// the text or the separator is empty the text is appended as one element and its index is
// returned.
std::int32_t SplitString(TStrArray& list, std::string_view separator, std::string_view text);
// SplitString at one byte. Returns the new length; for an empty text the index of the empty
// element appended.
std::int32_t SplitStringByChar(TStrArray& list, char separator, std::string_view text);
// SplitString at a two-byte separator; any other separator goes to SplitString.
std::int32_t SplitStringByTwoChars(TStrArray& list, std::string_view separator, std::string_view text);

// Lines: at CR LF when the text holds one anywhere (a lone CR or LF then stays inside its
// line), else at LF, else at CR. A break at the end gives a last empty line. Returns the new
// length; for an empty text or a text without breaks, the index of the one element.
std::int32_t SplitLines(TStrArray& list, std::string_view text);

// Every byte of the set ends a piece. Returns the new length; for an empty text the index of
// the empty element appended.
std::int32_t SplitStringByCharSet(TStrArray& list, const TByteSet& separators, std::string_view text);
// As SplitStringByCharSet; skipEmpty drops empty pieces. With limit > 0, once the list
// (counting the elements it held before the call) reaches limit elements, the last element
// receives the rest of the text from the start of its piece on, and splitting ends. Returns
// the new length; for an empty text the length before the call (one empty element is
// appended unless skipEmpty).
std::int32_t SplitStringByCharSetEx(TStrArray& list, const TByteSet& separators, std::string_view text,
                                    bool skipEmpty, std::int32_t limit);

// Splits at separator, then appends the pieces joined groupSize at a time (groupSize < 1
// counts as 1), a shorter last group for the rest. Returns the index of the last element.
std::int32_t SplitStringInGroups(TStrArray& list, std::string_view separator, std::string_view text,
                                 std::int32_t groupSize);

// Splits at separator, trims each piece (bytes 0 to 32) and appends the pieces that are
// 32-bit integer texts; the others are skipped. Returns the number of values appended.
std::int32_t SplitIntList(TIntArray& list, std::string_view separator, std::string_view text);

// One element per code point (its UTF-8 form; a byte outside a well-formed sequence becomes
// the two-byte form of its value). The walk ends at the first code point 0 and at a value
// above U+10FFFF. With keepMarks a combining mark joins the element appended before it by
// this call. Returns the number of elements appended; an empty text appends one empty
// element and returns 0.
std::int32_t SplitCharacters(TStrArray& list, std::string_view text, bool keepMarks);

// Appends the code points of the walk up to the first code point 0. Returns the number
// appended.
std::int32_t StrToCodePoints(TIntArray& list, std::string_view text);

// At each position the separators are tried in list order and the first that matches ends
// the piece (the first listed wins, not the longest); empty separators are ignored. Returns
// the index of the last element appended.
std::int32_t SplitStringMultiSep(TStrArray& list, std::string_view text, const TStrArray& separators);
// As SplitStringMultiSep; metSeparators is emptied and receives the separator that ended each
// piece (one entry fewer than the pieces).
std::int32_t SplitStringMultiSepKeepSeps(TStrArray& list, std::string_view text, TStrArray& metSeparators,
                                         const TStrArray& separators);

}  // namespace orv
