/*
 * Checks how TNumberFormatter finds a number in a text and writes it by a pattern. The two
 * separators form the import format, which decides what is recognised; the pattern forms the
 * export format, which decides how it is written. FormatNumber goes the whole way and gives back
 * the input unchanged where no usable number is found, while ParseNumber stops after recognition
 * and reports false. The later tests look at the two formats, the recognition and the grouping of
 * digits one by one.
 */
#include "documents/number_formatter.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace number_formatter_test {

// The separators describe the input and the pattern the output, so the same character may play
// opposite parts: with "," as decimal and "." as thousands separator, "1.234.567,891" under
// "#,##0.00" becomes "1,234,567.89".
struct FormatCase {
  const char* decimal;
  const char* thousands;
  const char* pattern;
  const char* input;
  const char* expected;
};

TEST(NumberFormatter, FormatNumber) {
  // Halves are rounded away from zero: under "0", "1,5" gives "2" and "-2,5" gives "-3". The size
  // limit depends on the places asked for: "5000000000,5" stays as it is under "0" but becomes
  // "5000000000.50" under "0.00".
  const FormatCase cases[] = {
      {",", ".", "#,##0.00", "1.234.567,891", "1,234,567.89"},
      {",", ".", "#,##0.00", "12.34", "12.34"},  // a point not followed by three digits
      {",", ".", "#,##0.00", "abc", "abc"},
      {",", ".", "#,##0.00", "", ""},
      {"auto", "auto", "0.0", "1 234,5", "1234.5"},
      {"", "", "0.0", "1 234,5", "1234.5"},
      {"system", "system", "0.00", "1,234.5", "1234.50"},
      {".", ".", "0.00", "1.5", "1.5"},    // equal separators: not usable
      {"auto", "", "0.00", "1.5", "1.5"},  // both detected but not equal texts: not usable
      {"auto", ",", "0.00", "1,234.5", "1234.50"},
      {",", ".", "EUR #,##0", "1234", "EUR 1,234"},
      {",", ".", "000", "7", "007"},
      {",", ".", ".00", "0,5", ".50"},
      // The number runs from the first digit to the last: what stands around it is dropped,
      // a minus sign directly before it kept.
      {",", ".", "0.00", "Total: 1.234,5 EUR", "1234.50"},
      {",", ".", "0.00", "5 apples", "5.00"},
      {",", ".", "0.00", "5x", "5.00"},
      {",", ".", "0.00", "x5", "5.00"},
      {",", ".", "0.00", "+7,25", "7.25"},
      {",", ".", "0.00", "\xE2\x82\xAC 3,5", "3.50"},
      {",", ".", "0.00", "3,5 \xE2\x82\xAC", "3.50"},
      {",", ".", "0.00", "5.", "5.00"},
      {",", ".", "0.00", "- 5", "5.00"},
      {",", ".", "0.00", "x-5", "-5.00"},
      {",", ".", "0.00", "1,5 %", "1.50"},
      {",", ".", "0.00", ",5,000", "5.00"},  // the "," before the first digit is outside the number
      {",", ".", "0.00", " 1.234,5\t", "1234.50"},
      // Digits that form no number of the import format: the text stays whole.
      {",", ".", "0.00", "1,2,3", "1,2,3"},
      {",", ".", "0.00", "1.2.3", "1.2.3"},
      {",", ".", "0.00", "Total: 12.34 EUR", "Total: 12.34 EUR"},
      {",", ".", "0.00", "5 apples and 3 pears", "5 apples and 3 pears"},
      {",", ".", "0.00", "2024-01-05", "2024-01-05"},
      {",", ".", "0.00", ",5", "0.50"},
      {",", ".", "0.00", "-,5", "-0.50"},
      {",", ".", "0.00", ".5", ".5"},  // not the decimal separator
      {",", ".", "#,##0 kg", "-1234567", "-1,234,567 kg"},
      {",", ".", "000", "-7", "-007"},             // the sign stays in front of padding
      {",", ".", "#,##0", "-123456", "-123,456"},  // and of grouping
      {",", ".", "0", "1,5", "2"},
      {",", ".", "0", "-2,5", "-3"},
      {",", ".", "#,##0", "99999999999999999999", "99999999999999999999"},  // beyond 64 bits
      {",", ".", "0", "5000000000,5", "5000000000,5"},                      // beyond 32 bits when rounded
      {",", ".", "0.00", "5000000000,5", "5000000000.50"},
      {";", ".", "0.00", "1.234;5", "1234.50"},  // a special decimal separator
      {",", "'", "#'##0.0", "1'234'567,26", "1'234'567.3"},
  };
  for (const FormatCase& c : cases) {
    const TNumberFormatter formatter(c.decimal, c.thousands, c.pattern);
    EXPECT_EQ(formatter.FormatNumber(c.input), c.expected)
        << c.decimal << " " << c.thousands << " " << c.pattern << " " << c.input;
  }
}

