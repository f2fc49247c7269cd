/*
 * Checks the sorting of lists and the reshaping of tables. Sorting is not stable, and the order in
 * which equal elements end up is part of what is tested, so a reference quicksort is kept here and
 * the real functions must match it element by element. The table tests cover mirroring,
 * transposing, rotating, filling repeated cells and reordering columns. They concentrate on rows
 * of unequal length, empty tables and calls where the result is also the source.
 */
#include "core/sorting.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/utf8.h"

namespace orv {
namespace sorting_test {

TEST(Sorting, TextOrder) {
  // Ignoring case means comparing in upper case. This decides where the underscore goes: it sorts
  // after "Z" but before "z", so lower-casing would put "_x" first in the third row. Bytes compare
  // as unsigned, which places non-ASCII text after "z".
  struct {
    const char* what;
    TStrArray list;
    bool ignoreCase;
    bool descending;
    TStrArray expected;
  } cases[] = {
      {"case-sensitive", {"b", "B", "a", "A"}, false, false, {"A", "B", "a", "b"}},
      {"underscore after upper case", {"_x", "Zed"}, false, false, {"Zed", "_x"}},
      {"underscore ignoring case", {"_x", "Zed"}, true, false, {"Zed", "_x"}},
      {"underscore before lower case", {"abc", "_x"}, false, false, {"_x", "abc"}},
      {"prefix first", {"ab", "a", ""}, false, false, {"", "a", "ab"}},
      {"unsigned bytes", {"\xC3\xA9", "z"}, false, false, {"z", "\xC3\xA9"}},
      {"descending", {"1", "3", "2"}, false, true, {"3", "2", "1"}},
      {"non-ASCII ignoring case", {"\xC3\xA9" "b", "\xC3\x89" "a"}, true, false, {"\xC3\x89" "a", "\xC3\xA9" "b"}},
      {"one element", {"x"}, true, false, {"x"}},
      {"empty", {}, true, false, {}},
  };
  for (const auto& c : cases) {
    TStrArray list = c.list;
    if (c.descending)
      SortStrArrayDesc(list, c.ignoreCase);
    else
      SortStrArray(list, c.ignoreCase);
    EXPECT_EQ(list, c.expected) << c.what;
  }
  // Here "a" and "A" compare equal, so just the letter at each position is checked, not which case
  // comes first.
  TStrArray mixed = {"b", "B", "a", "A"};
  SortStrArray(mixed, true);
  EXPECT_EQ(utf8::UpperCase(mixed[0]), "A");
  EXPECT_EQ(utf8::UpperCase(mixed[1]), "A");
  EXPECT_EQ(utf8::UpperCase(mixed[2]), "B");
  EXPECT_EQ(utf8::UpperCase(mixed[3]), "B");
}

// The quicksort exactly as the library defines it, converting to upper case at every
// comparison: the reference for the order of elements that compare equal.
template <typename T, typename Key>
void ReferenceSort(std::vector<T>& v, int left, int right, bool descending, Key key) {
  int i;
  do {
    i = left;
    int j = right;
    // The pivot is a copy of the key, so it keeps its value when the swaps below move the middle
    // element.
    std::string pivot = key(v[static_cast<std::size_t>((left + right) / 2)]);
    do {
      if (descending) {
        while (key(v[static_cast<std::size_t>(i)]) > pivot) ++i;
        while (key(v[static_cast<std::size_t>(j)]) < pivot) --j;
      } else {
        while (key(v[static_cast<std::size_t>(i)]) < pivot) ++i;
        while (key(v[static_cast<std::size_t>(j)]) > pivot) --j;
      }
      // Elements equal to the pivot are swapped too, which is why the sort is not stable: {"a",
      // "A"} has the pivot key "A", both scans stop at once, and the result is {"A", "a"}.
      if (i <= j) {
        std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is sorted by recursion and the right part by the next round of the outer loop.
    if (left < j) ReferenceSort(v, left, j, descending, key);
    left = i;
  } while (i < right);
}

TEST(Sorting, EqualKeysFollowTheFixedScheme) {
  std::mt19937 rng(2024);
  const char* words[] = {"a", "A", "b", "B", "ab", "Ab", "aB", "_", "\xC3\xA9", "\xC3\x89"};
  for (int round = 0; round < 300; ++round) {
    TStrArray list(rng() % 40);
    // Few words, many of them differing just in case, give lists of up to 39 elements with plenty
    // of equal keys.
    for (auto& s : list) s = words[rng() % std::size(words)];
    for (bool descending : {false, true}) {
      TStrArray expected = list;
      // The reference reads its middle element at once, so it must not be called on an empty list.
      if (!expected.empty())
        ReferenceSort(expected, 0, static_cast<int>(expected.size()) - 1, descending,
                      [](const std::string& s) { return utf8::UpperCase(s); });
      TStrArray actual = list;
      if (descending)
        SortStrArrayDesc(actual, true);
      else
        SortStrArray(actual, true);
      ASSERT_EQ(actual, expected) << "round " << round << (descending ? " descending" : "");
    }
    TIntStrArray records;
    // The number records where each element stood, so even two records with identical text can be
    // told apart after sorting.
    for (std::size_t i = 0; i < list.size(); ++i) records.push_back({static_cast<std::int32_t>(i), list[i]});
    TIntStrArray expected = records;
    if (!expected.empty())
      ReferenceSort(expected, 0, static_cast<int>(expected.size()) - 1, false,
                    [](const TIntStrRec& r) { return utf8::UpperCase(r.Str); });
    SortIntStrArrayByStr(records);
    ASSERT_EQ(records, expected) << "round " << round;
  }
}

TEST(Sorting, IntegersAndBounds) {
  TIntArray ints = {3, -1, 2, 2};
  SortIntArray(ints);
  EXPECT_EQ(ints, (TIntArray{-1, 2, 2, 3}));
  TIntArray one = {5};
  SortIntArray(one);
  EXPECT_EQ(one, (TIntArray{5}));
  TIntArray part = {9, 3, 1, 0};
  // Both bounds are included: positions 1 and 2 change places while 9 and 0 stay put.
  QuickSortIntArray(part, 1, 2);
  EXPECT_EQ(part, (TIntArray{9, 1, 3, 0}));
  QuickSortIntArray(part, -5, 100);  // clipped to the list
  EXPECT_EQ(part, (TIntArray{0, 1, 3, 9}));
  TStrArray texts = {"d", "c", "b", "a"};
  QuickSortStrArray(texts, false, 1, 2);
  EXPECT_EQ(texts, (TStrArray{"d", "b", "c", "a"}));
  QuickSortStrArrayDesc(texts, true, 0, 3);
  EXPECT_EQ(texts, (TStrArray{"d", "c", "b", "a"}));
}

using Table = TStrArray2D;

TEST(Tables, MirrorTransposeRotate) {
  // The short second row shows when padding happens. Mirroring left to right fills it up to three
  // cells, so "d" moves to the far right; mirroring top to bottom alone leaves it short.
  const Table ragged = {{"a", "b", "c"}, {"d"}};
  Table result = {{"stale"}};
  MirrorStrArray2D(true, false, result, ragged);
  EXPECT_EQ(result, (Table{{"c", "b", "a"}, {"", "", "d"}}));
  MirrorStrArray2D(false, true, result, ragged);
  EXPECT_EQ(result, (Table{{"d"}, {"a", "b", "c"}}));
  MirrorStrArray2D(true, true, result, ragged);
  EXPECT_EQ(result, (Table{{"", "", "d"}, {"c", "b", "a"}}));

  TransposeRowsAndColumns(result, ragged);
  EXPECT_EQ(result, (Table{{"a", "d"}, {"b", ""}, {"c", ""}}));
  // Rows without cells have no columns, and so there is nothing to turn into rows.
  TransposeRowsAndColumns(result, Table{{}, {}});
  EXPECT_TRUE(result.empty());
  TransposeRowsAndColumns(result, Table{});
  EXPECT_TRUE(result.empty());

  const Table square = {{"a", "b"}, {"c", "d"}};
  // The turn is clockwise: the first column read from bottom to top, "c" then "a", becomes the
  // first row.
  RotateStrArray2D(90, result, square);
  EXPECT_EQ(result, (Table{{"c", "a"}, {"d", "b"}}));
  RotateStrArray2D(180, result, square);
  EXPECT_EQ(result, (Table{{"d", "c"}, {"b", "a"}}));
  RotateStrArray2D(270, result, square);
  EXPECT_EQ(result, (Table{{"b", "d"}, {"a", "c"}}));
  // An angle other than a quarter turn gives a plain copy.
  RotateStrArray2D(45, result, square);
  EXPECT_EQ(result, square);
  RotateStrArray2D(90, result, Table{});
  EXPECT_TRUE(result.empty());
  RotateStrArray2D(90, result, ragged);
  EXPECT_EQ(result, (Table{{"d", "a"}, {"", "b"}, {"", "c"}}));

  // The result may be the source.
  Table inPlace = square;
  // Writing cells straight into the result would overwrite source cells that are still to be read.
  RotateStrArray2D(90, inPlace, inPlace);
  EXPECT_EQ(inPlace, (Table{{"c", "a"}, {"d", "b"}}));
  MirrorStrArray2D(true, false, inPlace, inPlace);
  EXPECT_EQ(inPlace, (Table{{"a", "c"}, {"b", "d"}}));
}

TEST(Tables, FillAndClearRepeatedCells) {
  Table column = {{"a"}, {""}, {""}, {"b"}};
  FillOrClearRepeatedCells(column, true);
  EXPECT_EQ(column, (Table{{"a"}, {"a"}, {"a"}, {"b"}}));
  // A cell is compared with the value that stood above it before clearing. Compared with the cell
  // just emptied, the third "a" would remain.
  FillOrClearRepeatedCells(column, false);
  EXPECT_EQ(column, (Table{{"a"}, {""}, {""}, {"b"}}));

  // The last row has one cell and keeps that length; filling does not add the missing one.
  Table ragged = {{"x", "y"}, {"", ""}, {"x"}};
  FillOrClearRepeatedCells(ragged, true);
  EXPECT_EQ(ragged, (Table{{"x", "y"}, {"x", "y"}, {"x"}}));
  FillOrClearRepeatedCells(ragged, false);
  EXPECT_EQ(ragged, (Table{{"x", "y"}, {"", ""}, {""}}));

  // The first row has nothing above it, so an empty cell there stays empty.
  Table single = {{""}};
  FillOrClearRepeatedCells(single, true);
  EXPECT_EQ(single, (Table{{""}}));
}

TEST(Tables, ReorderColumns) {
  Table result;
  // With the flag true the result has just the listed columns; with false the remaining ones
  // follow in their old order.
  ReorderTableColumns(true, result, {2, 0}, Table{{"a", "b", "c"}});
  EXPECT_EQ(result, (Table{{"c", "a"}}));
  ReorderTableColumns(false, result, {2, 0}, Table{{"a", "b", "c"}});
  EXPECT_EQ(result, (Table{{"c", "a", "b"}}));
  // A column may be listed twice. An index outside the table gives an empty cell, as does column 1
  // in the second row, which has one cell.
  ReorderTableColumns(true, result, {1, 1, -1, 7}, Table{{"a", "b"}, {"c"}});
  EXPECT_EQ(result, (Table{{"b", "b", "", ""}, {"", "", "", ""}}));
  // The first row sets the width, two columns here, so the extra "e" in the second row is dropped.
  ReorderTableColumns(false, result, {}, Table{{"a", "b"}, {"c", "d", "e"}});
  EXPECT_EQ(result, (Table{{"a", "b"}, {"c", "d"}}));

  // Nothing to reorder: the table comes back unchanged, never emptied.
  const Table narrow = {{"only"}, {"x", "y"}};
  // A first row with a single cell leaves nothing to reorder. The table is returned whole, and "y"
  // survives although it lies beyond the width of the first row.
  ReorderTableColumns(true, result, {1, 0}, narrow);
  EXPECT_EQ(result, narrow);
  ReorderTableColumns(false, result, {1, 0}, Table{});
  EXPECT_TRUE(result.empty());
  Table inPlace = narrow;
  ReorderTableColumns(true, inPlace, {0}, inPlace);
  EXPECT_EQ(inPlace, narrow);
}

}  // namespace sorting_test
}  // namespace orv
