#include "textfiles/textfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "textfiles/detail/codec.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/detection.h"
#include "textfiles/detail/neighbours.h"
#include "textfiles/detail/stream_sizes.h"
#include "codepages/coverage.h"
#include "textfiles/dispatch.h"
#include "codepages/sbcs_pages.h"
#include "textfiles/test_util.h"

namespace orv {
namespace textfile_test {

using test::Bytes;
using test::Hex;
using test::ReadBytes;
using test::ScratchDir;
using test::SmallPieces;
using test::U8;
using test::WriteBytes;

// A text and its bytes in one code page (no byte order mark).
struct Fixture {
  std::int32_t id;
  std::string text;
  std::string bytes;
};

const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = {
      {65001, U8({0x41, 0xE9, 0x20AC, 0x1F600, 0xD, 0xA}),
       Bytes({0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0x0D, 0x0A})},
      {1200, U8({0x41, 0xE9, 0x20AC, 0x1F600, 0xD, 0xA}),
       Bytes({0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0x0D, 0x00, 0x0A, 0x00})},
      {1201, U8({0x41, 0xE9, 0x20AC, 0x1F600, 0xD, 0xA}),
       Bytes({0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x0D, 0x00, 0x0A})},
      {13491, U8({0x41, 0xE9, 0x20AC, 0xD, 0xA}),
       Bytes({0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x0D, 0x00, 0x0A, 0x00})},
      {13489, U8({0x41, 0xE9, 0x20AC, 0xD, 0xA}),
       Bytes({0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC, 0x00, 0x0D, 0x00, 0x0A})},
      {12000, U8({0x41, 0xE9, 0x20AC, 0x1F600, 0xD, 0xA}),
       Bytes({0x41, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00, 0xAC, 0x20, 0x00, 0x00, 0x00, 0xF6, 0x01, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00})},
      {12001, U8({0x41, 0xE9, 0x20AC, 0x1F600, 0xD, 0xA}),
       Bytes({0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x20, 0xAC, 0x00, 0x01, 0xF6, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x0A})},
      {12010, U8({0x41, 0xE9, 0xD, 0xA}),
       Bytes({0x41, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00})},
      {12011, U8({0x41, 0xE9, 0xD, 0xA}),
       Bytes({0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x0A})},
      {0, U8({0x70, 0x6C, 0x61, 0x69, 0x6E, 0x20, 0x74, 0x65, 0x78, 0x74, 0xD, 0xA}),
       Bytes({0x70, 0x6C, 0x61, 0x69, 0x6E, 0x20, 0x74, 0x65, 0x78, 0x74, 0x0D, 0x0A})},
      {1252, U8({0x47, 0x72, 0xFC, 0xDF, 0x65, 0x20, 0x20AC, 0x201A}),
       Bytes({0x47, 0x72, 0xFC, 0xDF, 0x65, 0x20, 0x80, 0x82})},
      {1250, U8({0x141, 0xF3, 0x64, 0x17A, 0x20, 0x17C, 0xF3, 0x142, 0x107}),
       Bytes({0xA3, 0xF3, 0x64, 0x9F, 0x20, 0xBF, 0xF3, 0xB3, 0xE6})},
      {1251, U8({0x41F, 0x440, 0x438, 0x432, 0x435, 0x442}),
       Bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2})},
      {1253, U8({0x395, 0x3BB, 0x3BB, 0x3AC, 0x3B4, 0x3B1}),
       Bytes({0xC5, 0xEB, 0xEB, 0xDC, 0xE4, 0xE1})},
      {1254, U8({0x130, 0x73, 0x74, 0x61, 0x6E, 0x62, 0x75, 0x6C, 0x20, 0x11F}),
       Bytes({0xDD, 0x73, 0x74, 0x61, 0x6E, 0x62, 0x75, 0x6C, 0x20, 0xF0})},
      {1255, U8({0x5E9, 0x5DC, 0x5D5, 0x5DD}),
       Bytes({0xF9, 0xEC, 0xE5, 0xED})},
      {1256, U8({0x645, 0x631, 0x62D, 0x628, 0x627}),
       Bytes({0xE3, 0xD1, 0xCD, 0xC8, 0xC7})},
      {1257, U8({0x104, 0x17E, 0x75, 0x6F, 0x6C, 0x61, 0x73, 0x20, 0x117}),
       Bytes({0xC0, 0xFE, 0x75, 0x6F, 0x6C, 0x61, 0x73, 0x20, 0xEB})},
      {1258, U8({0x63, 0x68, 0xE0, 0x6F, 0x20, 0x110}),
       Bytes({0x63, 0x68, 0xE0, 0x6F, 0x20, 0xD0})},
      {437, U8({0xC7, 0x20, 0xFC, 0x20, 0x2591, 0x20, 0x2593, 0x20, 0xBD}),
       Bytes({0x80, 0x20, 0x81, 0x20, 0xB0, 0x20, 0xB2, 0x20, 0xAB})},
      {850, U8({0xC7, 0x20, 0x131, 0x20, 0xFF, 0x20, 0xBE}),
       Bytes({0x80, 0x20, 0xD5, 0x20, 0x98, 0x20, 0xF3})},
      {852, U8({0x105, 0x20, 0x10D, 0x20, 0x151}),
       Bytes({0xA5, 0x20, 0x9F, 0x20, 0x8B})},
      {866, U8({0x41F, 0x440, 0x438, 0x432, 0x435, 0x442, 0x20, 0x2591}),
       Bytes({0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0x20, 0xB0})},
      {28591, U8({0x63, 0x61, 0x66, 0xE9, 0x20, 0xA4, 0x20, 0xFF}),
       Bytes({0x63, 0x61, 0x66, 0xE9, 0x20, 0xA4, 0x20, 0xFF})},
      {28592, U8({0x141, 0xF3, 0x64, 0x17A}),
       Bytes({0xA3, 0xF3, 0x64, 0xBC})},
      {28605, U8({0x20AC, 0x20, 0x153, 0x20, 0x178}),
       Bytes({0xA4, 0x20, 0xBD, 0x20, 0xBE})},
      {932, U8({0x65E5, 0x672C, 0x8A9E, 0xFF71, 0xD, 0xA}),
       Bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0xB1, 0x0D, 0x0A})},
      {936, U8({0x4E2D, 0x6587, 0xD, 0xA}),
       Bytes({0xD6, 0xD0, 0xCE, 0xC4, 0x0D, 0x0A})},
      {949, U8({0xD55C, 0xAD6D, 0xC5B4, 0x20AC}),
       Bytes({0xC7, 0xD1, 0xB1, 0xB9, 0xBE, 0xEE, 0xA2, 0xE6})},
      {950, U8({0x4E2D, 0x6587, 0x20AC}),
       Bytes({0xA4, 0xA4, 0xA4, 0xE5, 0xA3, 0xE1})},
      // Pages of the single-byte converters.
      {28593, U8({0x11C, 0x69, 0x73, 0x20, 0x109, 0x65}), Bytes({0xD8, 0x69, 0x73, 0x20, 0xE6, 0x65})},
      {20037, U8({0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x2C, 0x20, 0x57, 0xF6, 0x72, 0x6C, 0x64, 0x21}),
       Bytes({0xC8, 0x85, 0x93, 0x93, 0x96, 0x6B, 0x40, 0xE6, 0xCC, 0x99, 0x93, 0x84, 0x5A})},
      {874, U8({0xE2A, 0xE27, 0xE31, 0xE2A, 0xE14, 0xE35}), Bytes({0xCA, 0xC7, 0xD1, 0xCA, 0xB4, 0xD5})},
      {10000, U8({0x63, 0x61, 0x66, 0xE9, 0x20, 0x2020}), Bytes({0x63, 0x61, 0x66, 0x8E, 0x20, 0xA0})},
      {28595, U8({0x41C, 0x438, 0x440}), Bytes({0xBC, 0xD8, 0xE0})},
      {65002, "A" + U8({0xE9}), Bytes({0x41, 0xC3, 0xA9})},
      {54936, U8({0x4E2D, 0x6587, 0x20AC, 0x1F600}),
       Bytes({0xD6, 0xD0, 0xCE, 0xC4, 0xA2, 0xE3, 0x94, 0x39, 0xFC, 0x36})},
      {1211, "Hello", Bytes({0xC8, 0x85, 0x93, 0x93, 0x96})},
      {65000, "A" + U8({0x20AC}) + "-", "A+IKw--"},
      {64999, "A" + U8({0x1F600}), "A+2D3eAA"},
      {100, "A" + U8({0xE9, 0x20AC}), Bytes({0x41, 0xA0, 0xE9, 0xCB, 0xC2})},
  };
  return fixtures;
}

// The mark the writer puts first for a code page, followed by the text's bytes.
std::string WithBom(const Fixture& f) {
  switch (f.id) {
    case 65001: case 65002: return "\xEF\xBB\xBF" + f.bytes;
    case 1200: case 13491: return Bytes({0xFF, 0xFE}) + f.bytes;
    case 1201: case 13489: return Bytes({0xFE, 0xFF}) + f.bytes;
    case 12000: case 12010: return Bytes({0xFF, 0xFE, 0, 0}) + f.bytes;
    case 12001: case 12011: return Bytes({0, 0, 0xFE, 0xFF}) + f.bytes;
    case 65000: return "+/v8-" + f.bytes;
    case 100: return Bytes({0xF7, 0x64, 0x4C}) + f.bytes;
    case 54936: return Bytes({0x84, 0x31, 0x95, 0x33}) + f.bytes;
    case 1211: return Bytes({0xDD, 0x73, 0x66, 0x73}) + f.bytes;
    default: return f.bytes;
  }
}

// Writes to a file that does not exist yet, as most writes of a conversion do: replacing a
// file also waits for the disk, which would make these tables slow.
bool WriteNew(std::string_view text, const std::string& path, std::int32_t id, bool bom) {
  std::filesystem::remove(path);
  return WriteTextFile(text, path, id, bom, false, kNoReplacement);
}

std::string Read(const std::string& path, std::int32_t id, std::int64_t start = 0, std::int64_t max = 0) {
  std::string text = "junk";
  EXPECT_EQ(ReadTextFile(path, id, start, max, text), TextFileStatus::Ok) << path << " as " << id;
  return text;
}

