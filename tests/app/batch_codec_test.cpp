// The orvalis program in batch mode on text that its code page cannot read cleanly, and on
// files large enough to be converted piece by piece: written bytes, warnings and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_codec_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;

const std::string kReplacement = "\xEF\xBF\xBD";

// Files of this size and more are converted piece by piece.
constexpr std::size_t kStreamed = std::size_t{32} << 20;

// The unit repeated count times, built by doubling (an append per unit is slow in the test build).
std::string Repeated(const std::string& unit, std::size_t count) {
  const std::size_t total = unit.size() * count;
  std::string out;
  out.reserve(total);
  if (total == 0) return out;
  out = unit;
  while (out.size() * 2 <= total) out += out;
  out.append(out, 0, total - out.size());
  return out;
}

// How many units of this size, added to a text of the given size, first reach the streamed size.
std::size_t UnitsToStream(std::size_t unitSize, std::size_t textSize = 0) {
  if (unitSize == 0 || textSize >= kStreamed) return 0;
  return (kStreamed - textSize + unitSize - 1) / unitSize;
}

std::string ReadWarning(int count, const std::string& page) {
  return std::to_string(count) +
         (count == 1 ? " byte sequence that is not valid " : " byte sequences that are not valid ") + page +
         (count == 1 ? " was" : " were") + " read as U+FFFD";
}

std::string ReplacedWarning(const std::string& replacement) {
  return "characters the target encoding cannot store were replaced by \"" + replacement + "\"";
}

struct CodecCase {
  const char* name;
  std::vector<std::string> args;  // besides the file and the target folder
  std::string input;
  std::string output;
  std::vector<std::string> warnings;  // after "PATH: warning: ", in order
  std::string ansiPage = "1252";
  std::string padding = "a";  // repeated before the text for the streamed form
  std::string paddingOut = {};  // what one padding becomes (empty: the same bytes)
};

void RunCases(const std::vector<CodecCase>& cases, bool streamed) {
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ", whole file"));
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    // The streamed form: the same text after a long ASCII run, so that it is the last piece.
    const std::size_t units = streamed ? UnitsToStream(c.padding.size()) : 0;
    const std::string padding = Repeated(c.padding, units);
    const std::string source = tree.File("f.txt", padding + c.input);
    std::vector<std::string> args = {"-batch", "save-folder=" + tree.Path("out")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(source);
    const test::ProgramResult run =
        test::RunOrvalisProgram(args, tree.Root(), tree.Root(), {"ORVALIS_ANSI_CODEPAGE=" + c.ansiPage});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string written = ReadBytes(tree.Path("out/f.txt"));
    const std::string paddingOut = Repeated(c.paddingOut.empty() ? c.padding : c.paddingOut, units);
    ASSERT_EQ(written.size(), paddingOut.size() + c.output.size());
    EXPECT_TRUE(written.compare(0, paddingOut.size(), paddingOut) == 0);
    EXPECT_EQ(Hex(written.substr(paddingOut.size())), Hex(c.output));
    std::string err;
    for (const std::string& w : c.warnings) err += "orvalis: " + source + ": warning: " + w + "\n";
    EXPECT_EQ(run.err, err);
  }
}

// Undefined pairs and bytes become U+FFFD, the byte after a broken pair is read again, and
// the run says so; clean text gives no warning.
std::vector<CodecCase> ReadLossCases() {
  const std::string r = kReplacement;
  return {
      {"undefined pair of 932",
       {"enc-read=cp932", "enc=utf-8"},
       "x\x82\x41y\n",
       "x" + r + "Ay\n",
       {ReadWarning(1, "WIN-932")}},
      {"undefined pair of 936",
       {"enc-read=cp936", "enc=utf-8"},
       "ab\x81\x39"
       "cd\n",
       "ab" + r + "9cd\n",
       {ReadWarning(1, "WIN-936")}},
      {"lead byte before a space in 949",
       {"enc-read=cp949", "enc=utf-8"},
       "x\x81 y\n",
       "x" + r + " y\n",
       {ReadWarning(1, "WIN-949")}},
      {"lead byte before a space in 950",
       {"enc-read=cp950", "enc=utf-8"},
       "x\x81 y\n",
       "x" + r + " y\n",
       {ReadWarning(1, "WIN-950")}},
      {"lead byte at the end", {"enc-read=cp932", "enc=utf-8"}, "x\n\x82", "x\n" + r, {ReadWarning(1, "WIN-932")}},
      {"GB18030 pair and cut code",
       {"enc-read=gb18030", "enc=utf-8"},
       "a\xA1\x7F"
       "b\n\x81\x30",
       "a" + r +
           "\x7F"
           "b\n" +
           r,
       {ReadWarning(2, "GB18030")}},
      {"clean Shift-JIS", {"enc-read=cp932", "enc=utf-8"}, "\x82\xA0\xB1\n", "\xE3\x81\x82\xEF\xBD\xB1\n", {}},
      {"odd last byte of UTF-16",
       {"enc-read=utf-16le", "enc=utf-8"},
       std::string("a\0b\0c", 5),
       "ab" + r,
       {ReadWarning(1, "UTF-16LE")}},
      {"read losses and characters replaced",
       {"enc-read=cp936", "enc=latin1"},
       "\xD6\xD0\x81\n",
       "??\n",
       {ReadWarning(1, "WIN-936"), ReplacedWarning("?")}},
  };
}

TEST(BatchCodec, BytesTheSourcePageDoesNotDefine) {
  RunCases(ReadLossCases(), false);
}

// Both conversion paths write the same bytes and give the same warnings (a file this large
// is converted piece by piece; its text sits in the last piece).
TEST(BatchCodec, LargeFilesAsTheWholeFile) {
  const std::string r = kReplacement;
  const std::vector<CodecCase> cases = {
      {"undefined pair and lead byte at the end",
       {"enc-read=cp932", "enc=utf-8"},
       "x\x82\x41y\n\x82",
       "x" + r + "Ay\n" + r,
       {ReadWarning(2, "WIN-932")}},
      {"odd last byte of UTF-16",
       {"enc-read=utf-16le", "enc=utf-8"},
       std::string("a\0b\0c", 5),
       "ab" + r,
       {ReadWarning(1, "UTF-16LE")},
       "1252",
       std::string("a\0", 2),
       "a"},
      {"empty replacement after broken UTF-8",
       {"enc-read=utf-8", "enc=latin1", "enc-repl="},
       "\xDD\xF5\x90\x90\x90\x90"
       "a\xE2\x82\xAC"
       "b\n",
       "ab\n",
       {ReadWarning(6, "UTF-8"), ReplacedWarning("")}},
  };
  for (const bool streamed : {false, true}) RunCases(cases, streamed);
}

