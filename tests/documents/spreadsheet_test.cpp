#include "documents/spreadsheet.h"

#include <gtest/gtest.h>

#include "documents/detail/spreadsheet_markup.h"

namespace orv {
namespace spreadsheet_test {

TEST(SpreadsheetBase, RowsArePaddedToTheLongest) {
  TDocBaseSpreadsheetMinimal doc;
  doc.SetRows({{"a", "b", "c"}, {"d"}, {"e", "f"}});
  const TStrArray2D expected = {{"a", "b", "c"}, {"d", "", ""}, {"e", "f", ""}};
  EXPECT_EQ(doc.GetRows(), expected);
  doc.AppendRows({{"1", "2", "3", "4"}});
  for (const TStrArray& row : doc.GetRows()) EXPECT_EQ(row.size(), 4u);
  doc.SetRows({{"x"}});
  EXPECT_EQ(doc.GetRows(), (TStrArray2D{{"x"}}));
}

TEST(SpreadsheetBase, DefaultsAndColumnQueries) {
  TDocBaseSpreadsheetMinimal doc;
  EXPECT_EQ(doc.SheetName, "Sheet");
  EXPECT_EQ(doc.Zoom, 100);
  EXPECT_DOUBLE_EQ(doc.ColumnWidthMin, 2.0);
  EXPECT_DOUBLE_EQ(doc.ColumnWidthMax, 0.0);
  EXPECT_TRUE(doc.GetColumnDataTypes().empty());
  EXPECT_TRUE(doc.GetColumnAlignments().empty());

  TCSWidthType type = csWidthFixed;
  double width = 9;
  EXPECT_FALSE(doc.ColumnSpecifications.GetWidth(0, type, width));
  EXPECT_EQ(type, csWidthDefault);
  EXPECT_EQ(width, 0.0);
  EXPECT_EQ(doc.ColumnSpecifications.GetAlignment(3, csAlignRight), csAlignRight);
  EXPECT_FALSE(doc.ColumnSpecifications.HasWidthTypes() || doc.ColumnSpecifications.HasAlignments() ||
               doc.ColumnSpecifications.NeedsCellStyles());

  doc.SetRows({{"1", "2", "3"}});
  doc.DynamicCellFormat = true;
  EXPECT_EQ(doc.GetColumnDataTypes(), (TCSDataTypeArr{csDataDynamic, csDataDynamic, csDataDynamic}));
  // Records beyond row 0's width are ignored; default entries do not replace.
  doc.ColumnSpecifications.Columns = {{csWidthDefault, 0, csAlignDefault, csDataDefault},
                                      {csWidthFixed, 3.5, csAlignCenter, csDataPercentage},
                                      {},
                                      {csWidthDynamic, 0, csAlignRight, csDataDate}};
  EXPECT_EQ(doc.GetColumnDataTypes(), (TCSDataTypeArr{csDataDynamic, csDataPercentage, csDataDynamic}));
  EXPECT_EQ(doc.GetColumnAlignments(), (TCSAlignmentArr{csAlignDefault, csAlignCenter, csAlignDefault}));
  EXPECT_TRUE(doc.ColumnSpecifications.GetWidth(1, type, width));
  EXPECT_EQ(type, csWidthFixed);
  EXPECT_DOUBLE_EQ(width, 3.5);
  EXPECT_TRUE(doc.ColumnSpecifications.HasWidthTypes());
  EXPECT_TRUE(doc.ColumnSpecifications.NeedsCellStyles());
}

TEST(SpreadsheetBase, NumberTexts) {
  struct Case {
    const char* text;
    bool ok;
    const char* number;
  } cases[] = {
      {"12,5", true, "12.5"},     {" 12.5 ", true, "12.5"},  {"12,5%", true, "0.125"}, {"50%", true, "0.5"},
      {"0.5", true, "0.5"},       {"%5%0", true, "0.5"},     {"-3", true, "-3"},      {"1e3", true, "1000"},
      {"0.1", true, "0.1"},       {"123456789012345678", true, "1.23456789012346e+17"},
      {"abc", false, ""},         {"%", false, ""},          {"", false, ""},          {"1,5.0", false, ""},
      {"Inf", false, ""},         {"1e400", false, ""},
  };
  for (const Case& c : cases) {
    std::string number = "stale";
    EXPECT_EQ(TDocBaseSpreadsheetMinimal::TryGetNumberText(c.text, number), c.ok) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
}

TEST(SpreadsheetMarkup, EscapingAndRepair) {
  using namespace spreadsheet_detail;
  EXPECT_EQ(XmlEscape("a&b<c>'d\"e"), "a&amp;b&lt;c&gt;&apos;d&quot;e");
  EXPECT_EQ(XmlEscape("caf\xE9!"), "caf !");                      // a lone Latin-1 byte
  EXPECT_EQ(XmlEscape("\xC3\xA9\xED\xA0\x80"), "\xC3\xA9   ");      // a surrogate's three bytes
  EXPECT_EQ(XmlEscape("\xC0\xAF"), "  ");                          // over-long form
  // CR always as a reference (XML readers turn a raw one into LF); TAB and LF too in
  // attribute values (raw ones become blanks there).
  EXPECT_EQ(XmlEscape(std::string("a\0b\x01\tc\r\n", 8)), "a b \tc&#13;\n");
  EXPECT_EQ(XmlAttrEscape(std::string("a\0b\x01\tc\r\n \"", 10)), "a b &#9;c&#13;&#10; &quot;");
  EXPECT_EQ(XmlEscape("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
  const struct {
    const char* in;
    const char* out;
  } decoded[] = {
      {"a&amp;b&lt;&gt;&apos;&quot;", "a&b<>'\""},
      {"x&#9;y&#10;z&#13;", "x\ty\nz\r"},
      {"&#x41;&#66;&#x1F600;", "AB\xF0\x9F\x98\x80"},
      {"&amp;#9;", "&#9;"},                       // one pass: an escaped ampersand stays text
      {"&#0;&#xD800;&#1114112;&#;&#x;&#12a;", "&#0;&#xD800;&#1114112;&#;&#x;&#12a;"},  // no character
      {"a & b &unknown;", "a & b &unknown;"},
  };
  for (const auto& c : decoded) EXPECT_EQ(XmlDecodeText(c.in), c.out) << c.in;
  for (const std::string text : {"a\tb", " x\r\ny ", "&#9;<\"'>"}) {
    EXPECT_EQ(XmlDecodeText(XmlAttrEscape(text)), text) << text;
    EXPECT_EQ(XmlDecodeText(XmlEscape(text)), text) << text;
  }
  for (const char* yes : {"0", "-2147483648", "2147483647", "+5", "007"}) EXPECT_TRUE(IsWholeInt32Text(yes)) << yes;
  for (const char* no : {"", "-", "2147483648", "-2147483649", "1.0", " 1", "$1F", "1e3"}) {
    EXPECT_FALSE(IsWholeInt32Text(no)) << no;
  }
}

}  // namespace spreadsheet_test
}  // namespace orv