TEST(TextFileFixtures, WriteGivesTheExactBytesWithAndWithoutMark) {
  ScratchDir dir;
  for (const Fixture& f : Fixtures()) {
    const std::string plain = dir.File("plain"), marked = dir.File("marked");
    ASSERT_TRUE(WriteNew(f.text, plain, f.id, false)) << f.id;
    ASSERT_TRUE(WriteNew(f.text, marked, f.id, true)) << f.id;
    EXPECT_EQ(Hex(ReadBytes(plain)), Hex(f.bytes)) << f.id;
    EXPECT_EQ(Hex(ReadBytes(marked)), Hex(WithBom(f))) << f.id;
    // The byte-array converter gives the same bytes (it treats 64999 like 65000).
    if (f.id == 64999) continue;
    const TByteArray bytes = EncodeTextToBytes(f.text, f.id, false);
    EXPECT_EQ(Hex(std::string(bytes.begin(), bytes.end())), Hex(f.bytes)) << f.id;
  }
}

TEST(TextFileFixtures, ReadSkipsTheMarkAndDecodes) {
  ScratchDir dir;
  for (const Fixture& f : Fixtures()) {
    const std::string path = dir.File("f");
    WriteBytes(path, f.bytes);
    EXPECT_EQ(Hex(Read(path, f.id)), Hex(f.text)) << f.id;
    WriteBytes(path, WithBom(f));
    EXPECT_EQ(Hex(Read(path, f.id)), Hex(f.text)) << f.id << " with mark";
    // The byte-array decoder keeps GB18030's mark, as U+FEFF.
    const std::string expected = f.id == 54936 ? U8({0xFEFF}) + f.text : f.text;
    EXPECT_EQ(Hex(DecodeBytesToText(f.id, WithBom(f))), Hex(expected)) << f.id << " byte array";
  }
}

// Every fixture converted into the Unicode forms and back, file to file.
TEST(TextFileFixtures, ConvertBetweenEncodings) {
  ScratchDir dir;
  const std::int32_t hubs[] = {65001, 1200, 1201, 12000, 12001, 65000};
  for (const Fixture& f : Fixtures()) {
    const std::string source = dir.File("source"), middle = dir.File("middle"), back = dir.File("back");
    WriteBytes(source, f.bytes);
    for (std::int32_t hub : hubs) {
      for (bool bom : {false, true}) {
        std::string text;
        ASSERT_EQ(ReadTextFile(source, f.id, 0, 0, text, hub), TextFileStatus::Ok);
        ASSERT_TRUE(WriteNew(text, middle, hub, bom));
        ASSERT_EQ(ReadTextFile(middle, hub, 0, 0, text, f.id), TextFileStatus::Ok);
        ASSERT_EQ(Hex(text), Hex(f.text)) << f.id << " through " << hub << (bom ? " with mark" : "");
        ASSERT_TRUE(WriteNew(text, back, f.id, false));
        ASSERT_EQ(Hex(ReadBytes(back)), Hex(f.bytes)) << f.id << " through " << hub;
      }
    }
  }
}

// Files with a mark are read right without being told the code page.
TEST(TextFileFixtures, LoadDetectsTheUnicodeForms) {
  ScratchDir dir;
  for (const Fixture& f : Fixtures()) {
    if (f.id != 65001 && f.id != 1200 && f.id != 1201 && f.id != 12000 && f.id != 12001 && f.id != 65000 &&
        f.id != 100 && f.id != 54936 && f.id != 1211)
      continue;
    const std::string path = dir.File("f");
    WriteBytes(path, WithBom(f));
    std::string text;
    ASSERT_EQ(LoadTextFile(path, text), TextFileStatus::Ok);
    EXPECT_EQ(Hex(text), Hex(f.text)) << f.id;
  }
}

TEST(ReadTextFile, EmptyFileGivesEmptyTextForEveryId) {
  ScratchDir dir;
  const std::string path = dir.File("empty");
  WriteBytes(path, "");
  for (std::int32_t id : {0, 1, 2, 3, 4, 6, 7, 100, 101, 102, 437, 932, 1200, 1201, 1211, 1252, 12000, 12001, 13489,
                          13491, 28591, 54936, 64999, 65000, 65001, 65002, 99999, -1})
    EXPECT_EQ(Read(path, id), "") << id;
}

TEST(ReadTextFile, MarksIncompleteUnitsAndMalformedBytes) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const std::string fffd = U8({0xFFFD});
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t id;
    std::string text;
  } cases[] = {
      {"FF FE as UTF-16LE", Bytes({0xFF, 0xFE}), 1200, ""},
      {"FF FE 00 as UTF-32LE", Bytes({0xFF, 0xFE, 0x00}), 12000, fffd},
      {"one UTF-32LE character with mark", Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}), 12000, "A"},
      {"one UTF-32LE character", Bytes({0x41, 0, 0, 0}), 12000, "A"},
      {"one UTF-32BE character with mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41}), 12001, "A"},
      {"UTF-32LE with a trailing byte", Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0, 0x42}), 12000, "A" + fffd},
      {"UTF-16LE odd length", Bytes({0x41, 0, 0x42}), 1200, "A" + U8({0xFFFD})},
      {"truncated UTF-16 pair", Bytes({0x3D, 0xD8}), 1200, U8({0xFFFD})},
      {"lone low surrogate", Bytes({0x00, 0xDC, 0x41, 0x00}), 1200, U8({0xFFFD, 'A'})},
      {"UCS-2 pair", Bytes({0x3D, 0xD8, 0x00, 0xDE}), 13491, "?"},
      {"UTF-16BE zero unit", Bytes({0, 0x41, 0, 0, 0, 0x42}), 1201, std::string("A\0B", 3)},
      {"invalid UTF-8 unchanged", Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0x28, 0xFF}), 65001, Bytes({0xC3, 0x28, 0xFF})},
      {"UTF-7 exact mark", "+/v8-A", 65000, "A"},
      {"UTF-7 mark merged with the text", "+/v9OLQ-A", 65000, U8({0x4E2D}) + "A"},
      {"UTF-7 mark merged with padding bits that are not zero", "+/v9-A", 65000, fffd + "A"},
      {"UTF-7 mark run with a character", "+/v8BBA-", 65000, U8({0x0104})},
      {"UTF-7 ANSI mark", "+/v8-A", 64999, "A"},
      {"ASCII high bytes", Bytes({0xE9, 0x41}), 0, fffd + "A"},
      {"UTF-1 mark", Bytes({0xF7, 0x64, 0x4C, 0x41}), 100, "A"},
      {"no mark for 1252", Bytes({0xEF, 0xBB, 0xBF}), 1252, U8({0xEF, 0xBB, 0xBF})},
      {"pass-through id", Bytes({0x0E, 0xFE, 0xFF, 0x41}), 101, Bytes({0x0E, 0xFE, 0xFF, 0x41})},
      {"unknown id", Bytes({0xE9, 0x41}), 99999, Bytes({0xE9, 0x41})},
      // Broken sequences of the multi-byte decoders give a substitute (or nothing) and
      // decoding goes on with the next byte; nothing is swallowed after them.
      {"GB18030 four-byte code cut short", "A\x81\x30\x81", 54936, "A" + fffd},
      {"GB18030 broken code at the end", "A\x81\x30\x0A", 54936, "A" + fffd + "0\n"},
      {"GB18030 lead byte at the end", "A\x81", 54936, "A" + fffd},
      {"UTF-EBCDIC lead byte at the end", "\xC1\xDD", 1211, "A" + fffd},
      {"UTF-1 sequence cut by the end", "A\xF6\x21", 100, "A" + fffd},
      {"UTF-7 run closed by a high byte", "+AG\x80", 65000, fffd},
      {"UTF-7 high byte outside a run", "a\xE9", 65000, "a" + fffd},
      {"932 lead byte before a line break", "\x82\r\n", 932, fffd + "\r\n"},
      {"936 euro sign is one byte", "\x80\x41", 936, U8({0x20AC}) + "A"},
      {"949 lead byte at the end", "A\xB0", 949, "A" + fffd},
      {"UTF-32BE surrogate and too large", Bytes({0, 0, 0xD8, 0, 0, 0x11, 0, 0}), 12001, fffd + fffd},
      {"UTF-16BE high surrogate before a letter", Bytes({0xD8, 0x3D, 0x00, 0x41}), 1201, fffd + "A"},
      {"UTF-16BE lone low surrogate", Bytes({0xDC, 0x00}), 1201, fffd},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    EXPECT_EQ(Hex(Read(path, c.id)), Hex(c.text)) << c.what;
  }
}

// UTF-8 written in another form is read as Python's "replace" reads it (each maximal part of
// an ill-formed sequence one U+FFFD, counted); written as UTF-8 again its bytes stay.
TEST(ReadTextFile, Utf8WrittenInAnotherFormIsChecked) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const std::string fffd = U8({0xFFFD});
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t writeCodePage;
    std::string text;
    std::int64_t replaced;
  } cases[] = {
      {"over-long slash", "a\xC0\xAF" "b", 1200, "a" + fffd + fffd + "b", 2},
      {"encoded surrogate", "a\xED\xA0\x80" "b", 12000, "a" + fffd + fffd + fffd + "b", 3},
      {"stray byte", "a\xFF" "b", 1252, "a" + fffd + "b", 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 1201, fffd + fffd + fffd + fffd, 4},
      {"cut sequences", "\xE1\x80" "a\xF0\x9F\x98", 932, fffd + "a" + fffd, 2},
      {"E0 followed by 80", "\xE0\x80\x80", 0, fffd + fffd + fffd, 3},
      {"well formed, mark skipped", "\xEF\xBB\xBF" "a\xF0\x9F\x98\x80\xED\x9F\xBF", 1200,
       "a\xF0\x9F\x98\x80\xED\x9F\xBF", 0},
      {"kept", "a\xC0\xAF\xFF", kCodePageKeep, "a\xC0\xAF\xFF", 0},
      {"written as UTF-8 with mark", "a\xC0\xAF\xFF", 65002, "a\xC0\xAF\xFF", 0},
      {"written by an id without converter", "a\xFF", 6, "a\xFF", 0},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      const SmallPieces pieces(piece);
      std::string text;
      std::int64_t replaced = -1;
      ASSERT_EQ(ReadTextFile(path, 65001, 0, 0, text, c.writeCodePage, &replaced), TextFileStatus::Ok) << c.what;
      EXPECT_EQ(Hex(text), Hex(c.text)) << c.what;
      EXPECT_EQ(replaced, c.replaced) << c.what;
      // The same text piece by piece, however the pieces cut the sequences.
      TextPieceReader reader;
      ASSERT_EQ(reader.Open(path, 65001, false, c.writeCodePage), TextFileStatus::Ok) << c.what;
      std::string joined;
      for (std::string_view part; reader.Next(part);) joined += part;
      EXPECT_EQ(Hex(joined), Hex(c.text)) << c.what << ", pieces of " << piece;
      EXPECT_EQ(reader.BytesReplaced(), c.replaced) << c.what << ", pieces of " << piece;
    }
    EXPECT_EQ(CodePageCanReadWithLosses(65001, c.writeCodePage), c.writeCodePage != kCodePageKeep &&
                                                                      c.writeCodePage != 65002 && c.writeCodePage != 6)
        << c.what;
  }
}