// Bytes that are not valid text in the Unicode forms and in single-byte pages: each
// malformed sequence, unit or undefined byte becomes one U+FFFD (as Python's codecs read them
// with "replace"), the run says how many, and no output holds U+0000 or a lone surrogate
// made of them. UTF-8 written as UTF-8 keeps its bytes.
TEST(BatchCodec, BytesThatAreNotValidText) {
  const std::string r = kReplacement;
  const std::string r16 = "\xFD\xFF";  // U+FFFD in UTF-16LE
  const std::vector<CodecCase> cases = {
      {"overlong slash into UTF-16LE",
       {"enc-read=utf-8", "enc=utf-16le"},
       "a\xC0\xAF" "b",
       std::string("a\0", 2) + r16 + r16 + std::string("b\0", 2),
       {ReadWarning(2, "UTF-8")},
       "1252",
       "a",
       std::string("a\0", 2)},
      {"encoded surrogate into UTF-16LE",
       {"enc-read=utf-8", "enc=utf-16le"},
       "a\xED\xA0\x80" "b",
       std::string("a\0", 2) + r16 + r16 + r16 + std::string("b\0", 2),
       {ReadWarning(3, "UTF-8")},
       "1252",
       "a",
       std::string("a\0", 2)},
      {"byte FF and a cut sequence into UTF-32BE",
       {"enc-read=utf-8", "enc=utf-32be"},
       "\xFF\xF0\x9F\x98",
       std::string("\0\0\xFF\xFD\0\0\xFF\xFD", 8),
       {ReadWarning(2, "UTF-8")},
       "1252",
       "a",
       std::string("\0\0\0a", 4)},
      {"UTF-8 into windows-1252",
       {"enc-read=utf-8", "enc=windows-1252"},
       "caf\xC3\xA9 \xE9\n",
       "caf\xE9 ?\n",
       {ReadWarning(1, "UTF-8"), ReplacedWarning("?")}},
      {"UTF-8 kept as UTF-8", {"enc-read=utf-8", "enc=utf-8"}, "a\xC0\xAF\xFF\n", "a\xC0\xAF\xFF\n", {}},
      {"UTF-32LE unit cut by the end", {"enc-read=utf-32le", "enc=utf-8"}, std::string("A\0\0\0B\0\0\0C\0", 10),
       "AB" + r, {ReadWarning(1, "UTF-32LE")}, "1252", std::string("a\0\0\0", 4), "a"},
      {"UTF-32BE surrogate and unit above U+10FFFF",
       {"enc-read=utf-32be", "enc=utf-8", "filter-onlytextfiles=0"},
       std::string("\0\0\xD8\0\0\x11\0\0\0\0\0A", 12),
       r + r + "A",
       {ReadWarning(2, "UTF-32BE")},
       "1252",
       std::string("\0\0\0a", 4),
       "a"},
      {"UTF-7 run cut inside a unit", {"enc-read=utf-7", "enc=utf-8"}, "\n+AB x\n", "\n" + r + "x\n",
       {ReadWarning(1, "UTF-7")}},
      {"UTF-7 high byte and lone surrogate",
       {"enc-read=utf-7", "enc=utf-16le"},
       "\xE9+2D0-\n",
       r16 + r16 + std::string("\n\0", 2),
       {ReadWarning(2, "UTF-7")},
       "1252",
       "a",
       std::string("a\0", 2)},
      {"US-ASCII from 0x80 up", {"enc-read=us-ascii", "enc=utf-8"}, "a\x80" "b\xE9" "c\xFF" "d\n",
       "a" + r + "b" + r + "c" + r + "d\n", {ReadWarning(3, "US-ASCII")}},
      {"ISO-8859-3 undefined A5", {"enc-read=iso-8859-3", "enc=utf-8"}, "a\xA5\xC5\n", "a" + r + "\xC4\x8A\n",
       {ReadWarning(1, "ISO-8859-3")}},
      {"windows-1253 undefined AA", {"enc-read=windows-1253", "enc=utf-8"}, "\xAA\xE1\n", r + "\xCE\xB1\n",
       {ReadWarning(1, "WIN-1253")}},
      {"7-bit page from 0x80 up", {"enc-read=iso646-de", "enc=utf-8"}, "\x5B\xC4\n", "\xC3\x84" + r + "\n",
       {ReadWarning(1, "ISO-646-DE")}},
      {"T.61 prefix without a letter", {"enc-read=t61", "enc=utf-8"}, "\xC8" "a\xC8\n\xC2" "e\n",
       "\xC3\xA4" + r + "\n\xC3\xA9\n", {ReadWarning(1, "T61")}},
  };
  RunCases(cases, false);
  // Each way of reading as the streamed conversion does it.
  std::vector<CodecCase> streamed;
  for (const CodecCase& c : cases) {
    for (const char* name : {"encoded surrogate into UTF-16LE", "US-ASCII from 0x80 up", "ISO-8859-3 undefined A5"})
      if (std::string(c.name) == name) streamed.push_back(c);
  }
  ASSERT_EQ(streamed.size(), 3u);
  RunCases(streamed, true);
}

