// The UTF-8 reading rule, the table builders and the five engines, on tables made here.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "codepages/sbcs.h"
#include "codepages/sbcs_test_support.h"
#include "platform/utf8.h"

namespace orv::sbcs {
namespace sbcs_engines_test {

using testing::Hex;
using testing::Utf8;
using namespace std::string_literals;
using namespace std::string_view_literals;

// ---------------------------------------------------------------------------------------
// ReadUtf8CodePoint

struct ReadCase {
  const char* what;
  std::string_view text;
  // May equal text.size(): the last row starts there and expects code point 0 with length 0.
  std::size_t pos;
  // A malformed byte is expected back as its own value, so 0x80 alone gives 0x80. An overlong form
  // is expected as 0, whatever value its bits would spell.
  std::uint32_t codePoint;
  // Bytes consumed. A malformed byte counts 1, so a caller that advances by this length retries at
  // the very next byte. Only the row at the end of its text expects 0.
  std::uint32_t length;
};

// Overlong forms collapse to 0 but keep their full length: C1 BF would spell (1 << 6) | 0x3F =
// 0x7F and is expected as 0 with length 2. Surrogates and values above U+10FFFF keep their
// computed value: F4 90 80 80 gives 0x100000 + 0x10000 = 0x110000. The NUL row needs the sv
// suffix, since a plain literal would end at its first NUL and give an empty view.
constexpr ReadCase kReadCases[] = {
    {"ASCII letter", "A", 0, 0x41, 1},
    {"NUL", "\0"sv, 0, 0, 1},
    {"stray continuation 0x80", "\x80", 0, 0x80, 1},
    {"stray continuation 0xBF", "\xBF", 0, 0xBF, 1},
    {"two bytes", "\xC3\xA9", 0, 0xE9, 2},
    {"two bytes, smallest", "\xC2\x80", 0, 0x80, 2},
    {"overlong NUL", "\xC0\x80", 0, 0, 2},
    {"overlong two bytes", "\xC1\xBF", 0, 0, 2},
    {"three bytes", "\xE2\x82\xAC", 0, 0x20AC, 3},
    {"three bytes, smallest", "\xE0\xA0\x80", 0, 0x800, 3},
    {"overlong three-byte NUL", "\xE0\x80\x80", 0, 0, 3},
    {"overlong three bytes", "\xE0\x9F\xBF", 0, 0, 3},
    {"surrogate as it is", "\xED\xA0\x80", 0, 0xD800, 3},
    {"last surrogate", "\xED\xBF\xBF", 0, 0xDFFF, 3},
    {"four bytes", "\xF0\x9F\x98\x80", 0, 0x1F600, 4},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0, 4},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0x110000, 4},
    {"largest four-byte value", "\xF7\xBF\xBF\xBF", 0, 0x1FFFFF, 4},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0xF8, 1},
    {"byte 0xFF", "\xFF", 0, 0xFF, 1},
    {"lead cut off at the end", "\xC3", 0, 0xC3, 1},
    {"three-byte lead cut off", "\xE2\x82", 0, 0xE2, 1},
    {"its continuation read alone", "\xE2\x82", 1, 0x82, 1},
    {"four-byte lead cut off", "\xF0\x9F\x98", 0, 0xF0, 1},
    {"ASCII after a lead", "\xC3\x41", 0, 0xC3, 1},
    {"second continuation wrong", "\xE2\x82\x41", 0, 0xE2, 1},
    {"first continuation wrong", "\xE2\x41\xAC", 0, 0xE2, 1},
    {"third continuation wrong", "\xF0\x9F\x98\x41", 0, 0xF0, 1},
    {"a lead byte instead of a continuation", "\xC3\xC3\xA9", 0, 0xC3, 1},
    {"in the middle of a text", "ab\xC3\xA9", 2, 0xE9, 2},
    {"at the end", "ab", 2, 0, 0},
};

