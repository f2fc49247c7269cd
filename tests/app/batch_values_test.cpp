// Batch runs of the built program on values and names: list lines that name no file and
// list files too large to read, the blanks of settings-file texts, the letter case of the
// extension written, folder levels and the usage that explains them, and settings files
// that hold no text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/batch_case.h"
#include "app/run_program.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_values_test {

using test::TempTree;

const std::vector<std::string> kValuesEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252"};
const std::string kValuesLatin1 = "K\xF6ln\n";
const std::string kValuesUtf8 = "K\xC3\xB6ln\n";
const std::string& kValuesAbsent = test::kBatchAbsent;

using ValuesCase = test::BatchFolderCase;

// Every case starts from a folder holding l1.txt in Latin-1.
void RunValuesCases(const std::vector<ValuesCase>& cases) {
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("l1.txt", kValuesLatin1);
    if (c.setup) c.setup(tree);
    test::RunBatchCase(c, tree, kValuesEnvironment, {});
  }
}

// ASCII text as UTF-16 (little or big endian) with its byte order mark.
std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    bytes += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
  }
  return bytes;
}

// Bytes given by their values (NUL included).
std::string B(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string Repeated(const std::string& unit, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += unit;
  return out;
}

// A list file of the size given, all of it a hole: nothing is written to the disk.
void SparseList(const TempTree& t, const std::string& name, off_t size) {
  const std::string path = t.File(name);
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

constexpr off_t kListLimit = off_t{256} << 20;

// No path holds a NUL byte: a list line with one names no file, whatever follows the NUL,
// in every encoding of the list. A list above the size limit is not read, and the run says
// which list and why.
TEST(BatchValues, ListLinesThatNameNoFileAndListsTooLarge) {
  const std::string nul("\0", 1);
  std::vector<ValuesCase> cases;
  cases.push_back({"a NUL in a UTF-8 line",
                   [&](const TempTree& t) { t.File("l.filelist", t.Path("l1.txt") + nul + "junk\n"); },
                   {"-batch", "enc=utf-8", "l.filelist"},
                   1,
                   {{"l1.txt", kValuesLatin1}},
                   {"@/l1.txt\\x00junk: no path holds a NUL byte", "no file to convert"}});
  cases.push_back({"a NUL at the end of a relative line, among names in UTF-8",
                   [&](const TempTree& t) {
                     t.File("K\xC3\xB6ln.txt", kValuesLatin1);
                     t.File("l.filelist", "K\xC3\xB6ln.txt\nl1.txt" + nul + "\n");
                   },
                   {"-batch", "enc=utf-8", "l.filelist"},
                   1,
                   {{"K\xC3\xB6ln.txt", kValuesUtf8}, {"l1.txt", kValuesLatin1}},
                   {"@/l1.txt\\x00: no path holds a NUL byte"}});
  for (const bool bigEndian : {false, true}) {
    cases.push_back({std::string("U+0000 in a UTF-16") + (bigEndian ? "BE" : "LE") + " list",
                     [&, bigEndian](const TempTree& t) {
                       t.File("w.filelist", Utf16(t.Path("l1.txt") + nul + "junk\r\n", bigEndian));
                     },
                     {"-batch", "enc=utf-8", "w.filelist"},
                     1,
                     {{"l1.txt", kValuesLatin1}},
                     {"@/l1.txt\\x00junk: no path holds a NUL byte", "no file to convert"}});
  }
  // A NUL elsewhere leaves the list its bytes: a Latin-1 line still names the file of those
  // bytes, not the one its letters would name in UTF-8.
  cases.push_back({"a NUL beside a line in Latin-1",
                   [&](const TempTree& t) {
                     t.File("K\xF6ln.txt", kValuesLatin1);
                     t.File("K\xC3\xB6ln.txt", kValuesLatin1);
                     t.File("l.filelist", "K\xF6ln.txt\nl1.txt" + nul + "\n");
                   },
                   {"-batch", "enc=utf-8", "l.filelist"},
                   1,
                   {{"K\xF6ln.txt", kValuesUtf8}, {"K\xC3\xB6ln.txt", kValuesLatin1}},
                   {"@/l1.txt\\x00: no path holds a NUL byte"}});
  // A unit that is no character names no file: read as U+FFFD it would name another one.
  const std::string notText = "names no file: the list line holds units that are no character";
  const std::string fffd =
      "a\xEF\xBF\xBD"
      "b.txt";
  const struct {
    const char* name;
    std::string list;  // around the relative names "a?b.txt" and "l1.txt"
  } wideRows[] = {
      {"a lone surrogate in a UTF-16LE list",
       Utf16("a", false) + B({0x00, 0xD8}) + Utf16("b.txt\r\nl1.txt\r\n", false).substr(2)},
      {"a lone surrogate in a UTF-16BE list without mark (detected by the rest of the list)",
       Utf16("a", true).substr(2) + B({0xDC, 0x00}) + Utf16("b.txt\n" + Repeated("./", 40) + "l1.txt", true).substr(2)},
      {"a unit above U+10FFFF in a UTF-32LE list",
       B({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 0,   0, 0x11, 0, 'b',  0, 0, 0, '.', 0, 0, 0,
          't',  0,    0, 0, 'x', 0, 0, 0, 't', 0, 0,    0, '\n', 0, 0, 0, 'l', 0, 0, 0,
          '1',  0,    0, 0, '.', 0, 0, 0, 't', 0, 0,    0, 'x',  0, 0, 0, 't', 0, 0, 0})},
  };
  for (const auto& row : wideRows) {
    cases.push_back({row.name,
                     [&, list = row.list](const TempTree& t) {
                       t.File(fffd, kValuesLatin1);
                       t.File("w.filelist", list);
                     },
                     {"-batch", "enc=utf-8", "w.filelist"},
                     1,
                     {{fffd, kValuesLatin1}, {"l1.txt", kValuesUtf8}},
                     {"@/" + fffd + ": " + notText}});
  }
  cases.push_back({"half a unit at the end of a UTF-16LE list",
                   [&](const TempTree& t) {
                     t.File("l1.tx", kValuesLatin1);
                     t.File("w.filelist", Utf16("l1.tx", false) + "\x74");
                   },
                   {"-batch", "enc=utf-8", "w.filelist"},
                   1,
                   {{"l1.tx", kValuesLatin1}, {"l1.txt", kValuesLatin1}},
                   {"@/l1.tx\xEF\xBF\xBD: " + notText, "no file to convert"}});
  cases.push_back(
      {"a list above the limit alone",
       [](const TempTree& t) { SparseList(t, "big.filelist", kListLimit + 1); },
       {"-batch", "enc=utf-8", "big.filelist"},
       1,
       {},
       {"@/big.filelist: larger than 256 MiB, the most a list file may hold; not read", "no file to convert"}});
  cases.push_back({"a list above the limit beside a file",
                   [](const TempTree& t) { SparseList(t, "big.filelist", kListLimit + 1); },
                   {"-batch", "enc=utf-8", "big.filelist", "l1.txt"},
                   1,
                   {{"l1.txt", kValuesUtf8}},
                   {"@/big.filelist: larger than 256 MiB"}});
  cases.push_back({"a list above the limit named by another list",
                   [](const TempTree& t) {
                     SparseList(t, "big.filelist", kListLimit + 100);
                     t.File("outer.filelist", "big.filelist\nl1.txt\n");
                   },
                   {"-batch", "enc=utf-8", "outer.filelist"},
                   1,
                   {{"l1.txt", kValuesUtf8}},
                   {"@/big.filelist: larger than 256 MiB"}});
  RunValuesCases(cases);
}

// Settings-file texts: the output patterns folder, name and format lose the blanks at their
// ends, as save-folder, save-name and save-ext do on the command line; the replacement
// text and the name filter keep theirs (enc-repl keeps its blanks on the command line too,
// filter-name does not).
TEST(BatchValues, BlanksOfTextValues) {
  const auto settings = [](std::string text) {
    return [text](const TempTree& t) {
      std::string body = text;
      for (std::size_t at = body.find('@'); at != std::string::npos; at = body.find('@', at + t.Root().size()))
        body.replace(at, 1, t.Root());
      t.File("s.ovs", body);
      t.File("d/a b.txt", "ab\n");
      t.File("d/ab.txt", "ab\n");
    };
  };
  const auto listed = [](std::string expected) {
    return [expected](const TempTree&, const test::ProgramResult& r) { EXPECT_EQ(r.out, expected); };
  };
  std::vector<ValuesCase> cases;
  cases.push_back({"folder, name and format of a settings file",
                   settings("[storage]\r\nfolder=@/o1 \r\n"
                            "name= %name%-x \r\nformat= csv\t\r\n"),
                   {"-batch", "s.ovs", "enc=utf-8", "l1.txt"},
                   0,
                   {{"o1/l1-x.csv", kValuesUtf8}, {"o1 ", kValuesAbsent}, {"l1.txt", kValuesLatin1}},
                   {}});
  cases.push_back({"save-folder, save-name and save-ext",
                   settings(""),
                   {"-batch", "save-folder=@/o2 ", "save-name= %name%-y", "save-ext=csv ", "enc=utf-8", "l1.txt"},
                   0,
                   {{"o2/l1-y.csv", kValuesUtf8}, {"o2 ", kValuesAbsent}},
                   {}});
  cases.push_back({"the replacement of a settings file",
                   settings("[encoding]\r\nactive=1\r\nexport=us-ascii\r\nreplacement= R \r\n"),
                   {"-batch", "s.ovs", "save-folder=out", "save-name=keep", "l1.txt"},
                   0,
                   {{"out/l1.txt", "K R ln\n"}},
                   {"@/l1.txt: warning: characters the target encoding cannot store were replaced by \" R \""}});
  cases.push_back({"enc-repl",
                   settings(""),
                   {"-batch", "enc=us-ascii", "enc-repl= R ", "save-folder=out", "l1.txt"},
                   0,
                   {{"out/l1.txt", "K R ln\n"}},
                   {"replaced by \" R \""}});
  cases.push_back({"the name filter of a settings file",
                   settings("[filelist]\r\nfilter_name= b\r\n"),
                   {"-batch", "s.ovs", "d", "info=%name%"},
                   0,
                   {},
                   {},
                   listed("a b\n")});
  cases.push_back({"filter-name",
                   settings(""),
                   {"-batch", "filter-name= b", "d", "info=%name%"},
                   0,
                   {},
                   {},
                   [](const TempTree&, const test::ProgramResult& r) {
                     EXPECT_NE(r.out.find("a b\n"), std::string::npos);
                     EXPECT_NE(r.out.find("ab\n"), std::string::npos);
                   }});
  RunValuesCases(cases);
}

// The extension written is in lower case however it is kept or given, in a settings file
// as on the command line; only a file rewritten under its own name keeps its extension.
TEST(BatchValues, TheExtensionWrittenIsLowerCase) {
  const std::string source = "Q1 report.TXT";
  const auto fixture = [source](const TempTree& t) {
    t.File(source, "q\r\n");
    t.File("dat.ovs", "[storage]\r\nname=%name%-n\r\nformat=Dat\r\n");
  };
  const struct {
    const char* name;
    std::vector<std::string> keys;
    std::string written;  // relative path
    std::string notWritten;
  } rows[] = {
      {"%ext%", {"save-ext=%ext%", "save-name=%name%-n"}, "Q1 report-n.txt", "Q1 report-n.TXT"},
      {"%EXT%", {"save-ext=%EXT%", "save-name=%name%-n"}, "Q1 report-n.txt", "Q1 report-n.TXT"},
      {"<keep>", {"save-ext=<keep>", "save-name=%name%-n"}, "Q1 report-n.txt", "Q1 report-n.TXT"},
      {"keep into another folder", {"save-folder=out"}, "out/Q1 report.txt", "out/Q1 report.TXT"},
      {"written with capitals", {"save-ext=Dat", "save-name=%name%-n"}, "Q1 report-n.dat", "Q1 report-n.Dat"},
      {"the source's extension written out",
       {"save-ext=TXT", "save-name=%name%-n"},
       "Q1 report-n.txt",
       "Q1 report-n.TXT"},
      {"%ext% in a longer extension",
       {"save-ext=%ext%.Bak", "save-name=%name%-n"},
       "Q1 report-n.txt.bak",
       "Q1 report-n.TXT.Bak"},
      {"save", {"save=@/out/fixed.TXT"}, "out/fixed.txt", "out/fixed.TXT"},
      {"a settings file", {"dat.ovs"}, "Q1 report-n.dat", "Q1 report-n.Dat"},
      // The lowered name would be the source's own but for its case: the file is rewritten in
      // place under its name.
      {"%ext% in place", {"save-ext=%ext%"}, "Q1 report.TXT", "Q1 report.txt"},
      {"<keep> in place", {}, "Q1 report.TXT", "Q1 report.txt"},
      // A lower-case extension given is what the user asked for: another file.
      {"txt in place", {"save-ext=txt"}, "Q1 report.txt", ""},
  };
  std::vector<ValuesCase> cases;
  for (const auto& row : rows) {
    std::vector<std::string> args = {"-batch", "lb=lf"};
    args.insert(args.end(), row.keys.begin(), row.keys.end());
    args.push_back(source);
    std::vector<std::pair<std::string, std::string>> files = {{row.written, "q\n"}};
    if (!row.notWritten.empty()) files.push_back({row.notWritten, kValuesAbsent});
    if (row.written != source) files.push_back({source, "q\r\n"});
    cases.push_back({row.name, fixture, args, 0, files, {}});
  }
  RunValuesCases(cases);
}

// Folder levels count from the root: the usage says so, a level of a file's depth takes it,
// and a level no folder has is refused with a hint that offers only levels that can match.
TEST(BatchValues, FolderLevelsCountFromTheRoot) {
  const auto usage = test::RunOrvalisProgram({"-h"}, ::testing::TempDir());
  EXPECT_EQ(usage.exitStatus, 0);
  EXPECT_NE(usage.out.find("counted from the root /, not from the\n  folder named"), std::string::npos) << usage.out;
  EXPECT_NE(usage.out.find("(/a.txt 0, /home/a.txt 1,\n  /home/me/a.txt 2)"), std::string::npos) << usage.out;
  EXPECT_EQ(usage.out.find("0: the folder named"), std::string::npos);
  const std::size_t levels = usage.out.find("LEVELS: ");
  ASSERT_NE(levels, std::string::npos);
  EXPECT_EQ(usage.out.substr(levels, usage.out.find("\nExit status", levels) - levels).find("-1"), std::string::npos);

  const auto fixture = [](const TempTree& t) {
    t.File("d/top.txt", "t\n");
    t.File("d/sub/deep.txt", "d\n");
  };
  {
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    fixture(tree);
    for (const char* file : {"d/top.txt", "d/sub/deep.txt"}) {
      const std::string path = tree.Path(file);
      const std::string level = std::to_string(std::count(path.begin(), path.end(), '/') - 1);
      const auto r = test::RunOrvalisProgram({"-batch", "d", "filter-folderlevel=" + level, "info=%name%"}, tree.Root(),
                                             tree.Root(), kValuesEnvironment);
      EXPECT_EQ(r.exitStatus, 0) << r.err;
      EXPECT_EQ(r.out, std::string(file) == "d/top.txt" ? "top\n" : "deep\n") << level;
    }
  }
  const auto printed = [](std::string expected) {
    return [expected](const TempTree&, const test::ProgramResult& r) { EXPECT_EQ(r.out, expected); };
  };
  const std::string hint = "(use levels from 0 up, such as 1, 0-2 or 1;3)";
  std::vector<ValuesCase> cases;
  cases.push_back({"0 is the root, not the folder named",
                   fixture,
                   {"-batch", "d", "filter-folderlevel=0", "info=%name%"},
                   1,
                   {},
                   {"no file to convert"},
                   printed("")});
  for (const char* value : {"-1", "1,-2", "x", "1-"}) {
    cases.push_back({std::string("filter-folderlevel=") + value,
                     fixture,
                     {"-batch", "d", std::string("filter-folderlevel=") + value, "info=%name%"},
                     2,
                     {},
                     {"invalid value filter-folderlevel=\"" + std::string(value) + "\" " + hint},
                     printed("")});
  }
  cases.push_back({"filter_folderlevel of a settings file",
                   [&](const TempTree& t) {
                     fixture(t);
                     t.File("s.ovs", "[filelist]\r\nfilter_folderlevel=-1\r\n");
                   },
                   {"-batch", "s.ovs", "d", "info=%name%"},
                   2,
                   {},
                   {"[filelist] filter_folderlevel=-1 " + hint},
                   printed("")});
  RunValuesCases(cases);
}

// A settings file that cannot be used names why: the line and the byte of a control
// character (in any line, a comment too, and in any encoding of the file), or the system's
// reason.
TEST(BatchValues, SettingsFilesThatHoldNoTextNameTheLineAndTheByte) {
  const std::string nul("\0", 1);
  const struct {
    const char* name;
    std::string content;  // of s.ovs
    std::string reason;
  } rows[] = {
      {"0x01 in a comment", "[encoding]\r\n# a \x01 comment\r\nactive=1\r\n", "line 2 holds the byte 0x01"},
      {"NUL in a value", "[encoding]\r\nactive=1\r\nexport=utf-8" + nul + "\r\n", "line 3 holds the byte 0x00"},
      {"LF lines", "[encoding]\n\nactive=1\n\x1B\n", "line 4 holds the byte 0x1B"},
      {"CR lines", "[encoding]\r\r\x02\r", "line 3 holds the byte 0x02"},
      {"a UTF-16 file", Utf16("[encoding]\r\nactive=1\x01\r\n", false), "line 2 holds the byte 0x01"},
      // Every control character but the tab and the line ends: VT, FF, DEL and the C1 ones.
      {"VT", "[encoding]\r\nactive=1\x0B\r\n", "line 2 holds the byte 0x0B"},
      {"FF", "[encoding]\r\nactive=1\r\n\x0C\r\n", "line 3 holds the byte 0x0C"},
      {"DEL", "[encoding]\r\n# \x7F\r\nactive=1\r\n", "line 2 holds the byte 0x7F"},
      {"NEL", "[encoding]\r\nactive=1\r\nreplacement=\xC2\x85\r\n", "line 3 holds U+0085"},
      {"CSI", "[encoding]\r\nreplacement=\xC2\x9B\r\n", "line 2 holds U+009B"},
      // Text enough around it that the file reads as text: the byte alone refuses it.
      {"0x01 in a value of a long file",
       Repeated("# a comment of a file long enough to read as text\r\n", 200) +
           "[encoding]\r\nactive=1\r\nexport=us-ascii\r\nreplacement=\x01\r\n",
       "line 204 holds the byte 0x01"},
  };
  std::vector<ValuesCase> cases;
  for (const auto& row : rows) {
    cases.push_back({row.name,
                     [content = row.content](const TempTree& t) { t.File("s.ovs", content); },
                     {"-batch", "s.ovs", "enc=utf-8", "l1.txt"},
                     2,
                     {{"l1.txt", kValuesLatin1}},
                     {"@/s.ovs: the settings file could not be loaded: " + row.reason}});
  }
  // Found in the configuration folder rather than the working folder: refused alike, and the
  // file found is named. "start.ovs" named among the parameters is looked for as every other
  // named file: the working folder's first, judged as any.
  const struct {
    std::string configFile;  // in the configuration folder
    std::string content;
    std::string workingFile;  // in the working folder, holding 0x01
    ValuesCase run;
  } configRows[] = {
      {"s.ovs",
       "[encoding]\r\nactive=1\r\nexport=us-ascii\r\nreplacement=\x01\r\n",
       "",
       {"a file of the configuration folder",
        nullptr,
        {"-batch", "s.ovs", "save-folder=out", "l1.txt"},
        2,
        {{"l1.txt", kValuesLatin1}, {"out/l1.txt", kValuesAbsent}},
        {"@/cfg/Halvern/Orvalis/s.ovs: the settings file could not be loaded: line 4 holds the byte 0x01"}}},
      {"e.ovs",
       "",
       "",
       {"an empty file of the configuration folder",
        nullptr,
        {"-batch", "e.ovs", "save-folder=out", "l1.txt"},
        2,
        {{"l1.txt", kValuesLatin1}, {"out/l1.txt", kValuesAbsent}},
        {"@/cfg/Halvern/Orvalis/e.ovs: the settings file could not be loaded: the file is empty"}}},
      {"e.ovs",
       "\xEF\xBB\xBF\r\n",
       "",
       {"a byte order mark alone in the configuration folder",
        nullptr,
        {"-batch", "e.ovs", "save-folder=out", "l1.txt"},
        2,
        {{"l1.txt", kValuesLatin1}, {"out/l1-1.txt", kValuesAbsent}},
        {"@/cfg/Halvern/Orvalis/e.ovs: the settings file could not be loaded: the file is empty"}}},
      {"start.ovs",
       "[encoding]\r\nactive=1\r\nimport=windows-1252\r\nexport=utf-8\r\n",
       "start.ovs",
       {"start.ovs named, beside the configuration folder's",
        nullptr,
        {"-batch", "start.ovs", "save-folder=out", "save-name=%name%", "l1.txt"},
        2,
        {{"l1.txt", kValuesLatin1}, {"out/l1.txt", kValuesAbsent}},
        {"@/start.ovs: the settings file could not be loaded: line 2 holds the byte 0x01"}}},
  };
  for (const auto& row : configRows) {
    SCOPED_TRACE(row.run.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("l1.txt", kValuesLatin1);
    tree.File("cfg/Halvern/Orvalis/" + row.configFile, row.content);
    if (!row.workingFile.empty()) tree.File(row.workingFile, "[encoding]\r\n\x01\r\n");
    std::vector<std::string> environment = kValuesEnvironment;
    environment.push_back("XDG_CONFIG_HOME=" + tree.Path("cfg"));
    test::RunBatchCase(row.run, tree, environment, {});
  }
  cases.push_back({"a missing file",
                   nullptr,
                   {"-batch", "s.ovs", "enc=utf-8", "l1.txt"},
                   2,
                   {{"l1.txt", kValuesLatin1}},
                   {"@/s.ovs: the settings file could not be loaded: No such file or directory"}});
  cases.push_back({"an empty file",
                   [](const TempTree& t) { t.File("s.ovs", ""); },
                   {"-batch", "s.ovs", "enc=utf-8", "l1.txt"},
                   2,
                   {{"l1.txt", kValuesLatin1}},
                   {"@/s.ovs: the settings file could not be loaded: the file is empty"}});
  // No section and no key, whatever the bytes: the file is empty.
  const struct {
    const char* name;
    std::string content;
  } emptyRows[] = {
      {"a line break", "\n"},
      {"CR LF lines", "\r\n\r\n"},
      {"blanks", "  \t \r\n   "},
      {"comments", "# nothing yet\r\n#\r\n"},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF"},
      {"a UTF-8 byte order mark and a line break", "\xEF\xBB\xBF\r\n"},
      {"a UTF-16LE byte order mark", "\xFF\xFE"},
      {"a UTF-16BE byte order mark and a line break", std::string("\xFE\xFF\0\n", 4)},
  };
  for (const auto& row : emptyRows) {
    cases.push_back({std::string("a file of ") + row.name,
                     [content = row.content](const TempTree& t) { t.File("s.ovs", content); },
                     {"-batch", "s.ovs", "enc=utf-8", "save-folder=out", "l1.txt"},
                     2,
                     {{"l1.txt", kValuesLatin1}, {"out/l1-1.txt", kValuesAbsent}},
                     {"@/s.ovs: the settings file could not be loaded: the file is empty"}});
  }
  cases.push_back({"a folder",
                   [](const TempTree& t) { t.Folder("s.ovs"); },
                   {"-batch", "s.ovs", "enc=utf-8", "l1.txt"},
                   2,
                   {{"l1.txt", kValuesLatin1}},
                   {"@/s.ovs: the settings file could not be loaded: not a regular file"}});
  RunValuesCases(cases);
}

// A run that reads no text ("binary", "keep") copies the bytes; a line break or byte order
// mark to write, given as a key or by a settings file, would edit a text of several bytes a
// character as single bytes: the run refuses it before any file is read.
TEST(BatchValues, RunsThatReadNoTextCopyTheBytesOrRefuseTheKey) {
  // U+0A68 and "A" in UTF-16LE with its mark: the first character holds the byte 0x0A.
  const std::string bytes = B({0xFF, 0xFE, 0x68, 0x0A, 0x41, 0x00});
  const auto fixture = [bytes](const TempTree& t) { t.File("u.txt", bytes); };
  std::vector<ValuesCase> cases;
  for (const std::string read : {"binary", "keep"}) {
    for (const std::string key : {"lb=crlf", "lb=cr", "bom=no", "bom=yes"}) {
      cases.push_back({"enc-read=" + read + " " + key, fixture, {"-batch", "enc-read=" + read, key, "u.txt"}, 2,
                       {{"u.txt", bytes}},
                       {key + " cannot be written: enc-read=" + read + " reads no text and copies the bytes"}});
    }
    cases.push_back({"enc-read=" + read + " alone", fixture, {"-batch", "enc-read=" + read, "enc=keep", "u.txt"}, 0,
                     {{"u.txt", bytes}}, {}});
    cases.push_back({"enc-read=" + read + " with lb=keep and bom=keep", fixture,
                     {"-batch", "enc-read=" + read, "lb=keep", "bom=keep", "save-folder=out", "u.txt"}, 0,
                     {{"out/u.txt", bytes}}, {}});
  }
  cases.push_back({"a settings file", [fixture](const TempTree& t) {
                     fixture(t);
                     t.File("s.ovs", "[linebreaks]\r\nactive=1\r\nexport=crlf\r\n[encoding]\r\nactive=1\r\n"
                                     "import=binary\r\n");
                   },
                   {"-batch", "s.ovs", "u.txt"}, 2, {{"u.txt", bytes}},
                   {"lb=crlf cannot be written: enc-read=binary reads no text"}});
  RunValuesCases(cases);
}

}  // namespace batch_values_test
}  // namespace orv
