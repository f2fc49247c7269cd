/*
 * Tests the text form of CSV separator settings and the detection of a text's line break, field
 * separator and quote from its content. Settings go from string to id and value and back again.
 * Many detection cases go through DetectAll, which asks for all three values in one call, while
 * the helper functions behind single questions are also called directly. Outputs are often filled
 * beforehand with values such as 99 or "old", so that a result written by the call can be told
 * from one left alone. Cases that fall back to the system separator expect a comma.
 */
#include "textfiles/csvsep.h"

#include <gtest/gtest.h>

#include <string>

#include "textfiles/test_util.h"

namespace orv {
namespace csvsep_test {

using test::Hex;

TEST(CsvParams, ParseAndFormat) {
  // Rows with ok false expect 0, an empty string and 0, so a failed parse clears its outputs. In
  // "CustomStr-A-b" the keyword ends at the first dash and matches in any case, while "A-b" behind
  // it is kept as written. "fixedlength-x" still parses; its number comes out as 0.
  struct Case {
    const char* what;
    std::string s;
    bool ok;
    CsvSeparatorId id;
    std::string customStr;
    std::int32_t customInt;
  };
  const Case cases[] = {
      {"keyword lowered", "Comma", true, 11, "", 0},
      {"no trimming", " comma", false, 0, "", 0},
      {"percent tab", "%Tab%", true, 16, "", 0},
      {"double quote", "dquote", true, 21, "", 0},
      {"code point", "customcp-59", true, 32, "59", 0},
      {"value keeps case and dashes", "CustomStr-A-b", true, 30, "A-b", 0},
      {"list", "customstrs-;,|", true, 31, ";,|", 0},
      {"fixed length", "fixedlength-8", true, 40, "", 8},
      {"fixed length non-number", "fixedlength-x", true, 40, "", 0},
      {"lone dash", "-", false, 0, "", 0},
      {"unknown prefix", "custom-x", false, 0, "", 0},
      {"unknown keyword", "colon", false, 0, "", 0},
  };
  for (const Case& c : cases) {
    // No row expects these start values, so a comparison below fails if the parser leaves an
    // output unwritten, on failure too.
    CsvSeparatorId id = 99;
    std::string customStr = "old";
    std::int32_t customInt = 99;
    EXPECT_EQ(ParseCsvParamStr(c.s, id, customStr, customInt), c.ok) << c.what;
    EXPECT_EQ(id, c.id) << c.what;
    EXPECT_EQ(customStr, c.customStr) << c.what;
    EXPECT_EQ(customInt, c.customInt) << c.what;
  }

  std::string s = "old";
  EXPECT_TRUE(FormatCsvParamStr(40, "", 8, s));
  EXPECT_EQ(s, "fixedlength-8");
  // Id 0 has no text form: the call returns false and empties s, which still held "fixedlength-8"
  // from the call above.
  EXPECT_FALSE(FormatCsvParamStr(0, "", 0, s));
  EXPECT_EQ(s, "");
  EXPECT_FALSE(FormatCsvParamStr(3, "", 0, s));
  // Round trip: id 40 carries the number 12, the others are handed "V-v", which comes back for ids
  // 30 to 33 and is dropped for the rest. With its dash and capital letter, "V-v" survives only if
  // the parser splits at the first dash and lowers nothing behind it.
  for (CsvSeparatorId id : {1u, 2u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 20u, 21u, 30u, 31u, 32u, 33u, 40u}) {
    ASSERT_TRUE(FormatCsvParamStr(id, id == 40 ? "" : "V-v", id == 40 ? 12 : 0, s)) << id;
    CsvSeparatorId back = 0;
    std::string customStr;
    std::int32_t customInt = 0;
    ASSERT_TRUE(ParseCsvParamStr(s, back, customStr, customInt)) << s;
    EXPECT_EQ(back, id) << s;
    EXPECT_EQ(customStr, id >= 30 && id <= 33 ? "V-v" : "") << s;
    EXPECT_EQ(customInt, id == 40 ? 12 : 0) << s;
  }
}

TEST(CsvParams, CharsAndItems) {
  struct Case {
    CsvSeparatorId id;
    std::int32_t kind;
    std::string expected;
  };
  // For id 1 the kind decides: 0 gives a comma, 1 a double quote. Ids 17, 30 and 40 give an empty
  // string, which differs from the last row, where the unknown kind 5 leaves the output as it was.
  const Case cases[] = {
      {1, 1, "\""}, {1, 0, ","},  {2, 1, "\""}, {99, 0, ","}, {10, 1, ","},  {10, 0, ","}, {11, 1, ","},
      {12, 0, ";"}, {13, 0, "|"}, {14, 0, "-"}, {15, 0, " "}, {16, 0, "\t"}, {17, 0, ""},  {20, 1, "'"},
      {21, 1, "\""}, {30, 0, ""}, {40, 0, ""},  {1, 5, "unchanged"},
  };
  for (const Case& c : cases) {
    std::string chars = "unchanged";
    CsvParamIdToChars(c.id, c.kind, chars);
    EXPECT_EQ(Hex(chars), Hex(c.expected)) << c.id << " kind " << c.kind;
  }

  // The array starts with two entries that must be gone afterwards: the listing below begins with
  // "auto", so the call replaces the content instead of adding to it.
  TCSVParamArray items(2);
  GetCsvSeparatorParamItems(true, true, true, true, true, true, true, true, true, true, true, items);
  std::string listed;
  // Joins the items in array order, so one comparison covers keys, characters, captions and their
  // order. A star marks an item that needs a value.
  for (const TCSVParamItem& item : items)
    listed += item.Key + "=" + (item.Chars == "\t" ? "TAB" : item.Chars) + (item.NeedsValue ? "*" : "") + "(" +
              item.Caption + ") ";
  EXPECT_EQ(listed,
            "auto=(Auto Detect) keep=(Keep) system=,(System) comma=,(Comma) semicolon=;(Semicolon) pipe=|(Pipe) "
            "hyphen=-(Hyphen) space= (Space) tab=TAB(Tab) dquote=\"(Double Quote) squote='(Single Quote) "
            "customstr-=*(Custom String) customcp-=*(Custom Code Point) customstrs-=*(Custom Strings) "
            "customcps-=*(Custom Code Points) fixedlength-=*(Fixed Field Length) nochar=(No Char) ");
  GetCsvSeparatorParamItems(false, false, false, false, true, false, false, false, false, false, false, items);
  // The fifth flag alone yields both quote items, the double quote first. The size is asserted
  // because the next lines index the array.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].ID, kCsvDoubleQuote);
  EXPECT_EQ(items[1].ID, kCsvSingleQuote);
}

TEST(CsvDetection, QuoteSurroundsSeparators) {
  std::string twelve;
  // The line break goes between the lines and not after the last, since the text has to end with
  // the quote. Each line holds one quote-comma-quote sequence, twelve in all.
  for (int i = 0; i < 12; ++i) twelve += std::string(i ? "\n" : "") + "\"it's\",\"b\"";
  EXPECT_TRUE(QuoteSurroundsSeparators(twelve, "\"", ""));
  EXPECT_TRUE(QuoteSurroundsSeparators(twelve, "\"", ","));
  EXPECT_FALSE(QuoteSurroundsSeparators(twelve, "\"", ";"));
  EXPECT_FALSE(QuoteSurroundsSeparators(twelve, "'", ""));
  EXPECT_FALSE(QuoteSurroundsSeparators(twelve + "\n", "\"", ""));  // must end with the quote
  // Five patterns are not more than the minimum of 5; six are.
  EXPECT_FALSE(QuoteSurroundsSeparators("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"", "\"", ""));
  EXPECT_TRUE(QuoteSurroundsSeparators("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"", "\"", ""));
  // The pattern may neither start at the first byte nor touch the last.
  std::string edges = "\",";
  for (int i = 0; i < 6; ++i) edges += "\"\",";
  edges += "\"";  // seven patterns, five of them inside
  EXPECT_FALSE(QuoteSurroundsSeparators(edges, "\"", ""));
  // One more quote at each end moves the first pattern to the second byte and lets the last one
  // end before the final byte, so the count rises from five to seven.
  EXPECT_TRUE(QuoteSurroundsSeparators("\"" + edges + "\"", "\"", ""));  // all seven inside
  EXPECT_FALSE(QuoteSurroundsSeparators("\"\"\"\"\"\"", "\"", ""));  // six bytes
  EXPECT_FALSE(QuoteSurroundsSeparators("\"a\",\"b\"", "", ""));
}

struct Detected {
  // The return value of the detection. It is true even when the text holds no separator and the
  // defaults were filled in, as for "abc\ndef\n".
  bool result;
  std::string lineBreak, fieldSeparator, quote;
};

// The quote is input and output of the detection: a given one can survive, so it is handed in here
// and read back from the result. The two empty lists mean that there are no candidates for the
// line break or the field separator.
Detected DetectAll(std::string_view text, std::string quote = "") {
  Detected d{false, "", "", std::move(quote)};
  d.result = DetectCsvSeparators(text, true, true, true, d.lineBreak, d.fieldSeparator, d.quote, {}, {});
  return d;
}

TEST(CsvDetection, FieldSeparators) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  // In the row with the stray semicolon, commas count 1, 1, 1 over the lines and semicolons 1, 0,
  // 0. In the quoted row four commas lie inside quotes and two semicolons outside, so the
  // semicolon wins. In the last row pipe and semicolon both come once a line, but the pipe has a
  // quote on both sides and the semicolon on one.
  const Case cases[] = {
      {"none of the four: the system separator", "abc\ndef\n", ","},
      {"semicolons", "a;b;c\nd;e;f", ";"},
      {"tabs", "a\tb\tc\nd\te\tf\ng\th\ti", "\t"},
      {"pipes", "a|b\nc|d", "|"},
      {"a comma per line beats a semicolon in the first", "a,b;c\nd,e\nf,g", ","},
      {"final line break: totals decide", "a;b;c\nd;e\n", ";"},
      {"separators inside quotes do not count", "\"a,b,c\";d\n\"e,f,g\";h", ";"},
      {"comma and semicolon tie: the system separator", "1,5;2\n3,5;4", ","},
      {"tab and pipe tie: tab", "a\tb|c\nd\te|f", "\t"},
      {"quote neighbours", "\"a\"|\"b\";c\n\"d\"|\"e\";f", "|"},
  };
  for (const Case& c : cases) {
    const Detected d = DetectAll(c.text);
    EXPECT_TRUE(d.result) << c.what;
    EXPECT_EQ(Hex(d.fieldSeparator), Hex(c.expected)) << c.what;
  }