TEST(SbcsReadUtf8, Cases) {
  for (const ReadCase& c : kReadCases) {
    const Utf8CodePoint r = ReadUtf8CodePoint(c.text, c.pos);
    EXPECT_EQ(r.codePoint, c.codePoint) << c.what << " " << Hex(c.text);
    EXPECT_EQ(r.length, c.length) << c.what << " " << Hex(c.text);
  }
}

TEST(SbcsReadUtf8, NeverLooksPastTheEnd) {
  // The bytes after each view would complete the sequence; a read past the end would show.
  const std::string buffer = "\xF0\x9F\x98\x80";
  // n stops at 3, so the whole four-byte sequence is never passed and each view ends inside it.
  for (std::size_t n = 1; n < buffer.size(); ++n) {
    const Utf8CodePoint r = ReadUtf8CodePoint(std::string_view(buffer.data(), n), 0);
    // With its continuations out of reach, the lead is reported alone as 0xF0. A read of the
    // fourth byte would give 0x1F600 and length 4.
    EXPECT_EQ(r.codePoint, 0xF0u) << n;
    EXPECT_EQ(r.length, 1u) << n;
  }
}

// The rule is the platform's walk rule: both must agree on every input.
TEST(SbcsReadUtf8, AgreesWithThePlatformWalk) {
  // ASSERT_EQ returns from the lambda only, so the loops below go on with the next input after a
  // mismatch.
  auto agree = [](std::string_view s) {
    const Utf8CodePoint r = ReadUtf8CodePoint(s, 0);
    const utf8::CodePoint d = utf8::Decode(s, 0);
    ASSERT_EQ(r.codePoint, static_cast<std::uint32_t>(d.value)) << Hex(s);
    ASSERT_EQ(r.length, d.size) << Hex(s);
  };
  std::string s(2, '\0');
  for (int a = 0; a < 256; ++a) {
    // Back to one byte, so that each value is tried alone before it is tried in front of all 256
    // second bytes.
    s.assign(1, static_cast<char>(a));
    agree(s);
    s.resize(2);
    for (int b = 0; b < 256; ++b) {
      s[1] = static_cast<char>(b);
      agree(s);
    }
  }
  // The fixed seed gives the same inputs on every run, so a failure can be repeated.
  std::mt19937 rng(6);
  for (int i = 0; i < 200000; ++i) {
    // One to five bytes: a lead may be cut off, complete, or followed by a byte that does not
    // belong to it.
    const std::size_t n = 1 + rng() % 5;
    s.resize(n);
    // Leads 0xC0-0xFF followed mostly by continuation bytes.
    s[0] = static_cast<char>(0xC0 + rng() % 64);
    // Seven times in eight a continuation byte 0x80-0xBF, otherwise any byte at all. Uniform bytes
    // would rarely complete a three-byte or four-byte sequence.
    for (std::size_t k = 1; k < n; ++k) s[k] = static_cast<char>(rng() % 8 ? 0x80 + rng() % 64 : rng() % 256);
    agree(s);
  }
}

// ---------------------------------------------------------------------------------------
// Tables made for these tests.

// Low half: ASCII except 0x41 U+0391 and 0x5B U+00C4 (so '[' is not stored). High half:
// U+0080-U+00FF except 0x80 empty, 0x81 U+20AC, 0x83 U+0391, 0x84 U+FFFD, 0xA4 U+0100.
// U+0391 and U+00C4 stand in two cells each.
consteval auto TestCells() {
  // A function cannot return a plain array, so the array travels inside a struct and callers pass
  // its cps member on.
  struct Cells {
    char32_t cps[256];
  } c{};
  // Every cell starts as its own byte value; the assignments below then replace single cells, so
  // they must come after this loop.
  for (int b = 0; b < 256; ++b) c.cps[b] = static_cast<char32_t>(b);
  c.cps[0x41] = 0x0391;
  c.cps[0x5B] = 0x00C4;
  c.cps[0x80] = kEmptyCell;
  c.cps[0x81] = 0x20AC;
  c.cps[0x83] = 0x0391;
  c.cps[0x84] = 0xFFFD;
  // This takes the only cell of U+00A4, which makes U+00A4 the character that the page does not
  // store in the encoder tests.
  c.cps[0xA4] = 0x0100;
  return c;
}
constexpr auto kTestCells = TestCells();
constexpr DecodeTable kTestTable = MakeDecodeTable(kTestCells.cps);
// The block count is a template argument, so it is worked out from the cells before the table is
// built. Both calls must get the same cells.
constexpr auto kTestMapperTable = MakeMapperTable<CountMapperBlocks(kTestCells.cps)>(kTestCells.cps);
constexpr CodePointMapper kTestMapper = kTestMapperTable.View();
// Wraps the mapper in a plain function whose address can be passed as a MapperFunction. Both forms
// give the same answers, so a difference between their outputs comes from the encoder and not from
// the data.
std::int32_t TestMapperFunction(std::uint32_t cp) noexcept {
  return kTestMapper(cp);
}