std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Random byte strings in UTF-8, UTF-32, UTF-7 and UTF-16 (unicode_reads_reference.py makes
// them, most of them malformed somewhere) are read as Python's codecs read them with
// "replace": the same text in the written files, one warning line with Python's count for
// each file that holds a replacement, and none for the others.
TEST(BatchCodec, RandomBytesReadAsPythonReadsThem) {
  if (!test::HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string script = std::string(ORVALIS_SOURCE_DIR) + "/tests/app/unicode_reads_reference.py";
  constexpr int kCount = 3000;
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + tree.Root() + "' 66 " + std::to_string(kCount)).c_str()), 0);
  const struct {
    const char* form;
    const char* read;
    const char* written;
    const char* name;  // the name of the read page in the warnings
  } forms[] = {
      {"utf8", "utf-8", "utf-16le", "UTF-8"},
      {"utf32le", "utf-32le", "utf-8", "UTF-32LE"},
      {"utf32be", "utf-32be", "utf-16be", "UTF-32BE"},
      {"utf7", "utf-7", "utf-8", "UTF-7"},
      {"utf16le", "utf-16le", "utf-8", "UTF-16LE"},
      {"utf16be", "utf-16be", "utf-32le", "UTF-16BE"},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    const std::string out = tree.Path(std::string("out-") + f.form);
    const test::ProgramResult run = test::RunOrvalisProgram(
        {"-batch", tree.Path(f.form), std::string("enc-read=") + f.read, std::string("enc=") + f.written,
         "save-folder=" + out, "filter-onlytextfiles=0"},
        tree.Root(), tree.Root());
    EXPECT_EQ(run.exitStatus, 0);
    std::vector<std::string> expectedLines;
    int withReplacement = 0;
    int failures = 0;
    std::istringstream expected(ReadBytes(tree.Path(std::string(f.form) + ".expected")));
    for (std::string line; std::getline(expected, line);) {
      std::istringstream fields(line);
      std::string name, outputHex;
      int replacements = 0;
      fields >> name >> replacements >> outputHex;
      const std::string input = ReadBytes(tree.Path(std::string(f.form) + "/" + name));
      const std::string written = ReadBytes(out + "/" + name);
      if (written != FromHex(outputHex) && ++failures <= 10)
        ADD_FAILURE() << name << " " << Hex(input) << ": " << Hex(written) << ", Python " << Hex(FromHex(outputHex));
      if (replacements > 0) {
        ++withReplacement;
        expectedLines.push_back("orvalis: " + tree.Path(std::string(f.form) + "/" + name) +
                                ": warning: " + ReadWarning(replacements, f.name));
      }
    }
    std::vector<std::string> errLines = test::OutputLines(run.err);
    std::sort(errLines.begin(), errLines.end());
    std::sort(expectedLines.begin(), expectedLines.end());
    EXPECT_EQ(errLines, expectedLines);
    // Most strings are malformed somewhere, some are not.
    EXPECT_GT(withReplacement, kCount / 2);
    EXPECT_LT(withReplacement, kCount);
  }
}

// A code page given for the files reads every byte as text: the mark of another page is
// text and bom=keep adds no mark; the given page's own mark is skipped and kept. Small files
// and files converted piece by piece (the text after the mark padded to that size) alike.
TEST(BatchCodec, AGivenPageKeepsOnlyItsOwnMark) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string output;
    std::string padding;     // one unit of padding in the read page
    std::string paddingOut;  // the same in the written page
    bool large = false;      // also as a file converted piece by piece
  } cases[] = {
      {"UTF-16BE mark read as windows-1252", {"enc-read=windows-1252", "enc=utf-8"}, "\xFE\xFF" "AB\n",
       "\xC3\xBE\xC3\xBF" "AB\n", "a", "a", true},
      {"UTF-8 mark read as windows-1252 into UTF-16LE",
       {"enc-read=windows-1252", "enc=utf-16le"},
       "\xEF\xBB\xBF" "A",
       std::string("\xEF\0\xBB\0\xBF\0" "A\0", 8),
       "a",
       std::string("a\0", 2)},
      {"UTF-8 mark read as US-ASCII", {"enc-read=us-ascii", "enc=utf-8"}, "\xEF\xBB\xBF" "A",
       kReplacement + kReplacement + kReplacement + "A", "a", "a"},
      {"the mark of the given UTF-16BE", {"enc-read=utf-16be", "enc=utf-8"}, std::string("\xFE\xFF\0A\0\n", 6),
       "\xEF\xBB\xBF" "A\n", std::string("\0a", 2), "a", true},
      {"the mark of the given UTF-8", {"enc-read=utf-8", "enc=utf-16le"}, "\xEF\xBB\xBF" "A",
       std::string("\xFF\xFE" "A\0", 4), "a", std::string("a\0", 2)},
      {"a detected mark", {"enc=utf-8"}, std::string("\xFE\xFF\0A\0\n", 6), "\xEF\xBB\xBF" "A\n",
       std::string("\0a", 2), "a"},
  };
  for (const auto& c : cases) {
    for (int pass = 0; pass < (c.large ? 2 : 1); ++pass) {
      const bool large = pass == 1;
      SCOPED_TRACE(std::string(c.name) + (large ? ", large" : ", small"));
      TempTree tree;
      ASSERT_TRUE(tree.Ok());
      std::string input = c.input;
      std::string output = c.output;
      if (large) {
        const std::size_t count = UnitsToStream(c.padding.size(), input.size());
        input += Repeated(c.padding, count);
        output += Repeated(c.paddingOut, count);
      }
      const std::string source = tree.File("f.txt", input);
      std::vector<std::string> args = {"-batch", "save-folder=" + tree.Path("out")};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.push_back(source);
      const test::ProgramResult run =
          test::RunOrvalisProgram(args, tree.Root(), tree.Root(), {"ORVALIS_ANSI_CODEPAGE=1252"});
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      const std::string written = ReadBytes(tree.Path("out/f.txt"));
      ASSERT_EQ(written.size(), output.size());
      EXPECT_EQ(Hex(written.substr(0, 16)), Hex(output.substr(0, 16)));
      EXPECT_TRUE(written == output);
    }
  }
}

// A file whose size reads 0 but holds bytes is read to its end.
TEST(BatchCodec, FilesWhoseSizeReadsZero) {
  const std::string version = ReadBytes("/proc/version");
  struct stat st {};
  if (version.empty() || ::stat("/proc/version", &st) != 0 || st.st_size != 0)
    GTEST_SKIP() << "no /proc/version of size 0 here";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const test::ProgramResult run = test::RunOrvalisProgram(
      {"-batch", "save-folder=" + tree.Path("out"), "enc=utf-16le", "/proc/version"}, tree.Root(), tree.Root());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string utf16;
  for (const char ch : version) utf16 += std::string(1, ch) + '\0';
  EXPECT_EQ(Hex(ReadBytes(tree.Path("out/version"))), Hex(utf16));
}

// Detection does not take a double-byte ANSI page for a file that page cannot read.
TEST(BatchCodec, DetectionAvoidsAPageThatCannotReadTheFile) {
  const std::vector<CodecCase> cases = {
      {"Shift-JIS", {"enc=utf-8"}, "\x82\xA0\n", "\xE3\x81\x82\n", {}, "932"},
      {"not Shift-JIS",
       {"enc=utf-8"},
       "\x82\x41\xE9\n",
       "\xE2\x80\x9A"
       "A\xC3\xA9\n",
       {},
       "932"},
  };
  RunCases(cases, false);
}

