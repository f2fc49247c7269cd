/*
 * Checks that the code page of a text is guessed alike from a buffer, a stream, a file and a scan
 * fed piece by piece. One table of small cases runs through the first three routes, and random
 * data is compared with ReferenceDetect, a slow form of the same rules built on the Plain helpers.
 * Results are code page numbers, with 0 for ASCII or too little data and 1 for other bytes that
 * fit no Unicode form; a signature adds kBomMarker if the caller asks for it. Data made for the
 * reference starts with 'x', because the reference knows no signatures. DetectScan is also tested
 * alone, with a given ANSI page.
 */
#include "textfiles/detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "textfiles/detail/detect_scan.h"
#include "textfiles/test_util.h"

namespace orv {
namespace detection_test {

using test::Bytes;
using test::Hex;
using test::U8;

std::string Utf16Le(std::string_view ascii) {
  std::string out;
  // The braced list appends both bytes, whereas a string literal would end at its zero byte. This
  // encoding holds for ASCII input, whose high byte is zero.
  for (char c : ascii) out += {c, '\0'};
  return out;
}
std::string Utf16Be(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += {'\0', c};
  return out;
}
std::string Utf32Le(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += {c, '\0', '\0', '\0'};
  return out;
}
std::string Utf32Be(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += {'\0', '\0', '\0', c};
  return out;
}

struct DetectCase {
  const char* what;
  std::string data;
  // Zero or a negative value means no limit, and a limit past the end of the data changes nothing.
  std::int64_t maxBytes;
  std::int32_t expected;  // with the marker asked for
};

// The euro sign takes three bytes in UTF-8, so "ab" and the sign make five: a limit of 5 gives
// 65001, 4 cuts the sign and gives 1, and 2 leaves ASCII and gives 0. Overlong forms, encoded
// surrogates and values above U+10FFFF still count as UTF-8, since the lead and continuation bytes
// fit and the value is not looked at. Literals are split before "cd" because a hex escape would
// swallow hex digits that follow it.
const DetectCase kCases[] = {
    {"empty", "", 0, 0},
    {"one byte", "\xFF", 0, 0},
    {"one zero byte", std::string(1, '\0'), 0, 0},
    {"UTF-8 mark", "\xEF\xBB\xBFx", 0, 165001},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", 0, 165001},
    {"UTF-7 mark 38", "+/v8", 0, 165000},
    {"UTF-7 mark 39", "+/v9-", 0, 165000},
    {"UTF-7 mark 2B", "+/v+", 0, 165000},
    {"UTF-7 mark 2F", "+/v/", 0, 165000},
    {"UTF-7 look-alike", "+/vA", 0, 0},
    {"FF FE", Bytes({0xFF, 0xFE}), 0, 101200},
    {"FF FE 00", Bytes({0xFF, 0xFE, 0x00}), 0, 101200},
    {"FF FE 00 00", Bytes({0xFF, 0xFE, 0x00, 0x00}), 0, 112000},
    {"UTF-32BE mark", Bytes({0x00, 0x00, 0xFE, 0xFF}), 0, 112001},
    {"UTF-16BE mark", Bytes({0xFE, 0xFF, 0x00, 0x41}), 0, 101201},
    {"UTF-1 mark", Bytes({0xF7, 0x64, 0x4C, 0x41}), 0, 100100},
    {"SCSU mark", Bytes({0x0E, 0xFE, 0xFF}), 0, 100101},
    {"BOCU-1 mark", Bytes({0xFB, 0xEE, 0x28}), 0, 100102},
    {"UTF-EBCDIC mark", Bytes({0xDD, 0x73, 0x66, 0x73}), 0, 101211},
    {"GB18030 mark", Bytes({0x84, 0x31, 0x95, 0x33}), 0, 154936},
    {"UTF-16LE text", Utf16Le("Hello"), 0, 1200},
    {"UTF-16BE text", Utf16Be("Hello"), 0, 1201},
    {"UTF-32LE text", Utf32Le("Hello"), 0, 12000},
    {"UTF-32BE text", Utf32Be("Hello"), 0, 12001},
    {"UTF-16LE without zero bytes", Bytes({0x2D, 0x4E, 0x87, 0x65}), 0, 1},
    {"ASCII with one zero byte", std::string("abc\0def", 7), 0, 0},
    {"ASCII", "plain text\r\n", 0, 0},
    {"UTF-8", "caf" + U8({0xE9}), 0, 65001},
    {"UTF-8 cut by the limit", "ab" + U8({0x20AC}), 4, 1},
    {"UTF-8 whole", "ab" + U8({0x20AC}), 5, 65001},
    {"UTF-8 limit past the end", "ab" + U8({0x20AC}), 1000, 65001},
    {"UTF-8 negative limit", "ab" + U8({0x20AC}), -5, 65001},
    {"ASCII in the limit", "ab" + U8({0x20AC}), 2, 0},
    {"overlong C0 80", "ab\xC0\x80" "cd", 0, 65001},
    {"encoded surrogate", "ab\xED\xA0\x80" "cd", 0, 65001},
    {"four bytes above U+10FFFF", "a\xF4\x90\x80\x80", 0, 65001},
    {"Latin-1", "caf\xE9", 0, 1},
    {"lone continuation", "a\x80" "b", 0, 1},
    {"F8", "a\xF8\x80\x80\x80\x80", 0, 1},
    {"lead before ASCII", "a\xC3" "b", 0, 1},
    {"lead at the end", "ab\xE2\x82", 0, 1},
    {"zero inside a sequence", std::string("a\xC3\0", 3), 0, 1},
};

TEST(DetectBufferCodePage, CasesWithAndWithoutMarker) {
  for (const auto& c : kCases) {
    EXPECT_EQ(DetectBufferCodePage(c.data, true, c.maxBytes), c.expected) << c.what << ": " << Hex(c.data);
    // Without the marker the same data gives the bare id: 101200 becomes 1200, while 12001 lies
    // below the marker and stays.
    const std::int32_t plain = c.expected > kBomMarker ? c.expected - kBomMarker : c.expected;
    EXPECT_EQ(DetectBufferCodePage(c.data, false, c.maxBytes), plain) << c.what;
  }
}

TEST(DetectStreamCodePage, SameAsTheBufferAndRewinds) {
  for (const auto& c : kCases) {
    std::istringstream stream(c.data);
    // Starts in the middle, so the result can match the buffer's only if the function goes back to
    // the start by itself.
    stream.seekg(static_cast<std::streamoff>(c.data.size() / 2));
    EXPECT_EQ(DetectStreamCodePage(stream, true, c.maxBytes), c.expected) << c.what;
    // tellg returns -1 on a failed stream, so 0 shows both that the position was reset and that
    // reaching the end left no error behind.
    EXPECT_EQ(static_cast<std::int64_t>(stream.tellg()), 0) << c.what;
  }
}

// A stream buffer over a string that counts the bytes it hands out.
class CountingBuffer : public std::stringbuf {
 public:
  explicit CountingBuffer(const std::string& data) : std::stringbuf(data, std::ios::in) {}
  std::uint64_t handedOut = 0;

