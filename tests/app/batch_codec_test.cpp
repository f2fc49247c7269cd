// The orvalis program in batch mode on text that its code page cannot read cleanly, and on
// files large enough to be converted piece by piece: written bytes, warnings and exit status.
#include <gtest/gtest.h>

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
};

void RunCases(const std::vector<CodecCase>& cases, bool streamed) {
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ", whole file"));
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    // The streamed form: the same text after a long ASCII run, so that it is the last piece.
    std::string padding;
    if (streamed) {
      padding.reserve(kStreamed);
      while (padding.size() < kStreamed) padding += c.padding;
    }
    const std::string source = tree.File("f.txt", padding + c.input);
    std::vector<std::string> args = {"-batch", "save-folder=" + tree.Path("out")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(source);
    const test::ProgramResult run =
        test::RunOrvalisProgram(args, tree.Root(), tree.Root(), {"ORVALIS_ANSI_CODEPAGE=" + c.ansiPage});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string written = ReadBytes(tree.Path("out/f.txt"));
    const std::string paddingOut =
        padding.size() > 0 && c.padding.size() == 2 ? std::string(padding.size() / 2, 'a') : padding;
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
       std::string("a\0", 2)},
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
