// UTF-EBCDIC: the byte mapping, sequence forms, the signature and malformed input.
#include "codepages/utf_ebcdic.h"

#include <gtest/gtest.h>

#include <random>

#include "codepages/sbcs_test_support.h"
#include "platform/utf8.h"

namespace orv::sbcs::testing {
namespace sbcs_utf_ebcdic_test {

using namespace std::string_view_literals;

struct Form {
  char32_t codePoint;
  std::string_view bytes;
};

constexpr Form kForms[] = {
    {0x0000, "\x00"sv},
    {0x000A, "\x15"},
    {0x0085, "\x25"},
    {0x0041, "\xC1"},
    {0x009F, "\xFF"},
    {0x00A0, "\x80\x41"},
    {0x03FF, "\xB6\x73"},
    {0x0400, "\xB8\x41\x41"},
    {0x20AC, "\xCA\x46\x53"},
    {0x3FFF, "\xDB\x73\x73"},
    {0x4000, "\xDC\x57\x41\x41"},
    {0xFEFF, "\xDD\x73\x66\x73"},
    {0x3FFFF, "\xEC\x73\x73\x73"},
    {0x40000, "\xED\x49\x41\x41\x41"},
    {0x10FFFF, "\xEE\x42\x73\x73\x73"},
};

TEST(SbcsUtfEbcdic, SequenceForms) {
  for (const Form& f : kForms) {
    const std::string text = Utf8(std::u32string(1, f.codePoint));
    EXPECT_EQ(Hex(Utf8ToUtfEbcdic(text, false)), Hex(f.bytes)) << Hex(text);
    if (f.codePoint == 0xFEFF) continue;  // at the start, these bytes are the signature
    EXPECT_EQ(Hex(UtfEbcdicToUtf8(f.bytes)), Hex(text)) << Hex(f.bytes);
  }
}

// Every Unicode scalar value encodes and decodes back; only U+FEFF at the very start is read
// as the signature.
TEST(SbcsUtfEbcdic, EveryCodePointRoundTrips) {
  std::string all = "a";
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) utf8::Append(all, cp);
  const std::string bytes = Utf8ToUtfEbcdic(all, false);
  EXPECT_TRUE(UtfEbcdicToUtf8(bytes) == all);
  EXPECT_TRUE(UtfEbcdicToUtf8(Utf8ToUtfEbcdic(all, true)) == all);
}

// The mapping is one-to-one: each byte value read alone is one I8 value.
TEST(SbcsUtfEbcdic, SingleBytes) {
  int questionMarks = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string text = UtfEbcdicToUtf8(std::string(1, static_cast<char>(b)));
    ASSERT_TRUE(utf8::IsValid(text)) << b;
    if (text == "?" && b != 0x6F) {
      ++questionMarks;
      continue;
    }
    ASSERT_EQ(utf8::Length(text), 1u) << b;
    EXPECT_EQ(Hex(Utf8ToUtfEbcdic(text, false)), Hex(std::string(1, static_cast<char>(b)))) << b;
  }
  // Lead bytes without their trailing bytes, trailing bytes alone, and I8 0xFA-0xFF.
  EXPECT_EQ(questionMarks, 96);
}

const DecodeCase kDecodeCases[] = {
    {"signature skipped", 1211, "\xDD\x73\x66\x73\xC1", U"A"},
    {"signature alone", 1211, "\xDD\x73\x66\x73", U""},
    {"signature only at the start", 1211, "\xC1\xDD\x73\x66\x73", U"A\uFEFF"},
    {"three bytes of a signature: a cut-off sequence", 1211, "\xDD\x73\x66", U"?"},
    {"trailing byte alone", 1211, "\x41", U"?"},
    {"I8 0xFA and 0xFF", 1211, "\xEF\xFE", U"??"},
    // A byte that is no trailing byte breaks the sequence: one "?", then decoding goes on at it.
    {"broken sequence keeps the byte after it", 1211, "\xCA\xC1\x46\xC2", U"?A?B"},
    {"broken two-byte sequence before a line break", 1211, "\x80\x15\xC1", U"?\nA"},
    {"cut off by the end", 1211, "\xC1\xCA\x46", U"A?"},
    {"cut off right after the lead", 1211, "\xC1\xDD", U"A?"},
    {"surrogate gives a question mark", 1211, "\xDD\x65\x41\x41\xC1", U"?A"},
    {"last surrogate", 1211, "\xDD\x66\x73\x73", U"?"},
    {"overlong form", 1211, "\x76\x43", U"B"},
    {"overlong NUL gives nothing", 1211, "\x74\x41\xC1", U"A"},
    {"above U+10FFFF gives nothing", 1211, "\xEE\x43\x41\x41\x41\xC1", U"A"},
    {"line feed and next line", 1211, "\x15\x25", U"\n\u0085"},
    {"NUL in the middle", 1211, "\xC1\x00\xC2"sv, U"A\0B"sv},
    {"empty", 1211, "", U""},
};

