/*
 * Checks the conversions between bytes, hexadecimal text, integers, strings and streams. Most
 * tests run a table of inputs with the exact bytes expected, including malformed input, which
 * gives zero bytes or a default and not an error. The output variable often holds old content
 * first, so a conversion that appends or leaves leftovers fails the comparison.
 */
#include "core/bytearrays.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orv {
namespace bytearrays_test {

// Takes ints so that tables can mix hex values and characters without casts; the cast keeps the
// low 8 bits of each.
TByteArr Bytes(std::initializer_list<int> values) {
  TByteArr out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TEST(HexToByteArr, PairsAndPieces) {
  struct Case {
    const char* what;
    const char* text;
    const char* separator;
    TByteArr expected;
  } const cases[] = {
      {"pairs", "48656C6C6F", "", Bytes({0x48, 0x65, 0x6C, 0x6C, 0x6F})},
      {"lower case", "ab0f", "", Bytes({0xAB, 0x0F})},
      {"odd last digit ignored", "ABC", "", Bytes({0xAB})},
      {"invalid pair gives 0", "4G41", "", Bytes({0x00, 0x41})},
      {"pieces", "48 65 ZZ", " ", Bytes({0x48, 0x65, 0x00})},
      {"low 8 bits", "1FF", ",", Bytes({0xFF})},
      {"empty piece gives 0", "1,,2", ",", Bytes({0x01, 0x00, 0x02})},
      {"blank inside a piece", "1, 2", ",", Bytes({0x01, 0x00})},
      {"no prefix allowed", "0x12", ",", Bytes({0x00})},
      {"empty text with separator", "", ",", Bytes({0x00})},
      {"empty text", "", "", Bytes({})},
  };
  for (const auto& c : cases) {
    // The old bytes 1, 2, 3 must vanish even for empty text, where the expected result is an empty
    // array.
    TByteArr out = Bytes({1, 2, 3});
    HexToByteArr(c.text, c.separator, out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(HexToInt64, BigEndianUpToEightBytes) {
  EXPECT_EQ(HexToInt64("0100", ""), 256);
  EXPECT_EQ(HexToInt64("FFFFFFFF", ""), 4294967295LL);
  EXPECT_EQ(HexToInt64("FFFFFFFFFFFFFFFF", ""), -1);
  // The first byte is the most significant, so a leading 80 sets the sign bit of the 64-bit
  // result.
  EXPECT_EQ(HexToInt64("8000000000000000", ""), INT64_MIN);
  EXPECT_EQ(HexToInt64("010203040506070809", ""), 0);  // nine bytes
  EXPECT_EQ(HexToInt64("", ""), 0);
  // With a separator each piece makes one byte: 01 and 02 give 1 * 256 + 2 = 258.
  EXPECT_EQ(HexToInt64("1 2", " "), 0x0102);
  EXPECT_EQ(BytesToInt64(Bytes({0x7F})), 0x7F);
}

TEST(ByteOrderMarks, Detection) {
  EXPECT_EQ(DetectBomCodePage(Bytes({0xFF, 0xFE})), 1200);
  EXPECT_EQ(DetectBomCodePage(Bytes({0xFF, 0xFE, 0, 0})), 1200);  // UTF-32 LE counts as UTF-16 LE
  EXPECT_EQ(DetectBomCodePage(Bytes({0xFE, 0xFF, 0})), 1201);
  EXPECT_EQ(DetectBomCodePage(Bytes({0xEF, 0xBB, 0xBF})), 65001);
  EXPECT_EQ(DetectBomCodePage(Bytes({0xEF, 0xBB})), 0);
  EXPECT_EQ(DetectBomCodePage(Bytes({0xFF})), 0);
  EXPECT_EQ(DetectBomCodePage(Bytes({})), 0);
}

TEST(ByteOrderMarks, BytesToStringByBom) {
  struct Case {
    const char* what;
    TByteArr bytes;
    std::string expected;
  } const cases[] = {
      {"UTF-16 LE", Bytes({0xFF, 0xFE, 0x41, 0x00}),
       "\xEF\xBB\xBF"
       "A"},
      {"UTF-16 BE mark alone", Bytes({0xFE, 0xFF}), ""},
      {"UTF-16 BE with NUL", Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42}),
       std::string("\xEF\xBB\xBF"
                   "A\0B",
                   6)},
      {"UTF-8 mark kept", Bytes({0xEF, 0xBB, 0xBF, 0x41}),
       "\xEF\xBB\xBF"
       "A"},
      {"no mark", Bytes({0x41, 0xFF}), "A\xFF"},
      {"odd last byte ignored", Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}),
       "\xEF\xBB\xBF"
       "A"},
      {"surrogate pair", Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}), "\xEF\xBB\xBF\xF0\x9F\x98\x80"},
      {"unpaired surrogate", Bytes({0xFF, 0xFE, 0x00, 0xD8}), "\xEF\xBB\xBF\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string out = "old";
    BytesToStringByBom(out, c.bytes);
    EXPECT_EQ(out, c.expected) << c.what;
  }
  std::string plain;
  BytesToString(plain, Bytes({0, 0xFF}));
  // The explicit length 2 is needed because a plain literal would end at the leading NUL.
  EXPECT_EQ(plain, std::string("\0\xFF", 2));
}

TEST(StreamToByteArr, ReadsWholeStreamAndRewinds) {
  std::istringstream in(std::string("ab\0c", 4));
  // Moves the read position to 1, so the result holds 'a' only if the stream is read from its
  // start.
  in.get();
  TByteArr bytes;
  StreamToByteArr(in, bytes);
  EXPECT_EQ(bytes, Bytes({'a', 'b', 0, 'c'}));
  EXPECT_EQ(in.tellg(), 0);
  std::istringstream empty("");
  // The array still holds the four bytes of the first read, so an empty stream must clear it.
  StreamToByteArr(empty, bytes);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace bytearrays_test
}  // namespace orv