// Detection under each double-byte system page, as the locale gives it: text of the page is
// read in it although a character is cut at the end or a pair is one it leaves undefined
// (U+FFFD, with the warning), GB18030 text under zh_CN is read as GB18030 (the page's
// superset), and western text in 1252 is read in 1252.
TEST(BatchCodec, DetectionUnderDoubleByteSystemPages) {
  const std::string r = kReplacement;
  const std::string western = "Le caf\xE9 est tr\xE8s bon.\n\xC0 bient\xF4t, gar\xE7on!\n";
  const std::string westernUtf8 = "Le caf\xC3\xA9 est tr\xC3\xA8s bon.\n\xC3\x80 bient\xC3\xB4t, gar\xC3\xA7on!\n";
  const std::string german = "Gr\xFC\xDF" "e aus K\xF6ln: \xC4pfel, \xD6l und Stra\xDF" "e.\n";
  const std::string germanUtf8 =
      "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln: \xC3\x84pfel, \xC3\x96l und Stra\xC3\x9F" "e.\n";
  const struct {
    const char* what;
    const char* locale;
    std::string input;
    std::string encoding;  // %enc%
    std::string output;
    int replaced;  // U+FFFD the warning counts
  } cases[] = {
      // 用户名：张三 🙂
      {"GB18030 with an emoji", "zh_CN.UTF-8",
       "\xD3\xC3\xBB\xA7\xC3\xFB\xA3\xBA\xD5\xC5\xC8\xFD \x95" "0\x85" "2\n", "gb18030",
       "\xE7\x94\xA8\xE6\x88\xB7\xE5\x90\x8D\xEF\xBC\x9A\xE5\xBC\xA0\xE4\xB8\x89 \xF0\x9F\x99\x82\n", 0},
      // 生僻字：㐀𠀀 (U+3400, U+20000: no character of GBK)
      {"GB18030 with rare hanzi", "zh_CN.UTF-8", "\xC9\xFA\xC6\xA7\xD7\xD6\xA3\xBA\x81" "9\xEE" "9\x95" "2\x82" "6\n",
       "gb18030", "\xE7\x94\x9F\xE5\x83\xBB\xE5\xAD\x97\xEF\xBC\x9A\xE3\x90\x80\xF0\xA0\x80\x80\n", 0},
      // 中文，简体
      {"GBK", "zh_CN.UTF-8", "\xD6\xD0\xCE\xC4\xA3\xAC\xBC\xF2\xCC\xE5\n", "ansi",
       "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE7\xAE\x80\xE4\xBD\x93\n", 0},
      // 用户名：张三 without the last byte
      {"GBK cut", "zh_CN.UTF-8", "\xD3\xC3\xBB\xA7\xC3\xFB\xA3\xBA\xD5\xC5\xC8", "ansi",
       "\xE7\x94\xA8\xE6\x88\xB7\xE5\x90\x8D\xEF\xBC\x9A\xE5\xBC\xA0" + r, 1},
      // こんにちは世界 without the last byte
      {"Shift_JIS cut", "ja_JP.UTF-8", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x90\xA2\x8A", "ansi",
       "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE4\xB8\x96" + r, 1},
      // 中文字測試 without the last byte
      {"Big5 cut", "zh_TW.UTF-8", "\xA4\xA4\xA4\xE5\xA6r\xB4\xFA\xB8", "ansi",
       "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE6\xB8\xAC" + r, 1},
      // 안녕하세요 without the last byte
      {"UHC cut", "ko_KR.UTF-8", "\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF", "ansi",
       "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8" + r, 1},
      // 佢哋喺度食嘢，香港人講廣東話。 in Big5-HKSCS: 哋 (92 5D), 喺 (9D F6) and 嘢 (9D CF) are
      // no pairs of 950; as Python's cp950 codec reads it, the byte after each lead byte is
      // read again.
      {"Big5-HKSCS", "zh_TW.UTF-8",
       "\xCA\x5C\x92]\x9D\xF6\xAB\xD7\xAD\xB9\x9D\xCF\xA1" "A\xAD\xBB\xB4\xE4\xA4H\xC1\xBF\xBCs\xAA" "F\xB8\xDC\xA1"
       "C\n",
       "ansi",
       "\xE4\xBD\xA2" + r + "]" + r + "\xE9\xB0\x9C\xE8\x9A\xBC" + r + r +
           "\xE6\xB4\x81" "A\xE9\xA6\x99\xE6\xB8\xAF\xE4\xBA\xBA\xE8\xAC\x9B\xE5\xBB\xA3\xE6\x9D\xB1\xE8\xA9\xB1\xE3\x80\x82\n",
       4},
      {"western under zh_CN", "zh_CN.UTF-8", western, "win1252", westernUtf8, 0},
      {"western under ja_JP", "ja_JP.UTF-8", western, "win1252", westernUtf8, 0},
      {"western under zh_TW", "zh_TW.UTF-8", western, "win1252", westernUtf8, 0},
      {"western under ko_KR", "ko_KR.UTF-8", western, "win1252", westernUtf8, 0},
      {"German under zh_CN", "zh_CN.UTF-8", german, "win1252", germanUtf8, 0},
      {"German under ja_JP", "ja_JP.UTF-8", german, "win1252", germanUtf8, 0},
      {"German under zh_TW", "zh_TW.UTF-8", german, "win1252", germanUtf8, 0},
      {"German under ko_KR", "ko_KR.UTF-8", german, "win1252", germanUtf8, 0},
      {"a western word cut under zh_CN", "zh_CN.UTF-8", "caf\xE9", "win1252", "caf\xC3\xA9", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    const std::string source = tree.File("f.txt", c.input);
    const test::ProgramResult run = test::RunOrvalisProgram(
        {"-batch", "enc=utf-8", "save-folder=" + tree.Path("out"), "info=%enc%", source}, tree.Root(), tree.Root(),
        {"LC_ALL=", "LC_CTYPE=", "ORVALIS_ANSI_CODEPAGE=", std::string("LANG=") + c.locale});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, c.encoding + "\n");
    EXPECT_EQ(Hex(ReadBytes(tree.Path("out/f.txt"))), Hex(c.output));
    EXPECT_EQ(run.err, c.replaced == 0 ? std::string()
                                       : "orvalis: " + source + ": warning: " + ReadWarning(c.replaced, "ANSI") + "\n");
  }
}

}  // namespace batch_codec_test
}  // namespace orv

