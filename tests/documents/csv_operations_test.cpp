/*
 * Runs the editing, trimming, column, sorting and export operations of TDocCSV on small tables.
 * Table() fills Rows directly, so no CSV text is parsed; an operation then changes Rows in place,
 * and the test compares the whole table. Several tests chain calls on one table, so there the
 * order of the calls matters. A true result does not mean that a cell changed, and false does not
 * mean that none did, which is why result and content are checked separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/csv_fixture.h"

namespace orv {
namespace csv_operations_test {

using test::Table;

const TIntArray kNone;

// --- Cell edits ---

TEST(CsvCellEdits, Replace) {
  TDocCSV csv = Table({{"aXa", "abc", "abcd"}});
  EXPECT_TRUE(csv.ReplaceInColumn("a", "b", false, false, false, false, false, true, false, false, 0));
  // The last flag before the column list asks for a whole-cell match, so "Abc" replaces "abc",
  // case aside, but not "abcd".
  EXPECT_TRUE(csv.ReplaceInColumns("Abc", "z", false, false, false, false, false, false, false, true, {1, 2}));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"bXb", "z", "abcd"}}));
  EXPECT_FALSE(csv.ReplaceInColumn("a", "b", true, false, false, false, false, false, false, false, -1));

  TDocCSV three = Table({{"a", "a", "a"}});
  // Column 5 does not exist, and the valid column 0 in the same list stays unedited too.
  EXPECT_FALSE(three.ReplaceInColumns("a", "b", true, false, false, false, false, false, false, false, {5, 0}));
  EXPECT_EQ(three.Rows, (TStrArray2D{{"a", "a", "a"}}));

  TDocCSV listed = Table({{"a", "a"}, {"a", "a"}});
  EXPECT_TRUE(listed.ReplaceInCells("a", "b", true, false, false, false, false, false, false, false, {1}, {}));
  EXPECT_EQ(listed.Rows, (TStrArray2D{{"a", "b"}, {"a", "b"}}));
  // The pattern is a regular expression here and $1 puts back its group. Column list {0} and row
  // list {1} meet in one cell, so the a in the first row stays.
  EXPECT_TRUE(listed.ReplaceInCellsEx("(a)", "[$1]", true, false, false, false, true, false, false, false, {0}, false,
                                      false, {1}, false, false));
  EXPECT_EQ(listed.Rows, (TStrArray2D{{"a", "b"}, {"[a]", "b"}}));
}

TEST(CsvCellEdits, WriteAndCase) {
  TDocCSV csv = Table({{"", "  ", "x"}});
  // The last flag makes a cell of blanks count as empty, so the two-space cell is overwritten as
  // well.
  EXPECT_TRUE(csv.ReplaceEmptyCells("E", true, kNone, kNone, true, true));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"E", "E", "x"}}));
  csv = Table({{"", "  ", "x"}});
  EXPECT_TRUE(csv.ReplaceNonEmptyCells("N", true, kNone, kNone, true, false));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"", "  ", "N"}}));
  EXPECT_TRUE(csv.ReplaceCells("R", false, {0}, kNone, true));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"R", "  ", "N"}}));
  EXPECT_TRUE(csv.ChangeCaseOfCells(wtLowerCase, true, kNone, false, kNone, true, false));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"r", "  ", "n"}}));
  // The text reads column:row, both counted from 1, so "3:1" is the last cell of the first row.
  // The final flag of WriteCells then limits the write to that selection.
  csv.SelectCellsByNumbers("3:1", false, 1, true);
  EXPECT_TRUE(csv.WriteCells("W", false, kNone, true, kNone, false, true));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"r", "  ", "W"}}));
}

TEST(CsvCellEdits, Calculate) {
  // Operation 1 adds, 3 multiplies and 4 divides. "1,5" is read with a decimal comma, and 1.5 +
  // 0.5 gives "2"; " 2 " times 1.5 gives "3". Text that is no number and a division by zero leave
  // the cell as it was and still return true.
  TDocCSV csv = Table({{"1,5", "abc", "7", " 2 "}});
  EXPECT_TRUE(csv.CalculateCell(1, 0, 0.5L, 0));
  EXPECT_TRUE(csv.CalculateCell(1, 1, 0.5L, 0));
  EXPECT_TRUE(csv.CalculateCell(4, 2, 0, 0));
  EXPECT_TRUE(csv.CalculateCell(3, 3, 1.5L, 0));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"2", "abc", "7", "3"}}));
  // An unknown operation, or a row or column outside the table, is refused. Column 4 is one past
  // the end here.
  EXPECT_FALSE(csv.CalculateCell(1, 0, 1, -1));
  EXPECT_FALSE(csv.CalculateCell(0, 0, 1, 0));
  EXPECT_FALSE(csv.CalculateCell(1, 4, 1, 0));
  EXPECT_TRUE(csv.CalculateCells(4, true, 3, kNone, false, kNone, true, false));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"0.666666666666667", "abc", "2.33333333333333", "1"}}));
}

TEST(CsvCellEdits, FormatNumbersAndCallback) {
  TDocCSV csv = Table({{"1.234,5", "x"}, {"12.34", "7"}});
  EXPECT_TRUE(csv.FormatNumbersInCells(",", "#,##0.00", ".", kNone, true, false, kNone, true, false));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"1,234.50", "x"}, {"12.34", "7.00"}}));

  EXPECT_FALSE(csv.EditCellsByCallback(111, true, kNone, false, kNone, true, false));
  std::vector<std::int32_t> ids;
  // The callback gets the cell's text by reference and edits it in place. It must be set first:
  // without one, the call above returns false.
  csv.OnCallBackEdit = [&](std::int32_t id, std::string& content) {
    ids.push_back(id);
    content = "<" + content + ">";
  };
  EXPECT_TRUE(csv.EditCellsByCallback(111, false, {1}, false, kNone, true, false));
  EXPECT_EQ(ids, (std::vector<std::int32_t>{111, 111}));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"1,234.50", "<x>"}, {"12.34", "<7.00>"}}));
}

// --- Trimming and insertion ---

TEST(CsvTrim, CharacterCounts) {
  struct Case {
    std::int32_t count;
    bool left, right;
    TStrArray cells, expected;
  };
  // A positive count is removed from each chosen side; a negative one is the number of characters
  // to keep. For -2 on both sides, "abcde" has three too many: one goes on the left and two on the
  // right, leaving "bc". The last case is the smallest 32-bit integer, whose sign cannot be
  // flipped without overflow.
  const Case cases[] = {
      {2, true, true, {"abcdef", "abcd", "abc"}, {"cd", "", ""}},
      {-2, true, true, {"abcde", "abcdef", "ab"}, {"bc", "cd", "ab"}},
      {-3, true, false, {"abcdef"}, {"def"}},
      {-3, false, true, {"abcdef"}, {"abc"}},
      {-9, true, false, {"abcdef"}, {"abcdef"}},
      {9, true, false, {"abcdef"}, {""}},
      {1, false, true, {"a\xC3\xA9"}, {"a"}},
      {0, true, true, {"abc"}, {"abc"}},
      {3, false, false, {"abc"}, {"abc"}},
      {-2147483647 - 1, true, true, {"abc"}, {"abc"}},
  };
  for (const Case& c : cases) {
    TDocCSV csv = Table({c.cells});
    EXPECT_TRUE(csv.TrimCharCountAllCells(c.count, c.left, c.right));
    EXPECT_EQ(csv.Rows[0], c.expected) << c.count << " " << c.left << c.right;
  }
}

TEST(CsvTrim, TillText) {
  struct Case {
    bool fromStart, fromEnd, include;
    const char* expected;
  };
  const Case cases[] = {
      {true, false, false, "b-c"}, {false, true, false, "a-b"}, {true, true, false, "b"},
      {true, false, true, "-b-c"}, {false, true, true, "a-b-"}, {true, true, true, "-b-"},
      {false, false, true, "a-b-c"},
  };
  for (const Case& c : cases) {
    TDocCSV csv = Table({{"a-b-c", "abc"}});
    EXPECT_TRUE(csv.TrimTillTextAllCells("-", c.fromStart, c.fromEnd, c.include, true, false, false, false, false));
    EXPECT_EQ(csv.Rows, (TStrArray2D{{c.expected, "abc"}})) << c.fromStart << c.fromEnd << c.include;
  }
  // Both cuts are located in the original cell. The single dash ends the left cut and starts the
  // right one, so nothing remains; cutting one side after the other would leave "b".
  TDocCSV one = Table({{"a-b"}});
  EXPECT_TRUE(one.TrimTillTextAllCells("-", true, true, false, true, false, false, false, false));
  EXPECT_EQ(one.Rows, (TStrArray2D{{""}}));
}

TEST(CsvTrim, Insert) {
  struct Case {
    std::int32_t position;
    bool repeat;
    const char* cell;
    const char* expected;
  };
  // Positions count from 1, and negative ones from the end, where -1 is behind the last character.
  // For "abcde", -6 is therefore the very front and -7 is out of range. With repeat, position 3
  // inserts after every two characters that have another behind them: "abXcdXe". An empty cell
  // takes the text at position 1 but not at 3.
  const Case cases[] = {
      {3, false, "abcde", "abXcde"}, {-1, false, "abcde", "abcdeX"}, {7, false, "abcde", "abcde"},
      {-6, false, "abcde", "Xabcde"}, {-7, false, "abcde", "abcde"}, {1, true, "abcde", "XaXbXcXdXe"},
      {-1, true, "abcde", "aXbXcXdXeX"}, {3, true, "abcde", "abXcdXe"}, {-3, true, "abcde", "aXbcXde"},
      {1, true, "", "X"}, {3, true, "", ""}, {3, true, "ab", "ab"}, {0, false, "ab", "ab"},
      {2, false, "\xC3\xA9\xC3\xA9", "\xC3\xA9X\xC3\xA9"},
  };
  for (const Case& c : cases) {
    TDocCSV csv = Table({{c.cell}});
    EXPECT_TRUE(csv.InsertIntoCells("X", c.position, c.repeat, kNone, true, false, kNone, true, false));
    EXPECT_EQ(csv.Rows[0][0], c.expected) << c.position << " " << c.repeat << " " << c.cell;
  }
}

TEST(CsvTrim, WhitespaceCharsAndAdding) {
  TDocCSV csv = Table({{" a ", "--a-b--"}, {"\tb\r", ""}});
  EXPECT_FALSE(csv.TrimAllCellsWhitespace(false, false));
  EXPECT_TRUE(csv.TrimSelectedCellsWhitespace(false, false));
  EXPECT_TRUE(csv.TrimCellsLeftByList(false, true, {0}, kNone));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a ", "--a-b--"}, {"b\r", ""}}));
  // Column list {0} and row list {1} select one cell, so "a " in the first row keeps its trailing
  // space.
  EXPECT_TRUE(csv.TrimCellsWhitespace(true, true, {0}, false, false, {1}, false, false));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a ", "--a-b--"}, {"b", ""}}));
  EXPECT_TRUE(csv.TrimChars("-", true, true, {1}, false, false, kNone, true, false));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a ", "a-b"}, {"b", ""}}));
  EXPECT_TRUE(csv.PrependToCells("<", false, {1}, false, {1}, false, false));
  EXPECT_TRUE(csv.AppendToAllCells(">"));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a >", "a-b>"}, {"b>", "<>"}}));
}

// --- Columns and the table ---

TEST(CsvColumns, Delete) {
  struct Case {
    TIntArray columns;
    bool result;
    TStrArray2D expected;
  };
  // Indexes name columns of the table as it was: {0, 2} removes a and c, where deleting from left
  // to right would take a and then d. A repeated index counts again, so {2, 2} removes c and then
  // d, which has moved into its place. With {3, 7, -1} the result is false, yet column 3 is gone.
  const Case cases[] = {
      {{0, 2}, true, {{"b", "d"}, {"f"}}},
      {{2, 2}, true, {{"a", "b"}, {"e", "f"}}},
      {{7}, false, {{"a", "b", "c", "d"}, {"e", "f"}}},
      {{3, 7, -1}, false, {{"a", "b", "c"}, {"e", "f"}}},
      {{1, 1, 1, 1, 1}, false, {{"a"}, {"e"}}},
      {{}, true, {{"a", "b", "c", "d"}, {"e", "f"}}},
  };
  for (const Case& c : cases) {
    TDocCSV csv = Table({{"a", "b", "c", "d"}, {"e", "f"}});
    EXPECT_EQ(csv.DeleteColumns(c.columns), c.result) << testing::PrintToString(c.columns);
    EXPECT_EQ(csv.Rows, c.expected) << testing::PrintToString(c.columns);
  }
  TDocCSV csv = Table({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
  // One selected cell is enough to delete its column from the whole table, including the third
  // row, which has no selected cell.
  csv.SelectCellsByNumbers("2:1-2", false, 1, true);
  EXPECT_TRUE(csv.DeleteSelectedColumns());
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "c"}, {"d", "f"}, {"g", "i"}}));
  csv.ClearSelection();
  EXPECT_TRUE(csv.DeleteSelectedColumns());
  EXPECT_EQ(csv.GetColumnCount(), 2);
}

TEST(CsvColumns, InsertAddCopyReorder) {
  TDocCSV csv = Table({{"a", "b", "c"}});
  EXPECT_TRUE(csv.InsertColumn(false, 5, {"v"}, false));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b", "c"}}));
  // With the last flag set, the row is filled with empty cells up to index 5; without it, the row
  // was too short and stayed as it was.
  EXPECT_TRUE(csv.InsertColumn(false, 5, {"v"}, true));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b", "c", "", "", "v"}}));
  csv = Table({{"a", "b", "c"}});
  EXPECT_TRUE(csv.InsertColumn(false, -1, {"v"}, false));
  EXPECT_TRUE(csv.InsertColumn(false, 2147483647, {"w"}, true));  // no row grows that far
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b", "c", "v"}}));

  TDocCSV four = Table({{"1"}, {"2"}, {"3"}, {"4"}});
  EXPECT_TRUE(four.AddColumns(true, false, {"x", "y"}, kNone));
  // The value list starts again after two rows here, while the call before left rows 3 and 4 with
  // empty cells.
  EXPECT_TRUE(four.AddColumns(false, false, {"x", "y"}, {0}));
  EXPECT_EQ(four.Rows, (TStrArray2D{{"x", "1", "x"}, {"y", "2", "y"}, {"", "3", "x"}, {"", "4", "y"}}));

  csv = Table({{"a", "b", "c"}});
  EXPECT_TRUE(csv.CopyColumns({0, 1}, {0}));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b", "a", "b", "c"}}));
  EXPECT_FALSE(csv.CopyColumns({0}, kNone));

  csv = Table({{"a", "b", "c"}});
  // Listed columns come first and the rest follow in their old order. With the flag true, as
  // below, the rest are dropped.
  EXPECT_TRUE(csv.ReorderColumns(false, {2, 0}));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"c", "a", "b"}}));
  csv = Table({{"a", "b", "c"}});
  EXPECT_TRUE(csv.ReorderColumns(true, {2, 0}));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"c", "a"}}));
  EXPECT_FALSE(csv.ReorderColumns(true, kNone));
}

TEST(CsvColumns, RotateMirrorShortened) {
  struct Case {
    std::int32_t degrees;
    bool result;
    TStrArray2D expected;
  };
  // The turn is clockwise: at 90 degrees the bottom row becomes the first column, so 4 lands in
  // front of 1.
  const Case cases[] = {
      {90, true, {{"4", "1"}, {"5", "2"}, {"6", "3"}}},
      {270, true, {{"3", "6"}, {"2", "5"}, {"1", "4"}}},
      {180, true, {{"6", "5", "4"}, {"3", "2", "1"}}},
      {45, false, {{"1", "2", "3"}, {"4", "5", "6"}}},
  };
  for (const Case& c : cases) {
    TDocCSV csv = Table({{"1", "2", "3"}, {"4", "5", "6"}});
    EXPECT_EQ(csv.RotateTable(c.degrees), c.result) << c.degrees;
    EXPECT_EQ(csv.Rows, c.expected) << c.degrees;
  }
  TDocCSV csv = Table({{"a", "b", "c"}, {"d"}});  // a short row gives empty cells
  EXPECT_TRUE(csv.RotateTable(90));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"d", "a"}, {"", "b"}, {"", "c"}}));
  csv = Table({{"a", "b", "c"}, {"d"}});
  EXPECT_TRUE(csv.RotateTable(270));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"c", ""}, {"b", ""}, {"a", "d"}}));
  csv = Table({{}, {}});
  EXPECT_TRUE(csv.RotateTable(90));
  EXPECT_TRUE(csv.Rows.empty());

  csv = Table({{"a", "b", "c"}, {"d"}});
  EXPECT_FALSE(csv.MirrorTable(false, false));
  // The short row is widened to three cells before mirroring, which puts d under a.
  EXPECT_TRUE(csv.MirrorTable(true, false));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"c", "b", "a"}, {"", "", "d"}}));

  csv = Table({{"a", "1"}, {"", "2"}, {"", "3"}});
  // True fills an empty cell from the one above it, row after row, so the a reaches the third row.
  // False turns repeats back into empty cells.
  csv.ApplyShortenedDataSet(true);
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "1"}, {"a", "2"}, {"a", "3"}}));
  csv.ApplyShortenedDataSet(false);
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "1"}, {"", "2"}, {"", "3"}}));
}

TEST(CsvColumns, Sort) {
  auto table = [] { return Table({{"k"}, {"e"}, {"d"}, {"c"}, {"b"}, {"a"}}); };
  // The row list has two meanings. A single entry is a start row, so {3} sorts from there to the
  // end. Several entries are the rows to sort among themselves: {1, 3, 5} holds e, c, a and gets
  // a, c, e, while the rows between stay put.
  auto sort = [](TDocCSV& csv, TIntArray rows, std::int32_t start = 0, std::int32_t end = 0) {
    return csv.SortTable(0, soAscending, saAlphabetical, false, false, start, end, rows, false, false, 0, "");
  };
  TDocCSV csv = table();
  EXPECT_TRUE(sort(csv, {3}));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"k"}, {"e"}, {"d"}, {"a"}, {"b"}, {"c"}}));
  csv = table();
  EXPECT_TRUE(sort(csv, {1, 2, 3}));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"k"}, {"c"}, {"d"}, {"e"}, {"b"}, {"a"}}));
  csv = table();
  EXPECT_TRUE(sort(csv, {1, 3, 5}));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"k"}, {"a"}, {"d"}, {"c"}, {"b"}, {"e"}}));
  csv = table();
  EXPECT_FALSE(sort(csv, {}, 6));  // a start row past the end changes nothing
  EXPECT_EQ(csv.Rows, table().Rows);

  csv = Table({{"x", "3"}, {"y"}, {"z", "1"}});  // a row short of the key sorts with an empty key
  EXPECT_TRUE(csv.SortTable(1, soAscending, saAlphabetical, false, false, 0, 0, kNone, false, false, 0, ""));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"y"}, {"z", "1"}, {"x", "3"}}));

  csv = Table({{"b", "2"}, {"a", "1"}, {"c", "0"}});
  csv.SelectCellsByNumbers("2:1-2", false, 1, true);
  // The selection covers rows 1 and 2, so those two are sorted and whole rows move: "1" travels
  // with a.
  EXPECT_TRUE(csv.SortTable(0, soAscending, saAlphabetical, false, false, 0, 0, kNone, true, true, 0, ""));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "1"}, {"b", "2"}, {"c", "0"}}));
}

// --- Output ---

TEST(CsvOutput, EmptyTable) {
  TDocCSV csv;
  std::string text = "old";
  csv.ToHTMLTable("\n", text);
  EXPECT_EQ(text, "");
  text = "old";
  csv.ToSQLInsert("t", 0, true, "\n", text);
  EXPECT_EQ(text, "");
  text = "old";
  csv.ToSQLUpdate("t", 0, "\n", text);
  EXPECT_EQ(text, "");
}

TEST(CsvOutput, Html) {
  // An ampersand is escaped even where it seems to begin an entity, so the browser shows the
  // cell's own text. The explicit length keeps the NUL in the string.
  TDocCSV csv = Table({{"<&", "&amp;", "'\""}, {}, {std::string("a\0<\xFF", 4), ""}});
  std::string text;
  csv.ToHTMLTable("\n", text);
  EXPECT_EQ(text,
            "<table>\n<tr><td>&lt;&amp;</td><td>&amp;amp;</td><td>&apos;&quot;</td></tr>\n<tr></tr>\n"
            "<tr><td>a &lt; </td><td></td></tr>\n</table>");  // NUL and broken bytes become blanks
  csv.ToHTMLTable("", text);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  csv = Table({{std::string("b\0&", 3)}});
  csv.ToHTMLTable("", text);
  EXPECT_EQ(text, "<table><tr><td>b &amp;</td></tr></table>");
}

TEST(CsvOutput, SqlInsert) {
  TDocCSV csv = Table({{"id", "first name"}, {"1", "a\"b"}, {"2", "c"}});
  std::string text;
  csv.ToSQLInsert(" people", 0, false, "\n", text);
  EXPECT_EQ(text,
            "INSERT INTO `people` (`id`, `first name`) VALUES (\"1\", \"a\"\"b\");\n"
            "INSERT INTO `people` (`id`, `first name`) VALUES (\"2\", \"c\");\n");
  // With the flag true the rows share one statement. A back quote inside a name is doubled, just
  // as a double quote inside a value is.
  csv.ToSQLInsert("my`table", 0, true, "\n", text);
  EXPECT_EQ(text,
            "INSERT INTO `my``table`\n  (`id`, `first name`)\nVALUES\n  (\"1\", \"a\"\"b\"),\n  (\"2\", \"c\");");
  // Header row -1 means there is none: no column list is written and the first row becomes data.
  csv.ToSQLInsert("t", -1, false, "\n", text);
  EXPECT_EQ(text,
            "INSERT INTO `t` VALUES (\"id\", \"first name\");\nINSERT INTO `t` VALUES (\"1\", \"a\"\"b\");\n"
            "INSERT INTO `t` VALUES (\"2\", \"c\");\n");
  TDocCSV header = Table({{"id"}});
  header.ToSQLInsert("t", 0, true, "\n", text);
  EXPECT_EQ(text, "");
}

TEST(CsvOutput, SqlValuesCannotEndEarly) {
  // A trailing backslash would escape the closing quote in the back-quote dialect.
  TDocCSV csv = Table({{"a", "b"}, {"x\\", "); DROP TABLE t; --"}});
  std::string text;
  csv.ToSQLInsert("t", 0, false, "\n", text);
  EXPECT_EQ(text, "INSERT INTO `t` (`a`, `b`) VALUES (\"x\\\\\", \"); DROP TABLE t; --\");\n");
}

TEST(CsvOutput, SqlUpdate) {
  TDocCSV csv = Table({{"id", " name ", "n"}, {"1", "a", "x"}, {"2", "b"}, {"3"}, {"4", "c", "y\\"}});
  std::string text;
  // Column 0 supplies the WHERE clause and the other columns the SET list. Rows shorter than the
  // header, here those with keys 2 and 3, produce no statement.
  csv.ToSQLUpdate("t", 0, "\n", text);
  EXPECT_EQ(text,
            "UPDATE `t` SET `name` = \"a\", `n` = \"x\" WHERE `id` = \"1\";\n"
            "UPDATE `t` SET `name` = \"c\", `n` = \"y\\\\\" WHERE `id` = \"4\";\n");
  TDocCSV two = Table({{"k", "v"}, {"1", "2"}});
  two.ToSQLUpdate("t", 0, "", text);
  EXPECT_EQ(text, "UPDATE `t` SET `v` = \"2\" WHERE `k` = \"1\";");

  // Empty names are given the column's number; NUL is written escaped; an empty table name
  // is "table".
  TDocCSV named = Table({{"key", " ", "2nd"}, {std::string("k\0", 2), "v", "w"}});
  named.ToSQLUpdate(" ", 0, "", text);
  EXPECT_EQ(text, "UPDATE `table` SET `2` = \"v\", `2nd` = \"w\" WHERE `key` = \"k\\0\";");
}

}  // namespace csv_operations_test
}  // namespace orv
