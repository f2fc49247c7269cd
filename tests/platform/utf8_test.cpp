/*
 * Pins down UTF-8 decoding, encoding, validation, conversion to and from UTF-16, and one-to-one
 * case mapping. Decoding is lenient: a lead byte with enough continuation bytes is taken as one
 * code point, and anything else advances by a single byte, while IsValid applies the strict rules.
 * The text functions count positions from zero in those decoded code points, so a stray byte
 * counts as one. Two loops run through nearly the whole code point range instead of relying on
 * samples.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::utf8 {
namespace utf8_test {

// wellFormed says only that the lead byte had its continuation bytes. Overlong forms, surrogates
// and values above 10FFFF therefore count as well formed here, although IsValid rejects them.
struct DecodeCase {
  const char* what;
  std::string bytes;
  char32_t value;
  std::uint32_t size;
  bool wellFormed;
};

TEST(Utf8Decode, WalkRules) {
  // E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC. An overlong form keeps its full size but gets
  // the value 0: the bits of C1 BF would make 0x7F. A malformed byte gives its own value and size
  // 1.
  const DecodeCase cases[] = {
      {"ascii", "A", 0x41, 1, true},
      {"nul", std::string(1, '\0'), 0, 1, true},
      {"two bytes", "\xC3\xA9", 0xE9, 2, true},
      {"three bytes", "\xE2\x82\xAC", 0x20AC, 3, true},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"stray continuation", "\x80z", 0x80, 1, false},
      {"continuation BF", "\xBF", 0xBF, 1, false},
      {"overlong two", "\xC0\x80", 0, 2, true},
      {"overlong C1", "\xC1\xBF", 0, 2, true},
      {"overlong three", "\xE0\x80\xAF", 0, 3, true},
      {"overlong four", "\xF0\x80\x80\xAF", 0, 4, true},
      {"truncated two", "\xC3", 0xC3, 1, false},
      {"truncated three", "\xE2\x82", 0xE2, 1, false},
      {"lead then ascii", "\xE2" "A", 0xE2, 1, false},
      {"F8 alone", "\xF8\x88\x80\x80\x80", 0xF8, 1, false},
      {"FF", "\xFF", 0xFF, 1, false},
      {"surrogate form", "\xED\xA0\x80", 0xD800, 3, true},
      {"above 10FFFF", "\xF4\x90\x80\x80", 0x110000, 4, true},
      {"F7 lead", "\xF7\xBF\xBF\xBF", 0x1FFFFF, 4, true},
  };
  for (const auto& c : cases) {
    CodePoint cp = Decode(c.bytes, 0);
    EXPECT_EQ(cp.value, c.value) << c.what;
    EXPECT_EQ(cp.size, c.size) << c.what;
    EXPECT_EQ(cp.wellFormed, c.wellFormed) << c.what;
  }
}

TEST(Utf8Decode, NeverReadsPastTheEnd) {
  // A view into a longer buffer: the continuation bytes beyond the view must not count.
  std::string buffer = "x\xE2\x82\xAC";
  std::string_view view(buffer.data(), 3);
  CodePoint cp = Decode(view, 1);
  EXPECT_EQ(cp.size, 1u);
  EXPECT_EQ(cp.value, 0xE2u);
  EXPECT_EQ(CodePointSize(view, 1), 1u);
  // Position 3 is the end of the view, where no code point starts, so the size is 0.
  EXPECT_EQ(CodePointSize(view, 3), 0u);
}

TEST(Utf8Encode, StandardFormsAndLimits) {
  EXPECT_EQ(Encode(0x41), "A");
  EXPECT_EQ(Encode(0), std::string(1, '\0'));
  EXPECT_EQ(Encode(0xE9), "\xC3\xA9");
  EXPECT_EQ(Encode(0x80), "\xC2\x80");
  EXPECT_EQ(Encode(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(Encode(0x10FFFF), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(Encode(0x110000), "");
  // These lie on both sides of the length steps: 7F takes one byte, 7FF two, 800 and FFFF three,
  // 10000 and 10FFFF four. For 110000 the text is empty and the size must be 0 too.
  for (char32_t cp : {0x7Fu, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu, 0x110000u})
    EXPECT_EQ(Encode(cp).size(), EncodedSize(cp));
}

TEST(Utf8Encode, RoundTripEveryScalarValue) {
  for (char32_t cp = 1; cp <= kMaxCodePoint; ++cp) {
    std::string s = Encode(cp);
    CodePoint back = Decode(s, 0);
    ASSERT_EQ(back.value, cp);
    ASSERT_EQ(back.size, s.size());
    // Surrogates survive the round trip like other three-byte values but are not valid text, so
    // only this check leaves them out.
    if (cp < 0xD800 || cp > 0xDFFF) {
      ASSERT_TRUE(IsValid(s)) << std::hex << unsigned(cp);
    }
  }
}

TEST(Utf8Text, CountsCopiesAndInserts) {
  // Five code points in 1 + 2 + 3 + 1 + 1 = 8 bytes. The literal is split before b because a hex
  // escape would swallow that letter as another digit.
  const std::string t = "a\xC3\xA9\xE2\x82\xAC\x80" "b";  // a, e-acute, euro, stray byte, b
  EXPECT_EQ(Length(t), 5u);
  EXPECT_EQ(Length(""), 0u);
  EXPECT_EQ(ByteOffset(t, 0), 0u);
  // a takes one byte and e-acute two, so code point 2 starts at byte 3. An index past the end
  // gives the size of the text.
  EXPECT_EQ(ByteOffset(t, 2), 3u);
  EXPECT_EQ(ByteOffset(t, 99), t.size());
  EXPECT_EQ(Copy(t, 1, 2), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Copy(t, 3, 10), "\x80" "b");
  EXPECT_EQ(Copy(t, 9, 1), "");
  std::string u = t;
  Insert(u, 1, "X");
  EXPECT_EQ(u, "aX\xC3\xA9\xE2\x82\xAC\x80" "b");
  // A position past the end appends.
  Insert(u, 100, "Z");
  EXPECT_EQ(u.back(), 'Z');
}

TEST(Utf8Text, Validation) {
  struct {
    std::string s;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9\xF0\x9F\x98\x80", true},
      {"\xC0\x80", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\x80", false},
      {"\xE2\x82", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValid(c.s), c.valid) << c.s;
}

TEST(Utf8Text, Utf16Conversion) {
  const std::string t = "A\xC3\xA9\xF0\x9F\x98\x80";
  std::u16string w = ToUtf16(t);
  ASSERT_EQ(w.size(), 4u);
  // 0x1F600 - 0x10000 = 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give
  // DE00.
  EXPECT_EQ(w[2], 0xD83D);
  EXPECT_EQ(w[3], 0xDE00);
  EXPECT_EQ(FromUtf16(w), t);
  // A surrogate without its partner becomes U+FFFD, the replacement character.
  EXPECT_EQ(FromUtf16(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
  // A malformed byte is one code point of its own value.
  EXPECT_EQ(ToUtf16("\xFF"), std::u16string(1, char16_t(0xFF)));
}

TEST(CaseMapping, SimpleOneToOne) {
  // Lower and upper case need not undo each other: 0x3C2 goes up to 0x3A3, which comes down to
  // 0x3C3.
  struct {
    char32_t cp, lower, upper;
  } cases[] = {
      {U'A', U'a', U'A'},
      {U'z', U'z', U'Z'},
      {0xC9, 0xE9, 0xC9},
      {0xDF, 0xDF, 0x1E9E},      // sharp s upper-cases to capital sharp s
      {0x1E9E, 0xDF, 0x1E9E},    // capital sharp s
      {0x130, 0x69, 0x130},      // I with dot above lowers to plain i
      {0x131, 0x131, 0x49},      // dotless i
      {0x3A3, 0x3C3, 0x3A3},     // sigma (no final-sigma rule)
      {0x3C2, 0x3C2, 0x3A3},
      {0x10400, 0x10428, 0x10400},
      {0x2C65, 0x2C65, 0x23A},
      {0xA7C5, 0x282, 0xA7C5},
      {0x1F600, 0x1F600, 0x1F600},
      {0x110000, 0x110000, 0x110000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToLower(c.cp), c.lower) << std::hex << unsigned(c.cp);
    EXPECT_EQ(ToUpper(c.cp), c.upper) << std::hex << unsigned(c.cp);
  }
}

TEST(CaseMapping, TextsKeepMalformedBytes) {
  EXPECT_EQ(LowerCase("ABC \xC3\x89t\xC3\xA9"), "abc \xC3\xA9t\xC3\xA9");
  // Sharp s takes two bytes and its capital three, so the text grows from 7 to 8 bytes; a buffer
  // of the input's size would be too small.
  EXPECT_EQ(UpperCase("stra\xC3\x9F" "e"), "STRA\xE1\xBA\x9E" "E");
  // C0 80 decodes to the value 0, so encoding it again would give a single zero byte. The original
  // bytes have to be copied.
  EXPECT_EQ(LowerCase("A\xFF\x80Z\xC0\x80"), "a\xFF\x80z\xC0\x80");
  EXPECT_EQ(UpperCase("\xE2\x82"), "\xE2\x82");
  EXPECT_EQ(LowerCase("\xC8\xBA"), "\xE2\xB1\xA5");  // U+023A grows to three bytes
}

TEST(CaseMapping, LengthChangingSetAgreesWithTheTable) {
  std::vector<char32_t> fromTable;
  for (char32_t cp = 0; cp <= kMaxCodePoint; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    char32_t lo = ToLower(cp);
    bool changes = EncodedSize(lo) != EncodedSize(cp);
    EXPECT_EQ(LowerCaseChangesLength(cp), changes) << std::hex << unsigned(cp);
    if (changes) fromTable.push_back(cp);
  }
  // A change to the case table that adds or drops a character of this kind shows up in this count.
  EXPECT_EQ(fromTable.size(), 25u);
  EXPECT_TRUE(LowerCaseChangesLength(0xA7C5));
  EXPECT_FALSE(LowerCaseChangesLength(0xA785));
}

}  // namespace utf8_test
}  // namespace orv::utf8