 protected:
  std::streamsize xsgetn(char* s, std::streamsize n) override {
    const std::streamsize got = std::stringbuf::xsgetn(s, n);
    // Counts what was delivered and not what was asked for, as the last read may come up short.
    handedOut += static_cast<std::uint64_t>(got);
    return got;
  }
  int_type uflow() override {
    const int_type c = std::stringbuf::uflow();
    // An end-of-file result hands out no byte, so it is left out of the count.
    if (c != traits_type::eof()) ++handedOut;
    return c;
  }
};

// Detection reads the head and then every examined byte once, whatever the data.
TEST(DetectStreamCodePage, ReadsEachByteOnce) {
  std::string big;
  while (big.size() < (std::size_t{3} << 20)) big += "caf" + U8({0xE9}) + " plain words\n";
  const struct {
    const char* what;
    std::string data;
    std::int64_t maxBytes;
  } cases[] = {
      {"UTF-8 text", big, 0},
      {"UTF-8 text with a limit", big, 1 << 20},
      {"UTF-16LE without mark", std::string("a\0b\0", 4) + std::string(1 << 20, '\0'), 0},
      {"ANSI text", "caf\xE9 " + big, 0},
      {"signature", "\xEF\xBB\xBF" + big, 0},
  };
  for (const auto& c : cases) {
    CountingBuffer buffer(c.data);
    std::istream stream(&buffer);
    (void)DetectStreamCodePage(stream, false, c.maxBytes);
    // With a limit the detection has no need to look past it, so the allowance shrinks to the
    // limit, or to the data if that is shorter.
    const std::uint64_t examined =
        c.maxBytes > 0 ? std::min<std::uint64_t>(c.data.size(), static_cast<std::uint64_t>(c.maxBytes)) : c.data.size();
    // Five bytes over the examined ones are allowed for reading the head. A second pass over data
    // of a megabyte or more would break this bound at once.
    EXPECT_LE(buffer.handedOut, examined + 5) << c.what;
  }
}

TEST(DetectFileCodePage, FilesAndTheMarkerSplit) {
  test::ScratchDir dir;
  for (const auto& c : kCases) {
    const std::string path = dir.File("f.txt");
    test::WriteBytes(path, c.data);
    // Starts as a failure, so the check for Ok passes only if the call writes the status.
    TextFileStatus status = TextFileStatus::ReadFailed;
    EXPECT_EQ(DetectFileCodePage(path, true, c.maxBytes, &status), c.expected) << c.what;
    EXPECT_EQ(status, TextFileStatus::Ok);
    // DetectFileCodePageAndBom takes no limit, so only rows without one have the same expected
    // result.
    if (c.maxBytes == 0) {
      std::int32_t id = -1;
      bool bom = false;
      ASSERT_TRUE(DetectFileCodePageAndBom(path, id, bom));
      EXPECT_EQ(id, c.expected > kBomMarker ? c.expected - kBomMarker : c.expected) << c.what;
      EXPECT_EQ(bom, c.expected > kBomMarker) << c.what;
    }
  }
  TextFileStatus status = TextFileStatus::Ok;
  EXPECT_EQ(DetectFileCodePage(dir.File("missing"), true, 0, &status), 0);
  EXPECT_EQ(status, TextFileStatus::NotFound);
  // A directory is reported like a missing file.
  EXPECT_EQ(DetectFileCodePage(dir.Path(), true, 0, &status), 0);
  EXPECT_EQ(status, TextFileStatus::NotFound);
  std::int32_t id = -1;
  bool bom = true;
  // A missing file still returns true here, with id 0 and no mark, which is also the result for a
  // plain ASCII file. The status of DetectFileCodePage tells the two apart. bom starts as true to
  // show that it gets cleared.
  EXPECT_TRUE(DetectFileCodePageAndBom(dir.File("missing"), id, bom));
  EXPECT_EQ(id, 0);
  EXPECT_FALSE(bom);
}

// A plain detection, as the rules read, to check the one-pass scan with its block skipping
// on random data: the zero counters, then every form decoded on its own.
struct PlainForm {
  bool valid = true;
  // Neighbouring units with the same small high byte, as letters of one alphabet have. Text read
  // in its right byte order gives many of them, in the wrong order few.
  long smallPairs = 0;
};

// Broken units a form may hold: one for 128 bytes that are not zero (rounded), at most 16.
std::size_t AllowedBrokenUnits(const std::string& d, std::size_t n) {
  const auto zeros = static_cast<std::size_t>(std::count(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(n), '\0'));
  // Example: 450 ASCII letters in UTF-16 are 900 bytes with 450 zeros, and (450 + 64) / 128 gives
  // 4. Below 64 non-zero bytes the result is 0, so short data must decode without a fault. The
  // same letters in UTF-32 also give 4, as only the zeros grow.
  return std::min<std::size_t>(16, (n - zeros + 64) / 128);
}

// UTF-16 units from the start (a unit or pair cut by the end is no fault); the form decodes
// with few unpaired surrogates.
PlainForm PlainUtf16(const std::string& d, std::size_t n, bool bigEndian) {
  PlainForm f;
  std::size_t unpaired = 0;
  int lastKey = -1;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const unsigned b0 = static_cast<unsigned char>(d[i]), b1 = static_cast<unsigned char>(d[i + 1]);
    const unsigned u = bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    if (u >= 0xD800 && u <= 0xDBFF) {
      lastKey = -1;
      // The data ends before the second half of a possible pair, so the unit is neither a pair nor
      // a fault.
      if (i + 3 >= n) break;
      const unsigned c0 = static_cast<unsigned char>(d[i + 2]), c1 = static_cast<unsigned char>(d[i + 3]);
      const unsigned next = bigEndian ? (c0 << 8 | c1) : (c1 << 8 | c0);
      if (next >= 0xDC00 && next <= 0xDFFF)
        i += 2;
      else
        ++unpaired;
      // After a pair the low half has been stepped over. After an unpaired high half the next unit
      // is looked at again, since it may begin a pair of its own.
      continue;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) ++unpaired;
    const unsigned high = u >> 8;
    // "ab" in little-endian gives 0x0061 and 0x0062 with the shared high byte 0, one pair; read
    // big-endian it gives 0x6100 and 0x6200 and no key. High bytes 9 to 13 are left out because
    // they are the codes of tab and line breaks, which the wrong byte order would put there. A
    // zero unit has no key, so zero padding adds no pairs.
    const int key = u >= 1 && high < 0x20 && (high < 9 || high > 13) ? static_cast<int>(high) : -1;
    if (key >= 0 && key == lastKey) ++f.smallPairs;
    lastKey = key;
  }
  f.valid = unpaired <= AllowedBrokenUnits(d, n);
  return f;
}

// With few units above U+10FFFF or in the surrogate range.
bool PlainUtf32(const std::string& d, std::size_t n, bool bigEndian) {
  std::size_t bad = 0;
  // Stops at the last whole unit; one to three bytes left over are no fault.
  for (std::size_t i = 0; i + 3 < n; i += 4) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= std::uint32_t{static_cast<unsigned char>(d[i + k])} << (bigEndian ? 24 - 8 * k : 8 * k);
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) ++bad;
  }
  return bad <= AllowedBrokenUnits(d, n);
}

