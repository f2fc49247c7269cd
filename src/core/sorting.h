// Sorting the shared lists in place and reshaping text tables.
//
// Texts compare byte-wise (unsigned bytes; a prefix sorts first), with no locale and no
// natural order. Ignoring case compares the UTF-8 upper-case forms while the elements move
// unchanged, so "_x" sorts after "Zed" either way. The sorts are one fixed quicksort (middle
// pivot, Hoare partition); it is not stable, and the order it gives to elements that compare
// equal (texts that differ only in case) is part of its contract.
//
// Tables are lists of rows that may differ in length; a missing cell and an empty text look
// the same. The table transforms replace their result table and accept it being the source.
// Stateless; any thread may call these on lists no other thread touches.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace orv {

void SortStrArray(TStrArray& list, bool ignoreCase);
void SortStrArrayDesc(TStrArray& list, bool ignoreCase);
void SortIntArray(TIntArray& list);
// Ascending by the text part, always ignoring case; the integer moves with its text.
void SortIntStrArrayByStr(TIntStrArray& list);

// The workers of the sorts, on the elements left to right (both included); the sorts call
// them with 0 and the last index. Bounds outside the list are clipped.
void QuickSortStrArray(TStrArray& list, bool ignoreCase, std::int32_t left, std::int32_t right);
void QuickSortStrArrayDesc(TStrArray& list, bool ignoreCase, std::int32_t left, std::int32_t right);
void QuickSortIntArray(TIntArray& list, std::int32_t left, std::int32_t right);
void QuickSortIntStrArray(TIntStrArray& list, std::int32_t left, std::int32_t right);

// A copy of source; mirrorRows right-aligns every row reversed in the width W of the longest
// row (source cell c goes to W - 1 - c); reverseRowOrder reverses the order of the rows.
void MirrorStrArray2D(bool mirrorRows, bool reverseRowOrder, TStrArray2D& result, const TStrArray2D& source);
// Rows become columns: W rows of n cells (W the longest row, n the rows); cells that the
// source lacks are empty. No rows, or only empty rows, give an empty result.
void TransposeRowsAndColumns(TStrArray2D& result, const TStrArray2D& source);
// The source turned clockwise by 90, 180 or 270 degrees; any other value gives a copy.
void RotateStrArray2D(std::int32_t degrees, TStrArray2D& result, const TStrArray2D& source);
// fill: empty cells take the value above (top-down, so a value runs down through empty
// cells). Not fill: cells equal to the cell above are emptied (bottom-up, so of each vertical
// run only the top remains). Tables of fewer than two rows stay as they are.
void FillOrClearRepeatedCells(TStrArray2D& table, bool fill);
// Every row rebuilt with one cell per entry of order (an index the row lacks, or a negative
// one, gives an empty cell). Unless onlyListed, the columns of the first row that order does
// not list follow in ascending order. When the source has no rows or its first row fewer
// than two cells, the result is an unchanged copy of the source.
void ReorderTableColumns(bool onlyListed, TStrArray2D& result, const TIntArray& order, const TStrArray2D& source);

}  // namespace orv
