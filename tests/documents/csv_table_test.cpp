#include "documents/csv_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_util.h"
#include "documents/temp_folder.h"

namespace orv {
namespace csv_table_test {

using test::Hex;

// A table with the same settings (parameter strings) for reading and writing and no detection.
void FixSettings(TDocCSV& csv, std::string_view lineBreak, std::string_view separator, std::string_view quote) {
  csv.SeparatorLines.Read().SetParamStr(lineBreak);
  csv.SeparatorLines.Write().SetParamStr(lineBreak);
  csv.SeparatorFields.Read().SetParamStr(separator);
  csv.SeparatorFields.Write().SetParamStr(separator);
  csv.QuoteCharacter.Read().SetParamStr(quote);
  csv.QuoteCharacter.Write().SetParamStr(quote);
}

std::string Save(TDocCSV& csv) {
  std::string text = "old";
  csv.SaveToText(text);
  return text;
}

TEST(CsvTable, FixedSettingsReadAndWriteBack) {
  TDocCSV csv;
  FixSettings(csv, "crlf", "semicolon", "dquote");
  csv.LoadFromText("a;b\r\nc;d");
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b"}, {"c", "d"}}));
  EXPECT_EQ(Save(csv), "a;b\r\nc;d");
}

TEST(CsvTable, QuotesEmbeddedSeparatorsAndLineBreaks) {
  const std::string text =
      "name,comment,n\r\n"
      "\"Smith, J.\",\"said \"\"hi\"\"\",1\r\n"
      "x,\"two\r\nlines\",\"\"\r\n"
      "\"\",,3";
  TDocCSV csv;
  FixSettings(csv, "crlf", "comma", "dquote");
  csv.LoadFromText(text);
  const TStrArray2D expected = {
      {"name", "comment", "n"}, {"Smith, J.", "said \"hi\"", "1"}, {"x", "two\r\nlines", ""}, {"", "", "3"}};
  EXPECT_EQ(csv.Rows, expected);
  // Written back, only the fields that need quotes have them.
  EXPECT_EQ(Hex(Save(csv)), Hex("name,comment,n\r\n"
                                "\"Smith, J.\",\"said \"\"hi\"\"\",1\r\n"
                                "x,\"two\r\nlines\",\r\n"
                                ",,3"));
  csv.SetQuoteOnlyIfNecessary(false);
  EXPECT_TRUE(csv.QuoteAllFields);
  EXPECT_TRUE(Save(csv).starts_with("\"name\",\"comment\",\"n\"\r\n\"Smith, J.\",")) << Save(csv);
}

// A text, the rows it loads as and the text they are written as.
struct RoundTripCase {
  const char* what;
  std::string text;
  TStrArray2D rows;
  std::string written;  // "" when the text itself
};

// Each text loaded into a table of default settings and written back.
void CheckRoundTrips(const std::vector<RoundTripCase>& cases) {
  for (const RoundTripCase& c : cases) {
    TDocCSV csv;
    csv.LoadFromText(c.text);
    EXPECT_EQ(csv.Rows, c.rows) << c.what;
    EXPECT_EQ(Hex(Save(csv)), Hex(c.written.empty() ? c.text : c.written)) << c.what;
  }
}

TEST(CsvTable, DetectedSeparatorsAreWrittenBack) {
  CheckRoundTrips({
      {"semicolons and CR LF", "a;b\r\n\"c;1\";d", {{"a", "b"}, {"c;1", "d"}}, ""},
      {"tabs and LF", "a\tb\nc\td", {{"a", "b"}, {"c", "d"}}, ""},
      {"pipes and CR", "a|b\rc|d", {{"a", "b"}, {"c", "d"}}, ""},
      {"single quotes, kept only where needed",
       "'a','b,c'\n'd','e'\n'f','g'",
       {{"a", "b,c"}, {"d", "e"}, {"f", "g"}},
       "a,'b,c'\nd,e\nf,g"},
  });
  TDocCSV csv;
  csv.LoadFromText("a\tb\r\nc\td");
  EXPECT_EQ(csv.SeparatorLines.LineBreakOldFile(), kLineBreakCrLf);
  EXPECT_EQ(csv.SeparatorFields.OldFileChar(), "\t");
  EXPECT_EQ(csv.QuoteCharacter.OldFileChar(), "\"");
  // Other write settings convert the table.
  csv.SeparatorLines.Write().SetParamStr("lf");
  csv.SeparatorFields.Write().SetParamStr("semicolon");
  EXPECT_EQ(Save(csv), "a;b\nc;d");
}

TEST(CsvTable, MixedSeparatorsAreRecordedAndReplayed) {
  // Fields separated by "," or ";", rows by CR LF or "|": written back as they came.
  TDocCSV csv;
  csv.SeparatorLines.Read().SetParamStr("customstrs-\"\r\n\",|");
  csv.SeparatorFields.Read().SetParamStr("customstrs-\",\",;");
  const std::string text = "a,b;c|d;e,f\r\n\"g;h\",i,j";
  csv.LoadFromText(text);
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b", "c"}, {"d", "e", "f"}, {"g;h", "i", "j"}}));
  EXPECT_EQ(csv.StoredMixedCSVSeparatorsObj.LineBreaks(), (TStrArray{"|", "\r\n"}));
  EXPECT_EQ(csv.StoredMixedCSVSeparatorsObj.FieldSeparators(), (TStrArray2D{{",", ";"}, {";", ","}, {",", ","}}));
  EXPECT_EQ(Hex(Save(csv)), Hex(text));

  // Only the field separators mixed: the line break of the text between rows.
  TDocCSV fields;
  fields.SeparatorFields.Read().SetParamStr("customstrs-\",\",;");
  fields.LoadFromText("a,b;c\r\nd;e,f");
  EXPECT_EQ(fields.Rows, (TStrArray2D{{"a", "b", "c"}, {"d", "e", "f"}}));
  EXPECT_EQ(Save(fields), "a,b;c\r\nd;e,f");

  // Without keep on writing the alternatives only split; the write separator joins.
  TDocCSV converted;
  converted.SeparatorFields.Read().SetParamStr("customstrs-\",\",;");
  converted.SeparatorFields.Write().SetParamStr("tab");
  converted.SeparatorLines.Write().SetParamStr("lf");
  converted.LoadFromText("a,b;c\r\nd;e,f");
  EXPECT_FALSE(converted.StoredMixedCSVSeparatorsObj.HasSeparators());
  EXPECT_EQ(Save(converted), "a\tb\tc\nd\te\tf");
}

TEST(CsvTable, FixedLengths) {
  {
    // Lines at CR LF, fields of two characters (counted as characters, not bytes).
    TDocCSV csv;
    csv.SeparatorLines.Read().SetParamStr("crlf");
    csv.SeparatorFields.Read().SetParamStr("fixedlength-2");
    csv.LoadFromText(
        "ab\xC3\xA9"
        "d\r\nef");
    EXPECT_EQ(csv.Rows, (TStrArray2D{{"ab",
                                      "\xC3\xA9"
                                      "d"},
                                     {"ef", ""}}));
    EXPECT_EQ(Save(csv),
              "ab\xC3\xA9"
              "d\r\nef");
  }
  {
    // Lines of three characters, fields at ",".
    TDocCSV csv;
    csv.SeparatorLines.Read().SetParamStr("fixedlength-3");
    csv.SeparatorFields.Read().SetParamStr("comma");
    csv.LoadFromText("a,bc,d");
    EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b"}, {"c", "d"}}));
  }
  {
    // Both fixed.
    TDocCSV csv;
    csv.SeparatorLines.Read().SetParamStr("fixedlength-4");
    csv.SeparatorFields.Read().SetParamStr("fixedlength-2");
    csv.LoadFromText("abcdefgh");
    EXPECT_EQ(csv.Rows, (TStrArray2D{{"ab", "cd"}, {"ef", "gh"}}));
  }
  for (bool keep : {true, false}) {
    // Lines of three characters cut at alternative separators: an empty text is one row of
    // one empty cell, whether the separators met are recorded (keep) or not.
    TDocCSV csv;
    csv.SeparatorLines.Read().SetParamStr("fixedlength-3");
    csv.SeparatorFields.Read().SetParamStr("customstrs-\",\",;");
    if (!keep) {
      csv.SeparatorLines.Write().SetParamStr("lf");
      csv.SeparatorFields.Write().SetParamStr("comma");
    }
    csv.LoadFromText("");
    EXPECT_EQ(csv.Rows, (TStrArray2D{{""}})) << keep;
    csv.LoadFromText("a,bc;d");
    EXPECT_EQ(csv.Rows, (TStrArray2D{{"", ""}, {"a", "b"}, {"c", "d"}})) << keep;
  }
}

// A text read and written back unedited is the same text, whether or not it ends with a line
// break; an empty last line stays a row.
TEST(CsvTable, FinalLineBreakEndsTheLastRow) {
  CheckRoundTrips({
      {"CR LF at the end", "a;b\r\nc;d\r\n", {{"a", "b"}, {"c", "d"}}, ""},
      {"LF at the end", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, ""},
      {"no line break at the end", "a;b\r\nc;d", {{"a", "b"}, {"c", "d"}}, ""},
      {"quoted line break in the last field", "a;\"b\r\nc\"\r\n", {{"a", "b\r\nc"}}, ""},
      {"one column", "x\r\ny\r\n", {{"x"}, {"y"}}, ""},
      {"an empty last line", "a;b\r\n\r\n", {{"a", "b"}, {"", ""}}, "a;b\r\n;\r\n"},
      {"only a line break", "\r\n", {{""}}, ""},
      {"unclosed quote at the end", "a;\"b\r\n", {{"a", "b\r\n"}}, "a;\"b\r\n\""},
  });

  // Fixed settings, another write line break, and recorded mixed line breaks.
  TDocCSV fixed;
  FixSettings(fixed, "crlf", "semicolon", "dquote");
  fixed.LoadFromText("a;b\r\nc;d\r\n");
  EXPECT_EQ(fixed.Rows, (TStrArray2D{{"a", "b"}, {"c", "d"}}));
  fixed.SeparatorLines.Write().SetParamStr("lf");
  EXPECT_EQ(Save(fixed), "a;b\nc;d\n");
  TDocCSV mixed;
  mixed.SeparatorLines.Read().SetParamStr("customstrs-\"\r\n\",|");
  mixed.SeparatorFields.Read().SetParamStr("customstrs-\",\",;");
  mixed.LoadFromText("a,b|c;d\r\n");
  EXPECT_EQ(mixed.Rows, (TStrArray2D{{"a", "b"}, {"c", "d"}}));
  EXPECT_EQ(Hex(Save(mixed)), Hex("a,b|c;d\r\n"));
  // Lines cut from a text that ended with a line break end with an empty line.
  TDocCSV lines;
  FixSettings(lines, "crlf", "semicolon", "dquote");
  lines.LoadFromLines({"a;b", "c;d", ""});
  EXPECT_EQ(lines.Rows, (TStrArray2D{{"a", "b"}, {"c", "d"}}));
  EXPECT_EQ(Save(lines), "a;b\r\nc;d\r\n");
  TDocCSV emptyLine;
  FixSettings(emptyLine, "crlf", "semicolon", "dquote");
  emptyLine.LoadFromLines({"a;b", "", ""});
  EXPECT_EQ(emptyLine.Rows, (TStrArray2D{{"a", "b"}, {"", ""}}));
  // A table of one column whose last cell is empty ends with that field quoted, so that it
  // reads back as a row.
  TDocCSV column;
  FixSettings(column, "crlf", "semicolon", "dquote");
  column.Rows = {{"x"}, {""}};
  EXPECT_EQ(Save(column), "x\r\n\"\"");
  column.LoadFromText(Save(column));
  EXPECT_EQ(column.Rows, (TStrArray2D{{"x"}, {""}, {"x"}, {""}}));
  // Cleared, the table forgets the line break.
  fixed.Clear();
  fixed.LoadFromText("p;q");
  EXPECT_EQ(Save(fixed), "p;q");
}

TEST(CsvTable, LoadsAppendAndWiden) {
  TDocCSV csv;
  FixSettings(csv, "lf", "comma", "dquote");
  csv.LoadFromText("p,q,r");
  csv.LoadFromText("x,y");
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"p", "q", "r"}, {"x", "y", ""}}));
  csv.LoadFromText("1,2,3,4");
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"p", "q", "r", ""}, {"x", "y", "", ""}, {"1", "2", "3", "4"}}));
  EXPECT_EQ(csv.StoredColumnCount, 4);
  // A line break at the very end ends the last row; it makes no new one.
  TDocCSV trailing;
  FixSettings(trailing, "lf", "comma", "dquote");
  trailing.LoadFromText("a,b\n");
  EXPECT_EQ(trailing.Rows, (TStrArray2D{{"a", "b"}}));
  // An empty text is one row with one empty cell.
  TDocCSV empty;
  empty.LoadFromText("");
  EXPECT_EQ(empty.Rows, (TStrArray2D{{""}}));
}