std::int32_t ReferenceDetect(const std::string& d, std::int64_t maxBytes) {
  // Asks for the size of the whole data and not the limit: a limit of 1 on longer data still goes
  // through the rules below.
  if (d.size() <= 1) return 0;
  std::size_t n = d.size();
  if (maxBytes > 0 && static_cast<std::size_t>(maxBytes) < n) n = static_cast<std::size_t>(maxBytes);
  // Zero bytes by their offset modulo 4. In UTF-16LE text of small characters they gather at
  // offsets 1 and 3, in UTF-32LE at 1, 2 and 3, and the big-endian forms mirror this.
  long c[4] = {0, 0, 0, 0};
  bool ascii = true, nonZeroUnit = false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(d[i]);
    if (b == 0) ++c[i % 4];
    if (b >= 0x80) ascii = false;
    // Looks at whole four-byte units only. Without this flag data of nothing but zeros would
    // decode as UTF-32 full of U+0000.
    if (b != 0 && i < n / 4 * 4) nonZeroUnit = true;
  }
  const PlainForm le = PlainUtf16(d, n, false), be = PlainUtf16(d, n, true);
  const bool le32 = PlainUtf32(d, n, false), be32 = PlainUtf32(d, n, true);
  // Clear patterns come first: "Hello" in UTF-16LE has zeros at odd offsets and none at even ones.
  // One unit that puts a zero elsewhere, such as U+3000, spoils the pattern and leaves the
  // decision to the weighing below.
  if (!c[0] && c[1] && !c[2] && c[3] && le.valid) return 1200;
  if (c[0] && !c[1] && c[2] && !c[3] && be.valid) return 1201;
  if (!c[0] && c[1] && c[2] && c[3] && le32) return 12000;
  if (c[0] && c[1] && c[2] && !c[3] && be32) return 12001;
  if (c[0] + c[1] + c[2] + c[3] > 0) {
    // UTF-32 is tried before UTF-16 because UTF-16 text rarely passes for it: "ab" in UTF-16LE,
    // read as one 32-bit unit, is 0x00620061, far above 0x10FFFF. In real UTF-32LE the top byte of
    // a valid unit is zero, so offsets 2 and 3 hold more zeros than 0 and 1.
    if (le32 && n >= 4 && nonZeroUnit && c[2] + c[3] > c[0] + c[1]) return 12000;
    if (be32 && n >= 4 && nonZeroUnit && c[0] + c[1] > c[2] + c[3]) return 12001;
    // Zeros on the high side alone are weak evidence, as stray ones can fall there. The form must
    // also decode and show more neighbouring units of one alphabet than the opposite byte order.
    if (le.valid && c[1] + c[3] > c[0] + c[2] && le.smallPairs > be.smallPairs) return 1200;
    if (be.valid && c[0] + c[2] > c[1] + c[3] && be.smallPairs > le.smallPairs) return 1201;
  }
  // Zero bytes do not clear the flag, so ASCII with a few zeros that suggest no form still gives
  // 0.
  if (ascii) return 0;
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(d[i]);
    // The number of continuation bytes by lead byte; 9 marks a byte that cannot start a character,
    // such as 0x80 or 0xF8.
    std::size_t more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
    // For an ASCII byte the bound is n + 1, which i does not reach. For a longer character it is
    // n, so a sequence cut by the end or the limit gives 1.
    if (more == 9 || i + more >= n + (more == 0 ? 1 : 0)) return 1;
    for (std::size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(d[i + k]) & 0xC0) != 0x80) return 1;
    i += more + 1;
  }
  return 65001;
}