namespace orv {
namespace batch_codec_test {

// With many files the run converts on several threads: the warning still names its file.
TEST(BatchCodec, ReadWarningOnThreads) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  std::vector<std::string> args = {"-batch", "save-folder=" + tree.Path("out"), "enc-read=cp932", "enc=utf-8"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    args.push_back(tree.File(name, i == 17 ? "x\x82\x41y\n" : "\x82\xA0\n"));
  }
  const test::ProgramResult run =
      test::RunOrvalisProgram(args, tree.Root(), tree.Root(), {"ORVALIS_ANSI_CODEPAGE=1252"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "orvalis: " + tree.Path("f17.txt") + ": warning: " + ReadWarning(1, "WIN-932") + "\n");
  EXPECT_EQ(Hex(ReadBytes(tree.Path("out/f17.txt"))), Hex("x" + kReplacement + "Ay\n"));
  EXPECT_EQ(Hex(ReadBytes(tree.Path("out/f16.txt"))), Hex("\xE3\x81\x82\n"));
}

}  // namespace batch_codec_test
}  // namespace orv

namespace orv {
namespace batch_codec_test {

// Bytes given by their values (NUL included).
std::string B(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// One conversion of a codec family's table through the program: the file's bytes and the
// keys, the bytes written and the warnings (the count of bytes read as U+FFFD, and the text
// written for characters the target cannot store).
struct FamilyRow {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string output;
  int readLosses = 0;
  const char* page = "";             // the encoding read, as the read warning names it
  const char* replacedBy = nullptr;  // the replaced warning, when there is one
  const char* python = nullptr;      // "READ WRITE FROM TO": the same conversion in Python
  bool large = false;                // also as a file converted piece by piece
  std::string padding = "a";
  std::string paddingOut = {};
};

// Rows that Python's codecs can convert give Python's bytes and count (codec_rows_reference.py;
// one run for the table).
void CheckAgainstPython(const std::vector<FamilyRow>& rows) {
  // Reported as a skip of the calling test, whose other checks still run.
  if (!test::HaveTool("python3"))
    GTEST_SKIP() << "python3 is not installed: the rows are not checked against Python's codecs";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  std::string lines;
  std::vector<const FamilyRow*> checked;
  for (const FamilyRow& row : rows) {
    if (row.python == nullptr) continue;
    std::string hex;
    for (const unsigned char b : row.input) {
      char buffer[3];
      std::snprintf(buffer, sizeof buffer, "%02x", b);
      hex += buffer;
    }
    lines += std::string(row.python) + " " + hex + "\n";
    checked.push_back(&row);
  }
  if (checked.empty()) return;
  const std::string rowsPath = tree.File("rows.txt", lines);
  const std::string script = std::string(ORVALIS_SOURCE_DIR) + "/tests/app/codec_rows_reference.py";
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + rowsPath + "' '" + tree.Path("python.txt") + "'").c_str()), 0);
  std::istringstream results(ReadBytes(tree.Path("python.txt")));
  for (const FamilyRow* row : checked) {
    int count = -1;
    std::string outputHex;
    ASSERT_TRUE(results >> count >> outputHex) << row->name;
    EXPECT_EQ(count, row->readLosses) << row->name << ": Python's count";
    EXPECT_EQ(Hex(FromHex(outputHex)), Hex(row->output)) << row->name << ": Python's bytes";
  }
}

// Checks the rows against Python where it has the codecs, then runs them: every row as a
// small file, the large ones also converted piece by piece.
void RunFamily(const std::vector<FamilyRow>& rows) {
  CheckAgainstPython(rows);
  std::vector<CodecCase> small, large;
  for (const FamilyRow& row : rows) {
    CodecCase c{row.name, row.args, row.input, row.output, {}, "1252", row.padding, row.paddingOut};
    if (row.readLosses > 0) c.warnings.push_back(ReadWarning(row.readLosses, row.page));
    if (row.replacedBy != nullptr) c.warnings.push_back(ReplacedWarning(row.replacedBy));
    small.push_back(c);
    if (row.large) large.push_back(c);
  }
  RunCases(small, false);
  RunCases(large, true);
}

const std::string kR = kReplacement;

// The single-byte pages and US-ASCII. A file written back in its own page with nothing else
// changed keeps its bytes, those the page leaves undefined included, and says nothing; when
// its line breaks change, those bytes are written as "?" and both warnings are given. A
// replacement the target cannot store is written as its substitute, once per character.
TEST(BatchCodecFamilies, SingleBytePages) {
  const std::string greek = "caf\xE9 \xAA na\xEFve\n";
  const std::string zhe = "x\xD0\x96y\n";
  RunFamily({
      {"windows-1253 AA, nothing else changes", {"enc-read=windows-1253"}, greek, greek, 0, "", nullptr, nullptr, true},
      {"windows-1253 named as the target", {"enc-read=windows-1253", "enc=windows-1253"}, greek, greek},
      {"windows-1253 with its line breaks replaced",
       {"enc-read=windows-1253", "lb=crlf"},
       greek,
       "caf\xE9 ? na\xEFve\r\n",
       1,
       "WIN-1253",
       "?",
       "cp1253 cp1253 0a 0d0a"},
      {"windows-1253 with a line-break step and no line break",
       {"enc-read=windows-1253", "lb=crlf"},
       "caf\xE9 \xAA",
       "caf\xE9 \xAA",
       0,
       "",
       nullptr,
       nullptr,
       true},
      {"ISO-8859-3 A5 kept", {"enc-read=iso-8859-3"}, "x\xA5y\n", "x\xA5y\n"},
      {"ISO-8859-3 A5 into UTF-8",
       {"enc-read=iso-8859-3", "enc=utf-8"},
       "x\xA5y\n",
       "x" + kR + "y\n",
       1,
       "ISO-8859-3",
       nullptr,
       "iso8859_3 utf-8 - -"},
      {"US-ASCII with a high byte kept",
       {"enc-read=us-ascii"},
       "a\x80"
       "b\n",
       "a\x80"
       "b\n",
       0,
       "",
       nullptr,
       nullptr,
       true},
      {"US-ASCII named as the target",
       {"enc-read=us-ascii", "enc=us-ascii"},
       "a\x80"
       "b\n",
       "a\x80"
       "b\n"},
      {"US-ASCII with a high byte stays US-ASCII",
       {"enc-read=us-ascii", "lb=crlf"},
       "a\x80"
       "b\n",
       "a?b\r\n",
       1,
       "US-ASCII",
       "?",
       "ascii ascii 0a 0d0a",
       true},
      {"US-ASCII into UTF-8",
       {"enc-read=us-ascii", "enc=utf-8"},
       "a\x80"
       "b\n",
       "a" + kR + "b\n",
       1,
       "US-ASCII",
       nullptr,
       "ascii utf-8 - -"},
      {"an unstorable replacement into windows-1252",
       {"enc=windows-1252", "enc-repl=\xD0\x96"},
       zhe,
       "x?y\n",
       0,
       "",
       "?",
       "utf-8 cp1252 - -"},
      {"an unstorable replacement into US-ASCII",
       {"enc=us-ascii", "enc-repl=\xE2\x82\xAC"},
       zhe,
       "x?y\n",
       0,
       "",
       "?",
       "utf-8 ascii - -"},
      {"an unstorable replacement into Latin-1",
       {"enc=iso-8859-1", "enc-repl=\xF0\x9F\x98\x80"},
       zhe,
       "x?y\n",
       0,
       "",
       "?",
       "utf-8 latin-1 - -"},
      {"an unstorable replacement into EBCDIC",
       {"enc=cp037", "enc-repl=\xD0\x96"},
       zhe,
       "\xA7\x6F\xA8\x25",
       0,
       "",
       "?",
       "utf-8 cp037 - -"},
      {"a page without a question mark",
       {"enc=iso-646-inis", "enc-repl=\xD0\x96"},
       zhe,
       "x\x1Ay\n",
       0,
       "",
       "\\x1a"},  // the warning line shows a control character escaped
  });
}

