// The orvalis program run in batch mode on fixture trees: output bytes, printed lines and
// exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch_keys.h"
#include "app/run_program.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_program_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;

// Every run: no display, the ANSI code page fixed, whatever the machine's locale.
const std::vector<std::string> kEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252"};

// Shadows the helper of the same name so that tests get the pinned code page by default. An
// environment passed explicitly takes the place of the default list and is not merged with it, so
// such a caller has to repeat the code page entry.
test::ProgramResult RunOrvalisProgram(const std::vector<std::string>& args, const std::string& scratchDir,
                                      const std::string& workDir = {},
                                      const std::vector<std::string>& environment = kEnvironment) {
  // The qualification is needed: inside this namespace the plain name finds the wrapper itself,
  // and the call would recurse.
  return test::RunOrvalisProgram(args, scratchDir, workDir, environment);
}

using test::kCp1252Text;
using test::Utf16LeWithBom;

std::vector<std::string> Lines(const std::string& text) { return test::OutputLines(text); }

// True for folders as well as files, which lets the tests assert that an output folder was not
// created. stat follows links, so a link counts only when its target can be reached; a stat that
// fails for another reason also reads as absent.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Marks an output file that must not exist.
const std::string kAbsent = "\x01(absent)";

// The tree every case of the key table starts from.
void MakeKeyFixture(const TempTree& tree) {
  // Holds bytes such as 0xFC, 0xDF and 0x80 that are not valid UTF-8, so the runs without
  // "enc-read" depend on the program detecting the code page.
  tree.File("a.txt", kCp1252Text);
  // The euro sign is the character that matters here: Latin-1 and US-ASCII cannot store it, so the
  // replacement cases get one warning from this file.
  tree.File("u.txt", "a \xE2\x82\xAC b\r\nc\r\n");  // UTF-8 without byte order mark
  // Exactly 8 bytes, which puts it on the limit of "filter-size-max=8": the case expects it to be
  // kept, so the maximum is inclusive.
  const std::string one = tree.File("d/one.txt", "a b\r\nc\r\n");
  // 9 bytes with the byte order mark, so it falls just outside "filter-size-max=8". Its three line
  // breaks are reported as 4 lines, because the empty text after the last break counts too.
  tree.File("d/sub/two.txt", "\xEF\xBB\xBFx\ny\nz\n");
  // 6 bytes, below "filter-size-min=7", and two folders under "d", so it serves the size, path and
  // sub-folder cases together.
  tree.File("d/sub/deeper/e.txt", "deep\r\n");
  tree.File("d/skip.csv", "1,2\n");
  // The length has to be given: without it the string would end at the embedded zero byte and hold
  // only "x". That zero byte is what the text and binary filter cases turn on.
  tree.File("d/bin.txt", std::string("x\0y\r\nz\n", 7));
  // The file name itself is ordinary and only its folder starts with a dot, so the hidden files
  // case shows that the folder's state counts for what lies in it.
  tree.File("d/.hid/h.txt", "h\n");
  // The only name with an upper-case extension. It lies outside "d", so the folder cases never
  // list it.
  tree.File("Q1 report.TXT", "q1\r\n");
  // Entry 0 is the access time and entry 1 the modification time. Only this file is set back, so
  // "before-2000" has to select it alone; the others carry the time of the test run.
  struct timespec times[2] = {{800000000, 0}, {800000000, 0}};  // 1995
  (void)utimensat(AT_FDCWD, one.c_str(), times, 0);
}

// One row of the key table: a command line and everything it may leave behind. In these rows
// status 0 is a run that succeeded, 1 a run that found no file to convert, and 2 a value that was
// refused.
struct KeyCase {
  const char* name;
  std::vector<std::string> args;  // run in the fixture's folder
  int exitStatus;
  std::vector<std::string> out;  // printed lines, sorted
  // Only the paths listed are checked. A row may name a source file too, to show that the run left
  // it alone or deleted it.
  std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes (or kAbsent)
  // Left empty, it requires that nothing at all was printed to standard error.
  std::string err = {};  // standard error: a path relative to the fixture, or "=" and the whole line
};

// Builds the tail of the warning. The replacement stands between the quotes as it was used, so
// dropping a character gives an empty pair of quotes.
std::string Replaced(const std::string& replacement) {
  return "characters the target encoding cannot store were replaced by \"" + replacement + "\"";
}

