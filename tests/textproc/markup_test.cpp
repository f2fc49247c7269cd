/*
 * Checks escaping and unescaping for XML, URLs and HTML, the repair of broken UTF-8, and the
 * measuring of table cells without their tags. Much of it concerns input that is not well formed:
 * unknown names, incomplete escapes and stray bytes must come out in a defined way. The two HTML
 * decoders differ mainly in how they treat bytes that are not UTF-8. A final loop ties encoder and
 * decoder together.
 */
#include "textproc/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_util.h"

namespace orv {
namespace markup_test {

using test::Hex;

struct TextCase {
  const char* what;
  std::string input;
  std::string expected;
};

TEST(Xml, EscapeAndUnescape) {
  EXPECT_EQ(XmlEscape("a&b<c>'d\"e", true), "a&amp;b&lt;c&gt;&apos;d&quot;e");
  EXPECT_EQ(XmlEscape("", true), "");
  // Text that already looks escaped is escaped again, so that unescaping once gives back the
  // original.
  EXPECT_EQ(XmlEscape("&amp;", true), "&amp;amp;");
  EXPECT_EQ(Hex(XmlEscape("x\xE9y", true)), "x y");
  // The flag turns on the repair of broken UTF-8. Without it the lone byte passes through; with
  // it, as above, it becomes a blank.
  EXPECT_EQ(Hex(XmlEscape("x\xE9y", false)), Hex("x\xE9y"));
  EXPECT_EQ(Hex(XmlEscape("\xC3\xA9", true)), Hex("\xC3\xA9"));

  // Decoding the ampersand last keeps a text from being unescaped twice: "&amp;lt;" must end as
  // "&lt;" and not as "<".
  const TextCase cases[] = {
      {"named five", "&lt;&gt;&apos;&quot;&amp;", "<>'\"&"},
      {"ampersand decoded last", "&amp;apos;", "&apos;"},
      {"ampersand decoded last (lt)", "&amp;lt;", "&lt;"},
      {"case-sensitive", "&LT;", "&LT;"},
      {"numeric references stay", "&#60;", "&#60;"},
      {"no ampersand", "plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlUnescape(c.input), c.expected) << c.what;
}

// Each bad byte gives one blank, so the length in bytes is kept: the three bytes of an encoded
// surrogate become three blanks. In "\xC3x" the lead lacks its continuation byte, and the "x"
// survives.
TEST(Utf8Repair, InvalidBytesBecomeBlanks) {
  const TextCase cases[] = {
      {"valid stays", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"lone lead", "\xC3x", " x"},
      {"lone continuation", "\x80", " "},
      {"over-long", "\xC0\xAF", "  "},
      {"over-long three bytes", "\xE0\x80\xAF", "   "},
      {"surrogate", "\xED\xA0\x80", "   "},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "    "},
      {"truncated at end", "ab\xE2\x82", "ab  "},
      {"F5-FF", "\xF5\xFF", "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(RepairBrokenUtf8(c.input)), Hex(c.expected)) << c.what;
}

TEST(Url, EncodeAndDecode) {
  // A space becomes "%20" and a plus sign is escaped, which fits the decoder below, where "+"
  // stays a plus sign.
  EXPECT_EQ(UrlEncode("a b+c/\xC3\xA9"), "a%20b%2Bc%2F%C3%A9");
  EXPECT_EQ(UrlEncode("*-.@_AZaz09"), "*-.@_AZaz09");
  EXPECT_EQ(UrlEncode("~"), "%7E");

  // Escapes yield bytes, which are then read in the code page: 65001 is UTF-8, where "%C3%A9"
  // makes one character, and 28591 is Latin-1, where "%e9" alone makes the same one. An escape
  // with an invalid digit stays as text, but a single digit at the end counts, so "a%4" ends in
  // byte 0x04.
  struct {
    const char* what;
    std::string input;
    int codePage;
    std::string expected;
  } cases[] = {
      {"UTF-8 escapes", "%C3%A9", 65001, "\xC3\xA9"},
      {"Latin-1 escape", "%e9", 28591, "\xC3\xA9"},
      {"lone percent at end", "100%", 65001, "100%"},
      {"invalid digits", "%zz", 65001, "%zz"},
      {"one invalid of two", "%4zx", 65001, "%4zx"},
      {"single digit at the end", "a%4", 65001, std::string("a\x04")},
      {"plus stays", "a+b", 65001, "a+b"},
      {"other code page drops valid escapes", "a%41b%zz", 1252, "ab%zz"},
      {"round trip", UrlEncode("x y/\xE2\x82\xAC"), 65001, "x y/\xE2\x82\xAC"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(UrlDecode(c.input, c.codePage)), Hex(c.expected)) << c.what;
}

// A tag runs from "<" to the next ">", so a "<" that is never closed takes the rest of the text
// with it.
TEST(Html, StripTagsAndMaxCellLength) {
  const TextCase cases[] = {
      {"tags removed", "x<b>y</b>z", "xyz"},
      {"lone closing bracket stays", "a > b", "a > b"},
      {"unclosed tag drops the rest", "a < b", "a "},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripHtmlTags(c.input), c.expected) << c.what;

  EXPECT_EQ(MaxCellTextLength({{"<b>abc</b>"}, {"ab"}}, 0), 3);
  // Rows too short to have the column are passed over.
  EXPECT_EQ(MaxCellTextLength({{"<b>abc</b>"}, {"ab"}}, 1), 0);
  // Lengths are counted in characters: two e-acutes are four bytes but measure 2.
  EXPECT_EQ(MaxCellTextLength({{"x", "\xC3\xA9\xC3\xA9"}, {"y"}}, 1), 2);
  // Stripping drops the unclosed "<c" and leaves "a>b", which is 3 characters against 5
  // unstripped.
  EXPECT_EQ(MaxCellTextLength({{"a>b<c"}}, 0), 3);  // both brackets present: measured stripped
  EXPECT_EQ(MaxCellTextLength({{"a>b"}}, 0), 3);
  EXPECT_EQ(MaxCellTextLength({}, 0), 0);
  // A negative column matches no cell and gives 0.
  EXPECT_EQ(MaxCellTextLength({{"abc"}}, -1), 0);
}

// A reference that names no valid character stays as written: 1114112 is 0x110000, one past the
// last code point, and 55296 is the surrogate 0xD800. Long hexadecimal numbers are cut to 32 bits
// before that check, so 0x100000041 reads as 0x41, "A". Invalid bytes turn into Latin-1 characters
// only when the text holds an ampersand; otherwise it is returned byte for byte.
TEST(Html, EntitiesDecode) {
  const TextCase cases[] = {
      {"named", "&lt;", "<"},
      {"named e-acute", "&eacute;", "\xC3\xA9"},
      {"decimal", "&#233;", "\xC3\xA9"},
      {"hexadecimal", "&#xE9;", "\xC3\xA9"},
      {"capital X reads hexadecimal", "&#XE9;", "\xC3\xA9"},
      {"dollar prefix reads hexadecimal", "&#$41;", "A"},
      {"name not in the table", "&reg;", "&reg;"},
      {"names are case-sensitive", "&Eacute;&EACUTE;", "\xC3\x89&EACUTE;"},
      {"no semicolon", "&hellip", "&hellip"},
      {"lone ampersand", "Tom & Jerry", "Tom & Jerry"},
      {"double ampersand", "R&&D", "R&&D"},
      {"ampersand at the end", "a&", "a&"},
      {"decoded once", "&amp;lt;", "&lt;"},
      {"empty name", "&;", "&;"},
      {"zero", "&#0;", "&#0;"},
      {"hex zero", "&#x0;", "&#x0;"},
      {"hash x without digits", "&#x;", "&#x;"},
      {"not a number", "&#abc;", "&#abc;"},
      {"beyond Unicode stays", "&#1114112;", "&#1114112;"},
      {"hex beyond Unicode stays", "&#x110000;", "&#x110000;"},
      {"surrogate stays", "&#55296;", "&#55296;"},
      {"hex surrogate stays", "&#xDFFF;", "&#xDFFF;"},
      {"negative stays", "&#-5;", "&#-5;"},
      {"largest code point", "&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      {"hex low 32 bits", "&#x100000041;", "A"},
      {"blank in a name", "&a b;", "&a b;"},
      {"pending reference before a new one", "&foo&lt;", "&foo<"},
      {"invalid byte read as Latin-1", "\xE9&amp;", "\xC3\xA9&"},
      {"without ampersand byte for byte", "\xE9x", "\xE9x"},
      {"NUL does not end the text", std::string("a\0&lt;b", 7), std::string("a\0<b", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(HtmlEntitiesDecode(c.input)), Hex(c.expected)) << c.what;
}

// The references of a page's text decoded, every other byte kept: the bytes of a file name
// that is no UTF-8 still name that file.
TEST(Html, ReferencesDecode) {
  const TextCase cases[] = {
      {"the five of every writer", "&amp;&lt;&gt;&quot;&#x27;&#39;", "&<>\"''"},
      {"named", "&eacute;&euro;", "\xC3\xA9\xE2\x82\xAC"},
      {"decimal and hexadecimal", "&#233;&#xE9;&#XE9;&#x1F600;", "\xC3\xA9\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"},
      {"decoded once", "x&amp;amp;y", "x&amp;y"},
      {"no semicolon", "caf&#xe9 &amp", "caf&#xe9 &amp"},
      {"unknown name", "&reg;&foo;", "&reg;&foo;"},
      {"no character", "&#0;&#xD800;&#x110000;&#;&;", "&#0;&#xD800;&#x110000;&#;&;"},
      {"lone ampersands", "R&&D & co&", "R&&D & co&"},
      {"a blank ends a name", "&a b;", "&a b;"},
      {"bytes that are no UTF-8 stay", "\xE9\xFF&amp;\xC3", "\xE9\xFF&\xC3"},
      {"NUL does not end the text", std::string("a\0&lt;b", 7), std::string("a\0<b", 4)},
      {"a long run of letters is no name", "&" + std::string(40, 'a') + ";", "&" + std::string(40, 'a') + ";"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(HtmlReferencesDecode(c.input)), Hex(c.expected)) << c.what;
}

// Characters in the table get their name, and others outside ASCII a decimal number: U+1F600
// becomes 128512. A byte that is not valid UTF-8 is taken as Latin-1, so a lone 0xE9 also gives
// "&eacute;".
TEST(Html, EntitiesEncode) {
  const TextCase cases[] = {
      {"e-acute", "\xC3\xA9", "&eacute;"},
      {"registered sign is not in the table", "\xC2\xAE", "&#174;"},
      {"euro", "\xE2\x82\xAC", "&euro;"},
      {"no-break space numeric", "\xC2\xA0", "&#160;"},
      {"markup characters", "\"&<>", "&quot;&amp;&lt;&gt;"},
      {"apostrophe stays", "'", "'"},
      {"ASCII unchanged", "Plain text 123", "Plain text 123"},
      {"astral", "\xF0\x9F\x98\x80", "&#128512;"},
      {"invalid byte as Latin-1", "\xE9", "&eacute;"},
      {"Greek capital", "\xCE\xA9", "&Omega;"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlEntitiesEncode(c.input), c.expected) << c.what;

  // Every character that the encoder names decodes back.
  for (char32_t cp = 0x80; cp < 0x3000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string s;
    // The UTF-8 is put together by hand, which keeps the check independent of the library's own
    // encoder.
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    // Below 0x800 the three-byte form would be overlong and thus invalid, so it is replaced by two
    // bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    if (cp < 0x800) {
      s.clear();
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    const std::string encoded = HtmlEntitiesEncode(s);
    ASSERT_EQ(Hex(HtmlEntitiesDecode(encoded)), Hex(s)) << encoded;
  }
}

}  // namespace markup_test
}  // namespace orv