// No byte of a single-byte page is lost in a file's reading: each reads as text, or as one
// U+FFFD counted as a read loss when the page leaves it undefined (the reader's decoder,
// byte by byte; ReadTextFile itself for a few pages).
TEST(ReadTextFile, EveryByteOfASingleBytePageReadsAsTextOrReplacement) {
  const std::string fffd = U8({0xFFFD});
  std::vector<std::int32_t> pages = {0, 437, 850, 852, 866, 1250, 1251, 1252, 1253, 1254,
                                     1255, 1256, 1257, 1258, 28591, 28592, 28605};
  for (const sbcs::SbcsPage& page : sbcs::SbcsPages())
    if (page.id != 1211 && page.id != 54936) pages.push_back(page.id);
  std::map<std::int32_t, int> undefinedCount;
  for (const std::int32_t id : pages) {
    const textfiles::detail::Converter reader = textfiles::detail::ResolveReadConverter(id, 65001);
    int undefined = 0;
    std::vector<std::string> lost;
    for (int b = 0; b < 256; ++b) {
      std::string text;
      std::size_t replaced = 0;
      textfiles::detail::DecodeAll(reader, std::string(1, static_cast<char>(b)), text, &replaced);
      if (text.empty() || (replaced > 0 && text != fffd) || replaced > 1) lost.push_back(Hex(std::string(1, b)));
      undefined += replaced == 1 ? 1 : 0;
    }
    EXPECT_TRUE(lost.empty()) << id << ": " << ::testing::PrintToString(lost);
    EXPECT_EQ(CodePageCanReadWithLosses(id, 65001), undefined > 0) << id;
    undefinedCount[id] = undefined;
  }
  // Pages whose undefined bytes are known.
  EXPECT_EQ(undefinedCount[0], 128);      // US-ASCII: 0x80-0xFF
  EXPECT_EQ(undefinedCount[20106], 128);  // a 7-bit page
  EXPECT_EQ(undefinedCount[28593], 7);    // ISO-8859-3: A5 AE BE C3 D0 E3 F0
  EXPECT_EQ(undefinedCount[1253], 3);     // AA D2 FF
  EXPECT_EQ(undefinedCount[1257], 2);     // A1 A5
  EXPECT_EQ(undefinedCount[1252], 0);
  // The file reader agrees, whole and piece by piece.
  ScratchDir dir;
  const std::string path = dir.File("f");
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  WriteBytes(path, all);
  for (const std::int32_t id : {0, 20106, 28593, 1253, 1257, 1252, 874}) {
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{5}}) {
      const SmallPieces pieces(piece);
      std::string text;
      std::int64_t replaced = -1;
      ASSERT_EQ(ReadTextFile(path, id, 0, 0, text, 65001, &replaced), TextFileStatus::Ok) << id;
      EXPECT_EQ(replaced, undefinedCount[id]) << id;
      TextPieceReader reader;
      ASSERT_EQ(reader.Open(path, id, false, 65001), TextFileStatus::Ok) << id;
      std::string joined;
      for (std::string_view part; reader.Next(part);) joined += part;
      EXPECT_TRUE(joined == text) << id;
      EXPECT_EQ(reader.BytesReplaced(), replaced) << id;
    }
  }
}

// The reader counts what it read as U+FFFD, also where a piece of the file ends between a
// lead byte and the byte after it, and a scan that asks for losses finds them.
TEST(ReadTextFile, CountsBytesReadAsReplacement) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const std::string fffd = U8({0xFFFD});
  const std::string run((1 << 20) - 1, 'a');  // the reader's pieces are 1 MiB
  std::string beUnits;                         // UTF-16BE "a" up to the last unit of a piece
  while (beUnits.size() < (1 << 20) - 2) beUnits += std::string("\0a", 2);
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t id;
    std::string text;
    std::int64_t replaced;
  } cases[] = {
      {"clean Shift-JIS", Bytes({0x82, 0xA0}), 932, U8({0x3042}), 0},
      {"pairs across a piece end", run + Bytes({0x82, 0x41, 0x82, 0xA0, 0x82}), 932,
       run + fffd + "A" + U8({0x3042}) + fffd, 2},
      {"GB18030", Bytes({'a', 0xA1, 0x7F, 0x81, 0x30}), 54936, "a" + fffd + "\x7F" + fffd, 2},
      {"odd UTF-16", Bytes({'a', 0, 'b'}), 1200, "a" + fffd, 1},
      {"unpaired UTF-16 surrogates beside a U+FFFD of the file",
       Bytes({0x00, 0xD8, 'a', 0, 0xFD, 0xFF, 0x00, 0xDC, 0x3D, 0xD8, 0x00, 0xDE, 0x3D, 0xD8}), 1200,
       fffd + "a" + fffd + fffd + U8({0x1F600}) + fffd, 3},
      {"an unpaired surrogate at a piece end", beUnits + Bytes({0xD8, 0x00, 0x00, 'b'}), 1201,
       std::string(beUnits.size() / 2, 'a') + fffd + "b", 1},
      {"single-byte page", Bytes({0x81, 0x41}), 1252, U8({0x81, 'A'}), 0},
      // A high surrogate that the end cuts off with half a unit after it is one broken pair,
      // as Python reads it; a high surrogate before it is one more.
      {"UTF-16LE cut after a high surrogate", Bytes({0x60, 0xD8, 0xDC}), 1200, fffd, 1},
      {"UTF-16LE high surrogate and a letter cut", Bytes({0x00, 0xD8, 0x41}), 1200, fffd, 1},
      {"UTF-16LE two high surrogates and half a unit", Bytes({0x00, 0xD8, 0x00, 0xD8, 0x41}), 1200, fffd + fffd, 2},
      {"UTF-16BE cut after a high surrogate", Bytes({0xD8, 0x00, 0x41}), 1201, fffd, 1},
      {"UCS-2 cut after a high surrogate", Bytes({0x00, 0xD8, 0x41}), 13491, fffd, 1},
      // A UTF-1 lead byte takes no byte that cannot follow it: that byte is read again.
      {"UTF-1 lead byte before a line feed", "A\xA1\nB", 100, "A" + fffd + "\nB", 1},
      {"UTF-1 A0 before a byte below A0", "\xA0\x41\xA0\xE9", 100, fffd + "A" + U8({0xE9}), 1},
      {"UTF-1 three-byte lead before a space", "\xF6\x21 x", 100, fffd + " x", 1},
      {"UTF-1 well formed", "\xA1\x21\xF5\xFF\xF6\x21\x21\xFC\x21\x39\x6E\x6C", 100,
       U8({0x100, 0x4015, 0x4016, 0x10FFFF}), 0},
      // UTF-EBCDIC over-long forms are no characters.
      {"UTF-EBCDIC over-long A", "\xC1\x76\x42\xC1", 1211, "A" + fffd + "A", 1},
      {"UTF-EBCDIC over-long NUL", "\x74\x41\xC1", 1211, fffd + "A", 1},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    std::string text;
    std::int64_t replaced = -1;
    ASSERT_EQ(ReadTextFile(path, c.id, 0, 0, text, kCodePageKeep, &replaced), TextFileStatus::Ok) << c.what;
    EXPECT_EQ(Hex(text), Hex(c.text)) << c.what;
    EXPECT_EQ(replaced, c.replaced) << c.what;
    TextScanRequest request;
    request.readLosses = true;
    TextStreamFacts facts;
    ASSERT_EQ(ScanTextFile(path, c.id, request, facts), TextFileStatus::Ok) << c.what;
    EXPECT_EQ(facts.bytesReplaced > 0, c.replaced > 0) << c.what;
  }
}

// UTF-1 and UTF-EBCDIC are read piece by piece between characters: the pieces cut only
// where no sequence, broken ones included, spans the cut, so any piece size reads the text
// and counts the broken sequences as the whole file does.
TEST(TextPieceReader, Utf1AndUtfEbcdicPiecesCutBetweenCharacters) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const struct {
    std::int32_t id;
    std::string unit;  // repeated
  } cases[] = {
      // A broken three-byte lead, a line feed, U+0100, an A0 before a letter, a space, U+4016.
      {100, "\xF6\x0A\xA1\x21\x41\xA0\x41\x20\xF6\x21\x21"},
      // A, an over-long A, NL, A, a lead byte broken by NL, LF.
      {1211, "\xC1\x76\x42\x15\xC1\xDD\x15\x25"},
  };
  for (const auto& c : cases) {
    std::string bytes;
    for (int k = 0; k < 40; ++k) bytes += c.unit;
    WriteBytes(path, bytes);
    std::string whole;
    std::int64_t replaced = 0;
    ASSERT_EQ(ReadTextFile(path, c.id, 0, 0, whole, kCodePageKeep, &replaced), TextFileStatus::Ok) << c.id;
    ASSERT_GT(replaced, 0) << c.id;
    for (const std::size_t piece : {1, 2, 3, 5, 7, 16}) {
      const SmallPieces pieces(piece);
      TextPieceReader reader;
      ASSERT_EQ(reader.Open(path, c.id, false), TextFileStatus::Ok) << c.id;
      std::string joined;
      for (std::string_view part; reader.Next(part);) joined += part;
      EXPECT_FALSE(reader.TooLong()) << c.id;
      EXPECT_EQ(Hex(joined), Hex(whole)) << c.id << ", pieces of " << piece;
      EXPECT_EQ(reader.BytesReplaced(), replaced) << c.id << ", pieces of " << piece;
    }
  }
}