TEST(CsvTable, ShortenedDataSets) {
  TDocCSV csv;
  FixSettings(csv, "lf", "comma", "dquote");
  csv.ShortenedDataSetRead = true;
  csv.LoadFromText("a,1\n,2\n,3");
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "1"}, {"a", "2"}, {"a", "3"}}));
  csv.ShortenedDataSetWrite = true;
  TStrArray2D rows;
  csv.GetRows(rows);
  EXPECT_EQ(rows, (TStrArray2D{{"a", "1"}, {"", "2"}, {"", "3"}}));
  EXPECT_EQ(Save(csv), "a,1\n,2\n,3");
  csv.ShortenedDataSetWrite = false;
  csv.GetRows(rows);
  EXPECT_EQ(rows, csv.Rows);
}

TEST(CsvTable, LoadingLines) {
  TDocCSV csv;
  csv.LoadFromLines({"a;\"b;c\"", "d;e", "f"});
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b;c"}, {"d", "e"}, {"f", ""}}));
  EXPECT_EQ(csv.SeparatorFields.OldFileChar(), ";");

  TDocCSV mixed;
  mixed.SeparatorFields.Read().SetParamStr("customstrs-\",\",;");
  mixed.LoadFromLines({"a,b;c", "d;e"});
  EXPECT_EQ(mixed.Rows, (TStrArray2D{{"a", "b", "c"}, {"d", "e", ""}}));
  EXPECT_EQ(mixed.StoredMixedCSVSeparatorsObj.FieldSeparators(), (TStrArray2D{{",", ";"}, {";"}}));
}