// A second mapper whose U+0000-U+007F entries give their own bytes (as on most pages that
// keep ASCII): 0xA4 U+20AC, 0xA5 empty, 0xB8 U+0391, else U+0000-U+00FF.
consteval auto LatinCells() {
  struct Cells {
    char32_t cps[256];
  } c{};
  for (int b = 0; b < 256; ++b) c.cps[b] = static_cast<char32_t>(b);
  // U+00A4 and U+00A5 lose their cells here and below, and U+00B8 loses its own to U+0391, so this
  // page too has characters it cannot encode.
  c.cps[0xA4] = 0x20AC;
  c.cps[0xA5] = kEmptyCell;
  c.cps[0xB8] = 0x0391;
  return c;
}
constexpr auto kLatinCells = LatinCells();
constexpr auto kLatinMapperTable = MakeMapperTable<CountMapperBlocks(kLatinCells.cps)>(kLatinCells.cps);
constexpr CodePointMapper kLatinMapper = kLatinMapperTable.View();
std::int32_t LatinMapperFunction(std::uint32_t cp) noexcept {
  return kLatinMapper(cp);
}

// One mapper in its two forms. The reference encoder uses the function, and the engines are run
// with both.
struct MapperPair {
  const char* name;
  // A reference, so it must bind to an object that outlives the pair; the mappers are constants at
  // namespace scope.
  const CodePointMapper& table;
  MapperFunction function;
};
// The two differ on ASCII: the first maps neither 'A' nor '[', while the second maps every ASCII
// character to itself. The engine that maps all code points is thus tried on both kinds of page.
const MapperPair kMappers[] = {{"test", kTestMapper, &TestMapperFunction},
                               {"latin", kLatinMapper, &LatinMapperFunction}};

TEST(SbcsTables, DecodeTableCells) {
  // The size is the length of the cell in UTF-8: U+20AC takes three bytes, U+00E9 two, and an
  // empty cell none.
  static_assert(kTestTable.cells[0x81].size == 3);
  static_assert(kTestTable.cells[0xE9].size == 2);
  static_assert(kTestTable.cells[0x80].size == 0);
  // U+0391 and U+00C4 take two bytes and set the low maximum. U+20AC and U+FFFD take three and set
  // the high one.
  static_assert(kTestTable.maxSizeLow == 2 && kTestTable.maxSizeHigh == 3);
  // Two replaced cells are enough to make the low half count as not ASCII.
  static_assert(!kTestTable.lowIsAscii && !kTestTable.highIsEmpty);
  EXPECT_EQ(std::string(kTestTable.cells[0xE9].bytes, kTestTable.cells[0xE9].size), "\xC3\xA9");
  // Cell 0 holds one real NUL byte. The string is built from pointer and size, because a C string
  // would come out empty.
  EXPECT_EQ(std::string(kTestTable.cells[0x00].bytes, kTestTable.cells[0x00].size), std::string(1, '\0'));
}

