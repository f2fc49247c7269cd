/*
 * Runs text functions by name over short texts, and splits short specifications into a pair of
 * separators. Both tests walk a table and give every row strings of its own, so a row neither sees
 * nor disturbs the result of another. Each row is judged twice: by the return value and by the
 * text or separators left behind.
 */
#include "conversion/text_functions.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace text_functions_test {

TEST(TextFunctions, EachFunctionOnATypicalText) {
  struct Case {
    const char* name;
    const char* input;
    const char* expected;
    bool result;
  } cases[] = {
      {"INT_TO_HEX", "255", "FF", true},
      {"INT_TO_HEX", "4096", "1000", true},
      {"INT_TO_HEX", "10", "0A", true},
      {"INT_TO_HEX", "0", "00", true},
      {"INT_TO_HEX", "-1", "FFFFFFFFFFFFFFFF", true},
      {"INT_TO_HEX", "12a", "12a", false},
      {"INT_TO_HEX", "123456789012345678901", "123456789012345678901", false},  // 21 digits stay
      {"HEX_TO_INT", "#FF", "255", true},
      {"HEX_TO_INT", "F F", "255", true},
      {"HEX_TO_INT", "ABC", "2748", true},
      {"HEX_TO_INT", "FFFFFFFFFFFFFFFF", "-1", true},
      {"HEX_TO_INT", "XYZ", "XYZ", false},
      {"HEX_TO_INT", "# \t", "# \t", false},
      {"HEX_TO_INT", "1FFFFFFFFFFFFFFFF", "1FFFFFFFFFFFFFFFF", false},
      {"ENCODE_URL", "a%20b", "a b", true},  // the names work the other way round
      {"DECODE_URL", "a b", "a%20b", true},
      {"STRING_TO_CODEPOINTS_HEX", "AB", "#41 #42", true},
      {"STRING_TO_CODEPOINTS_DEC", "ABA", "65 66 65", true},
      {"CODEPOINTS_TO_STRING", "65 66", "AB", true},
      {"REMOVE_DOUBLE_LINEBREAKS", "\n\na\n\n\nb", "a\nb", true},
      {"REMOVE_DOUBLE_LINEBREAKS", "a\r\n\r\nb", "a\r\nb", true},
      {"REMOVE_DOUBLE_SPACES", "a   b\t\tc", "a b\t\tc", true},
      {"REMOVE_DOUBLE_TABS", "a\t\tb  c", "a\tb  c", true},
      {"REMOVE_DOUBLE_WHITESPACE", " a \t b\n\n c", "a b\nc", true},
      {"REMOVE_DIACRITICS", "caf\u00e9", "cafe", true},
      {"REPLACE_DIACRITICS", "M\u00fc\u00dfig", "Muessig", true},
      {"SEPARATE_CAMELCASE", "camelCase", "camel Case", true},
      {"ENCODE_XMLCHARS", "<a&'\">", "&lt;a&amp;&apos;&quot;&gt;", true},
      {"DECODE_XMLCHARS", "&lt;a&gt;", "<a>", true},
      {"DECODE_HTMLENTITIES", "&auml;", "\u00e4", true},
      {"REMOVE_TAGS", "<p>x</p>", "x", true},
      {"INSERT_LINEBREAKS_AFTER_BREAKING_HTML_TAGS", "<p>x</p>y", "<p>x</p>|y", true},
      {"remove_tags", "<p>x</p>", "<p>x</p>", false},  // names are case-sensitive
      {"", "x", "x", false},
  };
  for (const Case& c : cases) {
    // The function edits its argument in place, so each row needs a copy. The rows that expect
    // false repeat the input as the expected text, which pins down that a refusal leaves the text
    // as it was.
    std::string text = c.input;
    // Every function gets the separator "|", but only the row that inserts line breaks shows it:
    // "<p>x</p>y" becomes "<p>x</p>|y".
    EXPECT_EQ(ApplyTextFunction(text, c.name, "|"), c.result) << c.name << " " << c.input;
    EXPECT_EQ(text, c.expected) << c.name << " " << c.input;
  }
}

// With a leading delimiter, as in "/'/ /", the first part ends at the next delimiter and the rest
// is the second part, here " /". Without one, up to two characters are taken singly, counted as
// characters and not as bytes.
TEST(TextFunctions, SeparatorPairs) {
  struct Case {
    const char* text;
    bool result;
    const char* first;
    const char* second;
  } cases[] = {
      {"|.|,", true, ".", ","}, {".,", true, ".", ","},     {"ab", true, "a", "b"},
      {"abc", false, "", ""},   {"", true, "", ""},         {".", true, ".", ""},
      {"\u00e4", true, "\u00e4", ""},     {"\u00e4\u00f6", true, "\u00e4", "\u00f6"},     {"/'/ /", true, "'", " /"},
  };
  for (const Case& c : cases) {
    // The "old" values show that both outputs are overwritten, even on failure: "abc" returns
    // false and leaves both empty.
    std::string first = "old", second = "old";
    EXPECT_EQ(SplitSeparatorPair(c.text, first, second), c.result) << c.text;
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

}  // namespace text_functions_test
}  // namespace orv