TEST(CsvTable, CountsAndCells) {
  TDocCSV csv;
  EXPECT_EQ(csv.GetCell(0, 0), "");
  csv.Rows = {{"a", "b"}, {"c", "d", "e"}, {"f"}};
  EXPECT_EQ(csv.GetColumnCount(), 2);
  EXPECT_EQ(csv.GetCell(1, 1), "d");
  EXPECT_EQ(csv.GetCell(2, 1), "");  // beyond the column count of the first row
  EXPECT_EQ(csv.GetCell(1, 2), "");  // beyond a short row
  EXPECT_EQ(csv.GetCell(-1, 0), "");
  EXPECT_EQ(csv.GetCell(0, 3), "");
  csv.SetColumnCount(3);
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a", "b", ""}, {"c", "d", "e"}, {"f", "", ""}}));
  csv.SetColumnCount(1);
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"a"}, {"c"}, {"f"}}));

  TDocCSV lines;
  lines.Rows = {{"x", "y"}};
  lines.SetLineCount(3);
  EXPECT_EQ(lines.Rows, (TStrArray2D{{}, {}, {}}));
  EXPECT_EQ(lines.StoredLineCount, 3);
  lines.SetColumnCount(2);
  lines.SetLineCount(4);
  EXPECT_EQ(lines.Rows, (TStrArray2D(4, TStrArray{"", ""})));
  lines.SetLineCount(-5);
  EXPECT_EQ(lines.GetLineCount(), 0);

  csv.Clear();
  EXPECT_EQ(csv.GetLineCount(), 0);
}