enum class Form { Le16, Be16, Le32, Be32 };

// The code points in one Unicode form, without mark; lone surrogates are written as they are.
std::string Encode(std::u32string_view text, Form form) {
  std::string out;
  auto unit16 = [&](std::uint32_t u) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += form == Form::Le16 ? std::string{lo, hi} : std::string{hi, lo};
  };
  for (const char32_t c : text) {
    const auto cp = static_cast<std::uint32_t>(c);
    if (form == Form::Le32 || form == Form::Be32) {
      for (int k = 0; k < 4; ++k) {
        const int shift = form == Form::Le32 ? 8 * k : 24 - 8 * k;
        out.push_back(static_cast<char>((cp >> shift) & 0xFF));
      }
    } else if (cp > 0xFFFF) {
      // U+1F600 minus 0x10000 is 0xF600; its upper bits give 0x3D and its lower ten 0x200, so the
      // pair is D83D DE00.
      unit16(0xD800 + ((cp - 0x10000) >> 10));
      unit16(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit16(cp);
    }
  }
  return out;
}

TEST(DetectBufferCodePage, MatchesThePlainRulesOnRandomData) {
  std::mt19937 rng(5102);
  // The order matters: each round draws from the front of the pool up to a random index of at
  // least 3. Some rounds therefore hold only the four ASCII characters, while wide ones add
  // ideographs, lone surrogates and U+0000.
  const char32_t pool[] = {U'a', U'b', U' ', U'\n', 0x3000, 0x4E00, 0x65E5, 0x30C6, 0xAC00, 0x0100, 0x0410,
                           0x03B1, 0x1F600, 0xD800, 0xDC00, 0x0000, 0x0004, 0x10FFFF, 0x2028, 0xFEFF};
  for (int round = 0; round < 4000; ++round) {
    std::string d;
    // Modes 0 to 3 make byte text with growing disorder: ASCII, then zeros, then high bytes, then
    // valid UTF-8 characters in the middle as well. Modes 4 to 7 stand for the four members of
    // Form.
    const int mode = round % 8;
    if (mode < 4) {
      const int len = std::uniform_int_distribution<int>(2, 90)(rng);
      for (int i = 0; i < len; ++i) {
        int b = std::uniform_int_distribution<int>(0x20, 0x7E)(rng);
        // One draw decides both changes: 0 to 2 makes the byte zero in about 3 of 100 cases, and
        // 95 to 99 makes it a high byte in about 5.
        const int r = std::uniform_int_distribution<int>(0, 99)(rng);
        if (mode >= 1 && r < 3) b = 0;
        if (mode >= 2 && r >= 95) b = std::uniform_int_distribution<int>(0x80, 0xFF)(rng);
        d.push_back(static_cast<char>(b));
      }
      if (mode == 3) d.insert(d.size() / 2, U8({0x20AC, 0x1F600}));
    } else {
      // Unicode forms of mixed characters, some with a flipped byte or a cut end.
      std::u32string text;
      const int len = std::uniform_int_distribution<int>(1, 80)(rng);
      const int spread = std::uniform_int_distribution<int>(3, static_cast<int>(std::size(pool)) - 1)(rng);
      for (int i = 0; i < len; ++i) text.push_back(pool[std::uniform_int_distribution<int>(0, spread)(rng)]);
      d = Encode(text, static_cast<Form>(mode - 4));
      // XOR with a non-zero value changes the byte whatever it was, so such a round really holds a
      // flipped byte.
      if (round % 3 == 0) d[std::uniform_int_distribution<std::size_t>(0, d.size() - 1)(rng)] ^= 0x5A;
      if (round % 7 == 0) d.pop_back();
      // One UTF-16 character with its last byte cut leaves a single byte. Padding keeps such
      // rounds from ending at the size check.
      if (d.size() < 2) d += "zz";
    }
    d[0] = 'x';  // no signature
    const auto len = static_cast<int>(d.size());
    // Every fifth round sets a limit from 1 to the full length, so it can fall inside a unit or a
    // UTF-8 sequence.
    const std::int64_t limit = round % 5 == 0 ? std::uniform_int_distribution<int>(1, len)(rng) : 0;
    ASSERT_EQ(DetectBufferCodePage(d, false, limit), ReferenceDetect(d, limit)) << Hex(d) << " limit " << limit;
  }
}

