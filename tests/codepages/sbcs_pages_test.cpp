// The page index and dispatch, and the properties every table page must have.
#include "codepages/sbcs_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "codepages/sbcs_test_support.h"
#include "platform/utf8.h"

namespace orv::sbcs {
namespace sbcs_pages_test {

using testing::Decode;
using testing::Encode;
using testing::Hex;
using testing::Utf8;
using namespace std::string_view_literals;

// The pages run by the shared engines with a table mapper.
std::vector<const SbcsPage*> TablePages() {
  std::vector<const SbcsPage*> pages;
  for (const SbcsPage& p : SbcsPages())
    if (p.mapper != nullptr) pages.push_back(&p);
  return pages;
}

// ---------------------------------------------------------------------------------------
// Index and dispatch

TEST(SbcsIndex, HoldsEveryPageOnceSortedById) {
  const auto pages = SbcsPages();
  ASSERT_EQ(pages.size(), 239u);
  for (std::size_t i = 1; i < pages.size(); ++i) EXPECT_LT(pages[i - 1].id, pages[i].id);
  for (const SbcsPage& p : pages) EXPECT_EQ(FindSbcsPage(p.id), &p) << p.id;
}

TEST(SbcsIndex, RowsAreConsistent) {
  for (const SbcsPage& p : SbcsPages()) {
    EXPECT_EQ(p.decoder == nullptr, p.encoder == nullptr) << p.id;
    EXPECT_TRUE(p.Available()) << p.id;
    EXPECT_EQ(p.mapper == nullptr, p.encoderKind == EncoderKind::kOwnEncoder) << p.id;
  }
}

TEST(SbcsIndex, EnginesOfTheFamilies) {
  struct Row {
    std::int32_t id;
    DecoderKind decoder;
    EncoderKind encoder;
  };
  const Row rows[] = {
      {28593, DecoderKind::kHighHalf, EncoderKind::kKeepAscii},
      {878, DecoderKind::kHighHalf, EncoderKind::kKeepAscii},
      {20037, DecoderKind::kFullTable, EncoderKind::kAllCodePoints},
      {1047, DecoderKind::kFullTable, EncoderKind::kAllCodePoints},
      {21025, DecoderKind::kFullTable, EncoderKind::kAllCodePoints},
      {1211, DecoderKind::kOwnDecoder, EncoderKind::kOwnEncoder},
      {54936, DecoderKind::kOwnDecoder, EncoderKind::kOwnEncoder},
      {960, DecoderKind::kSevenBit, EncoderKind::kAllCodePoints},
      {5712, DecoderKind::kFullTable, EncoderKind::kAllCodePoints},
      {6631, DecoderKind::kHighHalf, EncoderKind::kKeepAscii},
      {50222, DecoderKind::kFullTable, EncoderKind::kAllCodePoints},
      {20269, DecoderKind::kOwnDecoder, EncoderKind::kOwnEncoder},
      {776, DecoderKind::kHighHalf, EncoderKind::kOwnEncoder},
      {1020, DecoderKind::kSevenBit, EncoderKind::kAllCodePoints},
      {617, DecoderKind::kSevenBit, EncoderKind::kOwnEncoder},
      {10005, DecoderKind::kOwnDecoder, EncoderKind::kOwnEncoder},
      {868, DecoderKind::kFullTable, EncoderKind::kKeepAscii},
      {874, DecoderKind::kHighHalf, EncoderKind::kKeepAscii},
  };
  for (const Row& r : rows) {
    const SbcsPage* p = FindSbcsPage(r.id);
    ASSERT_NE(p, nullptr) << r.id;
    EXPECT_EQ(p->decoderKind, r.decoder) << r.id;
    EXPECT_EQ(p->encoderKind, r.encoder) << r.id;
  }
}

TEST(SbcsIndex, TablePages) {
  // All but UTF-EBCDIC, GB18030, the five Lithuanian, four ISO 6937 and two Mac bidi pages.
  EXPECT_EQ(TablePages().size(), 226u);
}

TEST(SbcsIndex, AliasesUseTheFunctionsOfTheirPage) {
  ASSERT_NE(FindSbcsPage(22002), nullptr);
  EXPECT_EQ(FindSbcsPage(22002)->id, 28601);
  ASSERT_NE(FindSbcsPage(5205), nullptr);
  EXPECT_EQ(FindSbcsPage(5205)->id, 1019);
  // HP-THAI8 behaves as ISO-8859-11 in every respect.
  const std::string bytes = "a\xA1\xDA\xDB\xDF\xFC";
  EXPECT_EQ(Decode(22002, bytes), Decode(28601, bytes));
  EXPECT_EQ(Hex(Decode(22002, "\xFC")), Hex(""));
  const std::string text = Utf8(U"a\u0E01\u0E3B\u0E5B");
  EXPECT_EQ(Hex(Encode(22002, text)), Hex("a\xA1\xFB"));
}

TEST(SbcsIndex, DispatchStatus) {
  std::string out = "old";
  // Converted by the text file codec itself, special ids, and no page at all.
  for (std::int32_t id : {28591, 28592, 437, 850, 1252, 65001, 0, 1, 3, -1, 99999}) {
    EXPECT_EQ(SbcsToUtf8(id, "abc", out), SbcsStatus::kUnknownPage) << id;
    EXPECT_EQ(out, "") << id;
    out = "old";
    EXPECT_EQ(Utf8ToSbcs(id, "abc", out), SbcsStatus::kUnknownPage) << id;
    EXPECT_EQ(out, "") << id;
    EXPECT_EQ(FindSbcsPage(id), nullptr) << id;
  }
  EXPECT_EQ(SbcsToUtf8(1211, "\xC1", out), SbcsStatus::kConverted);
  EXPECT_EQ(out, "A");
  EXPECT_EQ(Utf8ToSbcs(5205, "~\u203E", out), SbcsStatus::kConverted);
  EXPECT_EQ(out, "~");
  EXPECT_EQ(Utf8ToSbcs(54936, "\u20AC", out), SbcsStatus::kConverted);
  EXPECT_EQ(Hex(out), Hex("\xA2\xE3"));
  EXPECT_EQ(SbcsToUtf8(28593, "A\xA1", out), SbcsStatus::kConverted);
  EXPECT_EQ(out, Utf8(U"A\u0126"));
}

TEST(SbcsIndex, InputMayBeAViewOfTheOutput) {
  std::string s = "A\xA1";
  ASSERT_EQ(SbcsToUtf8(28593, s, s), SbcsStatus::kConverted);
  EXPECT_EQ(s, Utf8(U"A\u0126"));
  ASSERT_EQ(Utf8ToSbcs(28593, s, s), SbcsStatus::kConverted);
  EXPECT_EQ(s, "A\xA1");
}

// ---------------------------------------------------------------------------------------
// Every table page

std::string Byte(int b) {
  return std::string(1, static_cast<char>(b));
}

// Cells that decode to a code point the mapper stores at a lower byte (Thai duplicates, the
// parentheses and comma of ARMSCII-8).
bool IsLowerByteDuplicate(std::int32_t id, int b) {
  if (id == 20838) return b == 0xED || b == 0xEE || b == 0xEF || b == 0xFD || b == 0xFE;
  if (id == 21160) return b == 0xED || b == 0xEE || b == 0xEF || b == 0xFD;
  if (id == 34002) return b == 0xA4 || b == 0xA5 || b == 0xAB;
  return false;
}

// Code points a mapper stores at a byte that decodes to another code point.
struct OneWay {
  std::int32_t id;
  char32_t codePoint;
  int byte;
};
constexpr OneWay kOneWay[] = {
    {3021, 0x03B2, 0xE1}, {3021, 0x03BC, 0xE6}, {3021, 0x2126, 0xEA}, {3021, 0x2208, 0xEE}, {3021, 0x2211, 0xE4},
};

bool IsOneWay(std::int32_t id, char32_t cp, int byte) {
  for (const OneWay& w : kOneWay)
    if (w.id == id && w.codePoint == cp) return w.byte == byte;
  return false;
}

TEST(SbcsEveryPage, EmptyInputAndNulBytes) {
  for (const SbcsPage* p : TablePages()) {
    EXPECT_EQ(p->decoder(""), "") << p->id;
    EXPECT_EQ(p->encoder(""), "") << p->id;
    const std::string nuls(3, '\0');
    EXPECT_EQ(p->decoder(nuls), nuls) << p->id;
    EXPECT_EQ(p->encoder(nuls), nuls) << p->id;
    EXPECT_EQ(p->mapper(0), 0) << p->id;
    // Overlong forms of U+0000 are read as U+0000.
    EXPECT_EQ(Hex(p->encoder("\xC0\x80")), Hex("\0"sv)) << p->id;
    EXPECT_EQ(Hex(p->encoder("\xE0\x80\x80")), Hex("\0"sv)) << p->id;
    // A surrogate and a value above U+10FFFF give nothing.
    EXPECT_EQ(p->encoder("\xED\xA0\x80"), "") << p->id;
    EXPECT_EQ(p->encoder("\xF4\x90\x80\x80"), "") << p->id;
    for (std::uint32_t cp : {0xD800u, 0xDFFFu, 0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu})
      EXPECT_EQ(p->mapper(cp), -1) << p->id << " " << cp;
  }
}

// Each byte with a cell decodes to one code point and encodes back to itself; the bytes a
// decoder does not read behave as its engine says.
TEST(SbcsEveryPage, BytesRoundTrip) {
  for (const SbcsPage* p : TablePages()) {
    for (int b = 0; b < 256; ++b) {
      const std::string text = p->decoder(Byte(b));
      if (p->decoderKind == DecoderKind::kHighHalf && b < 0x80) {
        EXPECT_EQ(text, Byte(b)) << p->id << " byte " << b;
      } else if (p->decoderKind == DecoderKind::kSevenBit && b >= 0x80) {
        EXPECT_EQ(text, "") << p->id << " byte " << b;
      }
      if (text.empty()) continue;
      ASSERT_TRUE(utf8::IsValid(text)) << p->id << " byte " << b;
      ASSERT_EQ(utf8::Length(text), 1u) << p->id << " byte " << b;
      const std::string back = p->encoder(text);
      if (IsLowerByteDuplicate(p->id, b)) {
        EXPECT_EQ(back.size(), 1u) << p->id << " byte " << b;
        EXPECT_LT(static_cast<unsigned char>(back[0]), b) << p->id;
        EXPECT_EQ(p->decoder(back), text) << p->id << " byte " << b;
      } else {
        EXPECT_EQ(Hex(back), Hex(Byte(b))) << p->id << " byte " << b << " decodes to " << Hex(text);
      }
    }
  }
}

// The mapper stores exactly the code points that the cells hold, each at a cell that holds
// it; the encoder drops every other code point. One long text of all of U+0000-U+FFFF per
// page checks the encoder.
TEST(SbcsEveryPage, CodePointsRoundTripAndTheRestAreDropped) {
  std::string all;
  for (char32_t cp = 0; cp <= 0xFFFF; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) utf8::Append(all, cp);
  for (const SbcsPage* p : TablePages()) {
    const bool keepAscii = p->encoderKind == EncoderKind::kKeepAscii;
    std::set<char32_t> held;
    for (int b = 0; b < 256; ++b) {
      const std::string text = p->decoder(Byte(b));
      if (!text.empty()) held.insert(utf8::Decode(text, 0).value);
    }
    std::string expected;
    int stored = 0;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
      const std::int32_t m = p->mapper(cp);
      ASSERT_GE(m, -1) << p->id;
      ASSERT_LE(m, 255) << p->id;
      const bool isHeld = held.count(cp) != 0;
      if (m >= 0 && !isHeld) {
        EXPECT_TRUE(IsOneWay(p->id, cp, m)) << p->id << " U+" << std::hex << static_cast<std::uint32_t>(cp);
      } else {
        ASSERT_EQ(m >= 0, isHeld) << p->id << " U+" << std::hex << static_cast<std::uint32_t>(cp);
        if (m >= 0) {
          ++stored;
          ASSERT_EQ(utf8::Decode(p->decoder(Byte(m)), 0).value, cp) << p->id << " U+" << std::hex << +cp;
        }
      }
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      if (keepAscii && cp < 0x80)
        expected.push_back(static_cast<char>(cp));
      else if (m >= 0)
        expected.push_back(static_cast<char>(m));
    }
    EXPECT_EQ(static_cast<std::size_t>(stored), held.size()) << p->id;
    const std::string encoded = p->encoder(all);
    EXPECT_EQ(encoded == expected, true) << p->id << ": " << encoded.size() << " bytes, expected " << expected.size();
  }
}

}  // namespace sbcs_pages_test
}  // namespace orv::sbcs
