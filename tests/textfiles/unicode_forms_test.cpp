/*
 * Checks the conversions between Unicode text and the UTF-7, UTF-1, UTF-16 and UTF-32 byte forms,
 * along with GB18030 and Windows-1252 helpers. Fixed tables pin exact bytes at the borders of each
 * format, mostly compared as Hex text so that a failure shows unprintable bytes. RandomText then
 * feeds two wider UTF-16 tests: one compares the results with the utf8 functions, the other
 * compares decoding in pieces with decoding in one go. The tests share no state, and the random
 * ones start from fixed seeds.
 */
#include "textfiles/unicode_forms.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/utf8.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/test_util.h"

namespace orv {
namespace unicode_forms_test {

using test::Bytes;
using test::Hex;
using test::U8;

struct BytesCase {
  const char* what;
  std::u16string input;
  std::string expected;
};

// A run is "+" followed by base64 digits of the big-endian UTF-16 bits. For "~" the unit 0x007E
// splits into 000000, 000111 and 1110 padded with 00, giving the digits A, H and 4. The closing
// hyphen is written only if the next character is a base64 digit or a hyphen, which would
// otherwise be read as part of the run; before a space or at the end it is left out.
TEST(Utf7Encode, RunsAreClosedOnlyWhereNeeded) {
  const BytesCase cases[] = {
      {"hyphen smiley hyphen", u"-\u263A-", Bytes({0x2D, 0x2B, 0x4A, 0x6A, 0x6F, 0x2D, 0x2D})},
      {"plus sign", u"A+B", Bytes({0x41, 0x2B, 0x2D, 0x42})},
      {"tilde at the end", u"~", Bytes({0x2B, 0x41, 0x48, 0x34})},
      {"e acute after A", u"A\u00E9", Bytes({0x41, 0x2B, 0x41, 0x4F, 0x6B})},
      {"byte order mark", u"\uFEFF", Bytes({0x2B, 0x2F, 0x76, 0x38})},
      {"supplementary pair", u"\U0001F600", Bytes({0x2B, 0x32, 0x44, 0x33, 0x65, 0x41, 0x41})},
      {"empty", u"", ""},
      {"optional set direct", u"!\"#$%&*;<=>@[]^_`{|}", "!\"#$%&*;<=>@[]^_`{|}"},
      {"white space direct", u"a b\tc\r\n", "a b\tc\r\n"},
      {"run closed before a letter", u"\u00E9a", "+AOk-a"},
      {"run closed silently before a space", u"\u00E9 ", "+AOk "},
      {"backslash is encoded", u"\\", "+AFw"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Utf7Encode(c.input)), Hex(c.expected)) << c.what;
}

// Three digits carry 18 bits, so "+AGE" yields one unit, 0x0061, and the two spare bits are
// dropped. A hyphen that ends a run is swallowed, while another terminator such as the space stays
// in the text.
TEST(Utf7Decode, RunsAndTheirEnds) {
  const struct {
    const char* what;
    std::string input;
    std::u16string expected;
  } cases[] = {
      {"plus minus", "+-", u"+"},
      {"leftover bits dropped", "+AGE", u"a"},
      {"hyphen consumed", "+AGE-x", u"ax"},
      {"three characters", "+ZeVnLIqe-", u"\u65E5\u672C\u8A9E"},
      {"run closed by a space", "+AGE x", u"a x"},
      {"empty run", "+-+-", u"++"},
      {"high bytes outside a run", "\xE9", std::u16string(1, char16_t{0xE9})},
      {"plus at the end", "a+", u"a"},
      {"pair", "+2D3eAA-", u"\xD83D\xDE00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf7Decode(c.input), c.expected) << c.what;
}

TEST(Utf7, Utf8PathsJoinPairsAndReplaceAbove) {
  const std::string smile = U8({0x1F600});
  // UTF-7 ANSI in files keeps supplementary characters; decoding joins the pair again.
  EXPECT_EQ(Utf8ToUtf7Bytes(smile, false, false), "+2D3eAA");
  // Six digits carry 36 bits: the units D83D and DE00, with four padding bits left over.
  EXPECT_EQ(Utf7BytesToUtf8("+2D3eAA"), smile);
  // The first flag replaces characters above U+FFFF by "?", the second puts the byte order mark in
  // front. The mark is itself a run, so the "A" below needs a hyphen before it, while empty text
  // does not.
  EXPECT_EQ(Utf8ToUtf7Bytes(smile, true, false), "?");
  EXPECT_EQ(Utf8ToUtf7Bytes("", true, true), "+/v8");
  EXPECT_EQ(Utf8ToUtf7Bytes("A", true, true), "+/v8-A");
  // An unpaired surrogate unit reads as U+FFFD.
  EXPECT_EQ(Hex(Utf7BytesToUtf8("+2D0-x")), Hex(U8({0xFFFD, 'x'})));
}

// The mapping permutes the 256 byte values. Values 0 to 0xBD land on 0x21-0x7E and 0xA0-0xFF, the
// bytes UTF-1 uses after a lead byte; the rest land on control bytes, space and 0x7F. The checks
// sit on both sides of each jump, and the loop proves that the two functions are inverse.
TEST(Utf1, Transform) {
  EXPECT_EQ(Utf1ValueToByte(0x00), 0x21);
  EXPECT_EQ(Utf1ValueToByte(0x5D), 0x7E);
  EXPECT_EQ(Utf1ValueToByte(0x5E), 0xA0);
  EXPECT_EQ(Utf1ValueToByte(0xBD), 0xFF);
  EXPECT_EQ(Utf1ValueToByte(0xBE), 0x00);
  EXPECT_EQ(Utf1ValueToByte(0xDF), 0x7F);
  for (std::uint32_t z = 0; z < 256; ++z) EXPECT_EQ(Utf1ByteToValue(Utf1ValueToByte(z)), z) << z;
}

// The rows sit at the borders where the sequence length changes. For U+FFFF, 0xFFFF - 0x4016 =
// 49129 = 1 * 36100 + 68 * 190 + 109. The lead is 0xF6 + 1 = 0xF7, value 68 maps to 0x65 and value
// 109 to 0xAF.
TEST(Utf1, EncodesThePublishedExamples) {
  const struct {
    char32_t cp;
    std::string bytes;
  } cases[] = {
      {0x41, Bytes({0x41})},
      {0xA0, Bytes({0xA0, 0xA0})},
      {0x100, Bytes({0xA1, 0x21})},
      {0x4015, Bytes({0xF5, 0xFF})},
      {0x4016, Bytes({0xF6, 0x21, 0x21})},
      {0xFFFF, Bytes({0xF7, 0x65, 0xAF})},
      {0x38E2E, Bytes({0xFC, 0x21, 0x21, 0x21, 0x21})},
      {0x10FFFF, Bytes({0xFC, 0x21, 0x39, 0x6E, 0x6C})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Utf8ToUtf1Bytes(U8({c.cp}))), Hex(c.bytes)) << std::hex << static_cast<std::uint32_t>(c.cp);
    EXPECT_EQ(Hex(Utf1BytesToUtf8(c.bytes)), Hex(U8({c.cp}))) << std::hex << static_cast<std::uint32_t>(c.cp);
  }
  // A sequence cut off by the end is dropped without a replacement character, unlike in the UTF-16
  // and UTF-32 readers; the text before it is kept.
  EXPECT_EQ(Utf1BytesToUtf8(Bytes({0xA1})), "");
  EXPECT_EQ(Utf1BytesToUtf8(Bytes({0x41, 0xA1})), "A");
  EXPECT_EQ(Utf1BytesToUtf8(Bytes({0x41, 0xFC, 0x21, 0x21})), "A");
}

TEST(Utf1, RoundTripsEveryScalarValue) {
  std::string text;
  for (char32_t cp = 0; cp <= utf8::kMaxCodePoint; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) utf8::Append(text, cp);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of over four megabytes.
  EXPECT_TRUE(Utf1BytesToUtf8(Utf8ToUtf1Bytes(text)) == text);
}

// Units that are no Unicode scalar value and a unit the end cuts off read as U+FFFD, as
// Python's "replace" error handler reads them.
TEST(Utf32, ReadsBrokenUnitsAsReplacement) {
  const std::string fffd = U8({0xFFFD});
  EXPECT_EQ(Hex(Utf32BytesToUtf8(Bytes({0x41, 0, 0, 0, 0x42}), false)), Hex("A" + fffd));
  EXPECT_EQ(Hex(Utf32BytesToUtf8(Bytes({0, 0xD8, 0, 0}), false)), Hex(fffd));
  // Little-endian 0x00110000 is the first value above U+10FFFF.
  EXPECT_EQ(Hex(Utf32BytesToUtf8(Bytes({0, 0, 0x11, 0}), false)), Hex(fffd));
  EXPECT_EQ(Hex(Utf32BytesToUtf8(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0, 0, 0}), false)), Hex(fffd + "A"));
  EXPECT_EQ(Hex(Utf32BytesToUtf8(Bytes({0, 1, 0xF6, 0x00}), true)), Hex(U8({0x1F600})));
  EXPECT_EQ(Hex(Utf32BytesToUtf8(Bytes({0, 0, 0}), true)), Hex(fffd));
}

TEST(Utf32, WritesEveryCodePointAfterAZero) {
  std::string out;
  // The explicit length 3 is needed: built from the literal alone, the string would end at the
  // embedded zero.
  AppendUtf8AsUtf32Bytes(std::string("A\0B", 3), true, out);
  EXPECT_EQ(Hex(out), Hex(Bytes({0, 0, 0, 0x41, 0, 0, 0, 0, 0, 0, 0, 0x42})));
}

TEST(Utf16, WritesPairsAndUcs2QuestionMarks) {
  std::string le, ucs2, be;
  AppendUtf8AsUtf16Bytes(U8({0x10000}), false, false, le);
  // The second flag selects UCS-2, which has no pairs, so one supplementary character becomes one
  // "?" and not two.
  AppendUtf8AsUtf16Bytes(U8({0x10000}), false, true, ucs2);
  AppendUtf8AsUtf16Bytes(std::string("A\0B", 3), true, false, be);
  EXPECT_EQ(Hex(le), Hex(Bytes({0x00, 0xD8, 0x00, 0xDC})));
  EXPECT_EQ(Hex(ucs2), Hex(Bytes({0x3F, 0x00})));
  EXPECT_EQ(Hex(be), Hex(Bytes({0x00, 0x41, 0x00, 0x00, 0x00, 0x42})));
}

TEST(Utf16, ReadsPairsLoneSurrogatesAndOddLengths) {
  EXPECT_EQ(Hex(Utf16BytesToUtf8(Bytes({0x3D, 0xD8, 0x00, 0xDE}), false, false)), Hex(U8({0x1F600})));
  EXPECT_EQ(Utf16BytesToUtf8(Bytes({0x3D, 0xD8, 0x00, 0xDE}), false, true), "?");
  // A low surrogate with nothing before it costs only its own unit, and the "A" after it is still
  // read.
  EXPECT_EQ(Hex(Utf16BytesToUtf8(Bytes({0x00, 0xDC, 0x41, 0x00}), false, false)), Hex(U8({0xFFFD, 'A'})));
  EXPECT_EQ(Hex(Utf16BytesToUtf8(Bytes({0xD8, 0x3D}), true, false)), Hex(U8({0xFFFD})));
  EXPECT_EQ(Hex(Utf16BytesToUtf8(Bytes({0x41, 0x00, 0x42}), false, false)), Hex(U8({'A', 0xFFFD})));
  EXPECT_EQ(Hex(Utf16BytesToUtf8(Bytes({0x41}), false, false)), Hex(U8({0xFFFD})));
}

TEST(Helpers, CodePointToUtf16AndSwap) {
  EXPECT_EQ(CodePointToUtf16(0x41), u"A");
  EXPECT_EQ(CodePointToUtf16(0x10000), u"\xD800\xDC00");
  EXPECT_EQ(CodePointToUtf16(0x10FFFF), u"\xDBFF\xDFFF");
  // Surrogates and values above U+10FFFF have no UTF-16 form and give a question mark.
  EXPECT_EQ(CodePointToUtf16(0xD800), u"?");
  EXPECT_EQ(CodePointToUtf16(0x110000), u"?");
  std::u16string units = u"\x1234\x00FF";
  SwapUtf16ByteOrder(units);
  EXPECT_EQ(units, u"\x3412\xFF00");
}

// The four bytes are digits of a mixed-radix index: (((b1 - 0x81) * 10 + b2 - 0x30) * 126 + b3 -
// 0x81) * 10 + b4 - 0x30. Bytes 90 30 81 30 give 15 * 12600 = 189000, which stands for U+10000; an
// index below that gives 0.
TEST(Helpers, Gb18030FourBytes) {
  EXPECT_EQ(Gb18030FourBytesToCodePoint(0x90, 0x30, 0x81, 0x30), 0x10000u);
  EXPECT_EQ(Gb18030FourBytesToCodePoint(0xE3, 0x32, 0x9A, 0x35), 0x10FFFFu);
  EXPECT_EQ(Gb18030FourBytesToCodePoint(0x81, 0x30, 0x81, 0x30), 0u);
  // This is the highest index, and it lands above U+10FFFF: the function applies no upper limit to
  // its result.
  EXPECT_EQ(Gb18030FourBytesToCodePoint(0xFE, 0x39, 0xFE, 0x39), 1587599u - 189000u + 0x10000u);
  EXPECT_EQ(Gb18030FourBytesToCodePoint(0x00, 0x00, 0x00, 0x00), 0u);
}

TEST(Helpers, Cp1252Bytes) {
  // The zero byte vanishes from the result. Bytes that Windows-1252 leaves undefined, such as
  // 0x9D, become the code point of the same value.
  EXPECT_EQ(Hex(Cp1252BytesToUtf8(Bytes({0x80, 0x41, 0x00, 0x9D}))), Hex(U8({0x20AC, 0x41, 0x9D})));
  EXPECT_EQ(Hex(Cp1252BytesToUtf8(Bytes({0x81, 0x8D, 0x8F, 0x90, 0xFF}))), Hex(U8({0x81, 0x8D, 0x8F, 0x90, 0xFF})));
}

// Random texts mixing ASCII runs, every UTF-8 length and malformed bytes. With bmpOnly the
// four-byte forms and stray bytes give way to overlong two- and three-byte forms, so that
// many blocks of sixteen bytes hold only sequences of two and three bytes.
std::string RandomText(std::mt19937& rng, std::size_t length, bool bmpOnly = false) {
  std::string s;
  std::uniform_int_distribution<int> kind(0, 9);
  while (s.size() < length) {
    const int k = kind(rng);
    if (bmpOnly && (k == 2 || k == 3)) {
      // These are the edges of the overlong ranges: they would spell U+0000, U+007F, U+0000 and
      // U+07FF.
      const char* overlong[] = {"\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF"};
      s += overlong[std::uniform_int_distribution<int>(0, 3)(rng)];
      continue;
    }
    switch (k) {
      case 0: utf8::Append(s, std::uniform_int_distribution<char32_t>(0x80, 0x7FF)(rng)); break;
      case 1: utf8::Append(s, std::uniform_int_distribution<char32_t>(0x800, 0xFFFF)(rng)); break;
      case 2: utf8::Append(s, std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng)); break;
      case 3: s.push_back(static_cast<char>(std::uniform_int_distribution<int>(0x80, 0xFF)(rng))); break;
      default:
        for (int i = std::uniform_int_distribution<int>(1, 40)(rng); i > 0; --i)
          s.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 0x7F)(rng)));
    }
  }
  return s;
}