// Long data through the block paths: surrogate-like bytes (D8-DF) and key bytes at every
// position, also after one form or another has stopped decoding.
TEST(DetectBufferCodePage, MatchesThePlainRulesOnLongData) {
  std::mt19937 rng(26);
  // The zero stands twice to be drawn more often. With a narrow spread the surrogate-like bytes
  // from 0xD8 on are left out, and the rounds hold ASCII, zeros and small keys.
  const unsigned char pool[] = {'a', 'b', ' ', '\n', 0x00, 0x00, 0x04, 0x10, 0xD8, 0xDB, 0xDC, 0xDF, 0xE9, 0x30};
  for (int round = 0; round < 3000; ++round) {
    // At least 64 bytes, and no fixed multiple, so that whole blocks as well as a remainder of
    // differing size come up.
    const int len = std::uniform_int_distribution<int>(64, 700)(rng);
    const int spread = std::uniform_int_distribution<int>(3, static_cast<int>(std::size(pool)) - 1)(rng);
    std::string d;
    if (round % 2 == 0) {
      for (int i = 0; i < len; ++i) d.push_back(static_cast<char>(pool[std::uniform_int_distribution<int>(0, spread)(rng)]));
    } else {
      // Text in a Unicode form with a few bytes from the pool strewn in.
      std::u32string text;
      for (int i = 0; i < len / 2; ++i) text.push_back(std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 0x4E00 : U'a');
      // This branch gets the odd rounds, so round / 2 counts 0, 1, 2 and so on, and the four forms
      // take turns.
      d = Encode(text, static_cast<Form>(round / 2 % 4));
      const int strewn = std::uniform_int_distribution<int>(0, 3)(rng);
      for (int k = 0; k < strewn; ++k)
        d[std::uniform_int_distribution<std::size_t>(0, d.size() - 1)(rng)] =
            static_cast<char>(pool[std::uniform_int_distribution<int>(0, spread)(rng)]);
    }
    d[0] = 'x';  // no signature
    ASSERT_EQ(DetectBufferCodePage(d, false, 0), ReferenceDetect(d, 0)) << Hex(d);
  }
}