// Text that is not well-formed UTF-8 is read by the platform's walk rules (a stray byte is
// the code point of its value, an overlong form U+0000, an encoded surrogate its value) and
// written in every class without failing.
TEST(WriteTextFile, MalformedUtf8InEveryClass) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  // A, lone continuation, FF, overlong U+0000, encoded U+D800, a value above U+10FFFF, a
  // lead byte at the end.
  const std::string text = "A\x80\xFF\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80\xC3";
  const struct {
    std::int32_t id;
    std::string bytes;  // empty: only checked to be written
  } cases[] = {
      {65001, text},
      {1200, Bytes({0x41, 0, 0x80, 0, 0xFF, 0, 0, 0, 0x00, 0xD8, 0xFD, 0xFF, 0xC3, 0})},
      {1201, Bytes({0, 0x41, 0, 0x80, 0, 0xFF, 0, 0, 0xD8, 0x00, 0xFF, 0xFD, 0, 0xC3})},
      {13491, Bytes({0x41, 0, 0x80, 0, 0xFF, 0, 0, 0, 0x00, 0xD8, 0x3F, 0, 0xC3, 0})},
      {12000, Bytes({0x41, 0, 0, 0, 0x80, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xD8, 0, 0, 0xFD, 0xFF, 0, 0,
                     0xC3, 0, 0, 0})},
      {0, "A????????????"},
      {1252, Bytes({0x41, 0xFF, 0x00, 0xC3})},
      {437, Bytes({0x41, 0x3F, 0x98, 0x00, 0x3F, 0x3F, 0x3F})},
      {54936, Bytes({0x41, 0x81, 0x30, 0x81, 0x30, 0x81, 0x30, 0x8B, 0x37, 0x00, 0x81, 0x30, 0x87, 0x31})},
      {101, text},
      {12001, ""}, {65000, ""}, {64999, ""}, {100, ""}, {1211, ""}, {932, ""}, {936, ""}, {949, ""}, {950, ""},
      {28593, ""}, {20037, ""}, {776, ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteTextFile(text, path, c.id, true, false, kNoReplacement)) << c.id;
    ASSERT_TRUE(WriteTextFile(text, path, c.id, false, false, kNoReplacement)) << c.id;
    if (!c.bytes.empty()) {
      EXPECT_EQ(Hex(ReadBytes(path)), Hex(c.bytes)) << c.id;
    }
    std::string back;
    EXPECT_EQ(ReadTextFile(path, c.id, 0, 0, back), TextFileStatus::Ok) << c.id;
    ASSERT_TRUE(WriteTextFile(text, path, c.id, false, false, "_")) << c.id;
  }
}

// Files larger than one piece of the reader (1 MiB) are decoded piece by piece while the
// next piece is read: a pair or a surrogate pair cut by the end of a piece decodes as in one go.
TEST(ReadTextFile, LargeFilesInPieces) {
  ScratchDir dir;
  const std::string path = dir.File("big");
  std::mt19937 rng(1252);
  std::string random((std::size_t{3} << 19) + 3, '\0');
  for (char& b : random) b = static_cast<char>(rng() % 3 == 0 ? rng() % 256 : 0x20 + rng() % 0x5F);
  random.replace(0, 4, "ABCD");
  const std::size_t cut = std::size_t{1} << 20;
  const struct {
    std::int32_t id;
    std::string atCut;  // the bytes from two before the end of the first piece
  } cases[] = {
      {932, "A\x82\xA0" "A"}, {950, "A\xA4\x40" "A"}, {1200, Bytes({0x3D, 0xD8, 0x00, 0xDE})},
      {1201, Bytes({0xD8, 0x3D, 0xDE, 0x00})}, {13491, Bytes({0x3D, 0xD8, 0x00, 0xDE})}, {1252, "AB\x80" "C"},
      {12001, Bytes({0, 0, 0, 0x41})},
  };
  for (const auto& c : cases) {
    std::string bytes = random;
    bytes.replace(cut - 2, c.atCut.size(), c.atCut);
    WriteBytes(path, bytes);
    const std::string whole = DecodeBytesToText(c.id, bytes);
    const std::string read = Read(path, c.id);
    ASSERT_EQ(read.size(), whole.size()) << c.id;
    EXPECT_TRUE(read == whole) << c.id;
  }
}

// A US-ASCII file reads every byte from 0x80 up as U+FFFD, counted, whole files and ranges
// alike; the byte-array converter makes such bytes spaces.
TEST(ReadTextFile, AsciiReadsHighBytesAsReplacement) {
  ScratchDir dir;
  const std::string path = dir.File("ascii");
  std::mt19937 rng(20127);
  std::string bytes((std::size_t{3} << 19) + 5, '\0');
  for (char& b : bytes) b = static_cast<char>(rng() % 7 == 0 ? 0x80 + rng() % 0x80 : rng() % 0x80);
  bytes.replace(bytes.size() - 3, 3, "\xFFz\x80");
  WriteBytes(path, bytes);
  std::string expected;
  std::string blanked = bytes;
  std::int64_t high = 0;
  for (char& b : blanked) {
    const bool isHigh = static_cast<unsigned char>(b) >= 0x80;
    expected += isHigh ? std::string("\xEF\xBF\xBD") : std::string(1, b);
    high += isHigh ? 1 : 0;
    if (isHigh) b = ' ';
  }
  std::string read;
  std::int64_t replaced = -1;
  ASSERT_EQ(ReadTextFile(path, 0, 0, 0, read, kCodePageKeep, &replaced), TextFileStatus::Ok);
  ASSERT_EQ(read.size(), expected.size());
  EXPECT_TRUE(read == expected);
  EXPECT_EQ(replaced, high);
  EXPECT_TRUE(DecodeBytesToText(0, bytes) == blanked);
  EXPECT_EQ(Hex(Read(path, 0, static_cast<std::int64_t>(bytes.size()) - 3, 0)), Hex("\xEF\xBF\xBDz\xEF\xBF\xBD"));
  TextScanRequest request;
  request.readLosses = true;
  TextStreamFacts facts;
  ASSERT_EQ(ScanTextFile(path, 0, request, facts), TextFileStatus::Ok);
  EXPECT_GT(facts.bytesReplaced, 0);
}

TEST(ReadTextFile, RangeLimits) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  WriteBytes(path, "abcdef");
  EXPECT_EQ(Read(path, 65001, 2, 4), "cd");  // maxBytes is an end offset
  EXPECT_EQ(Read(path, 65001, 0, 3), "abc");
  EXPECT_EQ(Read(path, 65001, 4, 0), "ef");
  EXPECT_EQ(Read(path, 65001, 4, 100), "ef");
  EXPECT_EQ(Read(path, 65001, 5, 3), "");
  EXPECT_EQ(Read(path, 65001, 6, 0), "");
  EXPECT_EQ(Read(path, 65001, 99, 0), "");
  EXPECT_EQ(Read(path, 65001, -7, -1), "abcdef");
  WriteBytes(path, "\xEF\xBB\xBF" "abc");
  EXPECT_EQ(Read(path, 65001, 0, 2), "");   // the mark reaches past the end limit
  EXPECT_EQ(Read(path, 65001, 1, 0), "\xBB\xBF" "abc");  // no mark at the start of the range
  WriteBytes(path, Bytes({0xFF, 0xFE, 0x41, 0, 0x42, 0}));
  EXPECT_EQ(Read(path, 1200, 2, 5), "A");
}

TEST(ReadTextFile, MissingFilesAndFolders) {
  ScratchDir dir;
  std::string text = "junk";
  EXPECT_EQ(ReadTextFile(dir.File("missing"), 65001, 0, 0, text), TextFileStatus::NotFound);
  EXPECT_EQ(text, "");
  EXPECT_EQ(ReadTextFile(dir.Path(), 65001, 0, 0, text), TextFileStatus::NotFound);
  EXPECT_EQ(ReadTextFile("", 65001, 0, 0, text), TextFileStatus::NotFound);
  EXPECT_EQ(LoadTextFile(dir.File("missing"), text), TextFileStatus::NotFound);
  EXPECT_EQ(LoadTextFile(dir.File("missing")), "");
}

TEST(ReadTextFile, PipesAndDevicesReadAsEmpty) {
  ScratchDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Read(fifo, 65001), "");
  EXPECT_EQ(DetectFileCodePage(fifo, true, 0), 0);
  EXPECT_EQ(Read("/dev/zero", 1200), "");
  EXPECT_FALSE(WriteTextFile("x", fifo, 65001, false, false, kNoReplacement));
}

TEST(ReadTextFile, UnreadableFileFails) {
  ScratchDir dir;
  const std::string path = dir.File("secret");
  WriteBytes(path, "abc");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "running with privileges that ignore file permissions";
  std::string text = "junk";
  EXPECT_EQ(ReadTextFile(path, 65001, 0, 0, text), TextFileStatus::OpenFailed);
  EXPECT_EQ(text, "");
  EXPECT_EQ(LoadTextFile(path, text), TextFileStatus::OpenFailed);
  EXPECT_FALSE(IsBinaryFile(path, 0, 0));
}

// Ids without a decoder pass their bytes through only to a target that keeps the encoding.
TEST(ReadTextFile, NoDecoderFailsUnlessTheEncodingIsKept) {
  ScratchDir dir;
  const std::string path = dir.File("scsu");
  const std::string bytes = Bytes({0x0E, 0xFE, 0xFF, 0x41, 0xE9});
  WriteBytes(path, bytes);
  for (std::int32_t id : {101, 102, 7, 6, 99999}) {
    std::string text = "junk";
    EXPECT_EQ(ReadTextFile(path, id, 0, 0, text, 65001), TextFileStatus::NoDecoder) << id;
    EXPECT_EQ(text, "") << id;
    EXPECT_EQ(ReadTextFile(path, id, 0, 0, text, 1200), TextFileStatus::NoDecoder) << id;
    EXPECT_EQ(ReadTextFile(path, id, 0, 0, text, kCodePageKeep), TextFileStatus::Ok) << id;
    EXPECT_EQ(text, bytes) << id;
    EXPECT_EQ(ReadTextFile(path, id, 0, 0, text, id), TextFileStatus::Ok) << id;
    EXPECT_EQ(text, bytes) << id;
  }
  // Detected as SCSU, the file keeps its bytes when written back in the same code page.
  std::string text;
  ASSERT_EQ(LoadTextFile(path, text), TextFileStatus::Ok);
  EXPECT_EQ(text, bytes);
  ASSERT_TRUE(WriteTextFile(text, dir.File("copy"), 101, false, false, "?"));
  EXPECT_EQ(ReadBytes(dir.File("copy")), bytes);
  EXPECT_FALSE(CodePageHasDecoder(101));
  EXPECT_TRUE(CodePageHasDecoder(65001));
}