// Runs each row as a process of its own on a fresh fixture and compares status, standard error,
// printed lines and file bytes. A new key needs only a new row, but a change to the fixture can
// alter the expected lists of many rows.
TEST(BatchProgram, KeysOfARun) {
  // The text of a.txt after conversion: the same characters, with the CRLF breaks turned into LF.
  const std::string utf16Cp1252 = Utf16LeWithBom(u"Gr\u00FC\u00DFe \u20AC5\nzwei\n");
  const std::string utf16U = Utf16LeWithBom(u"a \u20AC b\nc\n");
  const std::string u = "a \xE2\x82\xAC b\r\nc\r\n";
  // Two rows need working out. Reading u.txt as iso-8859-1 turns the euro's bytes E2 82 AC into
  // three characters, which UTF-8 writes as C3 A2, C2 82 and C2 AC. With "lb-read=lf" the CR
  // before each LF is ordinary text, so writing CRLF after it gives CR CR LF. The fixture holds no
  // "out" folder, so finding files there also shows that the run created it, and an absent "out"
  // shows that a refused run stopped before that.
  const KeyCase cases[] = {
      {"encoding, byte order mark and line breaks into a folder",
       {"-batch", "enc=utf-16le", "bom=1", "lb=lf", "save-folder=out", "a.txt", "u.txt"},
       0, {}, {{"out/a.txt", utf16Cp1252}, {"out/u.txt", utf16U}, {"a.txt", kCp1252Text}}},
      {"-cl is -batch", {"-cl", "enc=utf-16le", "bom=1", "lb=lf", "save-folder=out", "u.txt"}, 0, {},
       {{"out/u.txt", utf16U}}},
      {"info lines, then the defaults keep every file as it was",
       {"-batch", "d", "filter-ext=txt", "info=%name% %enc% %lb% %lines%"},
       0, {"e usascii crlf 2", "one usascii crlf 3", "two utf8 lf 4"},
       {{"d/one.txt", "a b\r\nc\r\n"}, {"d/sub/two.txt", "\xEF\xBB\xBFx\ny\nz\n"}, {"d/sub/deeper/e.txt", "deep\r\n"},
        {"d/skip.csv", "1,2\n"}}},
      {"enc-read and enc", {"-batch", "enc-read=windows-1252", "enc=utf-8", "save-folder=out", "a.txt"}, 0, {},
       {{"out/a.txt", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\r\nzwei\r\n"}}},
      {"enc-read names the source's code page", {"-batch", "enc-read=iso-8859-1", "enc=utf-8", "save-folder=out", "u.txt"},
       0, {}, {{"out/u.txt", "a \xC3\xA2\xC2\x82\xC2\xAC b\r\nc\r\n"}}},
      {"enc with the default replacement", {"-batch", "enc=iso-8859-1", "save-folder=out", "u.txt"}, 0, {},
       {{"out/u.txt", "a ? b\r\nc\r\n"}}, "u.txt: warning: " + Replaced("?")},
      {"enc-repl", {"-batch", "enc=iso-8859-1", "enc-repl=_", "save-folder=out", "u.txt"}, 0, {},
       {{"out/u.txt", "a _ b\r\nc\r\n"}}, "u.txt: warning: " + Replaced("_")},
      {"an empty enc-repl drops the character", {"-batch", "enc=us-ascii", "enc-repl=", "save-folder=out", "u.txt"}, 0,
       {}, {{"out/u.txt", "a  b\r\nc\r\n"}}, "u.txt: warning: " + Replaced("")},
      {"enc keep writes the detected code page", {"-batch", "lb=lf", "save-folder=out", "a.txt"}, 0, {},
       {{"out/a.txt", "Gr\xFC\xDF" "e \x80" "5\nzwei\n"}}},
      {"bom=1 adds a byte order mark", {"-batch", "bom=1", "save-folder=out", "u.txt"}, 0, {},
       {{"out/u.txt", "\xEF\xBB\xBF" + u}}},
      {"bom=0 removes it", {"-batch", "bom=0", "save-folder=out", "d/sub/two.txt"}, 0, {}, {{"out/two.txt", "x\ny\nz\n"}}},
      {"bom=keep keeps it", {"-batch", "bom=keep", "save-folder=out", "d/sub/two.txt"}, 0, {},
       {{"out/two.txt", "\xEF\xBB\xBFx\ny\nz\n"}}},
      {"lb", {"-batch", "lb=cr", "save-folder=out", "u.txt"}, 0, {}, {{"out/u.txt", "a \xE2\x82\xAC b\rc\r"}}},
      {"lb-read cuts lines at its line break only", {"-batch", "lb-read=lf", "lb=crlf", "save-folder=out", "u.txt"}, 0,
       {}, {{"out/u.txt", "a \xE2\x82\xAC b\r\r\nc\r\r\n"}}},
      {"save-name", {"-batch", "save-folder=out", "save-name=%name%-u8", "u.txt"}, 0, {},
       {{"out/u-u8.txt", u}, {"out/u.txt", kAbsent}}},
      {"save-ext", {"-batch", "save-folder=out", "save-ext=csv", "u.txt"}, 0, {}, {{"out/u.csv", u}}},
      {"save-format wins over save-ext", {"-batch", "save-folder=out", "save-ext=txt", "save-format=csv", "u.txt"}, 0,
       {}, {{"out/u.csv", u}, {"out/u.txt", kAbsent}}},
      {"save", {"-batch", "save=out/%name%-x.dat", "u.txt"}, 0, {}, {{"out/u-x.dat", u}}},
      // The extension written is lower-cased however it is kept or given (more in batch_values_test).
      {"save-ext=<keep> lower-cases the kept extension",
       {"-batch", "save-folder=out", "save-ext=<keep>", "Q1 report.TXT"}, 0, {},
       {{"out/Q1 report.txt", "q1\r\n"}, {"out/Q1 report.TXT", kAbsent}}},
      {"save-ext=keep as well", {"-batch", "save-folder=out", "save-ext=keep", "Q1 report.TXT"}, 0, {},
       {{"out/Q1 report.txt", "q1\r\n"}, {"out/Q1 report.TXT", kAbsent}}},
      {"search-subdirs=0", {"-batch", "d", "search-subdirs=0", "lb=lf", "save-folder=out"}, 0, {},
       {{"out/one.txt", "a b\nc\n"}, {"out/two.txt", kAbsent}, {"out/sub/two.txt", kAbsent}}},
      {"keep-subdirs=1", {"-batch", "d", "filter-ext=txt", "keep-subdirs=1", "lb=lf", "save-folder=out"}, 0, {},
       {{"out/one.txt", "a b\nc\n"}, {"out/sub/two.txt", "\xEF\xBB\xBFx\ny\nz\n"}, {"out/sub/deeper/e.txt", "deep\n"}}},
      {"without keep-subdirs every file lands in the folder",
       {"-batch", "d", "filter-ext=txt", "lb=lf", "save-folder=out"}, 0, {},
       {{"out/e.txt", "deep\n"}, {"out/sub/deeper/e.txt", kAbsent}}},
      {"add-files=0 lists nothing", {"-batch", "d", "add-files=0", "info=%name%"}, 1, {}, {}, "=no file to convert"},
      {"filter-ext takes - / ; | as separators", {"-batch", "d", "filter-ext=csv|log", "info=%name%.%ext%"}, 0,
       {"skip.csv"}, {}},
      {"filter-ext does not apply to files named directly", {"-batch", "filter-ext=csv", "u.txt", "info=%name%"}, 0, {"u"},
       {}},
      {"filter-type", {"-batch", "d", "filter-type=text", "info=%name%.%ext%"}, 0, {"e.txt", "one.txt", "two.txt"}, {}},
      {"filter-name", {"-batch", "d", "filter-name=one", "info=%name%.%ext%"}, 0, {"one.txt"}, {}},
      {"filter-name-regex", {"-batch", "d", "filter-name=^[et]", "filter-name-regex=1", "info=%name%.%ext%"}, 0,
       {"e.txt", "two.txt"}, {}},
      {"filter-name-matchcase", {"-batch", "d", "filter-name=ONE", "filter-name-matchcase=1", "info=%name%"}, 1, {}, {},
       "=no file to convert"},
      {"filter-path", {"-batch", "d", "filter-path=deeper", "info=%name%.%ext%"}, 0, {"e.txt"}, {}},
      {"filter-size-max", {"-batch", "d", "filter-size-max=8", "info=%name%.%ext%"}, 0,
       {"e.txt", "one.txt", "skip.csv"}, {}},
      {"filter-size-min", {"-batch", "d", "filter-size-min=7", "info=%name%.%ext%"}, 0, {"one.txt", "two.txt"}, {}},
      {"filter-date-modified", {"-batch", "d", "filter-date-modified=before-2000", "info=%name%.%ext%"}, 0,
       {"one.txt"}, {}},
      {"filter-enc", {"-batch", "d", "filter-enc=utf8", "info=%name%.%ext%"}, 0, {"two.txt"}, {}},
      {"filter-bom", {"-batch", "d", "filter-bom=1", "info=%name%.%ext%"}, 0, {"two.txt"}, {}},
      {"filter-lb", {"-batch", "d", "filter-lb=lf", "filter-ext=txt", "info=%name%.%ext%"}, 0, {"two.txt"}, {}},
      {"filter-lb=system is the system's line break, LF",
       {"-batch", "d", "filter-lb=system", "filter-ext=txt", "info=%name%.%ext%"}, 0, {"two.txt"}, {}},
      {"filter-hiddenfiles", {"-batch", "d", "filter-ext=txt", "filter-hiddenfiles=1", "info=%name%.%ext%"}, 0,
       {"e.txt", "h.txt", "one.txt", "two.txt"}, {}},
      {"filter-onlytextfiles=0 takes binary files in",
       {"-batch", "d", "filter-ext=txt", "filter-onlytextfiles=0", "info=%name%.%ext%"}, 0,
       {"bin.txt", "e.txt", "one.txt", "two.txt"}, {{"d/bin.txt", std::string("x\0y\r\nz\n", 7)}}},
      {"filter-onlybinaryfiles",
       {"-batch", "d", "filter-onlytextfiles=0", "filter-onlybinaryfiles=1", "info=%name%.%ext%"}, 0, {"bin.txt"},
       {}},
      // One value, trimmed of its blanks, is checked and used.
      {"a switch with blanks", {"-batch", "d", "search-subdirs= 1", "filter-ext= txt ", "info=%name%"}, 0,
       {"e", "one", "two"}, {}},
      {"a code page and a mark with blanks", {"-batch", "enc= utf-16le", "bom= 1 ", "lb=lf", "save-folder=out", "u.txt"},
       0, {}, {{"out/u.txt", utf16U}}},
      {"delfile with a blank", {"-batch", "delfile=1 ", "lb=lf", "save-folder=out", "u.txt"}, 0, {},
       {{"out/u.txt", "a \xE2\x82\xAC b\nc\n"}, {"u.txt", kAbsent}}},
      {"enc-repl keeps its blank", {"-batch", "enc=us-ascii", "enc-repl= ", "save-folder=out", "u.txt"}, 0, {},
       {{"out/u.txt", "a   b\r\nc\r\n"}}, "u.txt: warning: " + Replaced(" ")},
      {"an empty switch names nothing", {"-batch", "d", "search-subdirs=", "save-folder=out"}, 2, {},
       {{"out", kAbsent}}, "=invalid value search-subdirs=\"\" (use 1 or 0)"},
      {"an empty date names nothing", {"-batch", "date=", "save-folder=out", "u.txt"}, 2, {}, {{"out", kAbsent}},
       "=invalid value date=\"\" (use keep or auto)"},
      {"an empty -words names nothing", {"-batch", "d", "filter-name=one", "filter-name-words= ", "save-folder=out"}, 2,
       {}, {{"out", kAbsent}}, "=invalid value filter-name-words=\"\" (use 1, 0, front or back)"},
  };
  // The tree is rebuilt for every row, since rows write to the same "out" folder and some delete
  // or rewrite their sources; a leftover file could otherwise satisfy a later row.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    // A failed ASSERT leaves the whole test, so the remaining rows are skipped; the EXPECT checks
    // further down let them go on.
    ASSERT_TRUE(tree.Ok());
    MakeKeyFixture(tree);
    // The fixture's root is also the working folder, which is what makes the relative names in the
    // rows resolve.
    const auto r = RunOrvalisProgram(c.args, tree.Root(), tree.Root(), kEnvironment);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.err;
    // A leading "=" marks a message without a path and is cut off. Otherwise the text starts with
    // a relative path that the program prints in absolute form: "u.txt: warning: ..." becomes the
    // root, a slash and the same text.
    const std::string shown = c.err.starts_with("=") ? c.err.substr(1) : tree.Path(c.err);
    // The whole stream is compared, so one additional warning fails the row.
    EXPECT_EQ(r.err, c.err.empty() ? std::string() : "orvalis: " + shown + "\n");
    auto lines = Lines(r.out);
    // The order in which a folder is walked is not part of what is tested. The expected lines in
    // the rows must therefore be written in sorted order themselves.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, c.out);
    for (const auto& [path, bytes] : c.files) {
      if (bytes == kAbsent) {
        EXPECT_FALSE(Exists(tree.Path(path))) << path;
      } else {
        // Compared as hex so that a failure shows byte order marks, CR and bytes that cannot be
        // printed.
        EXPECT_EQ(Hex(ReadBytes(tree.Path(path))), Hex(bytes)) << path;
      }
    }
  }
}

// Puts a script named xdg-open first on PATH and reads its log. The first run has one changed and
// one unchanged file with "openfile=1"; the second leaves the key out and must not call the opener
// at all.
TEST(BatchProgram, OpenFileHandsEachWrittenFileToTheDesktop) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  MakeKeyFixture(tree);
  // A stand-in for the desktop's opener that notes what it was given.
  const std::string opener = tree.File("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$OPENED\"\n");
  // Without the execute bit the search along PATH would pass over the script.
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  const std::string opened = tree.Path("opened");
  // This list replaces the default environment, hence the repeated code page. OPENED tells the
  // script where to log, and the "bin" folder comes before the system folders so that the script
  // hides a real xdg-open.
  const std::vector<std::string> env = {"ORVALIS_ANSI_CODEPAGE=1252", "OPENED=" + opened,
                                        "PATH=" + tree.Path("bin") + ":/usr/bin:/bin"};
  // The output folder is given relatively on purpose, so the absolute path in the log must have
  // been made by the program.
  auto r = RunOrvalisProgram({"-batch", "openfile=1", "enc=utf-8", "save-folder=out", "a.txt", "u.txt"},
                             tree.Root(), tree.Root(), env);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // u.txt is UTF-8 already: unchanged (status 2), so it is not opened. The opener gets an
  // absolute path.
  EXPECT_EQ(ReadBytes(opened), tree.Path("out/a.txt") + "\n");
  // The log has to go before the second run, or its absence afterwards would prove nothing.
  ASSERT_EQ(unlink(opened.c_str()), 0);
  r = RunOrvalisProgram({"-batch", "enc=utf-8", "save-folder=out", "a.txt"}, tree.Root(), tree.Root(), env);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(Exists(opened));
}

// Two sources hold the same text, one in UTF-8 and one in windows-1252, and no "enc-read" is
// given. Both have to be detected correctly for the two outputs to match the one expected string.
TEST(BatchProgram, WritesUtf16WithBomAndLfIntoAFolder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // The literal is split after \x9F and \xAC because a hex escape takes in every hex digit that
  // follows: the "e" and the "5" would otherwise become part of the escape.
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

// No output folder is given, so a run that rewrote its files would do so in place. That is why the
// sources themselves are compared at the end.
TEST(BatchProgram, InfoLinesThenAConversionThatKeepsTheContent) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string one = tree.File("d/one.txt", "a b\r\nc\r\n");
  const std::string two = tree.File("d/sub/two.txt", "\xEF\xBB\xBFx\ny\nz\n");
  tree.File("d/skip.csv", "1,2\n");
  // The line count is one more than the number of breaks: "a b", "c" and the empty rest make 3 for
  // one.txt.
  const auto r =
      RunOrvalisProgram({"-batch", tree.Path("d"), "filter-ext=txt", "info=%name% %enc% %lb% %lines%"}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  auto lines = Lines(r.out);
  std::sort(lines.begin(), lines.end());
  // skip.csv must not appear here, as the extension filter applies to files found in a folder.
  EXPECT_EQ(lines, (std::vector<std::string>{"one usascii crlf 3", "two utf8 lf 4"}));
  EXPECT_EQ(ReadBytes(one), "a b\r\nc\r\n");
  EXPECT_EQ(ReadBytes(two), "\xEF\xBB\xBFx\ny\nz\n");
  // The file that was filtered out has to be unchanged as well.
  EXPECT_EQ(ReadBytes(tree.Path("d/skip.csv")), "1,2\n");
}

// All parameters have to be checked before work starts. Each run therefore also asks for an output
// folder and an information line, so that work begun too early would leave a trace.
TEST(BatchProgram, UnparsableNamesStopTheRunBeforeAnyFileIsTouched) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", kCp1252Text);
  struct Case {
    const char* param;
    const char* named;  // text the message must hold
  };
  // The rows cover unknown values, an unknown key and a list in which only one entry is wrong:
  // "crlf|x" is refused although "crlf" alone is valid.
  const Case cases[] = {{"enc=utf-99", "enc=\"utf-99\""},      {"enc-read=klingon", "enc-read=\"klingon\""},
                        {"lb=lfx", "lb=\"lfx\""},               {"lb-read=zz", "lb-read=\"zz\""},
                        {"bom=maybe", "bom=\"maybe\""},         {"filter-enc=utf9x", "utf9x"},
                        {"filter-lb=crlf|x", "filter-lb"},      {"sav-folder=/tmp", "sav-folder"},
                        {"add-folders-type=Self", "add-folders-type"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    // The tree and the output path can be shared by all rows, because no run may create or change
    // anything.
    const std::string out = tree.Path("out");
    const auto r = RunOrvalisProgram({"-batch", c.param, "save-folder=" + out, "info=%name%", a}, tree.Root());
    // Status 2 stands for a command line that was refused, as against 1 for files that failed.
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
  // An ordinary file used as a parent folder, so creating "sub" below it fails whatever rights the
  // test runs with.
  const std::string blocker = tree.File("blocker", "a file where a folder should be");
  const auto r = RunOrvalisProgram({"-batch", "enc=utf-8", "save-folder=" + blocker + "/sub", a}, tree.Root());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "orvalis: " + a + ": Error - Saving Failed: " + blocker + " is not a folder: Not a directory\n");

  // A parameter that names nothing is reported; the other files are converted.
  const std::string out = tree.Path("out");
  // The missing name comes before the good one, so the run has to carry on after the error to
  // reach a.txt.
  const auto missing = RunOrvalisProgram({"-batch", "save-folder=" + out, tree.Path("gone.txt"), a}, tree.Root());
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.err.find(tree.Path("gone.txt") + ": No such file or directory"), std::string::npos);
  // No conversion was asked for, yet the file is written to the other folder with its content as
  // it was.
  EXPECT_EQ(ReadBytes(out + "/a.txt"), "abc\n");
}

// Each message names what happened: the text written in place of characters the target
// cannot store, the target a failed save did not write, a cause in one wording, paths made
// absolute from the working folder. "@" stands for the working folder.
TEST(BatchProgram, MessagesNameWhatHappened) {
  // In the first row the euro given as replacement is itself missing from Latin-1, so "?" is used;
  // windows-1252 has a euro, so the second row keeps it. In the third, the replacement is two
  // bytes in UTF-8 but one character, and gives a single "?".
  const struct {
    const char* name;
    // "@" is expanded here only as the first character of an argument.
    std::vector<std::string> args;
    int exitStatus;
    std::vector<std::string> err;  // the lines of standard error, without "orvalis: "
  } cases[] = {
      {"a replacement the target cannot store", {"-batch", "enc=latin1", "enc-repl=\xE2\x82\xAC", "save-folder=out", "u.txt"},
       0, {"@/u.txt: warning: " + Replaced("?")}},
      {"a replacement the target stores", {"-batch", "enc=windows-1252", "enc-repl=\xE2\x82\xAC", "save-folder=out", "j.txt"},
       0, {"@/j.txt: warning: " + Replaced("\xE2\x82\xAC")}},
      {"a replacement US-ASCII cannot store is one substitute", {"-batch", "enc=us-ascii", "enc-repl=\xC3\xA9", "save-folder=out", "u.txt"},
       0, {"@/u.txt: warning: " + Replaced("?")}},
      {"a save into a folder where the file should be", {"-batch", "save-folder=out", "lb=lf", "a.txt"}, 1,
       {"@/a.txt: Error - Saving Failed: @/out/a.txt: not a regular file"}},
      {"a relative name that names nothing", {"-batch", "gone.txt", "save-folder=out", "u.txt"}, 1,
       {"@/gone.txt: No such file or directory"}},
      {"list lines are paths from the working folder",
       {"-batch", "lists/files.filelist", "save-folder=out"}, 1,
       {"@/# not a comment: No such file or directory", "@/u2.txt: No such file or directory", "no file to convert"}},
      // As the system reads them (and cat names them): "a.txt/../u.txt" is no path to u.txt.
      {"paths through a file name nothing",
       {"-batch", "lb=crlf", "a.txt/../u.txt", "a.txt/", "@/a.txt/./../lists", "nope/../u.txt"}, 1,
       {"@/a.txt/../u.txt: Not a directory", "@/a.txt/: Not a directory", "@/a.txt/./../lists: Not a directory",
        "@/nope/../u.txt: No such file or directory", "no file to convert"}},
      {"a settings file through a file", {"-batch", "lb=crlf", "a.txt/../bad.ovs", "u.txt"}, 2,
       {"@/a.txt/../bad.ovs: the settings file could not be loaded: Not a directory"}},
      {"a list line through a file names nothing", {"-batch", "lb=crlf", "lists/through.filelist"}, 1,
       {"@/a.txt/../u.txt: Not a directory", "@/lists/../nope/../u.txt: No such file or directory",
        "no file to convert"}},
      {"a settings file named relatively", {"-batch", "bad.ovs", "u.txt"}, 2,
       {"invalid value in @/bad.ovs: [filelist] hiddenfiles=maybe (use 1 or 0)"}},
      {"a code page without decoder", {"-batch", "enc-read=binary", "enc=utf-8", "save-folder=out", "u.txt"}, 1,
       {"@/u.txt: Error - Loading Failed: no text can be read in BINARY (its bytes are only kept as they are)"}},
  };
  // Every row gets the same files, including the folder that blocks "out/a.txt"; only a row that
  // saves a.txt into "out" runs into it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("a.txt", "a\r\n");
    tree.File("u.txt", "a \xE2\x82\xAC b\n");
    tree.File("j.txt", "\xE6\x97\xA5\n");
    // Lies next to the list that names it. Were list lines resolved from the list's own folder,
    // the file would be found and the expected error would not appear.
    tree.File("lists/u2.txt", "u2\n");
    // The first line looks like a comment but is taken as a file name, so it is reported as
    // missing like the second.
    tree.File("lists/files.filelist", "# not a comment\nu2.txt\n");
    // Both lines would lead to something if ".." were simply cancelled against the name before it.
    // The expected errors require that the path is left to the system, which fails at a.txt and at
    // "nope".
    tree.File("lists/through.filelist", "a.txt/../u.txt\nlists/../nope/../u.txt\n");
    tree.File("bad.ovs", "[filelist]\r\nhiddenfiles=maybe\r\n");
    ASSERT_EQ(::mkdir(tree.Path("out").c_str(), 0755), 0);
    // A folder takes the place of the output file. mkdir creates one level at a time, so "out" has
    // to exist first.
    ASSERT_EQ(::mkdir(tree.Path("out/a.txt").c_str(), 0755), 0);
    std::vector<std::string> args;
    for (std::string a : c.args) args.push_back(a.starts_with('@') ? tree.Root() + a.substr(1) : a);
    const auto r = RunOrvalisProgram(args, tree.Root(), tree.Root());
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.err;
    std::vector<std::string> expected;
    for (std::string line : c.err) {
      // The search goes on behind the inserted root, so an "@" within the root is not expanded
      // again and the loop ends. With a root of 6 characters, a match at 0 continues at 6. A line
      // can hold two marks, as the failed save does with its source and target.
      for (std::size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at + tree.Root().size()))
        line.replace(at, 1, tree.Root());
      expected.push_back("orvalis: " + line);
    }
    // Compared without sorting: the messages must come in the order of the row.
    EXPECT_EQ(Lines(r.err), expected);
  }
}