// The scan gives one answer however the bytes are cut into pieces.
TEST(DetectScan, PiecesGiveTheSameResult) {
  std::mt19937 rng(16);
  // Two Unicode forms whose units can be cut anywhere, and a long ASCII run followed by two zeros
  // and a three-byte UTF-8 character, so that a piece may end inside any of them.
  const std::string texts[] = {
      Encode(U"日本語　テキスト abc\r\n一二三 Ā 😀 end\n", Form::Le16),
      Encode(U"日本語　テキスト abc\r\n一二三 Ā 😀 end\n", Form::Be32),
      std::string(70, 'a') + std::string("\0\0b", 3) + U8({0x4E00}),
  };
  for (const auto& text : texts) {
    std::string data;
    while (data.size() < 300) data += text;
    textfiles::detail::DetectScan whole;
    whole.Feed(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    for (int round = 0; round < 50; ++round) {
      textfiles::detail::DetectScan pieces;
      for (std::size_t at = 0; at < data.size();) {
        // A piece may be empty, which must change nothing. Odd lengths shift the cuts against
        // two-byte and four-byte units, so the scan has to carry the offset and any begun unit
        // over to the next call.
        const std::size_t n = std::min(data.size() - at, std::uniform_int_distribution<std::size_t>(0, 37)(rng));
        pieces.Feed(reinterpret_cast<const unsigned char*>(data.data() + at), n);
        at += n;
      }
      ASSERT_EQ(pieces.Result(), whole.Result()) << Hex(data);
    }
  }
}

// Texts written without mark in a Unicode form, and files that are no text.
TEST(DetectBufferCodePage, UnicodeFormsWithoutMarkAndBinaryData) {
  const std::u32string texts[] = {
      U"日本語　テキスト abc\r\n",
      U"東京は晴れ。一日中いい天気でしょう。\r\n明日も晴れ。\r\n",
      U"中文文本，包括一些标点符号。\r\n第二行：一二三\r\n",
      U"한국어 텍스트입니다. 안녕하세요!\r\n",
      U"Καλημέρα κόσμε, ώρα 10:00\n",
      U"Привет, мир!",
      U"Съешь же ещё этих мягких французских булок\r\n",
      U"Party 🎉🎈 tonight! 😀\n",
      U"Āā Ēē Īī\n",
      U"abc　def",
  };
  const struct {
    Form form;
    std::int32_t id;
  } forms[] = {{Form::Le16, 1200}, {Form::Be16, 1201}, {Form::Le32, 12000}, {Form::Be32, 12001}};
  for (const auto& text : texts) {
    for (const auto& f : forms) {
      // Encode writes no mark, so the marker asked for below must not appear in the result.
      const std::string data = Encode(text, f.form);
      EXPECT_EQ(DetectBufferCodePage(data, true, 0), f.id) << Hex(data);
    }
  }

  std::mt19937 rng(3000);
  int unicode = 0;
  for (int round = 0; round < 300; ++round) {
    // A random 16-bit unit is a surrogate once in 32 times, about 47 among these 1500 units and
    // nearly all unpaired, against 16 allowed. Random 32-bit units are almost all above U+10FFFF.
    // Neither form should therefore hold.
    std::string data(3000, '\0');
    for (auto& b : data) b = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    data[0] = 'x';
    const std::int32_t id = DetectBufferCodePage(data, false, 0);
    if (id == 1200 || id == 1201 || id == 12000 || id == 12001) ++unicode;
  }
  EXPECT_EQ(unicode, 0) << "random binary data taken for a Unicode form";

  // Zeros alone do not make a Unicode form: here they are too few, lie at mixed offsets or fill
  // the whole data. The decision then falls to the other bytes, so a high byte outside UTF-8 gives
  // 1, valid UTF-8 gives 65001 and the rest 0.
  const struct {
    const char* what;
    std::string data;
    std::int32_t expected;
  } others[] = {
      {"PNG start", Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R', 0, 0, 1, 0,
                           0, 0, 0, 0xC8, 8, 6, 0, 0, 0, 0x5C, 0x72, 0xA8, 0x66}),
       1},
      {"Latin-1 with a stray zero", std::string("caf\xE9 au lait\0 ok", 17), 1},
      {"UTF-8 padded with zeros", U8({0x65E5, 0x672C}) + "\n" + std::string(1001, '\0'), 65001},
      {"ASCII with zeros apart", std::string("abc\0def\0ghi\0jk", 14), 0},
      {"all zero bytes", std::string(64, '\0'), 0},
  };
  for (const auto& c : others) EXPECT_EQ(DetectBufferCodePage(c.data, false, 0), c.expected) << c.what << ": " << Hex(c.data);
}