// Offsets beyond 2 GiB and a file too large to load.
TEST(ReadTextFile, LargeFiles) {
  ScratchDir dir;
  const std::string path = dir.File("sparse");
  const std::int64_t size = (std::int64_t{3} << 30) + 4;
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, size - 4) != 0 || ::pwrite(fd, "tail", 4, size - 4) != 4) {
      ::close(fd);
      GTEST_SKIP() << "the file system takes no sparse 3 GiB file";
    }
    ::close(fd);
  }
  EXPECT_EQ(Read(path, 65001, size - 4, 0), "tail");
  EXPECT_EQ(Read(path, 1252, size - 2, 0), "il");
  EXPECT_EQ(Read(path, 65001, size - 4, size - 1), "tai");
  EXPECT_EQ(DetectFileCodePage(path, false, 1000), 0);

  auto& hooks = textfiles::detail::Hooks();
  hooks.maxLoadSize = std::int64_t{1} << 30;
  std::string text = "junk";
  EXPECT_EQ(ReadTextFile(path, 65001, 0, 0, text), TextFileStatus::TooLarge);
  EXPECT_EQ(text, "");
  EXPECT_EQ(ReadTextFile(path, 1252, 0, 0, text), TextFileStatus::TooLarge);
  hooks.maxLoadSize = 3;
  EXPECT_EQ(ReadTextFile(path, 65001, size - 4, 0, text), TextFileStatus::TooLarge);
  EXPECT_EQ(ReadTextFile(path, 65001, size - 3, 0, text), TextFileStatus::Ok);
  hooks.maxLoadSize = 0;
}

TEST(WriteTextFile, EmptyTextWithMark) {
  ScratchDir dir;
  const struct {
    std::int32_t id;
    std::string bytes;
  } cases[] = {
      {65001, "\xEF\xBB\xBF"}, {65002, "\xEF\xBB\xBF"}, {1200, Bytes({0xFF, 0xFE})}, {1201, Bytes({0xFE, 0xFF})},
      {12000, Bytes({0xFF, 0xFE, 0, 0})}, {12001, Bytes({0, 0, 0xFE, 0xFF})}, {65000, "+/v8"}, {64999, ""},
      {100, ""}, {1211, ""}, {1252, ""}, {0, ""},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File("f");
    ASSERT_TRUE(WriteTextFile("", path, c.id, true, false, kNoReplacement)) << c.id;
    EXPECT_EQ(Hex(ReadBytes(path)), Hex(c.bytes)) << c.id;
    EXPECT_TRUE(EncodeTextToBytes("", c.id, true).empty()) << c.id;
  }
}

TEST(WriteTextFile, WithoutReplacementTheEncodersDecide) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const struct {
    std::int32_t id;
    std::string text;
    std::string bytes;
  } cases[] = {
      {0, U8({0xE9}), "??"},
      {0, "a" + U8({0x1F600}), "a????"},
      {1252, "a" + U8({0x4E00}) + "b", "ab"},
      {437, "a" + U8({0x4E00}) + "b", "a?b"},
      {13491, U8({0x10000}), Bytes({0x3F, 0x00})},
      {1200, U8({0x10000}), Bytes({0x00, 0xD8, 0x00, 0xDC})},
      {65000, U8({0x1F600}), "+2D3eAA"},
      {12001, std::string("A\0B", 3), Bytes({0, 0, 0, 0x41, 0, 0, 0, 0, 0, 0, 0, 0x42})},
      {1201, std::string("A\0B", 3), Bytes({0, 0x41, 0, 0, 0, 0x42})},
      {101, U8({0xE9}), U8({0xE9})},
      {99999, U8({0xE9}), U8({0xE9})},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteTextFile(c.text, path, c.id, false, false, kNoReplacement)) << c.id;
    EXPECT_EQ(Hex(ReadBytes(path)), Hex(c.bytes)) << c.id << " " << Hex(c.text);
  }
}

TEST(WriteTextFile, ReplacementOfUnstorableCharacters) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const struct {
    const char* what;
    std::int32_t id;
    std::string text;
    std::string replacement;
    std::string bytes;
  } cases[] = {
      {"underscore", 0, U8({0xE9}), "_", "_"},
      {"deleted", 0, "a" + U8({0xE9}) + "b", "", "ab"},
      {"each place", 1252, U8({0x4E00}) + "x" + U8({0x4E00}), "?", "?x?"},
      {"stray byte replaced where it stands", 0, "caf\xE9", "_", "caf_"},
      {"UCS-2 supplementary", 13491, U8({0x1F600}), "_", Bytes({0x5F, 0x00})},
      {"full-range forms replace nothing", 65001, U8({0x1F600}), "_", U8({0x1F600})},
      {"UTF-7 ANSI keeps supplementary characters", 64999, "A" + U8({0x1F600}), "_", "A+2D3eAA"},
      {"UTF-7 keeps them too", 65000, "A" + U8({0x1F600}), "_", "A+2D3eAA"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteTextFile(c.text, path, c.id, false, false, c.replacement)) << c.what;
    EXPECT_EQ(Hex(ReadBytes(path)), Hex(c.bytes)) << c.what;
  }
}

// A combining mark that a Lithuanian page stores after one letter is kept there, even
// where the same mark elsewhere cannot be stored.
TEST(WriteTextFile, ReplacementByPosition) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const std::string text = U8({0x0105, 0x0301, 'a', 0x0301});
  ASSERT_TRUE(WriteTextFile(text, path, 776, false, false, "_"));
  std::string back;
  ASSERT_EQ(ReadTextFile(path, 776, 0, 0, back), TextFileStatus::Ok);
  EXPECT_EQ(Hex(back), Hex(U8({0x0105, 0x0301, 'a', '_'})));
}

TEST(WriteTextFile, AppendPutsTheMarkAtTheEnd) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  WriteBytes(path, "old");
  ASSERT_TRUE(WriteTextFile("new", path, 65001, true, true, kNoReplacement));
  EXPECT_EQ(ReadBytes(path), "old\xEF\xBB\xBFnew");
  ASSERT_TRUE(WriteTextFile("x", dir.File("fresh"), 1200, true, true, kNoReplacement));
  EXPECT_EQ(Hex(ReadBytes(dir.File("fresh"))), Hex(Bytes({0xFF, 0xFE, 0x78, 0x00})));
}

TEST(WriteTextFile, CreatesMissingFolders) {
  ScratchDir dir;
  const std::string path = dir.File("a/b/c/f.txt");
  ASSERT_TRUE(WriteTextFile("x", path, 65001, false, false, kNoReplacement));
  EXPECT_EQ(ReadBytes(path), "x");
  ASSERT_TRUE(WriteTextFile("y", dir.File("d/e/f.txt"), 65001, false, true, kNoReplacement));
  EXPECT_EQ(ReadBytes(dir.File("d/e/f.txt")), "y");
}

TEST(WriteTextFile, ReplacingKeepsPermissionsAndLeavesNoTemporaryFile) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  WriteBytes(path, "old content");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteTextFile("new", path, 65001, false, false, kNoReplacement));
  EXPECT_EQ(ReadBytes(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(test::EntryCount(dir.Path()), 1u);
}

// A large text is written in many pieces, partly on a second thread: the file holds them all,
// in order, exactly as the byte-array converter gives them.
TEST(WriteTextFile, LargeTextsInPieces) {
  ScratchDir dir;
  std::string line = "line caf" + U8({0xE9, 0x20AC}) + " " + U8({0x1F600}) + "\n";
  std::string text;
  for (int i = 0; text.size() < (std::size_t{5} << 17); ++i) {
    line[0] = static_cast<char>('a' + i % 26);  // no two pieces alike
    text += line;
  }
  for (std::int32_t id : {1200, 1201, 12001, 1252, 932, 65001}) {
    const std::string path = dir.File("big");
    ASSERT_TRUE(WriteNew(text, path, id, true)) << id;
    const TByteArray expected = EncodeTextToBytes(text, id, true);
    const std::string written = ReadBytes(path);
    ASSERT_EQ(written.size(), expected.size()) << id;
    EXPECT_EQ(std::memcmp(written.data(), expected.data(), written.size()), 0) << id;
  }
}

TEST(WriteTextFile, RefusesTargetsThatAreNoFiles) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
  EXPECT_FALSE(WriteTextFile("x", dir.File("folder"), 65001, false, false, kNoReplacement));
  EXPECT_FALSE(WriteTextFile("x", dir.File("folder"), 65001, false, true, kNoReplacement));
  WriteBytes(dir.File("file"), "data");
  EXPECT_FALSE(WriteTextFile("x", dir.File("file/below.txt"), 65001, false, false, kNoReplacement));
  EXPECT_FALSE(WriteTextFile("x", "", 65001, false, false, kNoReplacement));
  EXPECT_EQ(ReadBytes(dir.File("file")), "data");
}

// A write that fails half-way (the disk full) leaves the old file byte for byte.
ssize_t FailAfter64Bytes(int fd, const void* data, std::size_t n) {
  static thread_local std::size_t written = 0;
  if (n == 0) return 0;
  if (written >= 64) {
    written = 0;
    errno = ENOSPC;
    return -1;
  }
  const std::size_t part = std::min<std::size_t>(n, 64 - written);
  const ssize_t done = ::write(fd, data, part);
  if (done > 0) written += static_cast<std::size_t>(done);
  return done;
}