TEST(SbcsTables, MapperIsTheInverseWithTheLowerByte) {
  // Byte 0 is a valid answer and differs from -1, which means that the character is not stored.
  static_assert(kTestMapper(0) == 0);
  EXPECT_EQ(kTestMapper(0x41), -1);      // 0x41 holds U+0391
  EXPECT_EQ(kTestMapper(0x0391), 0x41);  // also in 0x83: the lower byte
  EXPECT_EQ(kTestMapper(0x5B), -1);
  EXPECT_EQ(kTestMapper(0xC4), 0x5B);  // also in 0xC4
  EXPECT_EQ(kTestMapper(0x20AC), 0x81);
  EXPECT_EQ(kTestMapper(0x100), 0xA4);
  // The argument is a code point, not a byte: cell 0xA4 exists but holds U+0100.
  EXPECT_EQ(kTestMapper(0xA4), -1);
  EXPECT_EQ(kTestMapper(0xFF), 0xFF);
  EXPECT_EQ(kTestMapper(0x80), -1);  // 0x80 is empty
  // Surrogates, the first and last code points above the BMP, and values beyond Unicode up to the
  // largest argument must all give -1 and not index past the table.
  for (std::uint32_t cp : {0xD800u, 0xDFFFu, 0x10000u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu})
    EXPECT_EQ(kTestMapper(cp), -1) << cp;
}

TEST(SbcsTables, MapperOverrides) {
  struct Cells {
    char32_t cps[256];
  };
  // The page before overrides: every byte decodes to the code point of the same value.
  static constexpr Cells kCells = [] {
    Cells c{};
    for (int b = 0; b < 256; ++b) c.cps[b] = static_cast<char32_t>(b);
    return c;
  }();
  static constexpr MapperOverride kOverrides[] = {
      {0x00E9, -1},    // decodes from 0xE9 but is not stored
      {0x2019, 0x27},  // one way: to the apostrophe
      {0x1F600, -1},   // nothing above U+FFFF anyway
  };
  // The overrides go to the count as well as to the build, because U+2019 is in no cell and only
  // the override brings it in.
  static constexpr auto kTable = MakeMapperTable<CountMapperBlocks(kCells.cps, kOverrides)>(kCells.cps, kOverrides);
  constexpr CodePointMapper m = kTable.View();
  EXPECT_EQ(m(0xE9), -1);
  // The neighbour of an overridden code point keeps its own entry.
  EXPECT_EQ(m(0xEA), 0xEA);
  EXPECT_EQ(m(0x2019), 0x27);
  // The one-way entry adds a second source for byte 0x27 and does not displace U+0027.
  EXPECT_EQ(m(0x27), 0x27);
  EXPECT_EQ(m(0x2018), -1);
}

// ---------------------------------------------------------------------------------------
// Decoders

TEST(SbcsDecoders, EmptyInputGivesEmptyText) {
  EXPECT_EQ(HighHalfTableToUtf8("", kTestTable), "");
  EXPECT_EQ(FullTableToUtf8("", kTestTable), "");
  EXPECT_EQ(SevenBitTableToUtf8("", kTestTable), "");
}

TEST(SbcsDecoders, ThreeNulBytesGiveThreeNulCharacters) {
  // Built by count, since a literal passed as a C string would end at its first NUL.
  const std::string nuls(3, '\0');
  EXPECT_EQ(HighHalfTableToUtf8(nuls, kTestTable), nuls);
  EXPECT_EQ(FullTableToUtf8(nuls, kTestTable), nuls);
  EXPECT_EQ(SevenBitTableToUtf8(nuls, kTestTable), nuls);
}

TEST(SbcsDecoders, EachEngineReadsItsCells) {
  // The bytes are 41 5B 80 81 E9 00 7A; the s suffix keeps what follows the NUL. Byte 0x80 has an
  // empty cell, so it adds nothing in any of the three results.
  const std::string in = "\x41\x5B\x80\x81\xE9\x00z"s;
  // High half: 0x00-0x7F copied whatever their cells hold.
  EXPECT_EQ(Hex(HighHalfTableToUtf8(in, kTestTable)), Hex("\x41\x5B" + Utf8(U"\u20AC\u00E9") + "\0z"s));
  // Full table: every byte through its cell.
  EXPECT_EQ(Hex(FullTableToUtf8(in, kTestTable)), Hex(Utf8(U"\u0391\u00C4\u20AC\u00E9") + "\0z"s));
  // Seven bit: 0x80-0xFF give nothing.
  EXPECT_EQ(Hex(SevenBitTableToUtf8(in, kTestTable)), Hex(Utf8(U"\u0391\u00C4") + "\0z"s));
  // 0xC1 vanishes without disturbing its neighbours: both sides give CE 91 42.
  EXPECT_EQ(SevenBitTableToUtf8("\x41\xC1\x42", kTestTable), SevenBitTableToUtf8("\x41\x42", kTestTable));
}

