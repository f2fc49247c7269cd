// GB18030: the whole code space, the codes of the table's edition, malformed input.
#include "codepages/gb18030.h"

#include <gtest/gtest.h>

#include <random>

#include "codepages/sbcs_test_support.h"
#include "platform/utf8.h"

namespace orv::sbcs::testing {
namespace sbcs_gb18030_test {

using namespace std::string_view_literals;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsLead(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
bool IsDigit(unsigned char b) {
  return b >= 0x30 && b <= 0x39;
}
bool IsTrail(unsigned char b) {
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Decodes by the structure of the codes, one code per call of the converter.
std::string ReferenceDecode(std::string_view bytes) {
  std::string out;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = 0;
    if (at(i) < 0x80)
      length = 1;
    else if (IsLead(at(i)) && i + 1 < bytes.size() && IsTrail(at(i + 1)))
      length = 2;
    else if (IsLead(at(i)) && i + 3 < bytes.size() && IsDigit(at(i + 1)) && IsLead(at(i + 2)) && IsDigit(at(i + 3)))
      length = 4;
    // A four-byte form that stands for nothing loses its lead byte alone.
    std::size_t bad = 0;
    if (length == 4) (void)Gb18030ToUtf8(bytes.substr(i, 4), &bad);
    if (bad > 0) length = 0;
    const std::size_t left = bytes.size() - i;
    if (length == 0 && IsLead(at(i)) && (left == 2 || left == 3) && IsDigit(at(i + 1)) &&
        (left == 2 || IsLead(at(i + 2)))) {
      out += kReplacement;  // the start of a four-byte code cut by the end: one for all of it
      break;
    }
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    out += Gb18030ToUtf8(bytes.substr(i, length));
    i += length;
  }
  return out;
}

// Every Unicode scalar value has one code of the right length and decodes back.
TEST(SbcsGb18030, EveryCodePointRoundTrips) {
  std::string all;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) utf8::Append(all, cp);
  const std::string bytes = Utf8ToGb18030(all);
  // 128 one-byte codes, 23940 two-byte codes, every other code point in four bytes.
  EXPECT_EQ(bytes.size(), 128u + 23940u * 2 + (0x110000u - 0x800u - 128u - 23940u) * 4);
  EXPECT_TRUE(Gb18030ToUtf8(bytes) == all);
  EXPECT_TRUE(ReferenceDecode(bytes) == all);
  // Supplementary code points in order from 90 30 81 30 on.
  EXPECT_EQ(Hex(Utf8ToGb18030(Utf8(U"\U00010001"))), Hex("\x90\x30\x81\x31"));
  EXPECT_EQ(Hex(Utf8ToGb18030(Utf8(U"\U0001000A"))), Hex("\x90\x30\x82\x30"));
}

struct Code {
  char32_t codePoint;
  std::string_view bytes;
};

// Codes of the table's edition (the two-byte private-use assignments are kept).
constexpr Code kCodes[] = {
    {0x0000, "\x00"sv},
    {0x007F, "\x7F"},
    {0x0080, "\x81\x30\x81\x30"},
    {0x00A4, "\xA1\xE8"},
    {0x20AC, "\xA2\xE3"},
    {0x3000, "\xA1\xA1"},
    {0x4E00, "\xD2\xBB"},
    {0xE5E5, "\xA3\xA0"},
    {0xE7C7, "\xA8\xBC"},
    {0x1E3F, "\x81\x35\xF4\x37"},
    {0xE816, "\xFE\x51"},
    {0xFEFF, "\x84\x31\x95\x33"},
    {0xFFFD, "\x84\x31\xA4\x37"},
    {0xFFFF, "\x84\x31\xA4\x39"},
    {0x10000, "\x90\x30\x81\x30"},
    {0x20087, "\x95\x32\x90\x31"},
    {0x10FFFF, "\xE3\x32\x9A\x35"},
};

TEST(SbcsGb18030, Codes) {
  for (const Code& c : kCodes) {
    const std::string text = Utf8(std::u32string(1, c.codePoint));
    EXPECT_EQ(Hex(Utf8ToGb18030(text)), Hex(c.bytes)) << Hex(text);
    EXPECT_EQ(Hex(Gb18030ToUtf8(c.bytes)), Hex(text)) << Hex(c.bytes);
  }
}

const DecodeCase kDecodeCases[] = {
    {"empty", 54936, "", U""},
    {"ASCII", 54936, "Hello, world\r\n", U"Hello, world\r\n"},
    {"byte 0x80", 54936, "a\x80" "b", U"a\uFFFDb"},
    {"byte 0xFF", 54936, "a\xFF" "b", U"a\uFFFDb"},
    {"lead byte at the end", 54936, "a\xD2", U"a\uFFFD"},
    {"lead byte before a line break", 54936, "\xD2\x0A\xD2\xBB", U"\uFFFD\n\u4E00"},
    {"lead byte before 0x7F", 54936, "\xD2\x7F", U"\uFFFD\u007F"},
    {"lead byte before 0xFF", 54936, "\xD2\xFF" "a", U"\uFFFD\uFFFDa"},
    {"four-byte code cut off", 54936, "\x81\x30\x81", U"\uFFFD"},
    {"four-byte code cut off after its digit", 54936, "a\x81\x30", U"a\uFFFD"},
    {"cut code that cannot be one", 54936, "\x81\x30\x41", U"\uFFFD0A"},
    {"two-byte code cut off", 54936, "\x81\x30\x81\x30\xD2", U"\u0080\uFFFD"},
    {"four-byte code with a bad third byte", 54936, "\x81\x30\x20\x30", U"\uFFFD0 0"},
    {"four-byte code with a bad fourth byte", 54936, "\x81\x30\x81\x41", U"\uFFFD0\u4E04"},
    // A well-formed code that stands for nothing loses its lead byte alone, as in Python.
    {"unassigned code after the BMP", 54936, "\x84\x31\xA5\x30" "a", U"\uFFFD1\uFFFD0a"},
    {"unassigned code after U+10FFFF", 54936, "\xE3\x32\x9A\x36" "a", U"\uFFFD2\uFFFD6a"},
    {"largest four-byte form", 54936, "\xFE\x39\xFE\x39", U"\uFFFD9\uFFFD"},
    {"code below the supplementary planes", 54936, "\x8F\x39\xFE\x39", U"\uFFFD9\uFFFD"},
    {"NUL", 54936, "\0"sv, U"\0"sv},
};

const RawEncodeCase kRawCases[] = {
    {"surrogate left out, the rest written", 54936, "a\xED\xA0\x80" "b\xE4\xB8\x80", "ab\xD2\xBB"},
    {"above U+10FFFF left out", 54936, "\xF4\x90\x80\x80" "a", "a"},
    {"stray byte read as U+00E9", 54936, "\xE9", "\xA8\xA6"},
    {"cut-off sequence read byte by byte", 54936, "\xE4\xB8", "\x81\x30\x8A\x31\x81\x30\x86\x30"},
    {"overlong NUL", 54936, "\xC0\x80", "\0"sv},
    {"empty", 54936, "", ""},
};

TEST(SbcsGb18030, MalformedInput) {
  RunCases(kDecodeCases);
  RunCases(kRawCases);
}

// Random bytes: valid UTF-8 out, the same as the reference; long inputs cross the
// converter's chunks at every kind of code.
TEST(SbcsGb18030, RandomBytesMatchTheReference) {
  std::mt19937 rng(3);
  const std::string pieces[] = {"a", "\n", "\xD2\xBB", "\x81\x30\x81\x30", "\x90\x30\x81\x30", "\x80", "\xD2",
                                "\x81\x30", "\xFE\x39\xFE\x39", "\xA1\xA1"};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t size = round < 280 ? rng() % 64 : 70000 + rng() % 70000;
    while (bytes.size() < size) {
      if (rng() % 3 == 0)
        bytes.push_back(static_cast<char>(rng()));
      else
        bytes += pieces[rng() % std::size(pieces)];
    }
    const std::string text = Gb18030ToUtf8(bytes);
    ASSERT_TRUE(utf8::IsValid(text)) << Hex(bytes.substr(0, 64));
    ASSERT_TRUE(text == ReferenceDecode(bytes)) << Hex(bytes.substr(0, 64));
    // What was decoded encodes to bytes that decode to the same text.
    ASSERT_TRUE(Gb18030ToUtf8(Utf8ToGb18030(text)) == text) << Hex(bytes.substr(0, 64));
  }
}

TEST(SbcsGb18030, ThroughThePageIndex) {
  EXPECT_EQ(Hex(Encode(54936, Utf8(U"a\u4E00\U00010000"))), Hex("a\xD2\xBB\x90\x30\x81\x30"));
  EXPECT_EQ(Hex(Decode(54936, "a\xD2\xBB\x90\x30\x81\x30")), Hex(Utf8(U"a\u4E00\U00010000")));
}

}  // namespace sbcs_gb18030_test
}  // namespace orv::sbcs::testing