  // Only the first 25 lines are counted.
  std::string text;
  // These lines hold 25 semicolons and the next hundred 300 commas, so counting further would turn
  // the answer to the comma.
  for (int i = 0; i < 25; ++i) text += "a;b\n";
  for (int i = 0; i < 100; ++i) text += "a,b,c,d\n";
  EXPECT_EQ(DetectAll(text).fieldSeparator, ";");
}

TEST(CsvDetection, LineBreaks) {
  // One CR LF outranks the LF before it. A text without a break, as "a,b" below, gets CR LF too.
  EXPECT_EQ(Hex(DetectAll("a,b\nc,d\r\ne,f").lineBreak), Hex("\r\n"));
  EXPECT_EQ(Hex(DetectAll("a,b\nc,d").lineBreak), Hex("\n"));
  EXPECT_EQ(Hex(DetectAll("a,b\rc,d").lineBreak), Hex("\r"));
  EXPECT_EQ(Hex(DetectAll("a,b").lineBreak), Hex("\r\n"));
  EXPECT_EQ(Hex(DetectAll("\"a\r\nb\",c\nd,e").lineBreak), Hex("\n"));  // quoted CRLF not counted
  // Long texts stop counting at the 500th byte once more than 25 line breaks were seen.
  std::string text;
  // Each line is 9 bytes, so 55 breaks lie in the first 500 bytes and the CR LF behind byte 900 is
  // not seen. The first 200 bytes hold 22 breaks, too few to stop, so there the CR LF is found.
  for (int i = 0; i < 100; ++i) text += "a,b,c,dd\n";
  EXPECT_EQ(Hex(DetectAll(text + "x\r\ny").lineBreak), Hex("\n"));
  EXPECT_EQ(Hex(DetectAll(text.substr(0, 200) + "x\r\ny").lineBreak), Hex("\r\n"));
}

TEST(CsvDetection, Quotes) {
  EXPECT_EQ(DetectAll("a,b\nc,d").quote, "\"");
  EXPECT_EQ(DetectAll("a,b\nc,d", "#").quote, "#");  // no single quote: the given quote stays
  EXPECT_EQ(DetectAll("'a','b'\n'c','d'").quote, "'");
  EXPECT_EQ(DetectAll("'a','b'\n'c','d'", "#").quote, "'");
  // The apostrophe stands between two letters and not beside a separator, so it does not speak for
  // the single quote.
  EXPECT_EQ(DetectAll("it's,b\nc,d").quote, "\"");
  // Single and double quotes as often next to separators: the first and last bytes decide,
  // and only a clear lead of the single quote changes the quote.
  EXPECT_EQ(DetectAll("'x',\"y\"").quote, "\"");
  EXPECT_EQ(DetectAll("\"y\",'x'").quote, "\"");
  // Twelve lines of two double-quoted fields: the surround test decides.
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += std::string(i ? "\n" : "") + "\"it's\",\"b\"";
  const Detected d = DetectAll(twelve);
  EXPECT_EQ(d.quote, "\"");
  EXPECT_EQ(d.fieldSeparator, ",");
  EXPECT_EQ(Hex(d.lineBreak), Hex("\n"));
  // Single-quoted fields across the surround test.
  std::string single;
  // The text starts and ends with a single quote and has twelve semicolons between single quotes.
  // The double quote inside the first field must not tip the choice.
  for (int i = 0; i < 12; ++i) single += std::string(i ? "\n" : "") + "'a\"b';'c'";
  EXPECT_EQ(DetectAll(single).quote, "'");
  EXPECT_EQ(DetectAll(single).fieldSeparator, ";");
}

TEST(CsvDetection, AllThreeAtOnce) {
  struct Case {
    const char* what;
    std::string text;
    std::string lineBreak;
    std::string fieldSeparator;
    std::string quote;
  };
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += (i > 0 ? "\r\n" : "") + std::string("\"ab\",\"c'd\"");
  // The answers depend on each other: a break counts only outside quotes, so the quote has to be
  // right first. In the row with the quoted CR LF, taking no quote would give CR LF instead of LF.
  // The inch sign row has one lone CR and two LF, and LF wins.
  const Case cases[] = {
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
      // An apostrophe is chosen only where it encloses whole fields: one field 's' does not
      // make O'Brien open a quoted stretch.
      {"one quoted field does not make an apostrophe a quote", "a,b,c\nO'Brien,x,y\nq,r,'s'\n", "\n", ",", "\""},
      {"an apostrophe field that runs on is no quote", "'a','b'\n'c','d'\n'tis,x\n", "\n", ",", "\""},
      {"apostrophes around whole fields, doubled inside", "'O''Brien','x'\n'q','r'\n", "\n", ",", "'"},
      // A quote inside a field is a character of it and hides no line break.
      {"an inch sign inside a field", "1,27\" x\r2,y\n3,z\n", "\n", ",", "\""},
  };
  for (const Case& c : cases) {
    const Detected d = DetectAll(c.text);
    EXPECT_TRUE(d.result) << c.what;
    EXPECT_EQ(Hex(d.lineBreak), Hex(c.lineBreak)) << c.what;
    EXPECT_EQ(Hex(d.fieldSeparator), Hex(c.fieldSeparator)) << c.what;
    EXPECT_EQ(d.quote, c.quote) << c.what;
  }
}

// The line break that ends a table's rows: by priority over the whole text, outside quotes
// that open at the start of a field.
TEST(CsvDetection, RowLineBreakOutsideQuotes) {
  struct Case {
    const char* what;
    std::string text;
    std::string quote;
    // With an empty list a quote after a comma opens a field. With "#" given it does not, so in
    // that row the first CR LF is hidden and the second one counts.
    TStrArray separators;
    std::string expected;
  };
  std::string longLf;
  // These 800 bytes put the CR LF past the 500th byte, where DetectCsvSeparators would have
  // stopped counting breaks; this function reads on.
  for (int i = 0; i < 200; ++i) longLf += "a,b\n";
  const Case cases[] = {
      {"a quoted CR LF among LF rows", "a,b\n1,\"x\r\ny\"\n2,z\n", "\"", {}, "\n"},
      {"CR LF outside quotes wins anywhere", longLf + "c,d\r\n", "\"", {}, "\r\n"},
      {"every break quoted", "\"a\r\nb\",c", "\"", {}, ""},
      {"no line break", "a,b", "\"", {}, ""},
      {"a quote inside a field opens nothing", "1,27\" x\r\n2,\"y\nz\"\r\n", "\"", {}, "\r\n"},
      {"doubled quotes stay inside", "\"a\"\"\r\n\"\nb", "\"", {}, "\n"},
      {"fields start after the given separator only", "a#\"x\r\ny\"\nb,\"c\r\nd\"", "\"", {"#"}, "\r\n"},
      {"no quote", "\"a\r\nb\"\nc", "", {}, "\r\n"},
  };
  // An empty result says that no break lies outside quotes; no default is filled in here, unlike
  // in DetectCsvSeparators.
  for (const Case& c : cases)
    EXPECT_EQ(Hex(DetectCsvRowLineBreak(c.text, c.quote, c.separators)), Hex(c.expected)) << c.what;
}

TEST(CsvDetection, GivenValuesAndCandidates) {
  std::string lineBreak, fieldSeparator, quote;
  // An empty text returns false, yet all three outputs still receive their defaults.
  EXPECT_FALSE(DetectCsvSeparators("", true, true, true, lineBreak, fieldSeparator, quote, {}, {}));
  EXPECT_EQ(Hex(lineBreak), Hex("\r\n"));
  EXPECT_EQ(fieldSeparator, ",");
  EXPECT_EQ(quote, "\"");

  // Nothing to detect: the values stay, a single candidate becomes the value.
  lineBreak = "<br>";
  fieldSeparator = ";";
  quote = "";
  // The pipe replaces the semicolon although the text holds no pipe: a single candidate is taken
  // without a look at the text.
  EXPECT_TRUE(DetectCsvSeparators("a;b<br>c", false, false, false, lineBreak, fieldSeparator, quote, {}, {"|"}));
  EXPECT_EQ(lineBreak, "<br>");
  EXPECT_EQ(fieldSeparator, "|");
  EXPECT_EQ(quote, "");
  EXPECT_TRUE(DetectCsvSeparators("a;b", false, false, false, lineBreak, fieldSeparator, quote, {"|"}, {}));
  EXPECT_EQ(lineBreak, "|");

  // Line-break candidates end the lines that the field separator is counted in.
  lineBreak.clear();
  fieldSeparator.clear();
  quote = "\"";
  // The lines are "a;b,c", "d;e" and "f;g,h,i": semicolons count 1, 1, 1 and commas 1, 0, 2. Both
  // total three, so the semicolon wins only if the candidates really split the text.
  EXPECT_TRUE(DetectCsvSeparators("a;b,c<1>d;e<2>f;g,h,i", false, true, false, lineBreak, fieldSeparator, quote,
                                  {"<1>", "<2>"}, {}));
  EXPECT_EQ(fieldSeparator, ";");
  // Detection of the line break is off and two candidates give no single value, so it stays empty.
  EXPECT_EQ(lineBreak, "");
}

}  // namespace csvsep_test
}  // namespace orv