TEST(CsvTable, CalcOperationKeywords) {
  EXPECT_EQ(CalcOperationFromKeyword("ADD"), 1);
  EXPECT_EQ(CalcOperationFromKeyword("SUB"), 2);
  EXPECT_EQ(CalcOperationFromKeyword("MUL"), 3);
  EXPECT_EQ(CalcOperationFromKeyword("DIV"), 4);
  EXPECT_EQ(CalcOperationFromKeyword("add"), 0);
  EXPECT_EQ(CalcOperationFromKeyword(""), 0);
}

TEST(CsvTable, RandomTablesSurviveWriteAndRead) {
  // Cells of quotes, separators, lone and paired line breaks and multi-byte text, written
  // with fixed settings and read back.
  const std::string alphabet[] = {"a", "b", ",", ";", "\"", "\r", "\n", "\r\n", " ", "\xC3\xA9"};
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    const std::size_t width = 1 + random() % 4;
    TStrArray2D table(1 + random() % 5);
    for (TStrArray& row : table) {
      for (std::size_t c = 0; c < width; ++c) {
        std::string cell;
        for (std::size_t n = random() % 5; n > 0; --n) cell += alphabet[random() % std::size(alphabet)];
        row.push_back(cell);
      }
    }
    for (const char* separator : {"comma", "semicolon", "tab"}) {
      TDocCSV writer;
      FixSettings(writer, "crlf", separator, "dquote");
      writer.Rows = table;
      std::string text;
      writer.SaveToText(text);
      TDocCSV reader;
      FixSettings(reader, "crlf", separator, "dquote");
      reader.LoadFromText(text);
      ASSERT_EQ(Hex(reader.Rows), Hex(table)) << Hex(text);
    }
  }
}

