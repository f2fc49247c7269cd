#include "textfiles/platform_pages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "textfiles/detail/table_pages.h"
#include "textfiles/test_util.h"

namespace orv {
namespace platform_pages_test {

using test::Bytes;
using test::Hex;
using test::U8;

const std::int32_t kSinglePages[] = {437, 850, 852, 866, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
                                     28591, 28592, 28605};
const std::int32_t kDoublePages[] = {932, 936, 949, 950};

TEST(PlatformPages, Membership) {
  for (std::int32_t id : kSinglePages) EXPECT_TRUE(IsPlatformTablePage(id)) << id;
  for (std::int32_t id : kDoublePages) EXPECT_TRUE(IsPlatformTablePage(id) && IsDoubleBytePage(id)) << id;
  for (std::int32_t id : {0, 1, 2, 874, 858, 1200, 28593, 65001}) EXPECT_FALSE(IsPlatformTablePage(id)) << id;
}

TEST(PlatformPages, SingleByteRoundTripAndAscii) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii.push_back(static_cast<char>(b));
  for (std::int32_t id : kSinglePages) {
    EXPECT_EQ(PlatformPageToUtf8(id, ascii), ascii) << id;
    EXPECT_EQ(Utf8ToPlatformPage(id, ascii), ascii) << id;
    int assigned = 0;
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const char32_t cp = PlatformPageCodePoint(id, static_cast<std::uint8_t>(b));
      const std::string text = PlatformPageToUtf8(id, byte);
      if (cp == 0) {
        EXPECT_EQ(text, "") << id << " byte " << b;
        continue;
      }
      ++assigned;
      EXPECT_EQ(Hex(text), Hex(utf8::Encode(cp))) << id << " byte " << b;
      EXPECT_EQ(Hex(Utf8ToPlatformPage(id, text)), Hex(byte)) << id << " byte " << b;
    }
    // Assigned bytes of the Windows pages with gaps (C1 controls count as assigned).
    const int expected = id == 1253 ? 125 : id == 1255 ? 118 : id == 1257 ? 126 : 128;
    EXPECT_EQ(assigned, expected) << id;
  }
}

TEST(PlatformPages, PublishedCells) {
  const struct {
    std::int32_t id;
    int byte;
    char32_t cp;
  } cases[] = {
      {437, 0x80, 0x00C7}, {437, 0xB0, 0x2591}, {850, 0xD5, 0x0131}, {852, 0xA5, 0x0105}, {866, 0x80, 0x0410},
      {1250, 0x8A, 0x0160}, {1251, 0xC0, 0x0410}, {1252, 0x80, 0x20AC}, {1252, 0x9F, 0x0178},
      {1253, 0xC1, 0x0391}, {1254, 0xD0, 0x011E}, {1255, 0xE0, 0x05D0}, {1256, 0xC7, 0x0627},
      {1257, 0xC0, 0x0104}, {1258, 0xC3, 0x0102}, {28591, 0xA4, 0x00A4}, {28591, 0x80, 0x0080},
      {28592, 0xA1, 0x0104}, {28605, 0xA4, 0x20AC},
      // The unassigned 0x80-0x9F bytes of the Windows pages are the C1 controls of the same number.
      {1252, 0x81, 0x0081}, {1252, 0x9D, 0x009D}, {1250, 0x98, 0x0098},
      // 1255 holds U+05BA at 0xCA; 1253 and 1257 leave some high bytes empty.
      {1255, 0xCA, 0x05BA}, {1253, 0xAA, 0}, {1253, 0xFF, 0}, {1257, 0xA1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformPageCodePoint(c.id, static_cast<std::uint8_t>(c.byte)), c.cp) << c.id << " byte " << c.byte;
  }
}

TEST(PlatformPages, UnmappedCharactersAreSubstitutedOrDropped) {
  const std::string text = "a" + U8({0x0E01}) + "b";
  for (std::int32_t id : {437, 850, 852, 866, 1256, 28591, 28592, 28605, 932, 949})
    EXPECT_EQ(Utf8ToPlatformPage(id, text), "a?b") << id;
  for (std::int32_t id : {1250, 1251, 1252, 1253, 1254, 1255, 1257, 1258}) EXPECT_EQ(Utf8ToPlatformPage(id, text), "ab") << id;
  // Malformed UTF-8 is read by the walk rules: a stray byte is the code point of its value.
  EXPECT_EQ(Hex(Utf8ToPlatformPage(28591, Bytes({0xE9, 0x41}))), Hex(Bytes({0xE9, 0x41})));
  EXPECT_EQ(Hex(Utf8ToPlatformPage(1252, Bytes({0xC0, 0x80}))), Hex(Bytes({0x00})));
  EXPECT_EQ(Utf8ToPlatformPage(1252, Bytes({0xED, 0xA0, 0x80})), "");
}

struct DbcsCase {
  const char* what;
  std::int32_t id;
  std::string bytes;
  std::string text;
};

