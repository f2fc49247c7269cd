// Building, filling, searching and editing the shared lists: chunks of characters, integer
// range lists such as "1,3-5;7", and editing a text list by lists of indices.
//
// Positions are 0-based. An insertion position p may be negative: it then means L + p + 1 for
// the current length L (-1 is after the last element, -2 before the last); for the moves, L
// is the length that remains once the moved elements are taken out. Index lists may hold
// indices outside the list; each routine says what it does with them.
//
// Bounds on outside input: range lists expand to at most kMaxListExpansion values, and an
// edit with extend never grows a list by more than kMaxListExpansion elements in one call;
// items (or positions) beyond that are skipped. Stateless; any thread may call these on its
// own lists.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/types.h"

namespace orv {

// The most values a range list expands to, and the most elements an edit adds in one call.
inline constexpr std::int32_t kMaxListExpansion = 1 << 22;

// Appends the chunks of |n| code points of the text. n = 0, or |n| at least the length,
// appends the whole text (an empty text gives one empty element). n > 0: full chunks then a
// shorter tail (abcdefg, 3: abc def g); n < 0: a shorter head then full chunks aligned to the
// end (abcdefg, -3: a bcd efg).
void SplitIntoChunks(std::string_view text, TStrArray& list, std::int32_t n);

// The text that stands for an argument the caller does not give to MakeStrArray.
inline constexpr std::string_view kMakeStrArrayOmitted{"\0", 1};
// A new list of the given texts in order, leaving out every text equal to
// kMakeStrArrayOmitted (one NUL byte); an empty text becomes an empty element.
TStrArray MakeStrArray(std::initializer_list<std::string_view> texts);
template <typename... Texts>
  requires(sizeof...(Texts) <= 33 && (std::is_convertible_v<const Texts&, std::string_view> && ...))
TStrArray MakeStrArray(const Texts&... texts) {
  return MakeStrArray({std::string_view(texts)...});
}

// The elements joined with the separator between them; empty for an empty list.
std::string JoinStrArray(const TStrArray& list, std::string_view separator);

// Sets the list's length to count (kept elements keep their values, new ones are empty).
// With a non-empty source: cyclic sets element i to source[i mod size]; otherwise the first
// min(count, size) elements take the source's.
void FillStrArrayFrom(std::int32_t count, bool cyclic, TStrArray& list, const TStrArray& source);

// The list becomes exactly the given values.
void IntArrayOf1(std::int32_t a, TIntArray& list);
void IntArrayOf2(std::int32_t a, std::int32_t b, TIntArray& list);
void IntArrayOf3(std::int32_t a, std::int32_t b, std::int32_t c, TIntArray& list);
void IntArrayOf5(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, TIntArray& list);

// The list becomes count copies of value (none for count <= 0).
void FillIntArray(std::int32_t count, std::int32_t value, TIntArray& list);
void FillBooleanArray(std::int32_t count, bool value, TBooleanArray& list);
void FillIntArray2D(std::int32_t rows, std::int32_t columns, std::int32_t value, TIntArray2D& table);

// Replaces list with the numbers and expanded ranges of the text: items separated by "," or
// ";", each trimmed; an integer item is taken, an item "a-b" (split at its first "-") adds
// every integer from the smaller bound to the larger; other items are skipped. When the
// text is not empty: sort ascending if asked, then keep each value once if asked
// (UniqueIntArray), then add offset to every value. At most kMaxListExpansion values.
void ParseIntRangeList(std::string_view text, bool sort, bool unique, std::int32_t offset, TIntArray& list);
// The items of a range list as ParseIntRangeList reads them, in text order and without
// expanding them: a number n gives (n, n), a range its bounds, smaller first. False when the
// text is empty (ranges is then empty too).
bool ParseIntRangeIntervals(std::string_view text, TIntIntArray& ranges);
// As ParseIntRangeList without the offset; then positiveOffset is added to the values above 0
// and negativeOffset to the values below 0.
void ParseIntRangeListSigned(std::string_view text, bool sort, bool unique, std::int32_t positiveOffset,
                             std::int32_t negativeOffset, TIntArray& list);
// Sorts the items of the text (split at separator, trimmed, empty ones skipped) into the four
// lists, which are replaced: integers, floats ("." or ","), integer pairs and float pairs
// split at the first "-" (as written). True when any list is not empty.
bool ParseNumberRangeList(std::string_view text, TIntArray& integers, TFloatArray& floats, TIntIntArray& intPairs,
                          TFloatFloatArray& floatPairs, std::string_view separator);

// Each value once: below 75 values in the order of first occurrence, from 75 values on in
// ascending order.
TIntArray UniqueIntArray(const TIntArray& values);
// Add delta to every element (to those above 0, to those below 0), wrapping around; true.
bool AddToIntArrayItems(TIntArray& list, std::int32_t delta) noexcept;
bool AddToPositiveIntArrayItems(TIntArray& list, std::int32_t delta) noexcept;
bool AddToNegativeIntArrayItems(TIntArray& list, std::int32_t delta) noexcept;
// True when every element is its predecessor plus step; first and last receive the first and
// the last element (one element: both that element). Empty list: false; on false the
// outputs are unchanged.
bool IsArithmeticRun(std::int32_t step, const TIntArray& values, std::int32_t& first, std::int32_t& last) noexcept;
// Sum in 32-bit two's complement (wraps around); 0 for an empty list.
std::int32_t SumIntArray(const TIntArray& values) noexcept;

// Inserts the text (the items) at position; beyond the end only with extend, the gap filled
// with empty texts. False, and the list unchanged, when the position is before the start or
// beyond the end without extend.
bool InsertIntoStrArray(TStrArray& list, std::string_view text, std::int32_t position, bool extend);
bool InsertStrArrayIntoStrArray(TStrArray& list, std::int32_t position, bool extend, const TStrArray& items);
// Moves the elements at indices (in index-list order; a repeated index counts once) as one
// block to target. Without extend a target at or beyond L minus the number of indices fails.
bool MoveStrArrayItems(TStrArray& list, std::int32_t target, bool extend, const TIntArray& indices);
// Inserts a copy of the block of elements at sources at every position of targets in turn
// (each insertion lengthens the list for the next). False when either list is empty.
bool InsertStrArrayItemCopies(TStrArray& list, const TIntArray& sources, const TIntArray& targets);
// Exchanges the elements at a[k] and b[k], pair after pair in list order (an index named in
// two pairs is exchanged twice); the surplus indices of the longer list are moved as one
// block after the shorter list's last index, a repeated surplus index once. False when
// either list is empty.
bool ExchangeStrArrayItems(TStrArray& list, const TIntArray& a, const TIntArray& b);
// Removes the elements at indices in one pass; indices outside the list and repeats remove
// nothing further. False for an empty index list, and for a single index outside the list.
bool DeleteStrArrayItems(TStrArray& list, const TIntArray& indices);
// Every element becomes ReplaceAll of itself.
void ReplaceAllInStrArray(TStrArray& list, std::string_view search, std::string_view replacement);
// Every element loses the bytes 0 to 32 at both ends.
void TrimStrArray(TStrArray& list);

// Index of the first element that matches, -1 if none. When the list holds the masks each
// element is the mask and text the subject, else text is the mask. "*" matches any run of
// bytes, "?" exactly one byte; ignoreCase compares the UTF-8 upper-case forms.
std::int32_t IndexOfWildcardMatch(std::string_view text, bool ignoreCase, bool listHoldsMasks, const TStrArray& list);

}  // namespace orv
