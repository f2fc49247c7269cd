/*
 * Checks splitting text into fields and tables while respecting quotes, and joining them back.
 * There are two families of splitters: one removes the quotes and undoubles them, the other uses
 * them just to find separators and keeps them in the fields. Splitters taking separator strings
 * append to the caller's list and return its last index, while lists of met separators are started
 * afresh. The general functions are compared with their specialised workers, and a round trip
 * checks that joined text parses back to the same table.
 */
#include "core/quoted.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_util.h"

namespace orv {
namespace quoted_test {

using test::Hex;

// Examples use "*" as the quote so that doubling stays readable.
struct FieldCase {
  const char* what;
  std::string text;
  TStrArray unquoted;  // SplitQuoted at ","
  TStrArray kept;      // SplitOutsideQuotes at ","
};

TEST(QuotedFields, UnquotingAndKeeping) {
  // In a plain list a quote switches quoting wherever it stands, so "x*y,z" stays one field. The
  // unquoting form drops a quote at the start or end of a field, keeps one in the middle, and
  // turns a doubled quote into one. The quote-keeping form gives the same fields with their bytes
  // untouched.
  const FieldCase cases[] = {
      {"quoted separator", "a,*b,c*,d", {"a", "b,c", "d"}, {"a", "*b,c*", "d"}},
      {"doubled quote inside", "*a**b*,", {"a*b", ""}, {"*a**b*", ""}},
      {"quote inside a field", "x*y,z", {"x*y,z"}, {"x*y,z"}},
      {"unterminated quote", "*a,b", {"a,b"}, {"*a,b"}},
      {"closing quote followed by bytes", "*ab*c", {"ab*c"}, {"*ab*c"}},
      {"closing quote before separator dropped", "ab*c*", {"ab*c"}, {"ab*c*"}},
      {"empty text", "", {""}, {""}},
      {"separator at end", "a,", {"a", ""}, {"a", ""}},
      {"empty quoted field", "**,x", {"", "x"}, {"**", "x"}},
      {"doubled quote outside quotes", "a**b", {"a*b"}, {"a**b"}},
      {"line break inside quotes", "*a\nb*,c", {"a\nb", "c"}, {"*a\nb*", "c"}},
      {"only a quote", "*", {""}, {"*"}},
  };
  for (const auto& c : cases) {
    // The element already present shows that the split appends, and that the returned index counts
    // from the start of the whole list.
    TStrArray list = {"pre"};
    std::int32_t r = SplitQuoted(list, c.text, ",", "*");
    EXPECT_EQ(r, static_cast<std::int32_t>(list.size()) - 1) << c.what;
    EXPECT_EQ(TStrArray(list.begin() + 1, list.end()), c.unquoted) << c.what;
    TStrArray kept;
    SplitOutsideQuotes(kept, c.text, ",", "*");
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST(QuotedFields, WorkersAgreeWithDispatch) {
  // The samples use a separator and a quote of one byte each, the one setting in which both the
  // character and the string workers can be called.
  const std::string texts[] = {"a,*b,c*,d", "*a**b*,", "x*y,z", "*a,b", "ab*c*", "", ",,"};
  for (const std::string& t : texts) {
    TStrArray viaDispatch, viaChar, viaStr;
    SplitQuoted(viaDispatch, t, ",", "*");
    SplitQuotedByChar(viaChar, t, ',', '*');
    SplitQuotedByStr(viaStr, t, ",", "*");
    EXPECT_EQ(viaChar, viaDispatch) << t;
    EXPECT_EQ(viaStr, viaDispatch) << t;
    TStrArray keptDispatch, keptChar, keptStr;
    SplitOutsideQuotes(keptDispatch, t, ",", "*");
    SplitOutsideQuotesByChar(keptChar, t, ',', '*');
    SplitOutsideQuotesByStr(keptStr, t, ",", "*");
    EXPECT_EQ(keptChar, keptDispatch) << t;
    EXPECT_EQ(keptStr, keptDispatch) << t;
  }
}

TEST(QuotedFields, LongerSeparatorsAndQuotes) {
  TStrArray list;
  // Both marks are two bytes long here. The separator inside the quoted part stays in the field,
  // and four apostrophes in a row are a doubled quote that yields one.
  SplitQuoted(list, "a<>''b<>c''<>d''''e", "<>", "''");
  EXPECT_EQ(list, (TStrArray{"a", "b<>c", "d''e"}));
  // Quote-keeping: a longer quote flips at every position it matches, overlapping ones too;
  // four asterisks flip three times, so the separator after them is inside quotes.
  list.clear();
  SplitOutsideQuotes(list, "****,a", ",", "**");
  EXPECT_EQ(list, (TStrArray{"****,a"}));
  list.clear();
  // Three asterisks match "**" at positions 0 and 1. Two flips lead back outside the quotes, so
  // this separator does split.
  SplitOutsideQuotes(list, "***,a", ",", "**");
  EXPECT_EQ(list, (TStrArray{"***", "a"}));
  // An empty quote switches quoting off; an empty separator gives one field.
  list.clear();
  SplitQuoted(list, "*a,b*", ",", "");
  EXPECT_EQ(list, (TStrArray{"*a", "b*"}));
  list.clear();
  SplitQuoted(list, "*a,b*", "", "*");
  EXPECT_EQ(list, (TStrArray{"a,b"}));
}

TEST(QuotedFields, SeveralSeparators) {
  TStrArray list;
  SplitQuotedMultiSep(list, "a;b,*c;d*", "*", {";", ","});
  EXPECT_EQ(list, (TStrArray{"a", "b", "c;d"}));
  list.clear();
  // The empty separator in the list is skipped; it must not match at each position.
  SplitOutsideQuotesMultiSep(list, "a;b,*c;d*", "*", {";", "", ","});
  EXPECT_EQ(list, (TStrArray{"a", "b", "*c;d*"}));
  list.clear();
  TStrArray met = {"stale"};
  // The call empties the list of met separators first. Entry i is the separator between fields i
  // and i + 1, so four fields go with three separators and the last index is 3.
  EXPECT_EQ(SplitOutsideQuotesMultiSepKeepSeps(list, "a;b,*c;d*,", "*", {";", ","}, met), 3);
  EXPECT_EQ(list, (TStrArray{"a", "b", "*c;d*", ""}));
  EXPECT_EQ(met, (TStrArray{";", ",", ","}));
}

TEST(QuotedTables, RowsAndFields) {
  // Tables treat quotes more strictly than plain lists do: "x*a;b*;c" splits at both semicolons.
  // In "***a**;b*;c" the first quote opens the field, each following pair yields one asterisk, and
  // the last single quote closes it, which gives "*a*;b".
  struct {
    const char* what;
    std::string text;
    TStrArray2D expected;
  } cases[] = {
      {"quoted line break", "a;*b\nc*\nd", {{"a", "b\nc"}, {"d"}}},
      {"row separator at end", "a;b\n", {{"a", "b"}, {""}}},
      {"empty text", "", {{""}}},
      {"empty rows", "\n\n", {{""}, {""}, {""}}},
      {"doubled quotes", "*x**y*;z", {{"x*y", "z"}}},
      {"unterminated quote swallows rows", "a;*b\nc", {{"a", "b\nc"}}},
      // As CSV readers take it, a quote opens quoting only at the start of a field.
      {"a quote inside a field is a character", "1;27* wide\n2;x", {{"1", "27* wide"}, {"2", "x"}}},
      {"an unquoted field keeps doubled quotes", "a**b;c", {{"a**b", "c"}}},
      {"a field quoted after its start", "x*a;b*;c", {{"x*a", "b*", "c"}}},
      {"doubled quotes inside a quoted field", "***a**;b*;c", {{"*a*;b", "c"}}},
      {"text after the closing quote", "*ab*c*d;e", {{"ab*c*d", "e"}}},
  };
  for (const auto& c : cases) {
    TStrArray2D table;
    // The result is the index of the last row. It is 0 for an empty text, which still makes one
    // row with one empty cell.
    std::int32_t r = SplitQuotedTable(table, c.text, "\n", ";", "*");
    EXPECT_EQ(Hex(table), Hex(c.expected)) << c.what;
    EXPECT_EQ(r, static_cast<std::int32_t>(table.size()) - 1) << c.what;

    // The workers agree with the dispatch wherever they can be used.
    TStrArray2D byChars, byCharStr, byStrs, multi;
    // The workers differ in whether the field separator and the quote are a character or a string.
    // Each gets a fresh table because the split appends.
    SplitQuotedTableByChars(byChars, c.text, "\n", ';', '*');
    SplitQuotedTableByCharStr(byCharStr, c.text, "\n", ";", '*');
    SplitQuotedTableByStrs(byStrs, c.text, "\n", ";", "*");
    SplitQuotedTableMultiSep(multi, c.text, "*", {"\n"}, {";"});
    EXPECT_EQ(byChars, c.expected) << c.what;
    EXPECT_EQ(byCharStr, c.expected) << c.what;
    EXPECT_EQ(byStrs, c.expected) << c.what;
    EXPECT_EQ(multi, c.expected) << c.what;
  }
}

TEST(QuotedTables, FieldSeparatorTriedBeforeRowSeparator) {
  TStrArray2D table;
  // At the carriage return both separators match. The field separator wins, so the line feed is
  // left over as data and the row separator is never met.
  SplitQuotedTableByStrs(table, "a\r\nb", "\r\n", "\r", "\"");
  EXPECT_EQ(table, (TStrArray2D{{"a", "\nb"}}));
}

TEST(QuotedTables, MetSeparatorGroupsStayInStepWithRows) {
  // The first row has no field separator: its group is empty, and every later group belongs
  // to the row of the same index.
  TStrArray2D table;
  TStrArray metRows = {"stale"};
  TStrArray2D metFields = {{"stale"}};
  std::int32_t r = SplitQuotedTableMultiSepKeepSeps(table, "a\r\nb;c,d\ne", "\"", {"\r\n", "\n"}, {";", ","},
                                                    metRows, metFields);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(table, (TStrArray2D{{"a"}, {"b", "c", "d"}, {"e"}}));
  // One entry fewer than there are rows, as separators stand between rows. The field groups, in
  // contrast, need an entry per row, even an empty one.
  EXPECT_EQ(metRows, (TStrArray{"\r\n", "\n"}));
  EXPECT_EQ(metFields, (TStrArray2D{{}, {";", ","}, {}}));
  ASSERT_EQ(metFields.size(), table.size());

  // Empty text: one row with one empty cell, one empty group.
  table.clear();
  // The caller clears the table because rows are appended, while the two lists of met separators
  // are reset by the call.
  SplitQuotedTableMultiSepKeepSeps(table, "", "\"", {"\n"}, {";"}, metRows, metFields);
  EXPECT_EQ(table, (TStrArray2D{{""}}));
  EXPECT_TRUE(metRows.empty());
  EXPECT_EQ(metFields, (TStrArray2D{{}}));

  // A separator inside quotes is not met.
  table.clear();
  SplitQuotedTableMultiSepKeepSeps(table, "\"x;y\";z\nw", "\"", {"\n"}, {";"}, metRows, metFields);
  EXPECT_EQ(table, (TStrArray2D{{"x;y", "z"}, {"w"}}));
  EXPECT_EQ(metFields, (TStrArray2D{{";"}, {}}));
}

TEST(QuotedTables, OutsideQuotesAndPlain) {
  TStrArray2D table;
  EXPECT_EQ(SplitTableOutsideQuotes(table, "a;*b\nc*\nd;e", "\n", ';', '*'), 1);
  EXPECT_EQ(table, (TStrArray2D{{"a", "*b\nc*"}, {"d", "e"}}));

  TStrArray2D plain = {{"old"}};
  // Without quote handling an asterisk is ordinary text and "*c;d*" is split. The old row stays,
  // so the last index is 2.
  EXPECT_EQ(SplitTable(plain, "a;b\n*c;d*", "\n", ";"), 2);
  EXPECT_EQ(plain, (TStrArray2D{{"old"}, {"a", "b"}, {"*c", "d*"}}));
}

TEST(QuotedTables, FixedLength) {
  // Unlike the other splitters, this one replaces what the table held.
  TStrArray2D table = {{"stale"}, {"rows"}, {"here"}};
  SplitFixedLengthTable("abcdefgh", table, 4, 2);
  EXPECT_EQ(table, (TStrArray2D{{"ab", "cd"}, {"ef", "gh"}}));
  // A negative row length measures from the end: the last row gets 3 characters and the first the
  // remaining 5 - 3 = 2. A cell length of 0 leaves rows uncut.
  SplitFixedLengthTable("abcde", table, -3, 0);
  EXPECT_EQ(table, (TStrArray2D{{"ab"}, {"cde"}}));
  // Characters, not bytes.
  SplitFixedLengthTable("\xC3\xA9\xC3\xA9\xC3\xA9", table, 2, 1);
  EXPECT_EQ(table, (TStrArray2D{{"\xC3\xA9", "\xC3\xA9"}, {"\xC3\xA9"}}));
  SplitFixedLengthTable("", table, 3, 3);
  EXPECT_EQ(table, (TStrArray2D{{""}}));
}

TEST(Joining, Quoting) {
  // One cell for each rule: plain, containing the separator, containing the quote, and empty. The
  // flag decides whether an empty cell is written as a pair of quotes.
  const TStrArray cells = {"a", "b,c", "d*e", ""};
  EXPECT_EQ(JoinQuoted(',', '*', false, cells), "a,*b,c*,*d**e*,");
  EXPECT_EQ(JoinQuoted(',', '*', true, cells), "a,*b,c*,*d**e*,**");
  EXPECT_EQ(JoinQuoted(',', '*', true, {}), "");
  // Joining a single row does not quote a cell for a line break; the table form below does when
  // the cell contains the row separator.
  EXPECT_EQ(JoinQuoted(';', '"', false, {"x\ny"}), "x\ny");

  // A row without cells is left out, with no blank line in its place.
  EXPECT_EQ(JoinQuotedTable("\r\n", "\t", '*', {{"a"}, {}, {"b"}}, false), "a\r\nb");
  // Only the complete row separator calls for quotes, so a lone line feed stays bare when rows end
  // in CR LF.
  EXPECT_EQ(JoinQuotedTable("\r\n", "\t", '*', {{"a", "x\ty"}, {"line\r\nbreak", "lone\nLF"}}, false),
            "a\t*x\ty*\r\n*line\r\nbreak*\tlone\nLF");
  EXPECT_EQ(JoinQuotedTable("\n", ";", '"', {{"", "q\""}}, true), "\"\";\"q\"\"\"");
  EXPECT_EQ(JoinQuotedTable("\n", ";", '"', {}, false), "");
}

TEST(Joining, RoundTripThroughTheParser) {
  // The cells contain the field separator, the quote, the row separator and nothing at all. A row
  // without cells would not survive the trip, as joining drops it.
  const TStrArray2D table = {{"plain", "with;sep", "with\"quote"}, {"multi\nline", "", "end"}};
  std::string text = JoinQuotedTable("\n", ";", '"', table, false);
  TStrArray2D back;
  SplitQuotedTable(back, text, "\n", ";", "\"");
  EXPECT_EQ(back, table);
}

}  // namespace quoted_test
}  // namespace orv