TEST(DoubleBytePages, PublishedExamples) {
  const DbcsCase cases[] = {
      {"Japanese", 932, Bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}), U8({0x65E5, 0x672C, 0x8A9E})},
      {"half-width katakana", 932, Bytes({0xB1, 0xDF}), U8({0xFF71, 0xFF9F})},
      {"NEC row 13", 932, Bytes({0x87, 0x40}), U8({0x2460})},
      {"Simplified Chinese", 936, Bytes({0xD6, 0xD0, 0xCE, 0xC4}), U8({0x4E2D, 0x6587})},
      {"euro of 936", 936, Bytes({0x80}), U8({0x20AC})},
      {"Korean", 949, Bytes({0xC7, 0xD1, 0xB1, 0xB9, 0xBE, 0xEE, 0xA2, 0xE6}), U8({0xD55C, 0xAD6D, 0xC5B4, 0x20AC})},
      {"Traditional Chinese", 950, Bytes({0xA4, 0xA4, 0xA4, 0xE5, 0xA3, 0xE1}), U8({0x4E2D, 0x6587, 0x20AC})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(PlatformPageToUtf8(c.id, c.bytes)), Hex(c.text)) << c.what;
    EXPECT_EQ(Hex(Utf8ToPlatformPage(c.id, c.text)), Hex(c.bytes)) << c.what;
  }
}

// Single-byte entries are one byte; a byte the page does not define, a broken pair's lead
// byte and a lead byte at the end become U+FFFD (counted), and the byte after a broken
// pair is read again (a letter, a line break, the next lead byte).
TEST(DoubleBytePages, SingleBytesAndBrokenPairs) {
  const std::string r = U8({0xFFFD});
  const struct {
    const char* what;
    std::int32_t id;
    std::string bytes;
    std::string text;
    std::size_t replaced;
  } cases[] = {
      {"katakana before a letter", 932, Bytes({0xB1, 0x41}), U8({0xFF71, 'A'}), 0},
      {"katakana before CR LF", 932, Bytes({0xDF, 0x0D, 0x0A}), U8({0xFF9F, '\r', '\n'}), 0},
      {"euro before a letter", 936, Bytes({0x80, 0x41}), U8({0x20AC, 'A'}), 0},
      {"undefined pair with an ASCII trail", 932, Bytes({'x', 0x82, 0x41, 'y'}), "x" + r + "Ay", 1},
      {"undefined pair of 936", 936, Bytes({'a', 'b', 0x81, 0x39, 'c'}), "ab" + r + "9c", 1},
      {"lead before CR LF", 932, Bytes({0x93, 0x0D, 0x0A}), r + "\r\n", 1},
      {"lead before a space", 949, Bytes({0xB0, 0x20, 0x41}), r + " A", 1},
      {"lead before a space in 950", 950, Bytes({'x', 0x81, 0x20, 'y'}), "x" + r + " y", 1},
      {"lead at the end", 950, Bytes({0x41, 0xA4}), "A" + r, 1},
      {"lead without row before a letter", 932, Bytes({0x85, 0x41}), r + "A", 1},
      {"user-defined row", 932, Bytes({0xF0, 0x40, 0x41}), r + "@A", 1},
      {"unmapped pair with a high trail", 950, Bytes({0xC6, 0xA1, 0x41}), r + U8({0xFF0C}), 1},
      {"unmapped single bytes", 932, Bytes({0x80, 0xA0, 0xFD, 0x41}), r + r + r + "A", 3},
      {"0xFF in 936", 936, Bytes({0xFF, 0x41}), r + "A", 1},
      {"0x80 and 0xFF in 949", 949, Bytes({0x80, 0xFF}), r + r, 2},
      {"invalid high trail of 932", 932, Bytes({0x81, 0xFD, 0x82, 0xA0}), r + r + U8({0x3042}), 2},
      {"invalid high trail of 949", 949, Bytes({0xB0, 0x80, 0xB0, 0xA1}), r + r + U8({0xAC00}), 2},
      {"invalid trail of 950 before a pair", 950, Bytes({0xA4, 0x80, 0xA4, 0xA4}), r + r + U8({0x4E2D}), 2},
      {"invalid trail of 950 that is a lead byte", 950, Bytes({0xA4, 0x81, 0x40, 0x41}), r + r + "@A", 2},
      {"trail that pairs with the next byte", 932, Bytes({0x85, 0x82, 0xA0}), r + U8({0x3042}), 1},
  };
  for (const auto& c : cases) {
    std::size_t replaced = 0;
    EXPECT_EQ(Hex(PlatformPageToUtf8(c.id, c.bytes, &replaced)), Hex(c.text)) << c.what;
    EXPECT_EQ(replaced, c.replaced) << c.what;
  }
}