// Slow reference: the cells of the bytes, one after the other.
std::string ReferenceDecode(std::string_view bytes, const DecodeTable& t, int first, int last) {
  std::string out;
  for (unsigned char b : bytes) {
    // Bytes outside first to last are copied unchanged. The range 0x80-0xFF therefore gives the
    // high-half rule, and 0x00-0xFF sends every byte through its cell.
    if (b < first || b > last)
      out.push_back(static_cast<char>(b));
    else
      out.append(t.cells[b].bytes, t.cells[b].size);
  }
  return out;
}
// Needs its own loop, because high bytes are dropped here, whereas ReferenceDecode would copy
// them.
std::string SevenBitReference(std::string_view bytes, const DecodeTable& t) {
  std::string out;
  for (unsigned char b : bytes)
    if (b < 0x80) out.append(t.cells[b].bytes, t.cells[b].size);
  return out;
}

// Long inputs cross the engines' ASCII runs and output chunks; a failure prints the offset.
std::string RandomBytes(std::mt19937& rng, std::size_t n, int asciiPercent) {
  std::string s(n, '\0');
  // The percentage is a floor, not the final share: the remaining bytes are drawn from all 256
  // values, half of which are ASCII. At 0 about half the bytes are ASCII, at 50 about three
  // quarters, at 100 all of them.
  for (char& c : s) c = static_cast<char>(static_cast<int>(rng() % 100) < asciiPercent ? rng() % 0x80 : rng() % 256);
  return s;
}

