#include "documents/text_table.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_util.h"

namespace orv {
namespace text_table_test {

using test::Hex;

TEST(TextTable, LeftAlignedColumns) {
  TDocTXT table;
  table.BuildText({{"ab", "x"}, {"a", "yyy"}});
  EXPECT_EQ(table.AsText, "ab  x  \r\na   yyy\r\n");
}

TEST(TextTable, RightAndCentredColumns) {
  TDocTXT table;
  table.SetColumnAlignment(0, TDocTXT::kAlignRight);
  table.SetColumnAlignment(1, TDocTXT::kAlignCenter);
  table.LineEndingChar = "\n";
  table.BuildText({{"7", "7"}, {"abc", "abcd"}});
  EXPECT_EQ(table.AsText, "  7   7  \nabc  abcd\n");
}

TEST(TextTable, AlignmentSettings) {
  TDocTXT table;
  table.SetColumnAlignment(2, 1);
  EXPECT_EQ(table.ColumnAlignments.Items, (TIntArray{0, 0, 1}));
  table.SetColumnAlignment(0, 3);
  table.SetColumnAlignment(-1, 1);
  EXPECT_EQ(table.ColumnAlignments.Items, (TIntArray{0, 0, 1}));
  EXPECT_EQ(table.GetColumnAlignment(2), 1);
  EXPECT_EQ(table.GetColumnAlignment(5), 0);
  table.ColumnAlignments.Items[0] = 9;  // a stored value outside the range reads as left
  EXPECT_EQ(table.GetColumnAlignment(0), 0);
}

TEST(TextTable, MultiByteTextAlignsByCharacters) {
  // Cyrillic (2 bytes each), CJK (3 bytes), an emoji (4 bytes), a letter with a combining
  // accent (one character) and a combining accent at the start (counted).
  TDocTXT table;
  table.SetColumnAlignment(1, TDocTXT::kAlignRight);
  table.LineEndingChar = "\n";
  table.BuildText({
      {"\xD0\x9C\xD0\xB8\xD1\x80", "1"},   // 3 characters
      {"\xE4\xB8\xAD\xE6\x96\x87", "22"},  // 2 characters
      {"\xF0\x9F\x98\x80", "333"},         // 1 character
      {"e\xCC\x81"
       "e\xCC\x81",
       "4"},               // 2 characters
      {"\xCC\x81", "55"},  // 1 character
  });
  EXPECT_EQ(table.ColumnWidths.Items, (TIntArray{3, 3}));
  EXPECT_EQ(Hex(table.AsText), Hex("\xD0\x9C\xD0\xB8\xD1\x80"
                                   "    1\n"
                                   "\xE4\xB8\xAD\xE6\x96\x87"
                                   "    22\n"
                                   "\xF0\x9F\x98\x80"
                                   "    333\n"
                                   "e\xCC\x81"
                                   "e\xCC\x81"
                                   "     4\n"
                                   "\xCC\x81"
                                   "     55\n"));
}

TEST(TextTable, DividerLines) {
  TDocTXT table;
  table.SetDividerRows({1});
  table.BuildText({{"ab", "xyz"}, {"c", "d"}, {"e", "f"}});
  EXPECT_EQ(table.AsText, "ab  xyz\r\n=======\r\nc   d  \r\ne   f  \r\n");

  struct Case {
    const char* what;
    TIntArray rows;
    std::string divider;
    std::string expected;
  };
  const Case cases[] = {
      {"divider before the first row", {0}, "=", "=====\na  bb\n"},
      {"beyond the last row", {5}, "=", "a  bb\n"},
      {"not ascending after a match", {0, 0}, "=", "=====\na  bb\n"},
      {"two-character divider", {0}, "=-", "=-=-=\na  bb\n"},
      {"multi-byte divider",
       {0},
       "\xE2\x94\x80",
       "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\na  bb\n"},
      {"empty divider text", {0}, "", "\na  bb\n"},
  };
  for (const Case& c : cases) {
    TDocTXT t;
    t.LineEndingChar = "\n";
    t.DividerChar = c.divider;
    t.SetDividerRows(c.rows);
    t.BuildText({{"a", "bb"}});
    EXPECT_EQ(Hex(t.AsText), Hex(c.expected)) << c.what;
  }
}

TEST(TextTable, ShortRowsEmptyRowsAndRepeatedBuilds) {
  TDocTXT table;
  table.LineEndingChar = "\n";
  table.BuildText({{"a", "bb", "c"}, {"dd"}, {}});
  EXPECT_EQ(table.AsText, "a   bb  c\ndd\n\n");
  // A second table appends and is measured with the widths of both.
  table.BuildText({{"x", "y", "zzz"}});
  EXPECT_EQ(table.AsText, "a   bb  c\ndd\n\nx   y   zzz\n");
  TDocTXT empty;
  empty.AsText = "kept";
  empty.BuildText({});
  EXPECT_EQ(empty.AsText, "kept");
}

}  // namespace text_table_test
}  // namespace orv