// Text in a Unicode form without mark stays text of that form with a few units that are no
// character (one for 128 bytes that are not zero, rounded, and 16 at most): the reader puts
// U+FFFD there. More of them make the form fail, as in random data. Whole and in pieces
// alike.
TEST(DetectBufferCodePage, UnicodeFormsWithAFewBrokenUnits) {
  // Each broken unit has a zero where the form's clear pattern has none: 00 D8 puts one on an even
  // offset of UTF-16LE. One of them is enough to send the data from the strict pattern to the
  // weighing rules, where the allowance counts.
  const struct {
    Form form;
    std::int32_t id;
    std::string broken;  // a unit that is no character in the form
  } forms[] = {
      {Form::Le16, 1200, Bytes({0x00, 0xD8})},
      {Form::Be16, 1201, Bytes({0xD8, 0x00})},
      {Form::Le16, 1200, Bytes({0x00, 0xDC})},
      {Form::Le32, 12000, Bytes({0x00, 0xD8, 0x00, 0x00})},
      {Form::Be32, 12001, Bytes({0x00, 0x11, 0x00, 0x00})},
  };
  for (const std::size_t length : {std::size_t{450}, std::size_t{8000}}) {
    std::u32string prose;
    while (prose.size() < length) prose += U"The quick brown fox jumps over the lazy dog. ";
    // Cut to the exact length, because the limits asserted below follow from it: 450 characters
    // give 514 / 128 = 4, and 8000 give 63, capped at 16.
    prose.resize(length);
    for (const auto& f : forms) {
      const std::string text = Encode(prose, f.form);
      const std::size_t unit = f.broken.size();
      const std::size_t units = text.size() / unit;
      // Each broken unit stands in place of a letter and has as many zero bytes.
      const std::size_t most = AllowedBrokenUnits(text, text.size());
      ASSERT_EQ(most, length < 1000 ? 4u : 16u);
      // Tries both sides of the limit, 4 and 5 or 16 and 17, and then one unit in twenty: 22 of
      // 450 or 400 of 8000.
      for (const std::size_t count : {std::size_t{1}, std::size_t{2}, most, most + 1, units / 20}) {
        SCOPED_TRACE(std::to_string(count) + " broken units in " + std::to_string(units));
        std::string data = text;
        // Spread evenly, each in place of a unit of the text.
        for (std::size_t k = 0; k < count; ++k) data.replace((k * units / count + 1) * unit, unit, f.broken);
        // The + 1 leaves the first unit alone. Even at the highest count the places lie 20 units
        // apart, so two broken halves cannot meet and form a valid pair.
        const bool allowed = count <= most;
        const std::int32_t got = DetectBufferCodePage(data, false, 0);
        if (allowed)
          EXPECT_EQ(got, f.id) << Hex(data.substr(0, 64));
        else
          EXPECT_NE(got, f.id) << Hex(data.substr(0, 64));
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        textfiles::detail::DetectScan whole, pieces;
        whole.Feed(bytes, data.size());
        // Seven is odd, so the cuts fall at changing places within the two-byte and four-byte
        // units.
        for (std::size_t at = 0; at < data.size(); at += 7)
          pieces.Feed(bytes + at, std::min<std::size_t>(7, data.size() - at));
        EXPECT_EQ(whole.Result() == f.id, allowed);
        EXPECT_EQ(pieces.Result(), whole.Result()) << "in pieces";
      }
    }
  }
}

