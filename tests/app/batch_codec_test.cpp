// The orvalis program in batch mode on text that its code page cannot read cleanly, and on
// files large enough to be converted piece by piece: written bytes, warnings and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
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
  std::string paddingOut;     // what one padding becomes (empty: the same bytes)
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

// Random byte strings in UTF-8, UTF-32 and UTF-7 (unicode_reads_reference.py makes them, most
// of them malformed somewhere) are read as Python's codecs read them with "replace": the
// same text in the written files, one warning line with Python's count for each file that
// holds a replacement, and none for the others.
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