// Every code of every double-byte page decodes to one code point that encodes back to a
// code of the same code point (the preferred one where there are several).
TEST(DoubleBytePages, EveryCodeRoundTrips) {
  for (std::int32_t id : kDoublePages) {
    const auto* page = textfiles::detail::FindTablePage(id);
    ASSERT_NE(page, nullptr);
    int codes = 0;
    for (int lead = 0x81; lead < 0x100; ++lead) {
      if (page->leadIndex[lead] == 0) continue;
      for (int trail = 0x40; trail < 0x100; ++trail) {
        const std::string pair = Bytes({lead, trail});
        const std::string text = PlatformPageToUtf8(id, pair);
        const utf8::CodePoint cp = text.empty() ? utf8::CodePoint{0, 0, false} : utf8::Decode(text, 0);
        // A mapped pair gives exactly one character of three or fewer bytes and no trail byte.
        if (!text.empty() && cp.size == text.size() && cp.value >= 0x80) {
          ++codes;
          const std::string back = Utf8ToPlatformPage(id, text);
          ASSERT_EQ(PlatformPageToUtf8(id, back), text) << id << " " << Hex(pair);
          if (back != pair) {
            ASSERT_EQ(back.size(), 2u) << id << " " << Hex(pair);
          }
        }
      }
    }
    const int expected = id == 932 ? 7724 : id == 936 ? 21791 : id == 949 ? 17048 : 13503;
    EXPECT_EQ(codes, expected) << id;
  }
}

TEST(DoubleBytePages, PreferredCodesOfDuplicates) {
  EXPECT_EQ(Hex(PlatformPageBytesOf(932, 0x2252)), Hex(Bytes({0x81, 0xE0})));
  EXPECT_EQ(Hex(PlatformPageBytesOf(932, 0xFFE2)), Hex(Bytes({0x81, 0xCA})));
  EXPECT_EQ(Hex(PlatformPageBytesOf(932, 0x2235)), Hex(Bytes({0x81, 0xE6})));
  EXPECT_EQ(Hex(PlatformPageBytesOf(950, 0x5341)), Hex(Bytes({0xA4, 0x51})));
  EXPECT_EQ(Hex(PlatformPageBytesOf(950, 0x2550)), Hex(Bytes({0xA2, 0xA4})));
}

// What each page can store, as the coverage sets of these pages state it.
TEST(DoubleBytePages, Repertoires) {
  const struct {
    std::int32_t id;
    char32_t cp;
    bool storable;
  } cases[] = {
      {932, 0xFF5E, true}, {932, 0x301C, false}, {932, 0x005C, true}, {932, 0x00A5, false}, {932, 0x2460, true},
      {932, 0x2170, true}, {932, 0xFFE5, true}, {932, 0xFFE6, false}, {932, 0xFF71, true}, {932, 0xE000, false},
      {936, 0x20AC, true}, {936, 0x2014, true}, {936, 0x2015, true}, {936, 0x00B7, true}, {936, 0x30FB, false},
      {936, 0x9FA5, true}, {936, 0x9FA6, false}, {936, 0x3400, false},
      {949, 0xAC00, true}, {949, 0xD7A3, true}, {949, 0xD7A4, false}, {949, 0x20AC, true}, {949, 0xFFE6, true},
      {949, 0xFFE7, false}, {949, 0x2015, true}, {949, 0x2014, false},
      {950, 0x20AC, true}, {950, 0x2027, true}, {950, 0x2022, false}, {950, 0x5341, true}, {950, 0x3041, false},
      {950, 0x30A2, false}, {950, 0x0410, false}, {950, 0xFFE2, false}, {950, 0xFFE3, true},
  };
  for (const auto& c : cases) {
    for (char32_t cp : {char32_t{0x80}, char32_t{0xA0}, char32_t{0xFEFF}, char32_t{0x10000}})
      EXPECT_TRUE(PlatformPageBytesOf(c.id, cp).empty()) << c.id;
    EXPECT_EQ(!PlatformPageBytesOf(c.id, c.cp).empty(), c.storable) << c.id << " U+" << std::hex << std::uint32_t(c.cp);
  }
}

// Decoding in pieces, with a lead byte left at a cut, gives the whole decoding.
TEST(DoubleBytePages, ChunkedDecodingMatchesWholeDecoding) {
  std::mt19937 rng(932);
  for (std::int32_t id : kDoublePages) {
    const auto* page = textfiles::detail::FindTablePage(id);
    ASSERT_NE(page, nullptr);
    for (int round = 0; round < 40; ++round) {
      std::string bytes;
      for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)));
      const std::string whole = PlatformPageToUtf8(id, bytes);
      std::string pieces, carry;
      std::size_t pos = 0;
      while (pos < bytes.size()) {
        const std::size_t step = std::uniform_int_distribution<std::size_t>(1, 7)(rng);
        carry += bytes.substr(pos, step);
        pos += step;
        const std::size_t used = textfiles::detail::DecodeTableChunk(
            *page, reinterpret_cast<const unsigned char*>(carry.data()), carry.size(), pos >= bytes.size(), pieces);
        carry.erase(0, used);
      }
      ASSERT_EQ(Hex(pieces), Hex(whole)) << id << " " << Hex(bytes);
      ASSERT_TRUE(utf8::IsValid(whole)) << id << " " << Hex(bytes);
    }
  }
}

}  // namespace platform_pages_test
}  // namespace orv