// Returns the length of the common prefix. If one string is the start of the other, that is the
// shorter length, so a result equal to the reference's size does not rule out extra output.
// Callers compare the sizes as well.
std::size_t FirstDifference(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

TEST(SbcsDecoders, MatchTheReferenceOnLongRandomInput) {
  std::mt19937 rng(60);
  // 97 percent gives long ASCII runs broken by single high bytes, and 100 gives no break at all.
  // The odd length leaves a remainder after blocks of any even size.
  for (int asciiPercent : {0, 50, 97, 100}) {
    const std::string in = RandomBytes(rng, 200003, asciiPercent);
    const std::string high = HighHalfTableToUtf8(in, kTestTable);
    const std::string highRef = ReferenceDecode(in, kTestTable, 0x80, 0xFF);
    EXPECT_EQ(high.size(), highRef.size()) << asciiPercent;
    EXPECT_EQ(FirstDifference(high, highRef), highRef.size()) << asciiPercent;
    const std::string full = FullTableToUtf8(in, kTestTable);
    const std::string fullRef = ReferenceDecode(in, kTestTable, 0x00, 0xFF);
    EXPECT_EQ(FirstDifference(full, fullRef), fullRef.size()) << asciiPercent;
    EXPECT_EQ(full.size(), fullRef.size());
    const std::string seven = SevenBitTableToUtf8(in, kTestTable);
    const std::string sevenRef = SevenBitReference(in, kTestTable);
    EXPECT_EQ(FirstDifference(seven, sevenRef), sevenRef.size()) << asciiPercent;
    EXPECT_EQ(seven.size(), sevenRef.size());
    EXPECT_TRUE(utf8::IsValid(high) && utf8::IsValid(full) && utf8::IsValid(seven));
  }
}

// Tables whose cells hold a letter with combining marks.
consteval WideDecodeTable MakeWideTestTable() {
  // All views start empty, and a cell left that way decodes to nothing. Among the low cells only
  // 0x00, 'a' and 'b' are filled.
  std::u32string_view cells[256] = {};
  constexpr std::u32string_view kAscii[] = {U"\0"sv, U"a", U"b"};
  cells[0] = kAscii[0];
  cells[0x61] = kAscii[1];  // a
  cells[0x62] = kAscii[2];  // b
  cells[0x80] = U"\u0105\u0301";        // 4 bytes
  cells[0x81] = U"\u0117\u0303\u0301";  // 6 bytes
  // A high byte may also decode to a single ASCII character.
  cells[0x82] = U"x";
  return MakeWideDecodeTable(cells);
}
constexpr WideDecodeTable kWideTable = MakeWideTestTable();

TEST(SbcsDecoders, WideCells) {
  // The six bytes are U+0117, U+0303 and U+0301 at two bytes each.
  static_assert(kWideTable.maxSizeHigh == 6 && kWideTable.maxSizeLow == 1 && !kWideTable.lowIsAscii);
  // The 'z' is copied although its own cell is empty, because this engine does not consult low
  // cells. Byte 0x83 has an empty cell and gives nothing.
  EXPECT_EQ(Hex(HighHalfTableToUtf8("\x80z\x81\x83", kWideTable)), Hex(Utf8(U"\u0105\u0301z\u0117\u0303\u0301")));
  // Here 'z' does go through its empty cell and disappears.
  EXPECT_EQ(Hex(FullTableToUtf8("a\x80z\x82", kWideTable)), Hex(Utf8(U"a\u0105\u0301x")));
  EXPECT_EQ(SevenBitTableToUtf8("a\x80zb", kWideTable), "ab");
  std::mt19937 rng(61);
  const std::string in = RandomBytes(rng, 100000, 50);
  // The high-half rule written out again, since ReferenceDecode takes a DecodeTable and this is a
  // WideDecodeTable.
  std::string ref;
  for (unsigned char b : in)
    if (b < 0x80)
      ref.push_back(static_cast<char>(b));
    else
      ref.append(kWideTable.cells[b].bytes, kWideTable.cells[b].size);
  EXPECT_EQ(HighHalfTableToUtf8(in, kWideTable), ref);
}

// ---------------------------------------------------------------------------------------
// Encoders

TEST(SbcsEncoders, EmptyTextGivesNoBytes) {
  EXPECT_EQ(Utf8ToBytesKeepAscii("", kTestMapper), "");
  EXPECT_EQ(Utf8ToBytesAllCodePoints("", kTestMapper), "");
  EXPECT_EQ(Utf8ToBytesKeepAscii("", &TestMapperFunction), "");
  EXPECT_EQ(Utf8ToBytesAllCodePoints("", &TestMapperFunction), "");
}

struct EncoderCase {
  const char* what;
  std::string_view input;
  // Expected page bytes when input bytes below 0x80 are copied without asking the mapper.
  std::string_view keepAscii;
  // Expected page bytes when ASCII is mapped too, so an ASCII character that the page does not
  // store is dropped.
  std::string_view allCodePoints;
};

// The overlong A, C1 81, reads as code point 0 and so becomes a NUL byte, not 0x41. In 80 BF the
// first byte reads as U+0080, whose cell is empty, and is dropped; the second reads as U+00BF and
// is stored. The cut-off euro sign reads as U+00E2 and U+0082, which this page holds at the same
// byte values.
const EncoderCase kEncoderCases[] = {
    {"ASCII the page does not store", "a[b", "a[b", "ab"},
    {"letter stored in an ASCII cell", "\xC3\x84", "\x5B", "\x5B"},
    {"ASCII letter whose cell holds another", "A", "A", ""},
    {"NUL", "\0"sv, "\0"sv, "\0"sv},
    {"overlong NUL, two bytes", "x\xC0\x80y", "x\0y"sv, "x\0y"sv},
    {"overlong NUL, three bytes", "\xE0\x80\x80", "\0"sv, "\0"sv},
    {"overlong A", "\xC1\x81", "\0"sv, "\0"sv},
    {"code point held twice: the lower byte", "\xCE\x91", "\x41", "\x41"},
    {"euro sign", "\xE2\x82\xAC", "\x81", "\x81"},
    {"not stored", "a\xC2\xA4z", "az", "az"},
    {"stray continuation bytes as U+0080-U+00BF", "\x80\xBF", "\xBF", "\xBF"},
    {"cut-off euro sign", "\xE2\x82", "\xE2\x82", "\xE2\x82"},
    {"lone lead byte as its code point", "\xC3 ", "\xC3 ", "\xC3 "},
    {"bytes 0xF8-0xFF", "\xF8\xFF", "\xF8\xFF", "\xF8\xFF"},
    {"surrogate", "\xED\xA0\x80", "", ""},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "", ""},
    {"four-byte code point", "\xF0\x9F\x98\x80", "", ""},
    {"replacement character", "\xEF\xBF\xBD", "\x84", "\x84"},
};