TEST(NumberFormatter, ImportFormat) {
  TNumberFormatterImportFormat f("auto", ",");
  EXPECT_TRUE(f.FormatValid);
  // One given separator settles the other: with "," for thousands the decimal one becomes ".", and
  // nothing is left to detect, so the three flags below are off.
  EXPECT_EQ(f.DecimalSeparator, ".");
  EXPECT_FALSE(f.AutoDetectDecimalSeparator);
  EXPECT_FALSE(f.AutoDetectThousandSeparator);
  EXPECT_FALSE(f.AutoDetection);

  // The same object is set again. A format that is not valid must also clear both separators, or
  // the "." and "," of the call before would remain.
  f.SetFormat("auto", "");
  EXPECT_FALSE(f.FormatValid);
  EXPECT_TRUE(f.DecimalSeparator.empty() && f.ThousandSeparator.empty());

  f.SetFormat("AUTO", "auto");
  EXPECT_TRUE(f.FormatValid && f.AutoDetection && f.AutoDetectDecimalSeparator && f.AutoDetectThousandSeparator);

  // A separator other than the usual ones counts as special, for each of the two on its own. The
  // second SetFormat turns both flags round, which shows that they are set anew and not just
  // added.
  f.SetFormat("-", ".");
  EXPECT_TRUE(f.SpecialDecimalSeparator);
  EXPECT_FALSE(f.SpecialThousandSeparator);
  f.SetFormat(".", "x");
  EXPECT_FALSE(f.SpecialDecimalSeparator);
  EXPECT_TRUE(f.SpecialThousandSeparator);
}

TEST(NumberFormatter, ExportPatterns) {
  struct Case {
    const char* pattern;
    const char* thousands;
    int pos, places, zeros;
    const char* decimal;
    bool omit;
  };
  // The position counts from the end of the whole part: in "#,##0" the "," is the fourth character
  // from the right, hence -4. A lone separator is read by what surrounds it: "#,###" groups and
  // has no decimal places, while "0,000" has three places and no grouping.
  const Case cases[] = {
      {"#,##0.00", ",", -4, 2, 1, ".", false}, {"#,###", ",", -4, 0, 0, ",", false},
      {"0,000", "", 0, 3, 1, ",", false},      {".00", "", 0, 2, 1, ".", true},
      {"000", "", 0, 0, 3, ".", false},        {"# ##0,0", " ", -4, 1, 1, ",", false},
  };
  for (const Case& c : cases) {
    const TNumberFormatterExportFormat f(c.pattern);
    EXPECT_EQ(f.ThousandsSeparator, c.thousands) << c.pattern;
    EXPECT_EQ(f.ThousandsSeparatorPos, c.pos) << c.pattern;
    EXPECT_EQ(f.DecimalPlaces, c.places) << c.pattern;
    EXPECT_EQ(f.LeadingZeros, c.zeros) << c.pattern;
    EXPECT_EQ(f.DecimalSeparator, c.decimal) << c.pattern;
    EXPECT_EQ(f.OmitIntPart, c.omit) << c.pattern;
  }
  const TNumberFormatterExportFormat around("EUR #,##0.00 net");
  EXPECT_EQ(around.TextBefore, "EUR ");
  EXPECT_EQ(around.TextAfter, " net");
  // Without a digit placeholder the whole pattern counts as text before the number.
  const TNumberFormatterExportFormat plain("none");
  EXPECT_EQ(plain.TextBefore, "none");
  EXPECT_EQ(plain.TextAfter, "");
}

