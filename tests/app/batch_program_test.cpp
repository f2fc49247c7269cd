// The orvalis program run in batch mode on fixture trees: output bytes, printed lines and
// exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace {

using test::Hex;
using test::ReadBytes;
using test::RunOrvalisProgram;
using test::TempTree;

// "Grüße" and a euro sign in windows-1252, CR LF lines.
const std::string kCp1252Text = "Gr\xFC\xDF" "e \x80" "5\r\nzwei\r\n";
// The same text as UTF-16LE with byte order mark and LF lines.
std::string Utf16LeWithBom(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

TEST(BatchProgram, WritesUtf16WithBomAndLfIntoAFolder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("in/a.txt", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\r\nzwei\r\n");  // UTF-8
  const std::string b = tree.File("in/b.txt", kCp1252Text);
  const std::string out = tree.Path("out");
  const auto r = RunOrvalisProgram(
      {"-batch", "enc=utf-16le", "bom=1", "lb=lf", "save-folder=" + out, a, b}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected = Utf16LeWithBom(u"Gr\u00FC\u00DFe \u20AC5\nzwei\n");
  EXPECT_EQ(Hex(ReadBytes(out + "/a.txt")), Hex(expected));
  EXPECT_EQ(Hex(ReadBytes(out + "/b.txt")), Hex(expected));
  EXPECT_EQ(ReadBytes(b), kCp1252Text);  // the sources stay
}

TEST(BatchProgram, InfoLinesThenAConversionThatKeepsTheContent) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string one = tree.File("d/one.txt", "a b\r\nc\r\n");
  const std::string two = tree.File("d/sub/two.txt", "\xEF\xBB\xBFx\ny\nz\n");
  tree.File("d/skip.csv", "1,2\n");
  const auto r =
      RunOrvalisProgram({"-batch", tree.Path("d"), "filter-ext=txt", "info=%name% %enc% %lb% %lines%"}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  auto lines = Lines(r.out);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"one usascii crlf 3", "two utf8 lf 4"}));
  EXPECT_EQ(ReadBytes(one), "a b\r\nc\r\n");
  EXPECT_EQ(ReadBytes(two), "\xEF\xBB\xBFx\ny\nz\n");
  EXPECT_EQ(ReadBytes(tree.Path("d/skip.csv")), "1,2\n");
}

TEST(BatchProgram, UnparsableNamesStopTheRunBeforeAnyFileIsTouched) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", kCp1252Text);
  struct Case {
    const char* param;
    const char* named;  // text the message must hold
  };
  const Case cases[] = {{"enc=utf-99", "enc=\"utf-99\""},      {"enc-read=klingon", "enc-read=\"klingon\""},
                        {"lb=lfx", "lb=\"lfx\""},               {"lb-read=zz", "lb-read=\"zz\""},
                        {"bom=maybe", "bom=\"maybe\""},         {"filter-enc=utf9x", "utf9x"},
                        {"filter-lb=crlf|x", "filter-lb"},      {"sav-folder=/tmp", "sav-folder"},
                        {"add-folders-type=Self", "add-folders-type"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    const std::string out = tree.Path("out");
    const auto r = RunOrvalisProgram({"-batch", c.param, "save-folder=" + out, "info=%name%", a}, tree.Root());
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // not even the information lines
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(ReadBytes(a), kCp1252Text);
  }
}

TEST(BatchProgram, FailedFilesGiveExitStatusOne) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "abc\n");
  const std::string blocker = tree.File("blocker", "a file where a folder should be");
  const auto r = RunOrvalisProgram({"-batch", "enc=utf-8", "save-folder=" + blocker + "/sub", a}, tree.Root());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "orvalis: " + a + ": Error - Invalid Filename\n");

  // A parameter that names nothing is reported; the other files are converted.
  const std::string out = tree.Path("out");
  const auto missing = RunOrvalisProgram({"-batch", "save-folder=" + out, tree.Path("gone.txt"), a}, tree.Root());
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.err.find(tree.Path("gone.txt") + ": no such file or folder"), std::string::npos);
  EXPECT_EQ(ReadBytes(out + "/a.txt"), "abc\n");
}

TEST(BatchProgram, DeleteSourceOnlyWhenAnotherFileWasWritten) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // Written with changes into another folder: the source goes.
  const std::string a = tree.File("a/x.txt", kCp1252Text);
  auto r = RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-8", "delfile=1", "save-folder=" + tree.Path("a-out"), a},
                             tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(Exists(a));
  EXPECT_TRUE(Exists(tree.Path("a-out/x.txt")));

  // The target folder is a link to the source folder: another path, the same file.
  const std::string b = tree.File("b/x.txt", kCp1252Text);
  tree.Link("b-link", tree.Path("b"));
  r = RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-8", "delfile=1", "save-folder=" + tree.Path("b-link"), b},
                        tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  ASSERT_TRUE(Exists(b));
  EXPECT_EQ(ReadBytes(b), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\r\nzwei\r\n");

  // Written in place: never deleted.
  const std::string c = tree.File("c/x.txt", kCp1252Text);
  r = RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-8", "delfile=1", c}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(Exists(c));

  // Unchanged (result 2): the source stays.
  const std::string d = tree.File("d/x.txt", "plain\n");
  r = RunOrvalisProgram({"-batch", "delfile=1", "save-folder=" + tree.Path("d-out"), d}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(Exists(d));
}

TEST(BatchProgram, ListFilesAreReadOnceAndSubFoldersKept) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("src/a.txt", "a\r\n");
  const std::string list = tree.Path("src/self.filelist");
  tree.File("src/self.filelist", a + "\n" + list + "\n");
  const std::string out = tree.Path("out");
  auto r = RunOrvalisProgram({"-batch", "lb=lf", "save-folder=" + out, list}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadBytes(out + "/a.txt"), "a\n");

  tree.File("tree/top.txt", "t\r\n");
  tree.File("tree/x/y/deep.txt", "d\r\n");
  r = RunOrvalisProgram({"-batch", tree.Path("tree"), "keep-subdirs=1", "lb=lf", "save-folder=" + tree.Path("kept")},
                        tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadBytes(tree.Path("kept/top.txt")), "t\n");
  EXPECT_EQ(ReadBytes(tree.Path("kept/x/y/deep.txt")), "d\n");
}

TEST(BatchProgram, RelativePathsAndKeptDates) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("w/a.txt", kCp1252Text);
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
  const auto r = RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-8", "date=keep", "save-name=%name%-u8", "a.txt"},
                                   tree.Root(), tree.Path("w"));
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat(tree.Path("w/a-u8.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST(BatchProgram, NoBatchParameterShowsUsage) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const auto r = RunOrvalisProgram({"-Batch"}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.out.find("Usage"), std::string::npos);
}

}  // namespace
}  // namespace orv