TEST(SbcsEncoders, Cases) {
  for (const EncoderCase& c : kEncoderCases) {
    // Each row runs through both engines, each with the table and with the function. Hex on both
    // sides keeps NUL and control bytes readable in a failure.
    EXPECT_EQ(Hex(Utf8ToBytesKeepAscii(c.input, kTestMapper)), Hex(c.keepAscii)) << c.what;
    EXPECT_EQ(Hex(Utf8ToBytesAllCodePoints(c.input, kTestMapper)), Hex(c.allCodePoints)) << c.what;
    EXPECT_EQ(Hex(Utf8ToBytesKeepAscii(c.input, &TestMapperFunction)), Hex(c.keepAscii)) << c.what;
    EXPECT_EQ(Hex(Utf8ToBytesAllCodePoints(c.input, &TestMapperFunction)), Hex(c.allCodePoints)) << c.what;
  }
}

// Slow reference: the platform walk and the mapper function.
std::string ReferenceEncode(std::string_view text, bool keepAscii, MapperFunction mapper) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Only bytes really below 0x80 skip the mapper. An overlong NUL starts with a higher byte, so
    // it goes through Decode and reaches the mapper as 0.
    if (keepAscii && b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(text, i);
    // The loop relies on a size of at least 1 for any position inside the text.
    i += cp.size;
    const std::int32_t r = mapper(cp.value);
    // The test must accept 0, which is the byte for NUL; only negative results mean that the
    // character is left out.
    if (r >= 0) out.push_back(static_cast<char>(r));
  }
  return out;
}

// Text made of stored and unstored characters, ASCII runs and malformed bytes.
std::string RandomText(std::mt19937& rng, std::size_t n) {
  // Pieces join at random, so fragments can form new sequences: C3 followed by the piece 80 reads
  // as U+00C0. The 20-byte phrase supplies ASCII runs.
  static const std::string_view kSnippets[] = {"a",
                                             "The quick brown fox ",
                                             "[",
                                             "\0"sv,
                                             "\xC3\xA9",
                                             "\xC3\x84",
                                             "\xE2\x82\xAC",
                                             "\xCE\x91",
                                             "\xC4\x81",
                                             "\xEF\xBF\xBD",
                                             "\xF0\x9F\x98\x80",
                                             "\x80",
                                             "\xC3",
                                             "\xE2\x82",
                                             "\xFF",
                                             "\xC0\x80",
                                             "\xED\xA0\x80"};
  // Whole pieces are appended until n is reached, so the result may be longer than n by up to 19
  // bytes.
  std::string s;
  while (s.size() < n) s += kSnippets[rng() % std::size(kSnippets)];
  return s;
}