TEST(NumberFormatter, ParseNumberKinds) {
  const TNumberFormatter formatter(",", ".", "0");
  std::int32_t kind = 0;
  std::string number;
  // Kind 1 is a whole number, kind 2 one with a fraction. The number comes back without thousands
  // separators and with its minus sign.
  ASSERT_TRUE(formatter.ParseNumber(" -1.234 ", kind, number));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(number, "-1234");
  ASSERT_TRUE(formatter.ParseNumber("x -1.234 y", kind, number));
  EXPECT_EQ(number, "-1234");
  ASSERT_TRUE(formatter.ParseNumber("1.234.567,5", kind, number));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(number, "1234567,5");
  // Refused are a second decimal separator, a group of two digits between thousands separators,
  // and a letter between digits.
  EXPECT_FALSE(formatter.ParseNumber("1,2,3", kind, number));
  EXPECT_FALSE(formatter.ParseNumber("12.34.567", kind, number));
  EXPECT_FALSE(formatter.ParseNumber("1x2", kind, number));

  // Every separator but the decimal one is the thousands separator, with three as with more:
  // a number never keeps a character other than digits, a leading sign and one decimal
  // character.
  struct Case {
    const char* decimal;
    const char* thousand;
    const char* text;
    bool recognised;
    std::int32_t kind;
    // The decimal character is given back as "," whichever one the input used: "1'234:5" read with
    // ":" gives "1234,5". A text that begins with its decimal separator is completed instead, ",5"
    // to "0.5".
    const char* number;
  } cases[] = {
      {".:", "",
       "tauto\xD5"
       "6,891.235.535.\xB5",
       false, 0, ""},
      {"auto", "auto", "6,891.235.535", false, 0, ""},
      {"auto", "auto", "6.891.235.535", true, 1, "6891235535"},
      {"auto", "auto", "1 234,5", true, 2, "1234,5"},
      {"auto", "auto", "1,234 5", true, 2, "1234,5"},
      {",", ".", "1.234.567,5", true, 2, "1234567,5"},
      {":", "'", "1'234:5", true, 2, "1234,5"},
      {",", ".", ",5", true, 2, "0.5"},  // a fraction without its whole part
      {",", ".", "Total: 1.234,5 EUR", true, 2, "1234,5"},
  };
  for (const Case& c : cases) {
    const TNumberFormatter f(c.decimal, c.thousand, "0");
    const bool recognised = f.ParseNumber(c.text, kind, number);
    EXPECT_EQ(recognised, c.recognised) << c.text << " -> " << number;
    // For a refused text the row holds just placeholders for kind and number, so they are not
    // compared.
    if (!recognised || !c.recognised) continue;
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
}

TEST(NumberFormatter, GroupingEveryCharacter) {
  TNumberFormatter formatter(",", ".", "0");
  // The pattern "0" brings no grouping, so it is set on the export format directly. Counted from
  // the end, -1 puts a separator behind each digit, the last included, where -4 would put one
  // before each group of three.
  formatter.ExportFormat.ThousandsSeparator = "-";
  formatter.ExportFormat.ThousandsSeparatorPos = -1;
  EXPECT_EQ(formatter.ApplyIntegerFormat("123"), "1-2-3-");
}

}  // namespace number_formatter_test
}  // namespace orv