// With a double-byte ANSI page, data that page cannot read (bytes outside its code structure)
// is not given id 1 but a single-byte page that reads every byte. Pairs the page leaves
// undefined and a character cut by the end are slips in its text while its pairs of two
// high bytes outnumber them; under 936 GB18030's four-byte codes make the data GB18030.
TEST(DetectScan, DoubleByteAnsiPageOnlyForDataItCanRead) {
  const std::string hiragana = Bytes({0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4});  // three pairs of 932
  const std::string hanzi = Bytes({0xD6, 0xD0, 0xCE, 0xC4});                  // two pairs of 936
  // wholeData tells whether the end of the data is the end of the text. The bytes 'x' 82 A0 82
  // give 1252 when it is, as one cut character against one good pair is too many, and 1 when a
  // limit did the cutting. The fallback is 1252, or 28591 if a byte such as 0x81 or 0x9D has no
  // character in 1252. That byte may come before the fault, as in 81 41 B0 20 under 949, so the
  // scan must remember what it has already read.
  const struct {
    const char* what;
    std::int32_t ansiPage;
    std::string data;
    bool wholeData;
    std::int32_t id;
  } cases[] = {
      {"clean Shift-JIS", 932, Bytes({'x', 0x82, 0xA0, 0xB1, '\n'}), true, 1},
      {"an undefined pair alone", 932, Bytes({'x', 0x82, 0x41, 'y', '\n'}), true, 1252},
      {"an undefined pair in text", 932, hiragana + Bytes({0x82, 0x41}) + "y\n", true, 1},
      {"as many undefined pairs as pairs", 932, Bytes({0x82, 0xA0, 0x82, 0x41}), true, 1252},
      {"undefined single byte", 932, Bytes({'x', 0xA0, 'y'}), true, 1252},
      {"lead byte at the end of text", 932, "x" + hiragana + Bytes({0x82}), true, 1},
      {"lead byte at the end after one pair", 932, Bytes({'x', 0x82, 0xA0, 0x82}), true, 1252},
      {"a lead byte alone at the end", 936, Bytes({'c', 'a', 'f', 0xE9}), true, 1252},
      {"lead byte cut by the limit", 932, Bytes({'x', 0x82, 0xA0, 0x82}), false, 1},
      {"a digit after a lead byte of 932", 932, hiragana + Bytes({0x82, '1'}), true, 1252},
      {"a space after a lead byte", 950, Bytes({0xA4, 0xA4, 0xA4, 0xE5, 0xA4, ' '}), true, 1252},
      {"949 trail byte 5B is no trail byte", 949, Bytes({0xB0, 0xA1, 0xB0, 0xA2, 0xB0, 0x5B}), true, 1252},
      {"950 trail byte 80 is no trail byte", 950, Bytes({0xA4, 0xA4, 0xA4, 0xE5, 0xA4, 0x80}), true, 1252},
      {"undefined in 1252 too", 936, Bytes({'a', 0x81, 0x39, 0x9D}), true, 28591},
      {"1252 byte before the fault", 949, Bytes({0x81, 0x41, 0xB0, 0x20}), true, 28591},
      {"clean GBK", 936, Bytes({0xD6, 0xD0, 0x80, 'a'}), true, 1},
      {"clean Big5", 950, Bytes({0xA4, 0xA4, 'a'}), true, 1},
      {"Big5 pair outside the table", 950, Bytes({0xC6, 0xA1, 0xA1, 'a'}), true, 1252},
      {"Big5 pairs outside the table in text", 950,
       Bytes({0xA4, 0xA4, 0xA4, 0xE5, 0xC6, 0xA1, 0x92, 0x5D, 0xA6, 0xA1, '\n'}), true, 1},
      {"undefined pair between ASCII runs", 932, std::string(21, 'a') + Bytes({0x82, 0x41}) + std::string(20, 'b'),
       true, 1252},
      {"pair between ASCII runs", 932, std::string(21, 'a') + Bytes({0x82, 0xA0}) + std::string(20, 'b'), true, 1},
      {"a four-byte code of GB18030 under 936", 936, hanzi + Bytes({0x95, 0x32, 0x82, 0x36, '\n'}), true, 54936},
      {"a four-byte code of the BMP", 936, Bytes({'x', 0x81, 0x39, 0xEE, 0x39}), true, 54936},
      {"a four-byte code that stands for nothing", 936, hanzi + Bytes({0xFE, 0x39, 0xFE, 0x39}), true, 1252},
      {"a lead byte and a digit before ASCII", 936, hanzi + Bytes({0x95, 0x32, ' ', 0x36}), true, 1252},
      {"a four-byte code cut by the end", 936, hanzi + Bytes({0x95, 0x32, 0x82}), true, 1},
      {"a four-byte code under 932", 932, hiragana + Bytes({0x95, 0x32, 0x82, 0x36}), true, 1252},
      {"single-byte ANSI page", 1252, Bytes({'x', 0x82, 0x41}), true, 1},
      {"valid UTF-8 stays UTF-8", 932, U8({'a', 0x3042}), true, 65001},
  };
  for (const auto& c : cases) {
    // Pieces of one to three bytes cut pairs and four-byte codes at each inner place; the last
    // size feeds everything at once.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, c.data.size()}) {
      textfiles::detail::DetectScan scan(c.ansiPage, c.wholeData);
      for (std::size_t at = 0; at < c.data.size(); at += piece)
        scan.Feed(reinterpret_cast<const unsigned char*>(c.data.data() + at), std::min(piece, c.data.size() - at));
      EXPECT_EQ(scan.Result(), c.id) << c.what << ", pieces of " << piece;
    }
  }
}

// Western text in 1252 under each double-byte page: an accented letter before a blank, a
// line break or a mark is no double-byte character, and pairs of ASCII letters after accents
// that happen to be well-formed (K\xF6ln, \xC4pfel) do not outweigh one that is undefined.
TEST(DetectScan, WesternTextUnderDoubleBytePages) {
  // The literals are split after \xDF and \xF1 because the "e" or "a" that follows would be read
  // as part of the hex escape. The last text ends in what these pages take for a lead byte, with
  // no pair to outweigh it.
  const std::string texts[] = {
      "Le caf\xE9 est tr\xE8s bon.\n\xC0 bient\xF4t, gar\xE7on!\n",
      "Gr\xFC\xDF" "e aus K\xF6ln: \xC4pfel, \xD6l und Stra\xDF" "e.\n",
      "\xBFQu\xE9 tal? A\xF1o nuevo, ma\xF1" "ana.\n",
      "caf\xE9",
  };
  for (const std::int32_t page : {932, 936, 949, 950}) {
    for (const std::string& text : texts) {
      // The data counts as whole, so the accent at the end of the last text is a cut character and
      // not the work of a limit.
      textfiles::detail::DetectScan scan(page, true);
      scan.Feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
      EXPECT_EQ(scan.Result(), 1252) << page << ": " << text;
    }
  }
}

}  // namespace detection_test
}  // namespace orv