TEST(SbcsUtfEbcdic, Cases) {
  RunCases(kDecodeCases);
  EXPECT_EQ(Hex(Utf8ToUtfEbcdic("", true)), Hex("\xDD\x73\x66\x73"));
  EXPECT_EQ(Utf8ToUtfEbcdic("", false), "");
  EXPECT_EQ(Hex(Utf8ToUtfEbcdic("A", true)), Hex("\xDD\x73\x66\x73\xC1"));
  EXPECT_EQ(Hex(Utf8ToUtfEbcdic("A\0B"sv, false)), Hex("\xC1\x00\xC2"sv));
  EXPECT_EQ(Hex(Encode(1211, "A")), Hex("\xC1"));  // the page index writes no signature
  // Malformed UTF-8 read by the encoders' rule: a stray byte, a surrogate, a value above
  // U+10FFFF.
  EXPECT_EQ(Hex(Utf8ToUtfEbcdic("\xE9", false)), Hex(Utf8ToUtfEbcdic("\xC3\xA9", false)));
  EXPECT_EQ(Hex(Utf8ToUtfEbcdic("\xED\xA0\x80", false)), Hex("\xDD\x65\x41\x41"));
  EXPECT_EQ(Hex(Utf8ToUtfEbcdic("\xF7\xBF\xBF\xBF", false)), Hex("\xEE\x73\x73\x73\x73"));
}

// Read from a file (replacements counted), a sequence longer than its value needs is no
// character: one U+FFFD, counted. The shortest forms read as they did; the byte-array
// converter still reads an over-long form as its value.
TEST(SbcsUtfEbcdic, OverLongFormsInAFile) {
  const std::string fffd = Utf8(U"\uFFFD");
  for (const Form& f : kForms) {
    if (f.codePoint == 0xFEFF) continue;
    std::size_t replaced = 0;
    EXPECT_EQ(Hex(UtfEbcdicToUtf8(f.bytes, &replaced)), Hex(Utf8(std::u32string(1, f.codePoint))));
    EXPECT_EQ(replaced, 0u) << Hex(f.bytes);
  }
  const struct {
    const char* what;
    std::string_view bytes;
    std::string text;
  } cases[] = {
      {"B in two bytes", "\x76\x43", fffd},
      {"A in two bytes between two A", "\xC1\x76\x42\xC1", "A" + fffd + "A"},
      {"U+03FF in three bytes", "\xB7\x73\x73", fffd},
      {"NUL in two bytes", "\x74\x41\xC1", fffd + "A"},
  };
  for (const auto& c : cases) {
    std::size_t replaced = 0;
    EXPECT_EQ(Hex(UtfEbcdicToUtf8(c.bytes, &replaced)), Hex(c.text)) << c.what;
    EXPECT_EQ(replaced, 1u) << c.what;
  }
  EXPECT_EQ(UtfEbcdicToUtf8("\xC1\x76\x42\xC1"), "AAA");
}

// Whatever the bytes, the result is valid UTF-8 and every valid byte after a malformed
// sequence still decodes.
TEST(SbcsUtfEbcdic, RandomBytesGiveValidText) {
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(rng() % 24, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    const std::string text = UtfEbcdicToUtf8(bytes);
    ASSERT_TRUE(utf8::IsValid(text)) << Hex(bytes);
    const std::string withA = UtfEbcdicToUtf8(bytes + "\xC1");
    ASSERT_EQ(withA.back(), 'A') << Hex(bytes);
  }
}

}  // namespace sbcs_utf_ebcdic_test
}  // namespace orv::sbcs::testing
