// The lowest layer of the core text routines: appending to the shared lists, the two list
// searches, combining marks, the standard replace routines, integer and float pairs, first
// and last code points, leading zeros, the ASCII case-blind comparison and the plain-ASCII
// test.
//
// Positions in texts are 1-based bytes, list indices 0-based. Nothing here checks that a text
// is valid UTF-8; where code points are counted, a byte outside a well-formed sequence counts
// as one (the walk rules of platform/utf8.h). Stateless; any thread may call these routines
// on texts and lists that no other thread changes at the same time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// Appenders: each grows the list at its end and returns the index of what it added.
std::int32_t AddToStrArray(TStrArray& list, std::string_view text);
std::int32_t AddToIntArray(TIntArray& list, std::int32_t value);
std::int32_t AddToFloatArray(TFloatArray& list, Extended value);
std::int32_t AddToIntIntArray(TIntIntArray& list, std::int32_t int1, std::int32_t int2);
std::int32_t AddToFloatFloatArray(TFloatFloatArray& list, Extended float1, Extended float2);
// Appends a row holding the one text; index of the new row.
std::int32_t AddRowToStrArray2D(TStrArray2D& table, std::string_view text);
// Appends a copy of the row; true.
bool AddStrArrayRowToStrArray2D(TStrArray2D& table, const TStrArray& row);
// Append every element of other in order (other may be list itself); true.
bool AppendStrArray(TStrArray& list, const TStrArray& other);
bool AppendIntArray(TIntArray& list, const TIntArray& other);
// Appends n copies of the text (nothing for n <= 0); the new length.
std::int32_t AddToStrArrayRepeated(TStrArray& list, std::string_view text, std::int32_t n);

// Index of the first element that matches, -1 if none. Exact: equal to the text. Not exact:
// containing the text (an empty text is contained in nothing); when nothing contains it and
// alsoReverse is set, the first non-empty element contained in the text. ignoreCase compares
// the UTF-8 lower-case forms.
std::int32_t IndexOfStrInArray(std::string_view text, bool exact, bool ignoreCase, const TStrArray& list,
                               bool alsoReverse);
// Index of the first element equal to value, -1 if none.
std::int32_t IndexOfInt(std::int32_t value, const TIntArray& list) noexcept;

// True for the combining marks that character counts skip: U+0300-036F, U+0BBE-0BC2,
// U+1AB0-1AFF, U+1DC0-1DFF, U+20D0-20FF, U+2DE0-2DFF, U+FE20-FE2F, U+3099 and U+309A.
bool IsCombiningMark(std::uint32_t cp) noexcept;

// The text with every occurrence of find replaced, case-sensitive and byte by byte. Matches
// are found left to right and never overlap; inserted text is never searched again
// ("abb" with "ab" -> "ba" gives "bab"). An empty find leaves the text unchanged. Linear.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replace);

// As ReplaceAll, but matches start only at code point boundaries; without caseSensitive the
// UTF-8 lower-case forms of text and find are compared while the text around the matches
// keeps its own bytes. Matches never overlap. Linear.
std::string ReplaceAllEx(std::string_view text, std::string_view find, std::string_view replace,
                         bool caseSensitive);

// Cuts the text at the first occurrence of separator; true when both parts, trimmed of the
// bytes 0 to 32, are non-empty 32-bit integer texts. On failure both outputs are 0.
[[nodiscard]] bool TrySplitIntPair(std::string_view text, std::string_view separator, std::int32_t& first,
                                   std::int32_t& second) noexcept;
// As TrySplitIntPair for float texts ("." or "," as decimal point). Both outputs start at 0;
// on failure first may hold the left number.
[[nodiscard]] bool TrySplitFloatPair(std::string_view text, std::string_view separator, Extended& first,
                                     Extended& second);

// The first (last) code point of the text as UTF-8: a one-byte text comes back unchanged,
// the empty text stays empty; a byte outside a well-formed sequence comes back as the
// two-byte form of its value, an over-long form as NUL, a value above U+10FFFF as "".
std::string FirstCodePointOf(std::string_view text);
std::string LastCodePointOf(std::string_view text);

// Every run of digits loses its leading zeros, a lone "0" stays: CP0437 -> CP437,
// 007 -> 7, 100 and 0 stay, 0.05 -> 0.5.
std::string StripLeadingZeros(std::string_view text);

// True when the texts are equal with the ASCII letters A-Z and a-z taken as equal; every
// other byte compares exactly.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) noexcept;

// True when every byte is 32 to 127 or one of 9, 10, 11, 12, 13, 21, 26 (true for "").
bool IsPlainAsciiText(std::string_view text) noexcept;

}  // namespace orv