// The fast UTF-16 paths against the platform's plain conversion.
TEST(Utf16, FastPathsMatchThePlatformConversion) {
  std::mt19937 rng(20240601);
  for (int round = 0; round < 400; ++round) {
    // The remainder is taken before the multiplication, so lengths run from 1 to 1394 in steps of
    // 7. The second 200 rounds repeat them with bmpOnly set.
    const std::string text = RandomText(rng, 1 + round % 200 * 7, round >= 200);
    std::string le, be;
    AppendUtf8AsUtf16Bytes(text, false, false, le);
    AppendUtf8AsUtf16Bytes(text, true, false, be);
    const std::u16string units = utf8::ToUtf16(text);
    std::string expectLe, expectBe;
    for (char16_t u : units) {
      // The expected bytes are split from each unit by hand, so they don't depend on the byte
      // order of the machine.
      expectLe += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
      expectBe += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    }
    ASSERT_EQ(le, expectLe) << Hex(text);
    ASSERT_EQ(be, expectBe) << Hex(text);
    ASSERT_EQ(Utf16BytesToUtf8(le, false, false), utf8::FromUtf16(units)) << Hex(text);
    ASSERT_EQ(Utf16BytesToUtf8(be, true, false), utf8::FromUtf16(units)) << Hex(text);
  }
}