// The double-byte pages and GB18030. A broken pair is its lead byte alone (the byte after it
// is read again), as Python reads it; a pair in rows the published tables leave out (932
// F0-F9, 950 C6A1-C8FE) is no character either.
TEST(BatchCodecFamilies, DoubleBytePages) {
  RunFamily({
      {"932 undefined pair kept", {"enc-read=cp932"}, "x\x82\x41y\n", "x\x82\x41y\n"},
      {"932 undefined pair with the line breaks replaced",
       {"enc-read=cp932", "lb=crlf"},
       "x\x82\x41y\n",
       "x?Ay\r\n",
       1,
       "WIN-932",
       "?",
       "cp932 cp932 0a 0d0a"},
      {"932 lead byte before a lead byte of the user rows",
       {"enc-read=cp932", "enc=utf-8"},
       "A\x81\xF8Z",
       "A" + kR + kR + "Z",
       2,
       "WIN-932"},
      {"950 lead byte before C7", {"enc-read=cp950", "enc=utf-8"}, "A\x81\xC7Z", "A" + kR + kR + "Z", 2, "WIN-950"},
      {"950 lead byte before C7 and a line feed",
       {"enc-read=cp950", "enc=utf-8"},
       "A\x81\xC7\n",
       "A" + kR + kR + "\n",
       2,
       "WIN-950",
       nullptr,
       "cp950 utf-8 - -"},
      {"949 lead byte before a space kept", {"enc-read=cp949"}, "x\x81 y\n", "x\x81 y\n"},
      {"949 lead byte before a space into UTF-16LE",
       {"enc-read=cp949", "enc=utf-16le"},
       "x\x81 y\n",
       B({'x', 0, 0xFD, 0xFF, ' ', 0, 'y', 0, '\n', 0}),
       1,
       "WIN-949",
       nullptr,
       "cp949 utf-16-le - -"},
      {"936 undefined pair into UTF-8",
       {"enc-read=cp936", "enc=utf-8"},
       "ab\x81\x39"
       "cd\n",
       "ab" + kR + "9cd\n",
       1,
       "WIN-936",
       nullptr,
       "gbk utf-8 - -"},
      {"an unstorable replacement into 932",
       {"enc=cp932", "enc-repl=\xE2\x82\xAC"},
       "x\xE2\x82\xAC"
       "y\n",
       "x?y\n",
       0,
       "",
       "?",
       "utf-8 cp932 - -"},
      {"GB18030 broken pair kept",
       {"enc-read=gb18030"},
       "a\xA1\x7F"
       "b\n",
       "a\xA1\x7F"
       "b\n"},
      {"GB18030 broken pair with the line breaks replaced",
       {"enc-read=gb18030", "lb=crlf"},
       "a\xA1\x7F"
       "b\n",
       "a\x84\x31\xA4\x37\x7F"
       "b\r\n",
       1,
       "GB18030",
       nullptr,
       "gb18030 gb18030 0a 0d0a"},
  });
}

// The prose of a small file in a Unicode form without mark, one unit of it broken.
std::string ProseWithBrokenUnit(const char* codec, const std::string& broken) {
  std::string prose;
  while (prose.size() < 450) prose += "The quick brown fox jumps over the lazy dog. ";
  prose.resize(450);
  std::string out;
  const bool wide = std::string(codec).find("32") != std::string::npos;
  const bool big = std::string(codec).find("be") != std::string::npos;
  for (const char ch : prose) {
    std::string unit(wide ? 4 : 2, '\0');
    unit[big ? unit.size() - 1 : 0] = ch;
    out += unit;
  }
  out.replace(out.size() / 2 / broken.size() * broken.size(), broken.size(), broken);
  return out;
}