TEST(WriteTextFile, FailedWriteLeavesTheOldFile) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const std::string original = "original " + U8({0xE9}) + " content\n";
  auto& hooks = textfiles::detail::Hooks();
  // Small texts are written in one piece; large ones in many, on a thread of their own.
  for (std::size_t size : {std::size_t{10000}, std::size_t{3} << 20}) {
    const std::string big(size, 'x');
    for (std::int32_t id : {65001, 1200, 12001, 1252, 932, 65000}) {
      for (bool append : {false, true}) {
        WriteBytes(path, original);
        hooks.write = &FailAfter64Bytes;
        const bool ok = WriteTextFile(big, path, id, true, append, kNoReplacement);
        hooks.write = nullptr;
        EXPECT_FALSE(ok) << id << (append ? " append " : " ") << size;
        EXPECT_EQ(Hex(ReadBytes(path)), Hex(original)) << id << (append ? " append " : " ") << size;
        EXPECT_EQ(test::EntryCount(dir.Path()), 1u) << id;
      }
    }
  }
  // A new file that cannot be written completely does not appear at all.
  hooks.write = &FailAfter64Bytes;
  EXPECT_FALSE(WriteTextFile(std::string(10000, 'x'), dir.File("new"), 65001, false, false, kNoReplacement));
  hooks.write = nullptr;
  EXPECT_FALSE(std::filesystem::exists(dir.File("new")));
}

// A text of every kind of character and line break, in random order.
std::string MixedText(std::mt19937& rng, std::size_t size) {
  static const char* const kParts[] = {
      "abc ",   "word",           "x",        " ",        "+-",           "~",       "\t",       "0123",
      "\xC3\xA9", "\xE2\x82\xAC",  "\xCE\xA9", "\xD0\x96",  "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80",
      "a\xCC\x83", "\xC4\x85\xCC\x81", "\xC4\x97\xCC\x87", "\xD7\x90\xD7\x91", "\xD8\xB3", "\xEF\xBB\xBF",
      "\r\n",   "\n",             "\r",       "\xC2\x85", "\xE2\x80\xA8", "\x0C",    "\x0B",     "\r\n\r\n",
  };
  std::string text;
  while (text.size() < size) text += kParts[rng() % std::size(kParts)];
  return text;
}

// The whole-text path: what ReadTextFile, ConvertLineBreaks and WriteTextFile make.
struct WholeResult {
  std::string text;  // as read
  std::string converted;
  bool written = false;
};
WholeResult ConvertWhole(const std::string& in, std::int32_t source, const std::string& out, std::int32_t target,
                         bool withBom, const TextStreamSteps& steps) {
  WholeResult r;
  EXPECT_EQ(ReadTextFile(in, source, 0, 0, r.text, target), TextFileStatus::Ok) << source;
  r.converted = steps.lineBreakFrom.empty() ? r.text : ConvertLineBreaks(r.text, steps.lineBreakFrom, steps.lineBreakTo);
  r.written = WriteTextFile(r.converted, out, target, withBom, false, steps.replacement);
  return r;
}

// Streaming gives the bytes of the whole-text path for every class of code page on both
// sides, with and without mark, every line-break step and every replacement, wherever the
// pieces are cut; the scan gives the coverage list of the converted text.
TEST(StreamTextFile, SameBytesAsTheWholeText) {
  ScratchDir dir;
  const SmallPieces pieces(4096);
  std::mt19937 rng(26);
  const std::int32_t sources[] = {65001, 1200, 1201, 13491, 12001, 12000, 65000, 64999, 100, 1211, 54936, 0,
                                  1,     1252, 932,  950,   28605, 1047,  10000, 20269, 99,  10005, 10004};
  const std::int32_t targets[] = {65001, 1201, 13489, 12000, 65000, 64999, 100, 1211, 54936, 0,   1,
                                  1252,  932,  28591, 1047,  776,   1564,  617, 10005, 20269, 20261, 7};
  const struct {
    const char* from;
    const char* to;
  } lineSteps[] = {{"", ""}, {"\n", "\r\n"}, {"\r\n", "\n"}, {"\r", "\xE2\x80\xA8"}, {"\n", ""}, {"\r\n", "\r\n"}};
  const std::string replacements[] = {"?", "", std::string(kNoReplacement), "[-]"};
  int round = 0;
  std::size_t sourceIndex = 0;
  for (const std::int32_t source : sources) {
    ++sourceIndex;
    const std::string text = MixedText(rng, 10000);
    std::string random(6000, '\0');
    for (char& b : random) b = static_cast<char>(rng() % 4 == 0 ? '\n' : rng() % 256);
    const TByteArray plain = EncodeTextToBytes(text, source, false);
    const TByteArray marked = EncodeTextToBytes(text, source, true);
    // The text with and without its mark, random bytes, nothing, the mark alone.
    const std::string markAlone(marked.begin(),
                                marked.begin() + static_cast<std::ptrdiff_t>(marked.size() - plain.size()));
    for (int kind = 0; kind < 5; ++kind) {
      const TByteArray& encoded = kind == 0 ? plain : marked;
      const std::string input = kind < 2    ? std::string(encoded.begin(), encoded.end())
                                : kind == 2 ? random
                                : kind == 3 ? std::string()
                                            : markAlone;
      if ((kind == 1 || kind == 4) && markAlone.empty()) continue;  // no mark of its own
      WriteBytes(dir.File("in"), input);
      // Every third target for each source: each pair of classes still meets.
      for (std::size_t t = sourceIndex % 3; t < std::size(targets); t += 3) {
        const std::int32_t target = targets[t];
        ++round;
        TextStreamSteps steps;
        steps.lineBreakFrom = lineSteps[round % std::size(lineSteps)].from;
        steps.lineBreakTo = lineSteps[round % std::size(lineSteps)].to;
        steps.replacement = replacements[round % std::size(replacements)];
        const bool withBom = round % 3 == 0;
        const std::string what = std::to_string(source) + " -> " + std::to_string(target) + " #" +
                                 std::to_string(round) + " size " + std::to_string(input.size());
        // New files each time: a replaced file is flushed to the disk.
        std::filesystem::remove(dir.File("expected"));
        std::filesystem::remove(dir.File("out"));
        const WholeResult whole = ConvertWhole(dir.File("in"), source, dir.File("expected"), target, withBom, steps);
        ASSERT_TRUE(whole.written) << what;
        ASSERT_TRUE(CanStreamTextFile(source, target)) << what;
        TextFileStatus status = TextFileStatus::NotFound;
        TextStreamFacts facts;
        EXPECT_TRUE(StreamTextFile(dir.File("in"), source, dir.File("out"), target, withBom, steps, true, status,
                                   facts))
            << what;
        EXPECT_EQ(status, TextFileStatus::Ok) << what;
        EXPECT_FALSE(facts.tooLong) << what;
        EXPECT_TRUE(ReadBytes(dir.File("out")) == ReadBytes(dir.File("expected"))) << what;
        EXPECT_EQ(facts.lineBreak, DetectLineBreakInText(whole.text)) << what;
        const bool changes = !steps.lineBreakFrom.empty() && steps.lineBreakFrom != steps.lineBreakTo;
        EXPECT_EQ(facts.lineBreaksReplaced > 0, changes && whole.converted != whole.text) << what;

        // The scan lists what the coverage test lists in the converted text.
        TextScanRequest request;
        request.lineBreakFrom = steps.lineBreakFrom;
        request.lineBreakTo = steps.lineBreakTo;
        request.coverageCodePage = target;
        request.coverageLimit = round % 2 == 0 ? 15 : 1000;
        request.writeCodePage = target;
        TStrArray expected;
        (void)CheckCodePageCoverage(target, whole.converted, expected, request.coverageLimit, true);
        TextStreamFacts scanned;
        EXPECT_EQ(ScanTextFile(dir.File("in"), source, request, scanned), TextFileStatus::Ok) << what;
        EXPECT_EQ(scanned.unstorable, expected) << what;
      }
    }
  }
  EXPECT_FALSE(CanStreamTextFile(7, 65001));  // no decoder
}

// A scan stops as soon as it knows what was asked; the line break found by then is the text's.
TEST(StreamTextFile, ScanFindsTheLineBreakAndStops) {
  ScratchDir dir;
  const SmallPieces pieces(4096);
  const struct {
    std::string text;
    LineBreakId expected;
  } cases[] = {
      {"a\n" + std::string(20000, 'x') + "\r\nb", kLineBreakCrLf},
      {"a\r" + std::string(4093, 'x') + "\nb", kLineBreakLf},
      {std::string(4095, 'x') + "\r\n", kLineBreakCrLf},
      {std::string(20000, 'x') + "\xC2\x85", kLineBreakNel},
      {std::string(20000, 'x'), kLineBreakUnknown},
      {"", kLineBreakUnknown},
  };
  for (const auto& c : cases) {
    WriteBytes(dir.File("in"), c.text);
    TextScanRequest request;
    request.lineBreak = true;
    TextStreamFacts facts;
    EXPECT_EQ(ScanTextFile(dir.File("in"), 65001, request, facts), TextFileStatus::Ok);
    EXPECT_EQ(facts.lineBreak, c.expected) << c.text.size();
  }
  TextScanRequest request;
  request.lineBreak = true;
  TextStreamFacts facts;
  EXPECT_EQ(ScanTextFile(dir.File("missing"), 1252, request, facts), TextFileStatus::NotFound);
  EXPECT_EQ(ScanTextFile(dir.File("in"), 7, request, facts), TextFileStatus::NoDecoder);
}

// Converters that need whole lines give way to the whole text for a line longer than they
// may hold; nothing is written then.
TEST(StreamTextFile, OverlongLineForLineWiseConvertersWritesNothing) {
  ScratchDir dir;
  WriteBytes(dir.File("in"), std::string(std::size_t{5} << 20, 'x'));
  WriteBytes(dir.File("out"), "old");
  TextFileStatus status = TextFileStatus::NotFound;
  TextStreamFacts facts;
  EXPECT_FALSE(StreamTextFile(dir.File("in"), 1252, dir.File("out"), 65000, false, {}, false, status, facts));
  EXPECT_TRUE(facts.tooLong);
  EXPECT_EQ(status, TextFileStatus::Ok);
  EXPECT_EQ(ReadBytes(dir.File("out")), "old");
  // The same line in a code page whose encoder takes any piece streams.
  EXPECT_TRUE(StreamTextFile(dir.File("in"), 1252, dir.File("out"), 1200, false, {}, false, status, facts));
  EXPECT_FALSE(facts.tooLong);
}

