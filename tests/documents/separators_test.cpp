#include "documents/separators.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test_util.h"

namespace orv::docsep {
namespace {

using test::Hex;

TEST(LineBreaks, IdsAndCharacters) {
  EXPECT_EQ(LineBreakIdToChars(1310), "\r\n");
  EXPECT_EQ(LineBreakIdToChars(85), "\xC2\x85");
  EXPECT_EQ(LineBreakIdToChars(kLbSystem), "\n");
  EXPECT_EQ(LineBreakIdToChars(kLbNoChar), "");
  EXPECT_EQ(LineBreakIdToChars(kLbFixedLength), "");
  EXPECT_EQ(LineBreakIdToChars(kLbAuto), "\r\n");
  EXPECT_EQ(LineBreakIdToChars(999), "\r\n");
  EXPECT_EQ(LineBreakCharsToId("", 4), kLbNoChar);
  EXPECT_EQ(LineBreakCharsToId("\r\n\r\n", 4), 4u);
  EXPECT_EQ(LineBreakCharsToId("\xE2\x80\xA8", 4), 2028u);
  EXPECT_EQ(LineBreakCharsToId("\r", 4), 13u);
}

TEST(LineBreaks, DetectionByPriorityNotPosition) {
  struct Case {
    std::string text;
    LineBreakId id;
  };
  const Case cases[] = {
      {"a\nb\r\nc", 1310}, {"a\rb\nc", 10},   {"a\rb", 13},           {"a\x15z", 21},
      {"a\x0C\x0B", 12},   {"a\xC2\x85", 85}, {"\xE2\x80\xA8", 2028}, {"\xE2\x80\xA9", 2029},
      {"\x0B", 11},        {"", 1},           {"plain", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectLineBreakInText(c.text), c.id) << Hex(c.text);

  TStrArray lines;
  EXPECT_EQ(SplitTextByOwnLineBreak(lines, "a\nb\r\nc\r\n"), 3);
  EXPECT_EQ(lines, (TStrArray{"a\nb", "c", ""}));
  lines.clear();
  SplitTextByOwnLineBreak(lines, "one line");
  EXPECT_EQ(lines, (TStrArray{"one line"}));
}

TEST(SeparatorSettings, WriteFormFollowsKeepAndAuto) {
  TLineBreakManagerObj lines(kLbAuto, kLbKeep);
  lines.LineBreakOldFile = 10;
  EXPECT_EQ(lines.GetWriteType(), 10u);
  EXPECT_EQ(lines.GetWriteChars(), "\n");
  lines.Read.SetParam(kLbLF);
  lines.LineBreakOldFile = 1310;
  EXPECT_EQ(lines.GetWriteType(), 10u);  // under keep a given read setting wins
  lines.Write.SetParam(kLbCR);
  EXPECT_EQ(lines.GetWriteChars(), "\r");
  EXPECT_EQ(lines.GetCurrentChars(false), "\n");
  EXPECT_EQ(lines.GetCurrentChars(true), "\n");
  EXPECT_TRUE(lines.FirstReadDone);
  EXPECT_EQ(lines.GetCurrentChars(false), "\r");

  TLineBreakManagerObj multi(kLbAuto, kLbKeep);
  multi.Read.SetParam(kLbCustomCps, "\"13,10\",133");
  EXPECT_EQ(multi.Read.CustomList, (TStrArray{"\r\n", "\xC2\x85"}));
  EXPECT_TRUE(multi.IsMultiType());
  EXPECT_FALSE(multi.CanSplitLines());

  TCSVParamSetObj fields(kCsvAuto, kCsvKeep, kCsvKindFieldSeparator);
  EXPECT_EQ(fields.OldFileChar, SystemCsvSeparator());
  fields.SetOldFileChar("\t");
  EXPECT_EQ(fields.GetWriteChars(), "\t");
  fields.Read.SetParam(kCsvSemicolon);
  EXPECT_EQ(fields.GetWriteType(), kCsvSemicolon);
  EXPECT_EQ(fields.GetWriteChars(), ";");
  fields.Write.SetParam(kCsvTab);
  EXPECT_EQ(fields.GetWriteChars(), "\t");
  fields.Read.SetParam(kCsvCustomStrs, "a,b");
  EXPECT_EQ(fields.Read.CustomList, (TStrArray{"a", "b"}));
  EXPECT_EQ(fields.Read.GetChars(), "a,b");
  fields.Read.SetParam(kCsvCustomCp, "59");
  EXPECT_EQ(fields.Read.GetChars(), ";");

  TCSVParamSetObj quote(kCsvAuto, kCsvKeep, kCsvKindQuote);
  EXPECT_EQ(quote.GetCurrentChars(false), "\"");
  EXPECT_EQ(CsvParamIdToChars(kCsvAuto, kCsvKindQuote), "\"");
  EXPECT_EQ(CsvParamIdToChars(kCsvSystem, kCsvKindQuote), SystemCsvSeparator());
}

TEST(SeparatorSettings, SystemSeparatorFollowsTheNumericLocale) {
  // The tests run in the C.UTF-8 locale, whose decimal separator is a point.
  EXPECT_EQ(SystemCsvSeparator(), ",");
}

struct DetectCase {
  const char* what;
  std::string text;
  std::string lineBreak;
  std::string separator;
  std::string quote;
};

TEST(CsvDetection, GuessesFromTheText) {
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += (i > 0 ? "\r\n" : "") + std::string("\"ab\",\"c'd\"");
  const DetectCase cases[] = {
      {"semicolons", "a;b;c\r\n1;2;3\r\n", "\r\n", ";", "\""},
      {"tabs and LF", "a\tb\n1\t2\n", "\n", "\t", "\""},
      {"pipes and CR", "a|b\rc|d", "\r", "|", "\""},
      {"no separator at all: the system one", "abc\ndef", "\n", ",", "\""},
      {"comma on every line beats a semicolon in the first", "a,b;c\nd,e\nf,g\n", "\n", ",", "\""},
      {"line breaks inside quotes are not counted", "\"x\r\ny\",1\n2,3\n4,5", "\n", ",", "\""},
      {"CR LF wins over LF", "a,b\nc,d\r\ne,f", "\r\n", ",", "\""},
      {"single quotes around fields", "'a','b'\n'c','d'\n'e','f'", "\n", ",", "'"},
      {"double quotes around every field decide at once", twelve, "\r\n", ",", "\""},
      {"a stray apostrophe keeps the double quote", "name,comment\nx,it's\ny,z", "\n", ",", "\""},
  };
  for (const DetectCase& c : cases) {
    std::string lineBreak, separator, quote;
    EXPECT_TRUE(DetectCsvSeparators(c.text, true, true, true, lineBreak, separator, quote, {}, {})) << c.what;
    EXPECT_EQ(Hex(lineBreak), Hex(c.lineBreak)) << c.what;
    EXPECT_EQ(Hex(separator), Hex(c.separator)) << c.what;
    EXPECT_EQ(quote, c.quote) << c.what;
  }
}

TEST(CsvDetection, OnlyWhatIsAskedIsDetected) {
  std::string lineBreak = "X", separator = "Y", quote = "Z";
  EXPECT_TRUE(DetectCsvSeparators("a;b\nc;d", false, false, false, lineBreak, separator, quote, {}, {}));
  EXPECT_EQ(lineBreak + separator + quote, "XYZ");
  // Empty values get their defaults, also for an empty text (which reports false).
  lineBreak.clear();
  separator.clear();
  quote.clear();
  EXPECT_FALSE(DetectCsvSeparators("", true, true, true, lineBreak, separator, quote, {}, {}));
  EXPECT_EQ(Hex(lineBreak + separator + quote), Hex("\r\n,\""));
  // One candidate becomes the given value.
  lineBreak = "\n";
  separator.clear();
  EXPECT_TRUE(DetectCsvSeparators("a;b", false, false, false, lineBreak, separator, quote, {"|"}, {"~"}));
  EXPECT_EQ(lineBreak + separator, "|~");
}

TEST(CsvDetection, QuoteSurroundTest) {
  EXPECT_FALSE(QuoteSurroundsSeparators("\"a\",\"b\"", "\"", ""));  // not more than 5 patterns
  std::string text = "\"a\"";
  for (int i = 0; i < 6; ++i) text += ",\"a\"";
  EXPECT_TRUE(QuoteSurroundsSeparators(text, "\"", ""));
  EXPECT_TRUE(QuoteSurroundsSeparators(text, "\"", ","));
  EXPECT_FALSE(QuoteSurroundsSeparators(text, "\"", ";"));
  EXPECT_FALSE(QuoteSurroundsSeparators(text + "x", "\"", ""));
  EXPECT_FALSE(QuoteSurroundsSeparators(text, "'", ""));
}

TEST(CsvDetection, LongTextsStopEarly) {
  // Detection reads at most 25 lines for the separator: a change after them goes unseen.
  std::string text;
  for (int i = 0; i < 30; ++i) text += "a;b\n";
  for (int i = 0; i < 1000; ++i) text += "a,b,c,d\n";
  std::string lineBreak, separator, quote;
  ASSERT_TRUE(DetectCsvSeparators(text, true, true, true, lineBreak, separator, quote, {}, {}));
  EXPECT_EQ(separator, ";");
  EXPECT_EQ(lineBreak, "\n");
}

}  // namespace
}  // namespace orv::docsep