TEST(CsvTable, Files) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  TDocCSV csv;
  EXPECT_FALSE(csv.LoadFromFile(dir / "missing.csv"));
  EXPECT_FALSE(csv.LoadFromFile(dir.path()));
  EXPECT_TRUE(csv.Rows.empty());
  test::WriteBytes(dir / "big.csv", "");
  ASSERT_EQ(::truncate((dir / "big.csv").c_str(), static_cast<off_t>(TDocCSV::kMaxFileSize + 1)), 0);
  EXPECT_FALSE(csv.LoadFromFile(dir / "big.csv"));
  test::WriteBytes(dir / "list.csv", "\xEF\xBB\xBFpath;size\r\n/a b/c;12\r\n\"/x;y\";3\r\n");
  ASSERT_TRUE(csv.LoadFromFile(dir / "list.csv"));
  EXPECT_EQ(csv.Rows, (TStrArray2D{{"path", "size"}, {"/a b/c", "12"}, {"/x;y", "3"}}));

  // Files in other encodings are decoded: UTF-16 with byte order mark, and bytes that are no
  // UTF-8 as the system ANSI page (windows-1252 under the test locale).
  test::WriteBytes(dir / "utf16.csv", std::string("\xFF\xFE"
                                                  "a\0\t\0\xE9\0\n\0b\0\t\0c\0",
                                                  16));
  TDocCSV utf16;
  ASSERT_TRUE(utf16.LoadFromFile(dir / "utf16.csv"));
  EXPECT_EQ(utf16.Rows, (TStrArray2D{{"a", "\xC3\xA9"}, {"b", "c"}}));
  test::WriteBytes(dir / "ansi.csv", "caf\xE9,1\r\nx,2");
  TDocCSV ansi;
  ASSERT_TRUE(ansi.LoadFromFile(dir / "ansi.csv"));
  EXPECT_EQ(ansi.Rows, (TStrArray2D{{"caf\xC3\xA9", "1"}, {"x", "2"}}));
}

}  // namespace csv_table_test
}  // namespace orv