TEST(StreamTextFile, FailuresLeaveTheTargetAlone) {
  ScratchDir dir;
  const std::string target = dir.File("target");
  WriteBytes(target, "old");
  WriteBytes(dir.File("in"), std::string(std::size_t{3} << 20, 'x'));
  TextFileStatus status = TextFileStatus::Ok;
  TextStreamFacts facts;
  EXPECT_FALSE(StreamTextFile(dir.File("missing"), 1252, target, 65001, false, {}, false, status, facts));
  EXPECT_EQ(status, TextFileStatus::NotFound);
  auto& hooks = textfiles::detail::Hooks();
  hooks.maxLoadSize.store(1024);
  EXPECT_FALSE(StreamTextFile(dir.File("in"), 1252, target, 65001, false, {}, false, status, facts));
  hooks.maxLoadSize.store(0);
  EXPECT_EQ(status, TextFileStatus::TooLarge);
  hooks.write = &FailAfter64Bytes;
  EXPECT_FALSE(StreamTextFile(dir.File("in"), 1252, target, 65001, true, {}, false, status, facts));
  hooks.write = nullptr;
  EXPECT_EQ(status, TextFileStatus::Ok);
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(test::EntryCount(dir.Path()), 2u);
}

// Makes a folder unwritable for the test, also for a privileged user (the immutable flag),
// and restores it.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : path_(path) {
    if (::geteuid() != 0) {
      active_ = ::chmod(path.c_str(), 0555) == 0;
      return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      active_ = immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
  }
  ~ReadOnlyFolder() {
    if (!active_) return;
    if (!immutable_) {
      ::chmod(path_.c_str(), 0755);
      return;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
  }
  bool Active() const { return active_; }

 private:
  std::string path_;
  bool active_ = false;
  bool immutable_ = false;
};

TEST(WriteTextFile, ReadOnlyFolderLeavesTheOldFile) {
  ScratchDir dir;
  const std::string folder = dir.File("ro");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string path = folder + "/f.txt";
  WriteBytes(path, "original");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  {
    ReadOnlyFolder guard(folder);
    if (!guard.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_FALSE(WriteTextFile("new text", path, 65001, false, false, kNoReplacement));
    EXPECT_FALSE(WriteTextFile("new text", folder + "/other.txt", 65001, false, false, kNoReplacement));
    EXPECT_EQ(ReadBytes(path), "original");
    EXPECT_EQ(test::EntryCount(folder), 1u);
  }
}

// A real full disk: a tiny tmpfs in a mount namespace of a child process.
TEST(WriteTextFile, FullDiskLeavesTheOldFile) {
  ScratchDir dir;
  const std::string mountPoint = dir.File("tiny");
  ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 77: the environment does not allow the mount; 1: the check failed.
    if (::unshare(CLONE_NEWNS) != 0) ::_exit(77);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) ::_exit(77);
    const std::string path = mountPoint + "/f.txt";
    const std::string original(20000, 'o');
    if (!WriteTextFile(original, path, 65001, false, false, kNoReplacement)) ::_exit(1);
    const std::string big(60000, 'n');
    const bool replaced = WriteTextFile(big, path, 1200, false, false, kNoReplacement);
    const bool appended = WriteTextFile(big, path, 65001, false, true, kNoReplacement);
    const bool intact = ReadBytes(path) == original && test::EntryCount(mountPoint) == 1;
    ::_exit(!replaced && !appended && intact ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no permission to mount a tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A signal that ends the process the moment a temporary file gets its name leaves none
// behind: the name is registered for the signal handler before the file has it. A new file
// needs no temporary name where files can be made without one: it appears complete.
TEST(WriteTextFile, SignalAsTheTemporaryFileIsMadeLeavesNone) {
  ScratchDir dir;
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacing a file" : "a new file");
    const std::string path = dir.File("f.txt");
    if (replace) WriteBytes(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      textfiles::detail::InstallTemporaryCleanup();
      textfiles::detail::Hooks().temporaryCreated = [] { (void)::raise(SIGTERM); };
      (void)WriteTextFile("new text", path, 65001, false, false, kNoReplacement);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool signaled = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    EXPECT_TRUE(signaled || (!replace && WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    if (signaled) {
      EXPECT_EQ(test::EntryCount(dir.Path()), replace ? 1u : 0u);
      if (replace) {
        EXPECT_EQ(ReadBytes(path), "old");
      }
    } else {
      EXPECT_EQ(test::EntryCount(dir.Path()), 1u);
      EXPECT_EQ(ReadBytes(path), "new text");
    }
    ::unlink(path.c_str());
  }
}

TEST(IsBinaryFile, Cases) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  EXPECT_FALSE(IsBinaryFile(dir.File("missing"), 0, 0));
  WriteBytes(path, "");
  EXPECT_FALSE(IsBinaryFile(path, 0, 0));
  WriteBytes(path, std::string("abc\0def", 7));
  EXPECT_TRUE(IsBinaryFile(path, 0, 0));
  WriteBytes(path, "\xFF\xFE" + std::string("a\0b\0\r\0\n\0", 8));
  EXPECT_FALSE(IsBinaryFile(path, 0, 0));
  WriteBytes(path, std::string("a\0b\0c\0", 6));  // UTF-16LE without mark
  EXPECT_FALSE(IsBinaryFile(path, 10000, 100000));
  // The same with one unpaired surrogate among 450 units: text, read with U+FFFD there.
  std::string units;
  while (units.size() < 900) units += std::string("a\0b\0 \0", 6);
  units.replace(400, 2, std::string("\0\xD8", 2));
  WriteBytes(path, units);
  EXPECT_FALSE(IsBinaryFile(path, 10000, 100000));
  EXPECT_FALSE(IsBinaryFile(path, 0, 0));
  WriteBytes(path, "tab\tff\f\x15\x1A" "end\x7F");
  EXPECT_FALSE(IsBinaryFile(path, 0, 0));
  WriteBytes(path, "bell\x07");
  EXPECT_TRUE(IsBinaryFile(path, 0, 0));
  // With a read limit the last 10 bytes of a longer text are not examined.
  WriteBytes(path, std::string(1500, 'a') + "\x01");
  EXPECT_TRUE(IsBinaryFile(path, 0, 0));
  EXPECT_FALSE(IsBinaryFile(path, 10000, 100000));
  EXPECT_FALSE(IsBinaryFile(path, 1000, 100000));
}

TEST(ByteArrays, Examples) {
  auto hex = [](const TByteArray& b) { return Hex(std::string(b.begin(), b.end())); };
  EXPECT_EQ(hex(EncodeTextToBytes("A", 65001, true)), Hex(Bytes({0xEF, 0xBB, 0xBF, 0x41})));
  EXPECT_EQ(hex(EncodeTextToBytes("A", 1201, true)), Hex(Bytes({0xFE, 0xFF, 0x00, 0x41})));
  EXPECT_EQ(hex(EncodeTextToBytes("A", 12001, true)), Hex(Bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41})));
  EXPECT_EQ(hex(EncodeTextToBytes("A", 100, true)), Hex(Bytes({0xF7, 0x64, 0x4C, 0x41})));
  EXPECT_EQ(hex(EncodeTextToBytes(U8({0xE9}), 0, false)), Hex(Bytes({0x3F, 0x3F})));
  EXPECT_EQ(hex(EncodeTextToBytes(U8({0x1F600}), 64999, true)), Hex("+/v/YPd4A"));
  EXPECT_EQ(hex(EncodeTextToBytes("A", 54936, true)).substr(0, 1), "A");
  EXPECT_EQ(hex(EncodeTextToBytes("ab", 101, true)), Hex("ab"));
  EXPECT_EQ(Hex(DecodeBytesToText(0, Bytes({0xE9, 0x41}))), Hex(" A"));
  EXPECT_EQ(DecodeBytesToText(65000, "+/v8-A"), "A");
  EXPECT_EQ(DecodeBytesToText(64999, "+/v8-A"), "A");
  EXPECT_EQ(Hex(DecodeBytesToText(65000, "+/v8BBA-")), Hex(U8({0x0104})));
  EXPECT_EQ(Hex(DecodeBytesToText(65000, "+AGE-")), Hex("a"));
  EXPECT_EQ(DecodeBytesToText(101, "ab"), "");
  EXPECT_EQ(DecodeBytesToText(99999, "ab"), "");
  EXPECT_EQ(Hex(DecodeBytesToText(1200, Bytes({0xFF, 0xFE, 0x41}))), Hex(U8({0xFFFD})));
  EXPECT_EQ(Hex(DecodeBytesToText(12000, Bytes({0xFF, 0xFE, 0, 0, 0x41, 0}))), Hex(U8({0xFFFD})));
  EXPECT_EQ(Hex(DecodeBytesToText(65001, Bytes({0xEF, 0xBB}))), Hex(Bytes({0xEF, 0xBB})));
  const std::uint8_t raw[] = {0xFE, 0xFF, 0x00, 0x41};
  EXPECT_EQ(DecodeBytesToText(13489, std::span<const std::uint8_t>(raw)), "A");
}

TEST(ByteArrays, AnsiIdsFollowTheSystemPage) {
  const std::string text = "caf" + U8({0xE9, 0x20AC});
  EXPECT_EQ(EncodeTextToBytes(text, 1, false), EncodeTextToBytes(text, 2, false));
  EXPECT_EQ(DecodeBytesToText(1, "caf\xE9\x80"), DecodeBytesToText(2, "caf\xE9\x80"));
  EXPECT_EQ(GetCodePageClass(1), CodePageClass::WinAnsi);
  ScratchDir dir;
  ASSERT_TRUE(WriteTextFile(text, dir.File("a"), 1, false, false, kNoReplacement));
  ASSERT_TRUE(WriteTextFile(text, dir.File("b"), 2, false, false, kNoReplacement));
  EXPECT_EQ(ReadBytes(dir.File("a")), ReadBytes(dir.File("b")));
  EXPECT_EQ(Read(dir.File("a"), 1), Read(dir.File("a"), 2));
}

TEST(ByteArrays, SharedConverters) {
  const std::string thai = DecodeBytesToText(28601, Bytes({0xA1, 0xE0}));
  EXPECT_EQ(Hex(thai), Hex(U8({0x0E01, 0x0E40})));
  EXPECT_EQ(DecodeBytesToText(22002, Bytes({0xA1, 0xE0})), thai);
  EXPECT_EQ(EncodeTextToBytes(thai, 22002, false), EncodeTextToBytes(thai, 28601, false));
  EXPECT_EQ(GetCodePageClass(22002), CodePageClass::SingleByte);
}

TEST(ByteArrays, SharedSevenBitConverters) {
  EXPECT_EQ(DecodeBytesToText(5205, "a[|]"), DecodeBytesToText(1019, "a[|]"));
  const std::string text = DecodeBytesToText(1019, "a[|]");
  EXPECT_EQ(EncodeTextToBytes(text, 5205, false), EncodeTextToBytes(text, 1019, false));
}

TEST(ByteArrays, Gb18030Marks) {
  EXPECT_EQ(Hex(DecodeBytesToText(54936, Bytes({0x84, 0x31, 0x95, 0x33, 0x41}))), Hex(U8({0xFEFF, 'A'})));
  ScratchDir dir;
  WriteBytes(dir.File("f"), Bytes({0x84, 0x31, 0x95, 0x33, 0x41}));
  EXPECT_EQ(Read(dir.File("f"), 54936), "A");
  ASSERT_TRUE(WriteTextFile("", dir.File("g"), 54936, true, false, kNoReplacement));
  EXPECT_EQ(Hex(ReadBytes(dir.File("g"))), Hex(Bytes({0x84, 0x31, 0x95, 0x33})));
}

// What a detection and a read of their own give, as a load made them before one read
// served both: the detection's failure ends the load.
struct TwoReads {
  bool ok = true;
  std::int32_t codePage = 0;
  bool bom = false;
  TextFileStatus status = TextFileStatus::Ok;
  std::string text;
  std::int64_t replaced = -1;
};

TwoReads DetectThenRead(const std::string& path, std::int32_t codePage, std::int32_t writeCodePage) {
  TwoReads r;
  if (codePage == kCodePageAuto) {
    r.ok = DetectFileCodePageAndBom(path, r.codePage, r.bom);
    if (!r.ok) {
      (void)DetectFileCodePage(path, true, 0, &r.status);
      return r;
    }
  } else {
    TextFileStatus status = TextFileStatus::Ok;
    r.codePage = codePage;
    r.bom = TextFileHasMark(path, codePage, &status);
    r.ok = status == TextFileStatus::Ok || status == TextFileStatus::NotFound;
    if (!r.ok) {
      r.status = status;
      return r;
    }
  }
  r.status = ReadTextFile(path, codePage == kCodePageAuto ? r.codePage : codePage, 0, 0, r.text, writeCodePage,
                          &r.replaced);
  return r;
}

// One read of a file gives the detection, text and count of the detection and read made
// apart: marks found and skipped or not, bytes read as U+FFFD, decoders that work across
// the reader's 1 MiB pieces, statuses.
TEST(ReadDetectedTextFile, SameAsDetectingThenReading) {
  ScratchDir dir;
  const std::string path = dir.File("f");
  const std::string fffd = U8({0xFFFD});
  const std::string run((1 << 20) - 1, 'a');
  // UTF-16LE without a mark, a surrogate pair across the end of the first piece.
  std::string utf16;
  for (int k = 0; k < (1 << 19) - 1; ++k) utf16 += Bytes({'a', 0});
  utf16 += Bytes({0x3D, 0xD8, 0x00, 0xDE, 'z', 0, '\n', 0});
  std::string utf16Text((1 << 19) - 1, 'a');
  utf16Text += U8({0x1F600, 'z', '\n'});
  constexpr std::int32_t kAnyPage = -1;  // the detection depends on the ANSI code page
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t codePage;
    std::int32_t writeCodePage;
    TextFileStatus status;
    std::int32_t detected;
    bool bom;
    std::string text;
    std::int64_t replaced;
  } cases[] = {
      {"UTF-8", "h\xC3\xA9llo\n", kCodePageAuto, kCodePageKeep, TextFileStatus::Ok, 65001, false, "h\xC3\xA9llo\n", 0},
      {"UTF-8 with mark", "\xEF\xBB\xBFh\xC3\xA9", kCodePageAuto, 1252, TextFileStatus::Ok, 65001, true, "h\xC3\xA9", 0},
      {"UTF-16LE with mark", Bytes({0xFF, 0xFE, 0x41, 0, 0xE9, 0}), kCodePageAuto, kCodePageKeep, TextFileStatus::Ok,
       1200, true, U8({0x41, 0xE9}), 0},
      {"UTF-16BE with mark", Bytes({0xFE, 0xFF, 0, 0x41, 0, 0xE9}), kCodePageAuto, 65001, TextFileStatus::Ok, 1201,
       true, U8({0x41, 0xE9}), 0},
      {"UTF-16LE in two pieces", utf16, kCodePageAuto, kCodePageKeep, TextFileStatus::Ok, 1200, false, utf16Text, 0},
      {"windows-1252 detected", "caf\xE9 na\xEFve", kCodePageAuto, kCodePageKeep, TextFileStatus::Ok, kAnyPage, false,
       "", 0},
      {"windows-1252 given", "caf\xE9 na\xEFve", 1252, 65001, TextFileStatus::Ok, 1252, false,
       "caf\xC3\xA9 na\xC3\xAFve", 0},
      // A page given for a file reads the marks of other pages as text.
      {"a mark of another page in a given code page", "\xEF\xBB\xBF" "a", 1252, kCodePageKeep, TextFileStatus::Ok,
       1252, false, "\xC3\xAF\xC2\xBB\xC2\xBF" "a", 0},
      {"UTF-16BE mark in windows-1252", "\xFE\xFF" "AB", 1252, 65001, TextFileStatus::Ok, 1252, false,
       "\xC3\xBE\xC3\xBF" "AB", 0},
      {"the mark of the given code page", Bytes({0xFF, 0xFE, 0x41, 0}), 1200, 65001, TextFileStatus::Ok, 1200, true,
       "A", 0},
      {"a UTF-7 signature merged with the text", "+/v9OLQ-", 65000, 65001, TextFileStatus::Ok, 65000, true,
       U8({0x4E2D}), 0},
      {"Shift-JIS with a broken pair", Bytes({0x82, 0xA0, 0x82, 0x41}), 932, 65001, TextFileStatus::Ok, 932, false,
       U8({0x3042}) + fffd + "A", 1},
      {"Shift-JIS detected", Bytes({0x82, 0xA0, 0x82, 0x41}), kCodePageAuto, 65001, TextFileStatus::Ok, kAnyPage,
       false, "", 0},
      {"Shift-JIS in two pieces", run + Bytes({0x82, 0x41, 0x82, 0xA0, 0x82}), 932, kCodePageKeep, TextFileStatus::Ok,
       932, false, run + fffd + "A" + U8({0x3042}) + fffd, 2},
      {"empty", "", kCodePageAuto, 65001, TextFileStatus::Ok, 0, false, "", 0},
      {"one byte", "x", kCodePageAuto, 65001, TextFileStatus::Ok, 0, false, "x", 0},
      {"no decoder, detected", Bytes({0x0E, 0xFE, 0xFF, 0x41}), kCodePageAuto, 65001, TextFileStatus::NoDecoder, 101,
       true, "", 0},
      {"no decoder, kept", Bytes({0x0E, 0xFE, 0xFF, 0x41}), 101, kCodePageKeep, TextFileStatus::Ok, 101, false,
       Bytes({0x0E, 0xFE, 0xFF, 0x41}), 0},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    TextFileDetection detection;
    detection.codePage = -5;
    std::string text = "junk";
    std::int64_t replaced = -1;
    const TextFileStatus status = ReadDetectedTextFile(path, c.codePage, detection, text, c.writeCodePage, &replaced);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(detection.ok) << c.what;
    if (c.detected != kAnyPage) {
      EXPECT_EQ(detection.codePage, c.detected) << c.what;
      EXPECT_EQ(Hex(text), Hex(c.text)) << c.what;
      EXPECT_EQ(replaced, c.replaced) << c.what;
    }
    EXPECT_EQ(detection.hasBom, c.bom) << c.what;
    const TwoReads apart = DetectThenRead(path, c.codePage, c.writeCodePage);
    EXPECT_EQ(status, apart.status) << c.what;
    EXPECT_EQ(detection.codePage, apart.codePage) << c.what;
    EXPECT_EQ(detection.hasBom, apart.bom) << c.what;
    EXPECT_TRUE(text == apart.text) << c.what;
    EXPECT_EQ(replaced, apart.replaced) << c.what;
  }
}

