/*
 * Checks helpers for file names, paths, byte sizes and spreadsheet cell names. Most tests are pure
 * text and run through tables of inputs and expected results. The tests that need real entries
 * work in a folder created for that test and removed at its end, either through the fixture or by
 * hand. The tests for the program folder and for absolute paths depend on the running process,
 * namely its executable, arguments and current directory, so their expected values are worked out
 * at run time.
 */
#include "core/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace orv {
namespace paths_test {

// Column names count in base 26 without a zero digit, so 1 has to be taken off before each
// division. For 28: 27 % 26 = 1 gives "B", 27 / 26 = 1 leaves column 1, "A", hence "AB". Columns
// below 1 have no name, and INT32_MAX shows that the largest input still works.
TEST(Spreadsheet, ColumnAndCellNames) {
  struct Case {
    std::int32_t column;
    const char* name;
  } const cases[] = {
      {1, "A"},     {26, "Z"},      {27, "AA"},     {52, "AZ"},      {53, "BA"}, {702, "ZZ"}, {703, "AAA"},
      {728, "AAZ"}, {16384, "XFD"}, {18278, "ZZZ"}, {18279, "AAAA"}, {0, ""},    {-5, ""},    {INT32_MAX, "FXSHRXW"}};
  for (const auto& c : cases) EXPECT_EQ(SpreadsheetColumnName(c.column), c.name) << c.column;
  EXPECT_EQ(SpreadsheetCellName(1, 1), "A1");
  EXPECT_EQ(SpreadsheetCellName(28, 10), "AB10");
}

TEST(BinaryText, ControlBytes) {
  // These seven control bytes count as text; the NUL and 0x1B below make a text binary.
  for (int allowed : {9, 10, 11, 12, 13, 21, 26})
    EXPECT_FALSE(IsBinaryText(std::string("a") + static_cast<char>(allowed))) << allowed;
  // The length is given explicitly, as the string would otherwise end before the NUL.
  EXPECT_TRUE(IsBinaryText(std::string("a\0", 2)));
  EXPECT_TRUE(IsBinaryText("a\x1B"));
  EXPECT_FALSE(IsBinaryText("plain \xC3\xA9"));
  EXPECT_FALSE(IsBinaryText(""));
}

TEST(FileExtensions, Tests) {
  // Case is ignored and the dot before the wanted extension is optional. Only the part after the
  // last dot counts, which is why "tar.gz" does not match below.
  EXPECT_TRUE(HasFileExt("/a.TXT", "txt"));
  EXPECT_TRUE(HasFileExt("/a.txt", ".TXT"));
  EXPECT_FALSE(HasFileExt("archive.tar.gz", "tar.gz"));
  EXPECT_TRUE(HasFileExt("/x/noext", ""));
  EXPECT_FALSE(HasFileExt("/x.d/noext", "d"));  // a dot in a folder is no extension
  EXPECT_TRUE(HasFileExtOf2("a.htm", "html", "htm"));
  EXPECT_FALSE(HasFileExtOf2("a.xml", "html", "htm"));
}

// The unit changes at 1000 of the smaller one, but the division is by 1024: 1000 bytes give 1000 /
// 1024 = 0.977 KB. TB is the last unit, so 2^50 bytes show as 1,024.000 TB. Negative sizes choose
// their unit by magnitude.
TEST(ByteSizes, FormatAuto) {
  struct Case {
    std::int64_t size;
    const char* text;
  } const cases[] = {
      {0, "0 Byte"},
      {999, "999 Byte"},
      {1000, "0.977 KB"},
      {1536, "1.500 KB"},
      {999999, "976.562 KB"},
      {1234567, "1.177 MB"},
      {1000000000000, "0.909 TB"},
      {999999999999, "931.323 GB"},
      {1125899906842624, "1,024.000 TB"},
      {INT64_MAX, "8,388,608.000 TB"},
      {-1000, "-0.977 KB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSizeAuto(c.size), c.text) << c.size;
}

TEST(ByteSizes, FormatInAUnit) {
  const std::int64_t tb = 1LL << 40;
  // Best unit changes at 1024 here, not at 1000 as in FormatByteSizeAuto.
  EXPECT_EQ(FormatByteSize(sizeTypeBestUnit, 0, true, 1023, false), "1023 Byte");
  EXPECT_EQ(FormatByteSize(sizeTypeBestUnit, 0, true, 1024, false), "1 KB");
  EXPECT_EQ(FormatByteSize(sizeTypeBestUnit, 0, true, tb, false), "1 TB");
  // A negative size stays in bytes under best unit, and bytes show no decimals although 2 are
  // asked for.
  EXPECT_EQ(FormatByteSize(sizeTypeBestUnit, 2, true, -5000, false), "-5000 Byte");
  EXPECT_EQ(FormatByteSize(sizeTypeKB, 0, false, 1800, false), "1");       // cut toward zero
  EXPECT_EQ(FormatByteSize(sizeTypeKB, 0, false, 1800, true), "2");        // rounded with separators
  EXPECT_EQ(FormatByteSize(sizeTypeKB, 2, true, 1152, false), "1.13 KB");  // 1.125: half away from zero
  EXPECT_EQ(FormatByteSize(sizeTypeByte, 3, true, 1234567, true), "1,234,567 Byte");
  // 1536 / 1048576 = 0.00146484, rounded to six places.
  EXPECT_EQ(FormatByteSize(sizeTypeMB, 6, false, 1536, false), "0.001465");
  EXPECT_EQ(FormatByteSize(sizeTypeTB, 12, false, 1536, false), "0.000000001397");
  // Slightly below -3 GB; cutting toward zero gives -3, where rounding down would give -4.
  EXPECT_EQ(FormatByteSize(sizeTypeGB, 0, false, -3LL * (1 << 30) - 5, false), "-3");
  EXPECT_EQ(FormatByteSize(sizeTypeKB, 1, false, -1536, false), "-1.5");
  EXPECT_EQ(FormatByteSize(sizeTypeKB, 1, false, -10, false), "0.0");  // no "-0.0"
}

// A number with either decimal sign, an optional blank and a unit in any case: "1,5 MB" is 1.5 *
// 1048576 = 1572864. The range is not symmetric: 8192 pb would be 2^63 and does not fit, but -8192
// pb is exactly INT64_MIN.
TEST(ByteSizes, Parse) {
  // Differs from every valid result in the table, so a default cannot pass for a parsed size.
  const std::int64_t def = -99;
  struct Case {
    const char* text;
    std::int64_t value;
  } const cases[] = {
      {"5", 5},
      {"5 kb", 5120},
      {"5KB", 5120},
      {"1,5 MB", 1572864},
      {"1.5mb", 1572864},
      {"-2 kb", -2048},
      {"2.5", 2},  // halves to even
      {"3.5", 4},
      {"1,5 kb", 1536},
      {"7 b", 7},
      {"7 Byte", 7},
      {"1 pb", 1LL << 50},
      {"3 xb", def},
      {"kb", def},
      {"5 bytes", def},
      {"5 k", def},
      {"", def},
      {"abc", def},
      // Outside the 64-bit range: the default, not a wrapped or undefined value.
      {"9000 pb", def},
      {"8191 pb", 8191LL << 50},
      {"1e30 kb", def},
      {"9223372036854775807", INT64_MAX},  // not a 32-bit integer; exact as a float
      {"9223372036854775808", def},
      {"-8192 pb", INT64_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseByteSize(c.text, def), c.value) << c.text;
}

TEST(FileNames, Parts) {
  // Only the last extension goes, while ExtractFileNameBeforeFirstDot cuts the same name at its
  // first dot and leaves "b".
  EXPECT_EQ(ExtractFileNameNoExt("/a/b.c.txt"), "b.c");
  EXPECT_EQ(ExtractFileNameNoExt(".txt"), "");
  EXPECT_EQ(ExtractFileNameNoExt("/x.d/file"), "file");
  EXPECT_EQ(ExtractFileNameBeforeFirstDot("/a/b.c.txt"), "b");
  struct Case {
    const char* path;
    const char* ext;
  } const cases[] = {{"a.txt", "txt"}, {"a.", ""}, {"x.d/file", ""}, {".cfg", "cfg"}, {"/a/b.tar.gz", "gz"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ExtractFileExtNoDot(c.path), c.ext) << c.path;
  EXPECT_EQ(ExtractFolderWithoutDrive("/a/b/file.txt"), "/a/b/");
  EXPECT_EQ(ExtractFolderWithoutDrive("file.txt"), "");
  // Counts the folder names above the last part; the root itself is no level.
  EXPECT_EQ(CountPathLevels("/a/b/file"), 2);
  EXPECT_EQ(CountPathLevels("/file"), 0);
  EXPECT_EQ(CountPathLevels("file"), 0);
}

// The path is split at the slashes. An absolute path has an empty part 0 before its first slash,
// so "a" is 1 there but 0 in "a/b/c". Negative indexes count back from the last part, which is
// taken as the file and never returned: in "/a/b/" that part is "b", so -1 gives "a".
TEST(FileNames, FolderByIndex) {
  struct Case {
    const char* path;
    std::int32_t index;
    const char* name;
  } const cases[] = {
      {"/a/b/file.txt", 0, ""},   {"/a/b/file.txt", 1, "a"}, {"/a/b/file.txt", 2, "b"}, {"/a/b/file.txt", -1, "b"},
      {"/a/b/file.txt", -2, "a"}, {"/a/b/file.txt", -3, ""}, {"/a/b/file.txt", 3, ""},  {"/a/b/", -1, "a"},
      {"a/b/c", 0, "a"},          {"a/b/c", -1, "b"},        {"file", 0, ""},           {"", -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractFolderNameByIndex(c.path, c.index), c.name) << c.path << " " << c.index;
}

// Mode 2 always gives the reduced ratio and mode 1 the quotient with two decimals. Mode 0 gives
// the ratio while its numbers are small and the quotient otherwise: 1366 x 768 reduces by 2 to
// 683:384 and so shows as 1.78. The flag puts the larger side first. A side of 0 gives an empty
// text.
TEST(AspectRatio, Modes) {
  EXPECT_EQ(FormatAspectRatio(1920, 1080, 0, false, ":"), "16:9");
  EXPECT_EQ(FormatAspectRatio(1920, 1080, 2, false, ":"), "16:9");
  EXPECT_EQ(FormatAspectRatio(1920, 1080, 1, false, ":"), "1.78");
  EXPECT_EQ(FormatAspectRatio(1366, 768, 2, false, ":"), "683:384");
  EXPECT_EQ(FormatAspectRatio(1366, 768, 0, false, ":"), "1.78");
  EXPECT_EQ(FormatAspectRatio(1080, 1920, 0, false, ":"), "9:16");
  EXPECT_EQ(FormatAspectRatio(1080, 1920, 0, true, ":"), "16:9");
  EXPECT_EQ(FormatAspectRatio(1080, 1920, 1, false, ":"), "0.56");
  EXPECT_EQ(FormatAspectRatio(1080, 1920, 1, true, ":"), "1.78");
  EXPECT_EQ(FormatAspectRatio(768, 1366, 0, true, ":"), "1.78");
  EXPECT_EQ(FormatAspectRatio(0, 5, 0, false, ":"), "");
  EXPECT_EQ(FormatAspectRatio(5, 0, 1, false, ":"), "");
  EXPECT_EQ(FormatAspectRatio(640, 640, 0, false, " x "), "1 x 1");
  EXPECT_EQ(FormatAspectRatio(640, 640, 1, false, ":"), "1.00");
  // The magnitude of INT32_MIN does not fit in 32 bits, so the reduction needs a wider type.
  EXPECT_EQ(FormatAspectRatio(INT32_MIN, -1, 2, false, ":"), "-2147483648:-1");  // no overflow
}

TEST(FileNames, SplitFileExtAndSuffix) {
  std::string name, ext;
  // True only for an extension that is not empty. The name keeps its folder, and a trailing dot is
  // removed even when the result is false.
  EXPECT_TRUE(SplitFileExt("/x/data.csv", name, ext));
  EXPECT_EQ(name + "|" + ext, "/x/data|csv");
  EXPECT_FALSE(SplitFileExt("/x.d/data", name, ext));
  EXPECT_EQ(name + "|" + ext, "/x.d/data|");
  EXPECT_FALSE(SplitFileExt("a.", name, ext));
  EXPECT_EQ(name + "|" + ext, "a|");
  EXPECT_EQ(AddFileNameSuffix("/x/data.csv", "-01"), "/x/data-01.csv");
  EXPECT_EQ(AddFileNameSuffix("/x/data", "-01"), "/x/data-01");
  EXPECT_EQ(AddFileNameSuffix("/x.y/data", "-01"), "/x.y/data-01");
}

// The result is true only when the path has both a slash and an extension: "file.txt" gives false
// although its parts are filled in, and "/file.tar.gz" gives true with an empty folder. In
// ".bashrc" all after the dot is the extension and the name is empty.
TEST(FileNames, SplitFilePathUsesTheLastComponentOnly) {
  struct Case {
    const char* path;
    bool ok;
    const char* folder;
    const char* name;
    const char* ext;
  } const cases[] = {
      {"/home/a/file.txt", true, "/home/a", "file", "txt"},
      {"/home/a.dir/file", false, "/home/a.dir", "file", ""},
      {"/my.dir/file", false, "/my.dir", "file", ""},
      {"file.txt", false, "", "file", "txt"},
      {"file", false, "", "file", ""},
      {"/file.tar.gz", true, "", "file.tar", "gz"},
      {"/home/.bashrc", true, "/home", "", "bashrc"},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand, so an output that is not written on failure shows up.
    std::string folder = "x", name = "x", ext = "x";
    EXPECT_EQ(SplitFilePath(c.path, folder, name, ext), c.ok) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

TEST(FileNames, InvalidCharacters) {
  TStrArray list = {"old"};
  // The list is replaced, not extended: "old" is gone.
  InvalidFileNameChars(list);
  EXPECT_EQ(list, (TStrArray{"/"}));
  EXPECT_TRUE(IsValidFileName("report 2024.txt"));
  // Characters that other systems forbid are allowed here; only the slash and the NUL are refused.
  EXPECT_TRUE(IsValidFileName(" a:b?\t*\"|<>\\.txt"));
  EXPECT_FALSE(IsValidFileName("a/b"));
  // The explicit length keeps the NUL inside the view.
  EXPECT_FALSE(IsValidFileName(std::string_view("a\0b", 3)));
  struct Case {
    const char* what;
    std::string text;
    const char* replacement;
    bool pathMode;
    const char* expected;
  } const cases[] = {
      {"path mode keeps every character", "/home/ a:b?\t|*.txt ", "_", true, "/home/ a:b?\t|*.txt "},
      {"name mode replaces the delimiter", "/home/a:b?.txt", "_", false, "_home_a:b?.txt"},
      {"NUL in both modes", std::string("a\0b", 3), "_", true, "a_b"},
      {"empty replacement removes", "a/b", "", false, "ab"},
      {"line breaks and spaces stay", " a\r\n\tb ", "_", false, " a\r\n\tb "},
  };
  // Path mode spares the slash, because there it separates folders; the NUL is replaced in both
  // modes.
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceInvalidFileNameChars(c.text, c.replacement, c.pathMode), c.expected) << c.what;
}

// Gives each test an empty folder of its own. GoogleTest builds a new fixture object for every
// test, so files made by one are not seen by the next.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name into it in place of the X characters.
    char tmpl[] = "/tmp/orv-paths-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the file is on disk when the call
  // returns.
  void Touch(const std::string& name) { std::ofstream(dir_ + "/" + name) << "x"; }
  std::string dir_;
};

TEST_F(TempFolder, MakeUniqueFileName) {
  const std::string report = dir_ + "/report.txt";
  // A free name comes back unchanged; a number is added only when the name is taken, and it counts
  // up from the given start to the first free one.
  EXPECT_EQ(MakeUniqueFileName(report, "-", 1, false), report);
  Touch("report.txt");
  EXPECT_EQ(MakeUniqueFileName(report, "-", 1, false), dir_ + "/report-1.txt");
  Touch("report-1.txt");
  EXPECT_EQ(MakeUniqueFileName(report, "-", 1, false), dir_ + "/report-2.txt");
  // The search begins at 7 and tries no lower number.
  EXPECT_EQ(MakeUniqueFileName(report, "_", 7, false), dir_ + "/report_7.txt");
  Touch("a.b.c");
  // The last flag puts the number before the first dot of the name instead of before its
  // extension.
  EXPECT_EQ(MakeUniqueFileName(dir_ + "/a.b.c", "-", 1, true), dir_ + "/a-1.b.c");
  EXPECT_EQ(MakeUniqueFileName(dir_ + "/a.b.c", "-", 1, false), dir_ + "/a.b-1.c");
  Touch("noext");
  EXPECT_EQ(MakeUniqueFileName(dir_ + "/noext", "-", 1, false), dir_ + "/noext-1");
  // A directory of the name does not count as a file.
  ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
  EXPECT_EQ(MakeUniqueFileName(dir_ + "/folder", "-", 1, false), dir_ + "/folder");
  // A dangling link is an entry that exists: never chosen.
  ASSERT_EQ(symlink((dir_ + "/nowhere").c_str(), (dir_ + "/link").c_str()), 0);
  EXPECT_EQ(MakeUniqueFileName(dir_ + "/link", "-", 1, false), dir_ + "/link-1");
}

TEST_F(TempFolder, MakeUniqueFileNameClaimsAtomically) {
  const std::string report = dir_ + "/report.txt";
  // The fifth argument makes the call create the file it names, empty, so that no other caller can
  // be given the same name before it is written.
  const std::string first = MakeUniqueFileName(report, "-", 1, false, true);
  EXPECT_EQ(first, report);
  ASSERT_TRUE(std::filesystem::exists(report));
  EXPECT_EQ(std::filesystem::file_size(report), 0u);
  // Each claim takes a new name, also without any write in between.
  EXPECT_EQ(MakeUniqueFileName(report, "-", 1, false, true), dir_ + "/report-1.txt");
  EXPECT_EQ(MakeUniqueFileName(report, "-", 1, false, true), dir_ + "/report-2.txt");
  // A directory blocks the claim of its name; the numbered name is claimed instead.
  ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
  EXPECT_EQ(MakeUniqueFileName(dir_ + "/folder", "-", 1, false, true), dir_ + "/folder-1");
  // A folder that does not exist cannot hold the name.
  EXPECT_EQ(MakeUniqueFileName(dir_ + "/missing/x.txt", "-", 1, false, true), "");
}

TEST_F(TempFolder, ExistingDirectory) {
  EXPECT_TRUE(IsExistingDirectory(dir_));
  // A trailing slash is accepted, while a regular file and an empty text below are not
  // directories.
  EXPECT_TRUE(IsExistingDirectory(dir_ + "/"));
  EXPECT_TRUE(IsExistingDirectory("/"));
  Touch("file");
  EXPECT_FALSE(IsExistingDirectory(dir_ + "/file"));
  EXPECT_FALSE(IsExistingDirectory(dir_ + "/missing"));
  EXPECT_FALSE(IsExistingDirectory(""));
}

TEST(Program, FolderAndCommandLine) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // The folder ends in a slash, so a file name can be appended directly.
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(IsExistingDirectory(folder));
  EXPECT_FALSE(IsStartedFromZip());
  // ctest runs the suite with --gtest_brief=1; the program itself is not a parameter.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_FALSE(HasCommandLineParam(self));
  EXPECT_FALSE(HasCommandLineParam("-batch"));
  EXPECT_FALSE(HasCommandLineParam(""));
}

TEST(FileNames, MakeAbsolutePath) {
  // With a null buffer glibc allocates the result itself, which is why it is freed below.
  char* current = ::getcwd(nullptr, 0);
  ASSERT_NE(current, nullptr);
  const std::string cwd = current;
  std::free(current);
  // The last slash is at 0 when the current directory is the root or directly below it; the
  // minimum of 1 then keeps "/" instead of an empty text.
  const std::string parent = cwd.substr(0, std::max<std::size_t>(cwd.find_last_of('/'), 1));
  struct Case {
    std::string given;
    std::string expected;
  } const cases[] = {
      {"/a/b/c.txt", "/a/b/c.txt"},     {"/a//b/./c/", "/a/b/c"},  {"/a/b/../c", "/a/c"},
      {"/../a", "/a"},                  {"/", "/"},                {"a.txt", cwd + "/a.txt"},
      {"./a.txt", cwd + "/a.txt"},      {".", cwd},                {"./", cwd},
      {"x/..", cwd},                    {"../a", parent == "/" ? "/a" : parent + "/a"},
      {"", ""},
      // Absolute paths taken as they are only when nothing needs folding.
      {"/.a/..b/...", "/.a/..b/..."},   {"/a/.", "/a"},            {"/a/b/..", "/a"},
      {"//a", "/a"},                    {"/a/", "/a"},             {"/a/./b", "/a/b"},
  };
  // Relative paths are joined to the current directory, and "." and ".." are folded. ".." at the
  // root stays at the root, names such as "..." are ordinary, and an empty path stays empty.
  for (const Case& c : cases) EXPECT_EQ(MakeAbsolutePath(c.given), c.expected) << c.given;
}

// ".." after a symbolic link leads where the system goes: the parent of the link's target.
TEST(FileNames, MakeAbsolutePathAfterALink) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-paths-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  // The temporary directory may itself be reached through a link. The expected paths have to start
  // from the resolved folder, or they would differ from what following links gives.
  char* resolved = ::realpath(pattern.c_str(), nullptr);
  ASSERT_NE(resolved, nullptr);
  const std::string root = resolved;
  std::free(resolved);
  std::filesystem::create_directories(root + "/A/B");
  std::filesystem::create_directories(root + "/C");
  // The target is relative and counts from the folder that holds the link, so L leads to A/B.
  ASSERT_EQ(::symlink("A/B", (root + "/L").c_str()), 0);
  // Points back to the root folder, so a path can pass through two links in a row.
  ASSERT_EQ(::symlink(root.c_str(), (root + "/C/up").c_str()), 0);
  struct Case {
    std::string given;
    std::string expected;
  } const cases[] = {
      {root + "/L/../a.txt", root + "/A/a.txt"},  {root + "/L/..", root + "/A"},
      {root + "/L/x/../a.txt", root + "/L/a.txt"},  // ".." after a plain folder inside the link
      {root + "/C/../a.txt", root + "/a.txt"},      {root + "/C/up/L/../../b", root + "/b"},
      {root + "/gone/../a.txt", root + "/a.txt"},  // nothing there: folded on the text
  };
  // In C/up/L/../../b, "up" leads to the root folder and L to A/B; the two steps up then reach A
  // and the root folder again, which leaves b directly in it.
  for (const Case& c : cases) EXPECT_EQ(MakeAbsolutePath(c.given), c.expected) << c.given;
  std::error_code ec;
  // The overload with an error code does not throw, so a failed clean-up does not fail the test.
  std::filesystem::remove_all(root, ec);
}

}  // namespace paths_test
}  // namespace orv