// Decoding in pieces gives what decoding at once gives, wherever the pieces are cut.
TEST(Utf16, ChunkedDecodingMatchesWholeDecoding) {
  std::mt19937 rng(7);
  for (int round = 0; round < 100; ++round) {
    std::string text = RandomText(rng, 50 + round);
    std::string bytes;
    AppendUtf8AsUtf16Bytes(text, round % 2 == 1, false, bytes);
    if (round % 3 == 0) bytes.push_back('\x01');  // odd length
    const bool be = round % 2 == 1;
    const std::string whole = Utf16BytesToUtf8(bytes, be, false);
    std::string pieces;
    std::string carry;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      // Steps of 1 to 9 bytes cut inside units and between the halves of pairs.
      const std::size_t step = std::uniform_int_distribution<std::size_t>(1, 9)(rng);
      // The carry holds what the decoder has not yet consumed, and substr shortens the last piece
      // at the end of the data.
      carry += bytes.substr(pos, step);
      pos += step;
      // Only the last call may treat a half unit or a lone high surrogate as broken; before that,
      // the missing part may still arrive.
      const bool final = pos >= bytes.size();
      const std::size_t used = textfiles::detail::DecodeUtf16Chunk(
          reinterpret_cast<const unsigned char*>(carry.data()), carry.size(), be, false, final, pieces);
      // Unconsumed bytes must stay at the front of the carry, or the next piece would be joined at
      // the wrong place.
      carry.erase(0, used);
    }
    ASSERT_EQ(Hex(pieces), Hex(whole)) << Hex(bytes);
  }
}

// The text mixes lengths of one, three and four bytes with four stray continuation bytes, where
// stepping back must stop after at most three. For k = 3, inside the euro sign, a cut at 1 leaves
// it whole.
TEST(SafeUtf8Cut, NeverSplitsACharacter) {
  const std::string text = "a" + U8({0x20AC}) + U8({0x1F600}) + "\x80\x80\x80\x80" + "b";
  for (std::size_t k = 0; k <= text.size(); ++k) {
    const std::size_t cut = textfiles::detail::SafeUtf8Cut(text, k);
    ASSERT_LE(cut, k);
    // Written as a sum because cut - k or k - 3 would wrap around in unsigned arithmetic.
    ASSERT_GE(cut + 3, k);
    // Both parts walk to the same code points as the whole.
    std::size_t count = utf8::Length(text.substr(0, cut)) + utf8::Length(text.substr(cut));
    ASSERT_EQ(count, utf8::Length(text)) << k;
  }
}

}  // namespace unicode_forms_test
}  // namespace orv
