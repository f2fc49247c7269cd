#include "textfiles/detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "textfiles/test_util.h"

namespace orv {
namespace {

using test::Bytes;
using test::Hex;
using test::U8;

std::string Utf16Le(std::string_view ascii) {
  std::string out;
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
  std::int64_t maxBytes;
  std::int32_t expected;  // with the marker asked for
};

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
    const std::int32_t plain = c.expected > kBomMarker ? c.expected - kBomMarker : c.expected;
    EXPECT_EQ(DetectBufferCodePage(c.data, false, c.maxBytes), plain) << c.what;
  }
}

TEST(DetectStreamCodePage, SameAsTheBufferAndRewinds) {
  for (const auto& c : kCases) {
    std::istringstream stream(c.data);
    stream.seekg(static_cast<std::streamoff>(c.data.size() / 2));
    EXPECT_EQ(DetectStreamCodePage(stream, true, c.maxBytes), c.expected) << c.what;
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
    handedOut += static_cast<std::uint64_t>(got);
    return got;
  }
  int_type uflow() override {
    const int_type c = std::stringbuf::uflow();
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
    const std::uint64_t examined =
        c.maxBytes > 0 ? std::min<std::uint64_t>(c.data.size(), static_cast<std::uint64_t>(c.maxBytes)) : c.data.size();
    EXPECT_LE(buffer.handedOut, examined + 5) << c.what;
  }
}

TEST(DetectFileCodePage, FilesAndTheMarkerSplit) {
  test::ScratchDir dir;
  for (const auto& c : kCases) {
    const std::string path = dir.File("f.txt");
    test::WriteBytes(path, c.data);
    TextFileStatus status = TextFileStatus::ReadFailed;
    EXPECT_EQ(DetectFileCodePage(path, true, c.maxBytes, &status), c.expected) << c.what;
    EXPECT_EQ(status, TextFileStatus::Ok);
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
  EXPECT_EQ(DetectFileCodePage(dir.Path(), true, 0, &status), 0);
  EXPECT_EQ(status, TextFileStatus::NotFound);
  std::int32_t id = -1;
  bool bom = true;
  EXPECT_TRUE(DetectFileCodePageAndBom(dir.File("missing"), id, bom));
  EXPECT_EQ(id, 0);
  EXPECT_FALSE(bom);
}

// A plain three-pass detection, as the rules read, to check the one-pass scan with its
// block skipping on random data.
std::int32_t ReferenceDetect(const std::string& d, std::int64_t maxBytes) {
  if (d.size() <= 1) return 0;
  std::size_t n = d.size();
  if (maxBytes > 0 && static_cast<std::size_t>(maxBytes) < n) n = static_cast<std::size_t>(maxBytes);
  long c[4] = {0, 0, 0, 0};
  bool ascii = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (d[i] == 0) ++c[i % 4];
    if (static_cast<unsigned char>(d[i]) >= 0x80) ascii = false;
  }
  if (!c[0] && c[1] && !c[2] && c[3]) return 1200;
  if (c[0] && !c[1] && c[2] && !c[3]) return 1201;
  if (!c[0] && c[1] && c[2] && c[3]) return 12000;
  if (c[0] && c[1] && c[2] && !c[3]) return 12001;
  if (ascii) return 0;
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(d[i]);
    std::size_t more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
    if (more == 9 || i + more >= n + (more == 0 ? 1 : 0)) return 1;
    for (std::size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(d[i + k]) & 0xC0) != 0x80) return 1;
    i += more + 1;
  }
  return 65001;
}

TEST(DetectBufferCodePage, MatchesThePlainRulesOnRandomData) {
  std::mt19937 rng(5102);
  for (int round = 0; round < 2000; ++round) {
    std::string d;
    const int len = std::uniform_int_distribution<int>(2, 90)(rng);
    const int mode = round % 4;
    for (int i = 0; i < len; ++i) {
      int b = std::uniform_int_distribution<int>(0x20, 0x7E)(rng);
      const int r = std::uniform_int_distribution<int>(0, 99)(rng);
      if (mode >= 1 && r < 3) b = 0;
      if (mode >= 2 && r >= 95) b = std::uniform_int_distribution<int>(0x80, 0xFF)(rng);
      d.push_back(static_cast<char>(b));
    }
    if (mode == 3) d.insert(d.size() / 2, U8({0x20AC, 0x1F600}));
    d[0] = 'x';  // no signature
    const std::int64_t limit = round % 5 == 0 ? std::uniform_int_distribution<int>(1, len)(rng) : 0;
    ASSERT_EQ(DetectBufferCodePage(d, false, limit), ReferenceDetect(d, limit)) << Hex(d) << " limit " << limit;
  }
}

}  // namespace
}  // namespace orv
