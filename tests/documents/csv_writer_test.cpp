#include "documents/csv_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_util.h"

namespace orv {
namespace csv_writer_test {

using test::Hex;

std::string Write(TQuoteObj& writer, const TStrArray2D& rows) {
  std::string text = "old";
  writer.WriteTable(rows, text);
  return text;
}

TEST(CsvWriter, QuotesOnlyWhereNeeded) {
  TQuoteObj writer("\r\n", ",", "\"", false);
  EXPECT_EQ(Hex(Write(writer, {{"a,b", "x\r\ny", "q\"t", "plain", ""}})), Hex("\"a,b\",\"x\r\ny\",\"q\"\"t\",plain,"));
  // A lone CR or LF breaks the row for other readers: quoted too, whatever the row separator.
  EXPECT_EQ(Hex(Write(writer, {{"x\ny", "x\ry"}})), Hex("\"x\ny\",\"x\ry\""));
  TQuoteObj tabs("\n", "\t", "\"", false);
  EXPECT_EQ(Hex(Write(tabs, {{"a\rb", "c"}})), Hex("\"a\rb\"\tc"));
}

TEST(CsvWriter, QuoteCharacters) {
  // No quote text: no doubling, and a field that needs quotes is written bare.
  TQuoteObj none("\n", ",", "", false);
  EXPECT_EQ(Write(none, {{"a,b", "c\"d"}}), "a,b,c\"d");
  // A quote of two characters is doubled as a whole, without overlaps.
  TQuoteObj two("\n", ",", "''", false);
  EXPECT_EQ(Write(two, {{"a'b", "a''b", "a'''b"}}), "a'b,''a''''b'',''a'''''b''");
  // Quoting every field, an empty one included.
  TQuoteObj all("\n", ";", "\"", true);
  EXPECT_EQ(Write(all, {{"", "x"}}), "\"\";\"x\"");
}

TEST(CsvWriter, RowEnds) {
  TQuoteObj writer("\r\n", ",", "\"", false);
  EXPECT_EQ(Write(writer, {{"a", "b"}, {"c", "d"}}), "a,b\r\nc,d");
  EXPECT_EQ(Write(writer, {{"a"}, {}}), "a\r\n\r\n");
  EXPECT_EQ(Write(writer, {{}, {"a"}}), "\r\na");
  EXPECT_EQ(Write(writer, {}), "");
}

TEST(CsvWriter, ShortenedDataSets) {
  TQuoteObj writer("\n", ",", "\"", false);
  writer.ShortenDataSets = true;
  EXPECT_EQ(Write(writer, {{"a", "b"}, {"a", "c"}, {"x", "c"}}), "a,b\n,c\nx,");
  // Compared with the row above as it stands, not as written; short rows above do not count.
  EXPECT_EQ(Write(writer, {{"a"}, {"a", "b"}, {"a", "b"}}), "a\n,b\n,");
  writer.QuoteAllFields = true;
  EXPECT_EQ(Write(writer, {{"a"}, {"a"}}), "\"a\"\n\"\"");
}

TEST(CsvWriter, FullReplayOfStoredSeparators) {
  TQuoteObj writer("", "", "\"", false);
  std::string text;
  writer.WriteTableMixed({{"a", "b"}, {"c", "d"}, {"e", "f"}}, text, {"\n", "\r\n"}, {{";"}, {","}});
  EXPECT_EQ(Hex(text), Hex("a;b\nc,d\r\ne;f"));
  // The field counter runs on from row to row within the stored lists.
  writer.WriteTableMixed({{"a", "b", "c"}, {"d", "e", "f"}}, text, {"\n", "\n"}, {{";", "|"}, {","}});
  EXPECT_EQ(text, "a;b|c\nd,e,f");
  // Every stored separator makes a field quoted.
  writer.WriteTableMixed({{"a|b", "c;d"}, {"x\ny", "z"}}, text, {"\n", "\n"}, {{";"}, {"|"}});
  EXPECT_EQ(text, "\"a|b\";\"c;d\"\n\"x\ny\"|z");
  // A row without cells takes the next line break.
  writer.WriteTableMixed({{"a", "b"}, {}, {"c", "d"}}, text, {"1", "2", "3"}, {{","}});
  EXPECT_EQ(text, "a,b12c,d");
}

TEST(CsvWriter, ReplayFallsBackWhenLittleWasStored) {
  std::string text;
  {
    // One line break and stored field separators: fixed line separator, stored fields.
    TQuoteObj writer("x", "y", "\"", false);
    writer.WriteTableMixed({{"a", "b"}, {"c", "d"}}, text, {"\n"}, {{";"}, {","}});
    EXPECT_EQ(text, "a;b\nc,d");
  }
  {
    // Several line breaks, no field separators: fields joined without anything.
    TQuoteObj writer("x", "y", "\"", false);
    writer.WriteTableMixed({{"a", "b"}, {"c", "d"}, {"e"}}, text, {"\n", "\r"}, {{}});
    EXPECT_EQ(Hex(text), Hex("ab\ncd\re"));
  }
  {
    // Nothing stored: no separators at all.
    TQuoteObj writer("x", "y", "\"", false);
    writer.WriteTableMixed({{"a", "b"}, {"c"}}, text, {}, {});
    EXPECT_EQ(text, "abc");
  }
  {
    // The partial writers on their own.
    TQuoteObj writer("\n", "\t", "\"", false);
    writer.WriteTableMixedLineBreaks({{"a", "b"}, {"c", "d"}, {"e", "f"}}, text, {"\r", "\n"});
    EXPECT_EQ(Hex(text), Hex("a\tb\rc\td\ne\tf"));
    writer.WriteTableMixedFieldSeparators({{"a", "b"}, {"c", "d"}}, text, {{";"}, {","}});
    EXPECT_EQ(text, "a;b\nc,d");
    writer.WriteTableMixedLineBreaks({{"a", "b"}, {"c", "d"}}, text, {"|"});
    EXPECT_EQ(text, "a\tb|c\td");
  }
}

TEST(CsvWriter, SeparatorListForQuoting) {
  TQuoteObj writer("L", "F", "\"", false);
  writer.PrepareSeparatorList({"\n", "\r", "\n"}, {{";", ","}, {";"}});
  EXPECT_EQ(writer.AllSeparators, (TStrArray{";", ",", "\n", "\r"}));
  writer.PrepareSeparatorList({}, {});
  EXPECT_EQ(writer.AllSeparators, (TStrArray{"F", "L"}));
}

}  // namespace csv_writer_test
}  // namespace orv
