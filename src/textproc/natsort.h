// Natural comparison of texts and the sorts of lists, list ranges, table rows and selected
// lines built on it.
//
// NaturalCompare compares runs of ASCII digits by their numeric value (file2 before file10)
// and the text between them either byte by byte or by the "system" order. On Linux the
// system order is this program's own comparison (no locale service is called):
//   1. the runs compared code point by code point after folding diacritics (é as e) and
//      lower-casing, so letters sort together whatever their accents and case;
//   2. then by their lower-case forms, so the unaccented letter comes first (e before é);
//   3. unless case is ignored: lower case before upper case at the first difference, and
//      last byte by byte, so only identical runs are equal.
// Ignoring case stops after step 2 ("File" and "file" are equal).
//
// NaturalCompare is not a strict weak ordering (a prefix decided by byte length can break
// transitivity), so it must never be handed to std::sort. The sorts here use one fixed
// quicksort (middle pivot, Hoare partition) that stays within its range for any
// deterministic comparison; it is not stable. Texts are UTF-8. Stateless; any thread may
// call these on lists no other thread touches. Random orders draw from a generator per
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/enums.h"
#include "core/types.h"

namespace orv {

// -1, 0 or 1. Blanks (0x20) before a step are skipped; of two equal numbers the one written
// with more characters (leading zeros, skipped blanks) sorts first; a number sorts before
// other text at the same place; when the walk finds no difference the shorter text (in bytes)
// sorts first. useSystemCompare compares the text runs in the system order above, otherwise
// byte by byte; ignoreCase makes either comparison case-insensitive (byte order then
// compares the upper-case forms of differing runs).
std::int32_t NaturalCompare(std::string_view s1, std::string_view s2, bool useSystemCompare, bool ignoreCase);

// Sorts ascending by text in natural order; the id travels with its text. Without the system
// order, ignoreCase compares the upper-case forms of the texts.
void SortIntStrArrayNatural(TIntStrArray& items, bool useSystemCompare, bool ignoreCase);

// The key options of the range and selection sorts. The key of an entry is derived from its
// text: trimKey removes bytes below 0x21 at both ends; keyStartChar > 1 drops the first
// keyStartChar - 1 code points; a non-empty keyStartText makes the key begin at its first
// occurrence (byte-wise; no change when absent); ignoreCase upper-cases the key, except in
// saSystem, which ignores case in the comparison instead. The entries themselves never
// change. Comparison: saAlphabetical byte order, saNatural NaturalCompare in byte order,
// saSystem NaturalCompare in the system order (any other value compares as saAlphabetical).
//
// Result of the four routines below: true when the arguments qualified and the order was not
// random (also for soKeep and order values above 2, which leave the entries as they are);
// false when nothing qualified (fewer than two entries, an invalid key column, an empty range,
// no valid index) and after a random order (saRandom shuffles the range whatever the order).

// Sorts the entries startIndex to endIndex (0-based, inclusive) in place. endIndex 0 means
// the last entry; the two are swapped when start > end; start is raised to 0 and end lowered
// to the last index. A start beyond the last entry gives false and changes nothing.
[[nodiscard]] bool SortStrArrayRange(TStrArray& items, TSortingOrderType order, TSortingAlgorithmType algorithm,
                                     bool ignoreCase, bool trimKey, std::int32_t startIndex, std::int32_t endIndex,
                                     std::int32_t keyStartChar, std::string_view keyStartText);

// The same for whole rows keyed by their cell in keyColumn (0-based), which must exist in the
// first row. A row without that cell has the empty key.
[[nodiscard]] bool SortStrArray2DRange(TStrArray2D& rows, std::int32_t keyColumn, TSortingOrderType order,
                                       TSortingAlgorithmType algorithm, bool ignoreCase, bool trimKey,
                                       std::int32_t startIndex, std::int32_t endIndex, std::int32_t keyStartChar,
                                       std::string_view keyStartText);

// Sorts only the listed lines among the positions they occupy. The index list is reduced to
// distinct values (fewer than 75 entries: first occurrences in the given order; 75 or more:
// sorted ascending); indexes outside the list are skipped. The sorted entries land on the
// positions in the order of the reduced list.
[[nodiscard]] bool SortSelectedLines(TStrArray& lines, TSortingOrderType order, TSortingAlgorithmType algorithm,
                                     const TIntArray& indexes, bool ignoreCase, bool trimKey,
                                     std::int32_t keyStartChar, std::string_view keyStartText);

// The same for table rows keyed by keyColumn.
[[nodiscard]] bool SortSelectedRows(TStrArray2D& rows, std::int32_t keyColumn, TSortingOrderType order,
                                    const TIntArray& indexes, TSortingAlgorithmType algorithm, bool ignoreCase,
                                    bool trimKey, std::int32_t keyStartChar, std::string_view keyStartText);

}  // namespace orv