// The Unicode forms: a unit that is no character is one U+FFFD, a high surrogate cut off by
// the end with half a unit after it one more, as Python reads them; a file written back in
// its own form keeps its bytes; a file without mark with one broken unit is still text of
// its form (detected so, or given), not a binary file.
TEST(BatchCodecFamilies, UnicodeForms) {
  std::string proseUtf8;
  while (proseUtf8.size() < 450) proseUtf8 += "The quick brown fox jumps over the lazy dog. ";
  proseUtf8.resize(450);
  // The broken unit stands in place of character 225.
  const std::string proseOut = proseUtf8.substr(0, 225) + kR + proseUtf8.substr(226);
  const std::string le16 = ProseWithBrokenUnit("utf-16le", B({0x00, 0xD8}));
  const std::string be16 = ProseWithBrokenUnit("utf-16be", B({0xD8, 0x00}));
  const std::string le32 = ProseWithBrokenUnit("utf-32le", B({0x00, 0xD8, 0x00, 0x00}));
  const std::string be32 = ProseWithBrokenUnit("utf-32be", B({0x00, 0x11, 0x00, 0x00}));
  const std::string pair = B({'A', 0, 0x00, 0xD8, 'B', 0});
  const std::string a16 = B({'a', 0});
  RunFamily({
      {"UTF-16LE with mark and a lone surrogate kept",
       {},
       B({0xFF, 0xFE, 'A', 0, 0x00, 0xD8, 'B', 0, '\n', 0}),
       B({0xFF, 0xFE, 'A', 0, 0x00, 0xD8, 'B', 0, '\n', 0})},
      {"UTF-16LE named as the target",
       {"enc-read=utf-16le", "enc=utf-16le"},
       pair,
       pair,
       0,
       "",
       nullptr,
       nullptr,
       true,
       a16},
      {"UTF-16BE with its line breaks replaced",
       {"enc-read=utf-16be", "lb=crlf"},
       B({0, 'A', 0xD8, 0x00, 0, 'B', 0, '\n'}),
       B({0, 'A', 0xFF, 0xFD, 0, 'B', 0, '\r', 0, '\n'}),
       1,
       "UTF-16BE",
       nullptr,
       "utf-16-be utf-16-be 0a 0d0a"},
      {"UTF-16LE cut after a high surrogate",
       {"enc-read=utf-16le", "enc=utf-8"},
       B({'A', 0, 0x60, 0xD8, 0xDC}),
       "A" + kR,
       1,
       "UTF-16LE",
       nullptr,
       "utf-16-le utf-8 - -",
       true,
       a16,
       "a"},
      {"UTF-16LE high surrogate and a letter cut",
       {"enc-read=utf-16le", "enc=utf-8"},
       B({'A', 0, 0x00, 0xD8, 0x41}),
       "A" + kR,
       1,
       "UTF-16LE",
       nullptr,
       "utf-16-le utf-8 - -"},
      {"UTF-16LE two high surrogates and half a unit",
       {"enc-read=utf-16le", "enc=utf-8"},
       B({'A', 0, 0x00, 0xD8, 0x00, 0xD8, 0x41}),
       "A" + kR + kR,
       2,
       "UTF-16LE",
       nullptr,
       "utf-16-le utf-8 - -"},
      {"UTF-16BE cut after a high surrogate",
       {"enc-read=utf-16be", "enc=utf-8"},
       B({0, 'A', 0xD8, 0x00, 0x41}),
       "A" + kR,
       1,
       "UTF-16BE",
       nullptr,
       "utf-16-be utf-8 - -"},
      {"UTF-32LE surrogate unit kept",
       {"enc-read=utf-32le"},
       B({'A', 0, 0, 0, 0, 0xD8, 0, 0, 'B', 0, 0, 0}),
       B({'A', 0, 0, 0, 0, 0xD8, 0, 0, 'B', 0, 0, 0})},
      {"UTF-32LE surrogate unit into UTF-8",
       {"enc-read=utf-32le", "enc=utf-8"},
       B({'A', 0, 0, 0, 0, 0xD8, 0, 0, 'B', 0, 0, 0}),
       "A" + kR + "B",
       1,
       "UTF-32LE",
       nullptr,
       "utf-32-le utf-8 - -"},
      {"UTF-16LE without mark, one lone surrogate, given",
       {"enc-read=utf-16le", "enc=utf-8"},
       le16,
       proseOut,
       1,
       "UTF-16LE",
       nullptr,
       "utf-16-le utf-8 - -"},
      {"UTF-16LE without mark, one lone surrogate, detected",
       {"enc=utf-8"},
       le16,
       proseOut,
       1,
       "UTF-16LE",
       nullptr,
       "utf-16-le utf-8 - -"},
      {"UTF-16BE without mark, one lone surrogate, detected",
       {"enc=utf-8"},
       be16,
       proseOut,
       1,
       "UTF-16BE",
       nullptr,
       "utf-16-be utf-8 - -"},
      {"UTF-32LE without mark, one surrogate unit, detected",
       {"enc=utf-8"},
       le32,
       proseOut,
       1,
       "UTF-32LE",
       nullptr,
       "utf-32-le utf-8 - -"},
      {"UTF-32BE without mark, one unit above U+10FFFF, detected",
       {"enc=utf-8"},
       be32,
       proseOut,
       1,
       "UTF-32BE",
       nullptr,
       "utf-32-be utf-8 - -"},
  });
}

// UTF-1 and UTF-EBCDIC (no Python codec): a UTF-1 lead byte before a byte that cannot follow
// it is one U+FFFD and that byte is read again; a UTF-EBCDIC over-long form is one U+FFFD.
TEST(BatchCodecFamilies, Utf1AndUtfEbcdic) {
  RunFamily({
      {"UTF-1 lead byte before a line feed",
       {"enc-read=utf-1", "enc=utf-8"},
       "A\xA1\nB",
       "A" + kR + "\nB",
       1,
       "UTF-1",
       nullptr,
       nullptr,
       true},
      {"UTF-1 kept", {"enc-read=utf-1"}, "A\xA1\nB", "A\xA1\nB"},
      {"UTF-1 with its line breaks replaced",
       {"enc-read=utf-1", "lb=crlf"},
       "A\xA1\nB",
       "A\xF7\x65\xAD\r\nB",
       1,
       "UTF-1"},
      {"UTF-EBCDIC over-long A",
       {"enc-read=utf-ebcdic", "enc=utf-8"},
       "\xC1\x76\x42\xC1",
       "A" + kR + "A",
       1,
       "UTF-EBCDIC"},
      {"UTF-EBCDIC kept", {"enc-read=utf-ebcdic"}, "\xC1\x76\x42\xC1\x15", "\xC1\x76\x42\xC1\x15"},
      {"UTF-EBCDIC with its line breaks replaced",
       {"enc-read=utf-ebcdic", "lb=crlf"},
       "\xC1\x76\x42\xC1\x15",
       "\xC1\xDD\x73\x73\x71\xC1\x0D\x15",
       1,
       "UTF-EBCDIC"},
  });
}

}  // namespace batch_codec_test
}  // namespace orv