// Files that cannot be read whole at once end as the detection or the read made apart end.
TEST(ReadDetectedTextFile, FailuresAsDetectingThenReading) {
  ScratchDir dir;
  WriteBytes(dir.File("ten"), "abcdefghij");
  std::error_code ec;
  std::filesystem::create_symlink("loop", dir.File("loop"), ec);
  ASSERT_FALSE(ec);
  const struct {
    const char* what;
    std::string path;
    std::int64_t maxLoadSize;
    TextFileStatus status;
    bool ok;
  } cases[] = {
      {"missing", dir.File("missing"), 0, TextFileStatus::NotFound, true},
      {"folder", dir.Path(), 0, TextFileStatus::NotFound, true},
      {"cannot be opened", dir.File("loop"), 0, TextFileStatus::OpenFailed, false},
      {"larger than a load may hold", dir.File("ten"), 4, TextFileStatus::TooLarge, true},
  };
  for (const auto& c : cases) {
    for (const std::int32_t codePage : {kCodePageAuto, std::int32_t{1252}}) {
      textfiles::detail::Hooks().maxLoadSize = c.maxLoadSize;
      TextFileDetection detection;
      std::string text = "junk";
      std::int64_t replaced = -1;
      const TextFileStatus status = ReadDetectedTextFile(c.path, codePage, detection, text, 65001, &replaced);
      const TwoReads apart = DetectThenRead(c.path, codePage, 65001);
      textfiles::detail::Hooks().maxLoadSize = 0;
      EXPECT_EQ(status, c.status) << c.what << " " << codePage;
      EXPECT_EQ(apart.status, c.status) << c.what << " " << codePage;
      EXPECT_EQ(detection.ok, c.ok) << c.what << " " << codePage;
      EXPECT_EQ(apart.ok, c.ok) << c.what << " " << codePage;
      EXPECT_EQ(detection.codePage, apart.codePage) << c.what << " " << codePage;
      EXPECT_EQ(text, "") << c.what << " " << codePage;
      EXPECT_EQ(replaced, 0) << c.what << " " << codePage;
    }
  }
}

}  // namespace textfile_test
}  // namespace orv