TEST(SbcsEncoders, MatchTheReferenceOnLongRandomText) {
  std::mt19937 rng(62);
  for (int round = 0; round < 3; ++round) {
    const std::string text = RandomText(rng, 150001 + round);
    for (const MapperPair& m : kMappers) {
      for (bool keepAscii : {true, false}) {
        // Computed from the function form, one code point at a time, and used to judge both the
        // table path and the function path below.
        const std::string ref = ReferenceEncode(text, keepAscii, m.function);
        const std::string fast =
            keepAscii ? Utf8ToBytesKeepAscii(text, m.table) : Utf8ToBytesAllCodePoints(text, m.table);
        const std::string viaFunction =
            keepAscii ? Utf8ToBytesKeepAscii(text, m.function) : Utf8ToBytesAllCodePoints(text, m.function);
        EXPECT_EQ(fast.size(), ref.size()) << m.name << " " << keepAscii;
        EXPECT_EQ(FirstDifference(fast, ref), ref.size()) << m.name << " " << keepAscii;
        EXPECT_EQ(viaFunction, ref) << m.name << " " << keepAscii;
        // A sequence takes at least one byte and gives at most one, so the output can never be
        // longer than the input.
        EXPECT_LE(fast.size(), text.size());
      }
    }
  }
}

// Every kind of sequence at every offset: the encoders work on blocks of several bytes at a
// time, and a sequence may straddle any of their edges.
TEST(SbcsEncoders, SequencesAtEveryOffset) {
  // Complete, cut-off, broken, overlong and out-of-range sequences. In E2 E2 82 AC the first lead
  // must be read alone without swallowing the second: the result is E2 and then the euro sign, 81
  // on the first page and A4 on the second.
  static const std::string_view kSnippets[] = {"\xC3\xA9",     "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3",
                                             "\xE2\x82",     "\xE2\x41\xAC", "\xC0\x80",         "\xC1\x81",
                                             "\xC1\xBF",     "\xE0\x80\x80", "\xE0\x81\x81",     "\xE0\x9F\xBF",
                                             "\xED\xA0\x80", "\x80",         "\xBF\x80",         "\xF8",
                                             "\xFF\xFE",     "\xC3\xC3\xA9", "\xE2\xE2\x82\xAC", "\xF4\x90\x80\x80",
                                             "\xC2\x80",     "\xEF\xBF\xBD"};
  std::mt19937 rng(63);
  for (std::string_view snippet : kSnippets) {
    for (std::size_t offset = 0; offset < 48; ++offset) {
      // Long enough for the side-by-side walks; the snippet lands at every position of a block.
      std::string text = RandomText(rng, 400);
      // Cuts the overshoot to exactly 400 bytes, which may itself split a sequence at the end.
      text.resize(400);
      // The positions are fixed while the text has 400 bytes. The last one is 395 to 399, so the
      // snippet starts one to five bytes before the end. There replace removes only the bytes that
      // remain but inserts the whole snippet: four bytes at 399 make the text 403 long.
      for (std::size_t at : {offset, std::size_t{200} + offset, text.size() - 1 - offset % 5})
        text.replace(at, snippet.size(), snippet);
      for (const MapperPair& m : kMappers) {
        for (bool keepAscii : {true, false}) {
          const std::string ref = ReferenceEncode(text, keepAscii, m.function);
          const std::string fast =
              keepAscii ? Utf8ToBytesKeepAscii(text, m.table) : Utf8ToBytesAllCodePoints(text, m.table);
          // ASSERT stops the test at the first mismatch, so the long dump of the text is printed
          // only once.
          ASSERT_EQ(Hex(fast), Hex(ref)) << Hex(snippet) << " at " << offset << " " << m.name << " keepAscii "
                                         << keepAscii << "\n"
                                         << Hex(text);
        }
      }
    }
  }
}

// A sequence split by the end of the input is read byte by byte, never past the end.
TEST(SbcsEncoders, InputEndingInsideASequence) {
  // The final AC stays in memory right behind the shortened view below.
  const std::string buffer = "ab\xE2\x82\xAC";
  const std::string_view cut(buffer.data(), 4);  // "ab" E2 82
  // E2 and 82 come out as two separate bytes. An encoder that read the fifth byte would find the
  // euro sign and write 81 instead.
  EXPECT_EQ(Hex(Utf8ToBytesKeepAscii(cut, kTestMapper)), Hex("ab\xE2\x82"));
  EXPECT_EQ(Hex(Utf8ToBytesAllCodePoints(cut, kTestMapper)), Hex("ab\xE2\x82"));
}

}  // namespace sbcs_engines_test
}  // namespace orv::sbcs