// Four situations, each in a folder of its own, with "delfile=1" throughout. The source may go
// only if the run wrote a changed result to a file that is really a different one.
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
  // Comparing path names would take source and target for two files, and deleting the source would
  // then destroy the only copy of the result.
  r = RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-8", "delfile=1", "save-folder=" + tree.Path("b-link"), b},
                        tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // An ASSERT, as the next check reads the file.
  ASSERT_TRUE(Exists(b));
  // The converted bytes show that the save did go through the link, so the source was not kept
  // merely because nothing was written.
  EXPECT_EQ(ReadBytes(b), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\r\nzwei\r\n");

  // Written in place: never deleted.
  const std::string c = tree.File("c/x.txt", kCp1252Text);
  // Without an output folder or a new name the source is its own target.
  r = RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-8", "delfile=1", c}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(Exists(c));

  // Unchanged (result 2): the source stays.
  const std::string d = tree.File("d/x.txt", "plain\n");
  // No key asks for a change, so the result equals the source even though a different folder is
  // given.
  r = RunOrvalisProgram({"-batch", "delfile=1", "save-folder=" + tree.Path("d-out"), d}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(Exists(d));
}

// The first half covers a list that names itself, the second the folder structure kept below the
// output folder.
TEST(BatchProgram, ListFilesAreReadOnceAndSubFoldersKept) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("src/a.txt", "a\r\n");
  // The path is needed before the file exists, because it becomes part of the file's own content.
  const std::string list = tree.Path("src/self.filelist");
  tree.File("src/self.filelist", a + "\n" + list + "\n");
  const std::string out = tree.Path("out");
  // The list has to be read once and its second mention passed over: following it again would
  // never end, and reporting it as an error would spoil status 0.
  auto r = RunOrvalisProgram({"-batch", "lb=lf", "save-folder=" + out, list}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadBytes(out + "/a.txt"), "a\n");

  tree.File("tree/top.txt", "t\r\n");
  tree.File("tree/x/y/deep.txt", "d\r\n");
  // The structure is kept relative to the folder named on the command line, whose own name is left
  // out: "tree/x/y/deep.txt" becomes "kept/x/y/deep.txt".
  r = RunOrvalisProgram({"-batch", tree.Path("tree"), "keep-subdirs=1", "lb=lf", "save-folder=" + tree.Path("kept")},
                        tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadBytes(tree.Path("kept/top.txt")), "t\n");
  EXPECT_EQ(ReadBytes(tree.Path("kept/x/y/deep.txt")), "d\n");
}