namespace orv {
namespace batch_codec_test {

// A file large enough to be converted piece by piece, rewritten in place: a line-break key
// that changes nothing keeps the file's own bytes (those its page cannot read included)
// and says nothing, also through the other name of a file with two; a key that changes the
// line breaks writes the replacements and says so. The run never reports a file it changed
// as unwritten.
TEST(BatchCodec, LargeFilesRewrittenInPlace) {
  const std::string greek = "caf\xE9 \xAA na\xEFve\n";
  const std::string text16 = B({'A', 0, 0x00, 0xD8, 'B', 0, '\r', 0, '\n', 0});
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string unit;     // repeated past the streamed size
    bool otherName;       // converted by the second name of a file with two
    std::string unitOut;  // with one byte read as U+FFFD and replaced in each unit
  } rows[] = {
      {"windows-1253, LF kept", {"enc-read=windows-1253", "lb=lf"}, greek, false, greek},
      {"UTF-16LE with a lone surrogate, CR LF kept",
       {"enc-read=utf-16le", "lb-read=crlf", "lb=crlf"},
       text16,
       true,
       text16},
      {"windows-1253, LF to CR LF", {"enc-read=windows-1253", "lb=crlf"}, greek, false, "caf\xE9 ? na\xEFve\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    const std::size_t units = UnitsToStream(row.unit.size());
    const std::string path = tree.File("f.txt", Repeated(row.unit, units));
    std::string named = path;
    if (row.otherName) {
      named = tree.Path("other.txt");
      ASSERT_EQ(::link(path.c_str(), named.c_str()), 0);
    }
    std::vector<std::string> args = {"-batch"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.push_back(named);
    const test::ProgramResult run = test::RunOrvalisProgram(args, tree.Root(), tree.Root());
    EXPECT_EQ(run.exitStatus, 0);
    std::string err;
    if (row.unitOut != row.unit) {
      err = "orvalis: " + named + ": warning: " + ReadWarning(static_cast<int>(units), "WIN-1253") + "\n" +
            "orvalis: " + named + ": warning: " + ReplacedWarning("?") + "\n";
    }
    EXPECT_EQ(run.err, err);
    const std::string written = ReadBytes(path);
    EXPECT_TRUE(written == Repeated(row.unitOut, units)) << Hex(written.substr(0, 64));
    if (row.otherName) {
      EXPECT_TRUE(ReadBytes(named) == written);
    }
  }
}

// "ansi" and the page it stands for are one page: a file read as one and written as the
// other keeps the bytes that page cannot read, as "ansi" to "ansi" does; another page
// replaces them, with both warnings.
TEST(BatchCodec, TheAnsiPageIsThePageItStandsFor) {
  const std::string greek = "caf\xE9 \xAA x\n";
  const std::string replaced = "caf\xE9 ? x\r\n";
  const auto lost = [](const char* page) {
    return std::vector<std::string>{ReadWarning(1, page), ReplacedWarning("?")};
  };
  const std::vector<CodecCase> cases = {
      {"ansi to ansi", {"enc-read=ansi", "enc=ansi"}, greek, greek, {}, "1253"},
      {"ansi to its page", {"enc-read=ansi", "enc=windows-1253"}, greek, greek, {}, "1253"},
      {"its page to ansi", {"enc-read=windows-1253", "enc=ansi"}, greek, greek, {}, "1253"},
      {"win-ansi to ansi", {"enc-read=win-ansi", "enc=ansi"}, greek, greek, {}, "1253"},
      {"detected, written as ansi", {"enc=ansi"}, greek, greek, {}, "1253"},
      {"ansi to its page with the line breaks replaced",
       {"enc-read=ansi", "enc=windows-1253", "lb=crlf"},
       greek,
       replaced,
       lost("ANSI"),
       "1253"},
      {"ansi to another page", {"enc-read=ansi", "enc=windows-1252"}, greek, "caf? ? x\n", lost("ANSI"), "1253"},
      {"ansi to its double-byte page", {"enc-read=ansi", "enc=cp932"}, "x\x82\x41y\n", "x\x82\x41y\n", {}, "932"},
  };
  RunCases(cases, false);
  RunCases({cases[1]}, true);
}

// A file whose encoding is given is judged text or binary in it wherever it is listed: a
// short UTF-16LE text without mark, one lone surrogate in it, is taken by a folder search,
// from a list file and when named, and converted with its warning; detected, it is no text.
TEST(BatchCodec, AGivenEncodingJudgesTextInEveryListing) {
  std::string note;
  for (const char c : std::string("A short note.\n")) note += std::string{c, '\0'};
  std::string control = note;
  note.replace(4, 2, B({0x00, 0xD8}));
  control.replace(4, 2, B({0x01, 0x00}));
  const std::string noteOut = "A " + kReplacement + "hort note.\n";
  const struct {
    const char* name;
    std::vector<std::string> args;  // "@" the folder
    std::vector<std::string> written;
  } rows[] = {
      {"a folder searched", {"enc-read=utf-16le", "@/in"}, {"note.txt"}},
      {"a list file", {"enc-read=utf-16le", "@/files.filelist"}, {"note.txt"}},
      {"named", {"enc-read=utf-16le", "@/in/note.txt"}, {"note.txt"}},
      {"binary files searched",
       {"enc-read=utf-16le", "filter-onlybinaryfiles=1", "filter-onlytextfiles=0", "@/in"},
       {"control.txt"}},
      {"a folder searched, detected", {"@/in"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("in/note.txt", note);
    tree.File("in/control.txt", control);
    tree.File("files.filelist", tree.Path("in/note.txt") + "\n");
    std::vector<std::string> args = {"-batch", "enc=utf-8", "save-folder=" + tree.Path("out")};
    for (std::string a : row.args) {
      if (const std::size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, tree.Root());
      args.push_back(a);
    }
    const test::ProgramResult run = test::RunOrvalisProgram(args, tree.Root(), tree.Root());
    const bool takesNote = std::find(row.written.begin(), row.written.end(), "note.txt") != row.written.end();
    EXPECT_EQ(run.exitStatus, row.written.empty() ? 1 : 0) << run.err;
    if (takesNote) {
      EXPECT_EQ(run.err, "orvalis: " + tree.Path("in/note.txt") + ": warning: " + ReadWarning(1, "UTF-16LE") + "\n");
      EXPECT_EQ(Hex(ReadBytes(tree.Path("out/note.txt"))), Hex(noteOut));
    }
    for (const char* name : {"note.txt", "control.txt"}) {
      const bool expected = std::find(row.written.begin(), row.written.end(), name) != row.written.end();
      EXPECT_EQ(::access(tree.Path(std::string("out/") + name).c_str(), F_OK) == 0, expected) << name;
    }
  }
}

}  // namespace batch_codec_test
}  // namespace orv
