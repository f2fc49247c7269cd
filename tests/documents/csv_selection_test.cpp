/*
 * Builds small tables, runs selection calls on them and compares the resulting bit masks with rows
 * of 0 and 1. Select calls that end in a bool write that value into the cells they match and leave
 * the rest as they were, so true adds to the selection, false takes away from it, and the order of
 * calls matters. List scopes are different: they read the normal selection but put their result in
 * ListSelectionMask. Number texts are given with a base of 1 here, while index lists and the
 * reported columns and rows count from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "documents/csv_fixture.h"

namespace orv {
namespace csv_selection_test {

using test::Table;

// Unpacks the bits into one array per table row, so a comparison checks the mask's shape, short
// rows included, as well as its values.
TBooleanArray2D Mask(const TDocCSV& csv) { return csv.SelectionMask.ToBooleanArray2D(); }

// The text reads columns first, then rows after the colon: "2-3:1" is columns 2 and 3 of row 1.
TEST(CsvSelection, CellNumbers) {
  struct Case {
    const char* text;
    // Swaps matched and unmatched cells before the value is written, but has no effect on a text
    // whose column part cannot be read.
    bool invert;
    TBooleanArray2D expected;
  };
  // Without a colon no cell is named, so "ALL" selects nothing and its inversion selects
  // everything. "5:1" is readable but outside the table, so its inversion also gives the full
  // table, whereas "x:1" gives nothing either way. The huge ranges must be cut to the table:
  // walking them number by number would be slow, and counting past 2147483647 overflows an int.
  const Case cases[] = {
      {"2-3:1", false, {{0, 1, 1}, {0, 0, 0}}},
      {"2-3:1", true, {{1, 0, 0}, {1, 1, 1}}},
      {"ALL:2", false, {{0, 0, 0}, {1, 1, 1}}},
      {"ALL", true, {{1, 1, 1}, {1, 1, 1}}},
      {"all", false, {{0, 0, 0}, {0, 0, 0}}},
      {"1-2", false, {{0, 0, 0}, {0, 0, 0}}},
      {" 3 : ALL ", false, {{0, 0, 1}, {0, 0, 1}}},
      {"1-2000000000:1-2000000000", false, {{1, 1, 1}, {1, 1, 1}}},
      {"5:1", true, {{1, 1, 1}, {1, 1, 1}}},  // a number outside the table names no cell
      {"x:1", true, {{0, 0, 0}, {0, 0, 0}}},  // a part without numbers: nothing
      {"0-2147483647:2", false, {{0, 0, 0}, {1, 1, 1}}},
  };
  for (const Case& c : cases) {
    // A fresh table for each case, since selections would otherwise add up.
    TDocCSV csv = Table({{"a", "b", "c"}, {"d", "e", "f"}});
    csv.SelectCellsByNumbers(c.text, c.invert, 1, true);
    EXPECT_EQ(Mask(csv), c.expected) << c.text << " invert " << c.invert;
  }
}

TEST(CsvSelection, ColumnAndRowNumbers) {
  TDocCSV csv = Table({{"a", "b", "c"}, {"d", "e"}, {"f"}});
  // Columns and rows treat an unreadable text differently when inverted: here every column is
  // selected, while the same text for rows selects none.
  csv.SelectColumnsByNumbers("x", true, 1, true);
  // The parentheses around the braced table are needed because the macro would otherwise split its
  // arguments at the commas.
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{1, 1, 1}, {1, 1}, {1}}));
  csv.ClearSelection();
  csv.SelectRowsByNumbers("x", true, 1, true);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{0, 0, 0}, {0, 0}, {0}}));
  csv.SelectColumnsByNumbers("2;3", false, 1, true);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{0, 1, 1}, {0, 1}, {0}}));
  // Inverting "1" matches rows 2 and 3, and the final false clears them; row 1 keeps its two
  // cells.
  csv.SelectRowsByNumbers("1", true, 1, false);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{0, 1, 1}, {0, 0}, {0}}));
  // The list is taken with base 0, so 2 is the third row; 99 and -5 fall outside the table and are
  // ignored.
  csv.SelectRowsByNumberList(false, 0, {2, 99, -5}, true);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{0, 1, 1}, {0, 0}, {1}}));
}

TEST(CsvSelection, StepsAddToEachOther) {
  TDocCSV csv = Table({{"", "abcd", "ab"}});
  csv.SelectEmptyCells(true);
  // Clears only "abcd", which was not selected anyway; the empty cell keeps its mark because it
  // fails the length test.
  csv.SelectCellsLongerThan(3, false);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{1, 0, 0}}));
  csv.SelectCellsWithLength(2, true);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{1, 0, 1}}));
}

TEST(CsvSelection, CellTests) {
  // An e followed by a combining accent: three bytes and one visible character, but two code
  // points, which is the length counted. The two ideographs take six bytes and also count as 2.
  const std::string eAcute = "e\xCC\x81";
  const std::string twoIdeographs = "\xE4\xB8\x80\xE4\xBA\x8C";
  TDocCSV csv = Table({{eAcute, twoIdeographs, "abc"}});
  csv.SelectCellsWithLength(2, true);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{1, 1, 0}}));

  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas below capture nothing.
    void (*select)(TDocCSV&);
    TStrArray row;
    TBooleanArray expected;
  };
  // Some results are easy to misread. A carriage return counts as blank when the whole cell must
  // be blank, but not when looking for a blank inside a cell. Code point search for "65" finds the
  // letter A, not the digits. An empty search text is found in no cell, so "not containing"
  // selects both. Numbers accept a decimal comma: "0,75" lies in 0.5-1.5. The remainder keeps the
  // sign of the value: -4 mod 3 is -1, while 5 mod 3 is 2.
  const Case cases[] = {
      {"only digits", [](TDocCSV& t) { t.SelectCellsByDigits(false, false, true); }, {"123", "", "12a"}, {1, 0, 0}},
      {"digits or separators", [](TDocCSV& t) { t.SelectCellsByDigits(true, false, true); }, {"1.234,5", "1 2"}, {1, 0}},
      {"containing a digit", [](TDocCSV& t) { t.SelectCellsByDigits(true, true, true); }, {"a1", "b"}, {1, 0}},
      {"without digits", [](TDocCSV& t) { t.SelectCellsWithoutDigits(true); }, {"", "a1", "b"}, {1, 0, 1}},
      {"only blanks", [](TDocCSV& t) { t.SelectCellsByWhitespace(false, false, true); }, {"  ", "", "\r"}, {1, 0, 1}},
      {"only blanks or empty", [](TDocCSV& t) { t.SelectCellsByWhitespace(true, false, true); }, {"  ", "", "a"}, {1, 1, 0}},
      {"holding a blank", [](TDocCSV& t) { t.SelectCellsByWhitespace(false, true, true); }, {"a b", "\r", "\t"}, {1, 0, 1}},
      {"no blank", [](TDocCSV& t) { t.SelectCellsWithoutWhitespace(true); }, {"a b", "", "\r"}, {0, 1, 1}},
      {"contains, any case", [](TDocCSV& t) { t.SelectCellsContainingText("B", false, false, false, false, false, false, false, false, false, true); }, {"abc", "xyz"}, {1, 0}},
      {"contains, case", [](TDocCSV& t) { t.SelectCellsContainingText("B", true, false, false, false, false, false, false, false, false, true); }, {"abc", "aBc"}, {0, 1}},
      {"whole text", [](TDocCSV& t) { t.SelectCellsContainingText("abc", false, false, false, false, false, false, false, false, true, true); }, {"ABC", "abcd"}, {1, 0}},
      {"code points", [](TDocCSV& t) { t.SelectCellsContainingText("65", true, false, false, false, false, true, false, false, false, true); }, {"xAx", "65"}, {1, 0}},
      {"not containing empty", [](TDocCSV& t) { t.SelectCellsNotContainingText("", false, false, false, false, false, false, false, false, false, true); }, {"a", ""}, {1, 1}},
      {"starts with", [](TDocCSV& t) { t.SelectCellsStartingWith("AB", false, false, false, false, false, false, true); }, {"abc", "cab"}, {1, 0}},
      {"not starting with", [](TDocCSV& t) { t.SelectCellsNotStartingWith("ab", true, false, false, false, false, false, true); }, {"abc", "Abc"}, {0, 1}},
      {"regex", [](TDocCSV& t) { t.SelectCellsContainingText("^[0-9]+$", false, false, false, false, true, false, false, false, false, true); }, {"123", "12a"}, {1, 0}},
      {"values", [](TDocCSV& t) { t.SelectCellsWithValues("3;4.5;10-20;0.5-1.5", false, true); }, {"3", "4.5", "15", "1", "0,75", "21", "abc", "20-10"}, {1, 1, 1, 1, 1, 0, 0, 0}},
      {"values inverted", [](TDocCSV& t) { t.SelectCellsWithValues("3;4.5;10-20;0.5-1.5", true, true); }, {"3", "21", "abc"}, {0, 1, 1}},
      {"high-low range", [](TDocCSV& t) { t.SelectCellsWithValues("20-10", false, true); }, {"15"}, {0}},
      {"value >= 10", [](TDocCSV& t) { t.SelectCellsValueGreater("10", true, true); }, {"10", "10.5", "11", "9,9", "x"}, {1, 1, 1, 0, 0}},
      {"value > 2.5", [](TDocCSV& t) { t.SelectCellsValueGreater("2.5", false, true); }, {"3", "2"}, {1, 0}},
      {"value < 2", [](TDocCSV& t) { t.SelectCellsValueSmaller("2", false, true); }, {"1,5", "2"}, {1, 0}},
      {"value bound not a number", [](TDocCSV& t) { t.SelectCellsValueSmaller("x", true, true); }, {"1"}, {0}},
      {"value mod", [](TDocCSV& t) { t.SelectCellsValueMod(3, -1, true); }, {"-4", "5", "2.0"}, {1, 0, 0}},
      {"column mod", [](TDocCSV& t) { t.SelectColumnsMod(2, 0, 1, true); }, {"a", "b", "c", "d"}, {0, 1, 0, 1}},
      {"column mod 0", [](TDocCSV& t) { t.SelectColumnsMod(0, 0, 1, true); }, {"a", "b"}, {0, 0}},
      {"columns > 2", [](TDocCSV& t) { t.SelectColumnsGreaterThan(2, 1, true); }, {"a", "b", "c", "d"}, {0, 0, 1, 1}},
      {"columns < 2", [](TDocCSV& t) { t.SelectColumnsSmallerThan(2, 1, true); }, {"a", "b", "c"}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    TDocCSV t = Table({c.row});
    c.select(t);
    EXPECT_EQ(Mask(t), (TBooleanArray2D{c.expected})) << c.name;
  }
}

TEST(CsvSelection, RowNumberTests) {
  TDocCSV csv = Table({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
  csv.SelectRowsSmallerThan(3, 1, true);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{1}, {1}, {0}, {0}, {0}}));
  csv.SelectRowsGreaterThan(4, 1, true);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{1}, {1}, {0}, {0}, {1}}));
  // Clears the odd row numbers 1, 3 and 5, so of the selected rows 1, 2 and 5 only row 2 remains.
  csv.SelectRowsMod(2, 1, 1, false);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{0}, {1}, {0}, {0}, {0}}));
  // Extreme bounds and bases: adding a row index to a base of 2147483647 does not fit an int, yet
  // the rows must still compare as greater. The lowest int is written as a subtraction because
  // 2147483648 is not an int literal.
  csv.SelectRowsGreaterThan(-2147483647 - 1, 2147483647, true);
  csv.SelectRowsSmallerThan(2147483647, -2147483647 - 1, true);
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{1}, {1}, {1}, {1}, {1}}));
}

TEST(CsvSelection, ListScope) {
  TDocCSV csv = Table({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
  // Returns the list mask after the call; each call replaces the previous result instead of adding
  // to it.
  auto lists = [&](bool allColumns, bool selectedColumns, TIntArray columns, TIntArray rows, bool allRows,
                   bool selectedRows) {
    csv.SelectCellsByLists(allColumns, selectedColumns, columns, rows, allRows, selectedRows);
    return csv.ListSelectionMask.ToBooleanArray2D();
  };
  // A cell needs both its column and its row in scope, so all columns with no rows give nothing.
  EXPECT_EQ(lists(true, false, {}, {}, false, false), (TBooleanArray2D{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(lists(false, false, {1}, {}, true, false), (TBooleanArray2D{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(lists(true, false, {}, {-1}, false, false), (TBooleanArray2D{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(lists(false, false, {0, 2}, {1, 7}, false, false), (TBooleanArray2D{{0, 0, 0}, {1, 0, 1}, {0, 0, 0}}));
  // Selects the cell at column index 1, row index 2, which the selected-column and selected-row
  // scopes below start from.
  csv.SelectCellsByNumbers("2:3", false, 1, true);
  // Rows holding a selected cell, in the listed columns.
  EXPECT_EQ(lists(false, false, {0}, {}, false, true), (TBooleanArray2D{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}));
  // Columns holding a selected cell, in every row.
  EXPECT_EQ(lists(false, true, {}, {}, true, false), (TBooleanArray2D{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}));
  // With both scopes taken from the selection, only the crossing of its column and row is left.
  EXPECT_EQ(lists(false, true, {}, {}, false, true), (TBooleanArray2D{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}));
}

TEST(CsvSelection, SelectedColumnsAndRows) {
  TDocCSV csv = Table({{"a", "b", "c"}, {"d", "e", "f"}});
  // The leftover 7 shows that the output arrays are replaced, even when nothing is selected.
  TIntArray columns{7}, rows{7};
  csv.GetSelectedColumns(columns);
  EXPECT_TRUE(columns.empty());
  csv.SelectCellsByNumbers("2:1-2", false, 1, true);
  csv.GetSelectedColumns(columns);
  csv.GetSelectedRows(rows);
  // Two selected cells share this column, yet it is reported once.
  EXPECT_EQ(columns, (TIntArray{1}));
  EXPECT_EQ(rows, (TIntArray{0, 1}));
}

TEST(CsvSelection, MaskFollowsTheTable) {
  TDocCSV csv = Table({{"a", "b"}});
  csv.SelectAllCells(true);
  // Assigning Rows directly leaves the mask in its old shape until it is synced; kept positions
  // then hold their marks and new cells start unselected.
  csv.Rows = {{"a", "b", "c"}, {"d"}};
  csv.SyncSelectionMask();
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{{1, 1, 0}, {0}}));
  csv.Clear();
  csv.SyncSelectionMask();
  EXPECT_TRUE(csv.SelectionMask.Empty());
  // Wide rows cross the word boundaries of the bit storage.
  TStrArray wide(130, "x");
  csv.Rows = {wide, wide};
  // No sync call comes before this one, so selecting has to fit the emptied mask to the new rows
  // by itself.
  csv.SelectColumnsGreaterThan(60, 1, true);
  // With base 0 the even indexes from 60 on are cleared, which leaves 61, 63 and so on up to 129.
  csv.SelectColumnsMod(2, 0, 0, false);
  TBooleanArray expected(130, 0);
  for (std::size_t c = 60; c < 130; ++c) expected[c] = c % 2;
  EXPECT_EQ(Mask(csv), (TBooleanArray2D{expected, expected}));
}

}  // namespace csv_selection_test
}  // namespace orv