// The working folder is "w" and not the root, so the bare name "a.txt" resolves only if the
// program starts from there. With no output folder given, the new file lands beside its source.
TEST(BatchProgram, RelativePathsAndKeptDates) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("w/a.txt", kCp1252Text);
  // A moment in 2001, far enough from the present that a newly written file cannot have it by
  // chance.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
  // "date" with blanks around its value keeps the date as well.
  for (const char* date : {"date=keep", "date= keep"}) {
    const auto r = RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-8", date, "save-name=%name%-u8", "a.txt"},
                                     tree.Root(), tree.Path("w"));
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat(tree.Path("w/a-u8.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << date;
    // The second pass writes the same name; removing the file makes sure that its date is not read
    // from the first pass.
    ASSERT_EQ(::unlink(tree.Path("w/a-u8.txt").c_str()), 0);
  }
}

// "-h" and "--help" print the usage with every key on standard output and give 0, also
// after "-batch" and with a display; a switch the program does not know gives the short
// usage on standard error and 2, and nothing is converted. A window start passes Qt's own
// options to Qt.
TEST(BatchProgram, Switches) {
  // Both environments empty QT_QPA_PLATFORM, Qt's variable for choosing a platform plugin, so that
  // no value set there decides how a window start behaves.
  const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM="};
  // A display that does not answer: a start that tried to open the window would fail.
  const std::vector<std::string> display = {"QT_QPA_PLATFORM=", "DISPLAY=:54321"};
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> environment;
    int exitStatus;
    int usageOut;     // standard output: 0 nothing, 1 the short usage, 2 the usage with the keys
    // The text before "USAGE" is compared exactly, and the usage must follow it to the end of the
    // stream. A row without the mark gives the complete expected output.
    std::string err;  // standard error, where "USAGE" stands for the short usage
  } cases[] = {
      {"nothing, without a display", {}, noDisplay, 0, 1,
       "orvalis: no display to show the window on (\"-batch\" converts without one)\n"},
      {"-h", {"-h"}, noDisplay, 0, 2, ""},
      {"--help with a display", {"--help", "f.txt"}, display, 0, 2, ""},
      {"--help after -batch", {"-batch", "--help", "f.txt", "lb=lf"}, noDisplay, 0, 2, ""},
      {"--batch", {"--batch", "f.txt", "lb=lf"}, noDisplay, 2, 0, "orvalis: unknown switch \"--batch\"\nUSAGE"},
      {"-BATCH", {"-BATCH", "f.txt", "lb=lf"}, noDisplay, 2, 0, "orvalis: unknown switch \"-BATCH\"\nUSAGE"},
      {"-Batch with a display", {"-Batch", "f.txt"}, display, 2, 0, "orvalis: unknown switch \"-Batch\"\nUSAGE"},
      {"an unknown switch in a batch run", {"-batch", "-x", "f.txt", "lb=lf"}, noDisplay, 2, 0,
       "orvalis: unknown switch \"-x\"\nUSAGE"},
      {"Qt's options are no batch switches", {"-batch", "-reverse", "f.txt", "lb=lf"}, noDisplay, 2, 0,
       "orvalis: unknown switch \"-reverse\"\nUSAGE"},
      {"Qt's options in a window start", {"-reverse", "-style", "fusion", "f.txt"}, noDisplay, 0, 1,
       "orvalis: no display to show the window on (\"-batch\" converts without one)\n"},
      {"a file whose name starts with -", {"-batch", "-dash.txt", "lb=lf"}, noDisplay, 0, 0, ""},
      {"a switch with control characters", {"-batch", "-\x1b[31m", "f.txt"}, noDisplay, 2, 0,
       "orvalis: unknown switch \"-\\x1b[31m\"\nUSAGE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("f.txt", "a\r\n");
    // Present in every row, so that the row naming it can show that a name starting with "-" is
    // taken as a file when such a file exists.
    tree.File("-dash.txt", "d\r\n");
    std::vector<std::string> environment = kEnvironment;
    // Added to the default entries, so the code page stays fixed here too.
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const auto r = RunOrvalisProgram(c.args, tree.Root(), tree.Root(), environment);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.err;
    // Accepts a usage text by its shape: a first line starting with "Orvalis ", the usage line
    // directly after the first line break, and the expected help text at the very end. The rest of
    // the first line is left open.
    const auto isUsage = [&](std::string_view text, bool withKeys) {
      return text.starts_with("Orvalis ") &&
             text.find("\nUsage: orvalis -batch [SETTINGS.ovs]...") == text.find('\n') &&
             text.ends_with(withKeys ? BatchUsageText(true) : BatchUsageText(false));
    };
    if (c.usageOut != 0)
      EXPECT_TRUE(isUsage(r.out, c.usageOut == 2)) << r.out;
    else
      EXPECT_EQ(r.out, "");
    const std::size_t at = c.err.find("USAGE");
    if (at == std::string::npos) {
      EXPECT_EQ(r.err, c.err);
    } else {
      EXPECT_EQ(r.err.substr(0, at), c.err.substr(0, at));
      // string_view::substr throws if the start lies past the end. The clamp turns output that is
      // too short into an empty view, which fails the check and does not abort the test.
      EXPECT_TRUE(isUsage(std::string_view(r.err).substr(std::min(at, r.err.size())), false)) << r.err;
    }
    EXPECT_EQ(ReadBytes(tree.Path("f.txt")), "a\r\n");
    // Status 0 with nothing on standard output occurs only in the row that converts -dash.txt,
    // where "lb=lf" turns "d\r\n" into "d\n" in place. In every other row the file must keep its
    // CRLF.
    EXPECT_EQ(ReadBytes(tree.Path("-dash.txt")), c.exitStatus == 0 && c.usageOut == 0 ? "d\n" : "d\r\n");
  }
}

}  // namespace batch_program_test
}  // namespace orv
