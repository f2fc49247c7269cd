#include "settingsui/filename_creator.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/utf8.h"

namespace orv {
namespace filename_creator_test {

TDateTime RunTime() {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDateTime({2024, 3, 5, 7, 8, 9, 0}, v));
  return v;
}

struct PatternCase {
  const char* description;
  const char* folder;
  const char* name;
  const char* extension;
  const char* source;
  std::int32_t number;
  std::int32_t count;
  const char* expected;
};

std::ostream& operator<<(std::ostream& os, const PatternCase& c) {
  return os << c.description << ": [" << c.folder << "] [" << c.name << "] [" << c.extension << "] from " << c.source
            << " #" << c.number << "/" << c.count;
}

class FilledPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FilledPatterns, GiveTheTarget) {
  const PatternCase& c = GetParam();
  TFileNameCreatorObj creator;
  creator.BeginRun(RunTime());
  creator.Clear();
  creator.SetFolderNew(c.folder);
  creator.SetNameNew(c.name);
  creator.SetExtensionNew(c.extension);
  creator.FileNumber = c.number;
  creator.FileCount = c.count;
  std::string target;
  EXPECT_TRUE(creator.GetFileName(c.source, target));
  EXPECT_EQ(target, c.expected);
}

constexpr const char* kReport = "/Data/Reports/2023/Q1 report.TXT";

const PatternCase kEveryPlaceholder[] = {
    {"source folder with a new sub-folder", "%folder%/new", "%name%-1", "<keep>", kReport, 1, 1,
     "/Data/Reports/2023/new/Q1 report-1.txt"},
    {"folders by position, a word, the number", "/Out/%folder1%/%folder-1%", "%name,word2%_%num%", "<keep>", kReport, 3,
     9, "/Out/Data/2023/report_3.txt"},
    {"whole folder only at the start", "/Out/%folder%", "%folder%", "txt", kReport, 1, 1, "/Out/%folder%/%folder%.txt"},
    {"name in any case", "/o", "%NAME%", "%EXT%", "/in/Holiday.Doc", 1, 1, "/o/Holiday.doc"},
    {"character range of the name", "/o", "%name,1,3%", "<keep>", "/in/Holiday.txt", 1, 1, "/o/Hol.txt"},
    {"character range is case-sensitive", "/o", "%NAME,1,3%", "<keep>", "/in/Holiday.txt", 1, 1, "/o/%NAME,1,3%.txt"},
    {"character range of the extension", "/o", "x", "%ext,1,2%", "/in/a.html", 1, 1, "/o/x.ht"},
    {"keep values in every language", "<beibehalten>", "<preservar>", "<conserver>", "/in/a.TxT", 1, 1, "/in/a.TxT"},
    {"kept extension lower-cased", "/o", "<keep>", "<keep>", kReport, 1, 1, "/o/Q1 report.txt"},
    {"letters 28", "/o", "%alph-a%-%alph-A%", "txt", "/in/a.txt", 28, 30, "/o/ab-AB.txt"},
    {"letters 1", "/o", "%alph-A%", "txt", "/in/a.txt", 1, 30, "/o/A.txt"},
    {"padded to the total", "/o", "%abs0num%", "txt", "/in/a.txt", 5, 1000, "/o/0005.txt"},
    {"padded by zeros written", "/o", "%0num%_%00num%", "txt", "/in/a.txt", 5, 9, "/o/05_005.txt"},
    {"longer number not cut", "/o", "%0num%", "txt", "/in/a.txt", 123, 200, "/o/123.txt"},
    {"number and total", "/o", "%abs0num%-%abs%", "txt", "/in/a.txt", 7, 120, "/o/007-120.txt"},
    {"num in any case once found in lower case", "/o", "%NUM%-%num%", "txt", "/in/a.txt", 4, 9, "/o/4-4.txt"},
    {"num only in upper case stays", "/o", "%NUM%", "txt", "/in/a.txt", 4, 9, "/o/%NUM%.txt"},
    {"source name holding a placeholder", "/o", "%name%", "txt", "/in/x%num%.txt", 6, 9, "/o/x%num%.txt"},
    {"position 52 never tried", "/o", "%folder52%", "txt", "/in/a.txt", 1, 1, "/o/%folder52%.txt"},
    {"any character but the delimiter stays in a name", "/o", "a:b?c*|", "txt", "/in/a.txt", 1, 1, "/o/a:b?c*|.txt"},
    {"any character stays in a folder", "/x:y", "<keep>", "<keep>", "/in/a.txt", 1, 1, "/x:y/a.txt"},
    {"a kept source name stays as it is", "/o", "<keep>", "<keep>", "/in/ a\t\"b\".txt", 1, 1, "/o/ a\t\"b\".txt"},
    {"colon forms stay in names", "/o", "%HH:MM%", "txt", "/in/a.txt", 1, 1, "/o/%HH:MM%.txt"},
    {"unknown placeholder stays", "/o", "%what%", "txt", "/in/a.txt", 1, 1, "/o/%what%.txt"},
    {"file in the root", "<keep>", "%name%-1", "<keep>", "/a.txt", 1, 1, "/a-1.txt"},
    {"relative folder pattern", "out", "<keep>", "<keep>", "/in/a.txt", 1, 1, "out/a.txt"},
    // An empty pattern (blanks and control characters alone too) takes the source's own part,
    // as a keep value does: never a path relative to the working folder.
    {"empty folder", "", "%name%-1", "<keep>", "/in/a.txt", 1, 1, "/in/a-1.txt"},
    {"blank folder", " \t", "%name%-1", "dat", "/in/a.txt", 1, 1, "/in/a-1.dat"},
    {"empty name", "/o", "", "<keep>", "/in/a.txt", 1, 1, "/o/a.txt"},
    {"blank name", "/o", "  ", "dat", "/in/a.txt", 1, 1, "/o/a.dat"},
    {"empty extension", "/o", "%name%-1", "", "/in/a.TXT", 1, 1, "/o/a-1.txt"},
    {"all three empty", "", "", "", "/in/a.txt", 1, 1, "/in/a.txt"},
    {"all three empty, an empty name", "", "", "", "/in/.bashrc", 1, 1, "/in/.bashrc"},
    {"all three empty, a name ending in a dot", "", "", "", "/in/f.", 1, 1, "/in/f."},
    {"empty extension of a name ending in a dot", "", "x", "", "/in/f.", 1, 1, "/in/x."},
    {"all three empty, a file in the root", "", "", "", "/a.txt", 1, 1, "/a.txt"},
    // dates and times, English spellings and their synonyms
    {"date", "/o/%date%", "%time%", "txt", "/in/a.txt", 1, 1, "/o/2024-03-05/07-08-09.txt"},
    {"German date and time", "/o/%datum%", "%zeit%", "txt", "/in/a.txt", 1, 1, "/o/2024-03-05/07-08-09.txt"},
    {"Spanish date and time", "/o/%fecha%", "%tiempo%", "txt", "/in/a.txt", 1, 1, "/o/2024-03-05/07-08-09.txt"},
    {"French time", "/o", "%temps%", "txt", "/in/a.txt", 1, 1, "/o/07-08-09.txt"},
    {"years", "/o", "%yyyy%%jjjj%%aaaa%-%yy%%jj%%aa%", "txt", "/in/a.txt", 1, 1, "/o/202420242024-242424.txt"},
    {"month and day", "/o", "%mm%%m%-%dd%%tt%%d%%t%", "txt", "/in/a.txt", 1, 1, "/o/033-050555.txt"},
    {"hour minute second", "/o", "%hh%%h%-%ii%%i%-%ss%%s%", "txt", "/in/a.txt", 1, 1, "/o/077-088-099.txt"},
    {"fixed forms", "/o", "%DD.MM.YYYY% %YYYY-MM-DD% %HH-MM-SS% %HH-MM%", "txt", "/in/a.txt", 1, 1,
     "/o/05.03.2024 2024-03-05 07-08-09 07-08.txt"},
    {"dates in the extension", "/o", "a", "%yy%", "/in/a.txt", 1, 1, "/o/a.24"},
    // whole-folder and single-folder synonyms
    {"German whole folder", "%ordner%/neu", "<keep>", "<keep>", "/in/sub/a.txt", 1, 1, "/in/sub/neu/a.txt"},
    {"Spanish whole folder", "%carpeta%/nuevo", "<keep>", "<keep>", "/in/sub/a.txt", 1, 1, "/in/sub/nuevo/a.txt"},
    {"French whole folder", "%dossier%/nouveau", "<keep>", "<keep>", "/in/sub/a.txt", 1, 1, "/in/sub/nouveau/a.txt"},
    {"whole folder must open the pattern as written", "%Folder%/x", "<keep>", "<keep>", "/in/a.txt", 1, 1,
     "%Folder%/x/a.txt"},
    {"whole folder everywhere once it opens the pattern", "%folder%/x/%FOLDER%", "<keep>", "<keep>", "/in/a.txt", 1, 1,
     "/in/x/in/a.txt"},
    {"folder positions in every spelling", "/o/%ordner1%/%carpeta-1%/%dossier2%/%dir-3%", "<keep>", "<keep>",
     "/p/q/r/a.txt", 1, 1, "/o/p/r/q/p/a.txt"},
    {"folder position outside the list", "/o/x%folder9%", "<keep>", "<keep>", "/p/a.txt", 1, 1, "/o/x/a.txt"},
    {"folder character ranges", "/o", "%folder1,1,2%%folder-1,-2,-1%", "txt", "/alpha/beta/a.txt", 1, 1, "/o/alta.txt"},
    {"folder words", "/o", "%folder-1,word2%_%ordner-1,wort1%", "txt", "/in/my old.files/a.txt", 1, 1,
     "/o/old.files_my.txt"},
    {"folder words split at separators", "/o", "%folder-1,wordex3%", "txt", "/in/my old.files/a.txt", 1, 1,
     "/o/files.txt"},
    {"folder word ranges", "/o", "%folder1,words,1,2%+%ordner1,worte,2,3%", "txt", "/a b c/x.txt", 1, 1,
     "/o/a b+b c.txt"},
    {"name words", "/o", "%name,wordex2%_%name,wort-1%_%name,words,1,2%", "txt", "/in/one two-three.txt", 1, 1,
     "/o/two_two-three_one two-three.txt"},
};
INSTANTIATE_TEST_SUITE_P(EveryPlaceholder, FilledPatterns, ::testing::ValuesIn(kEveryPlaceholder));

const PatternCase kKeepSubDirs[] = {
    {"sub-folders below the base", "/Out", "<keep>", "<keep>", "/In/a/b/f.txt", 1, 1, "/Out/a/b/f.txt"},
    {"directly in the base", "/Out", "<keep>", "<keep>", "/In/f.txt", 1, 1, "/Out/f.txt"},
    {"outside the base", "/Out", "<keep>", "<keep>", "/Other/f.txt", 1, 1, "/Out/f.txt"},
    {"base name repeated deeper", "/Out", "<keep>", "<keep>", "/In/p/In/f.txt", 1, 1, "/Out/p/In/f.txt"},
    {"a source path that climbs out of the base", "/Out", "<keep>", "<keep>", "/In/../etc/f.txt", 1, 1, "/Out/f.txt"},
};

class KeepSubDirs : public ::testing::TestWithParam<PatternCase> {};

TEST_P(KeepSubDirs, AddTheSourcesSubFolder) {
  const PatternCase& c = GetParam();
  TFileNameCreatorObj creator;
  creator.SetFolderNew(c.folder);
  creator.SetNameNew(c.name);
  creator.SetExtensionNew(c.extension);
  creator.KeepSubDirs = true;
  creator.SetKeepSubDirsBaseDir("/In");
  EXPECT_EQ(creator.KeepSubDirsBaseDir(), "/In/");
  std::string target;
  EXPECT_TRUE(creator.GetFileName(c.source, target));
  EXPECT_EQ(target, c.expected);
}
INSTANTIATE_TEST_SUITE_P(Base, KeepSubDirs, ::testing::ValuesIn(kKeepSubDirs));

TEST(FileNameCreator, KeepSubDirsWithAKeptFolderAddsNothing) {
  TFileNameCreatorObj creator;
  creator.SetFolderNew("<keep>");
  creator.SetNameNew("<keep>");
  creator.SetExtensionNew("<keep>");
  creator.KeepSubDirs = true;
  creator.SetKeepSubDirsBaseDir("/In/");
  std::string target;
  EXPECT_TRUE(creator.GetFileName("/In/a/f.txt", target));
  EXPECT_EQ(target, "/In/a/f.txt");
}

TEST(FileNameCreator, EntriesOfAListAreNumbered) {
  const char* const sources[] = {"/in/b.txt", "/in/sub/c.TXT", "/in/a.csv"};
  const char* const expected[] = {"/out/in/001-b.txt", "/out/sub/002-c.txt", "/out/in/003-a.csv"};
  TFileNameCreatorObj creator;
  for (int i = 0; i < 3; ++i) {
    creator.Clear();
    creator.SetFolderNew("/out/%folder-1%");
    creator.SetNameNew("%abs0num%-%name%");
    creator.SetExtensionNew("<keep>");
    creator.FileNumber = i + 1;
    creator.FileCount = 100;
    std::string target;
    EXPECT_TRUE(creator.GetFileName(sources[i], target));
    EXPECT_EQ(target, expected[i]) << sources[i];
  }
}

TEST(FileNameCreator, ClearKeepsOptionsAndResetsTheRest) {
  TFileNameCreatorObj creator;
  creator.ExtensionAlwaysLowerCase = false;
  creator.DisallowedCharReplacement = "-";
  creator.FileNumber = 9;
  creator.KeepSubDirs = true;
  creator.SetFolderNew("  /x\t");
  EXPECT_EQ(creator.FolderNew(), "/x");
  creator.SetFileNameOld("/a/b.c");
  EXPECT_EQ(creator.FolderOld(), "/a");
  EXPECT_EQ(creator.NameOld(), "b");
  EXPECT_EQ(creator.ExtensionOld(), "c");
  creator.Clear();
  EXPECT_EQ(creator.FolderNew(), "");
  EXPECT_EQ(creator.FileNameOld(), "");
  EXPECT_EQ(creator.FileNumber, 1);
  EXPECT_FALSE(creator.KeepSubDirs);
  EXPECT_FALSE(creator.ExtensionAlwaysLowerCase);
  EXPECT_EQ(creator.DisallowedCharReplacement, "-");
}

TEST(FileNameCreator, OptionsChangeTheResult) {
  TFileNameCreatorObj creator;
  creator.SetFolderNew("/o");
  creator.SetNameNew("a?%width%x%height%");
  creator.SetExtensionNew("<keep>");
  creator.ImageWidth = 640;
  creator.ImageHeight = 480;
  creator.ExtensionAlwaysLowerCase = false;
  creator.RemoveDisallowedChars = false;
  std::string target;
  EXPECT_TRUE(creator.GetFileName("/in/p.JPG", target));
  EXPECT_EQ(target, "/o/a?640x480.JPG");
  creator.RemoveDisallowedChars = true;
  creator.DisallowedCharReplacement = "";
  EXPECT_TRUE(creator.GetFileName("/in/p.JPG", target));
  EXPECT_EQ(target, "/o/a?640x480.JPG");
}

TEST(FileNameCreator, ContentTextPlaceholders) {
  TFileNameCreatorObj creator;
  creator.SetFolderNew("/o");
  creator.SetNameNew("%TEXT%|%chars,1,3%|%word2%|%wordex3%|%words,1,2%");
  creator.SetExtensionNew("txt");
  creator.RemoveDisallowedChars = false;
  creator.ContentText = "first line-of text";
  std::string target;
  EXPECT_TRUE(creator.GetFileName("/in/a.txt", target));
  EXPECT_EQ(target, "/o/first line-of text|fir|line-of|of|first line-of.txt");

  // Text a file holds may break lines: what these placeholders insert has its tabs, line
  // feeds and carriage returns as blanks, runs of blanks as one and no blanks at its ends.
  // The source's own name keeps its characters.
  struct Case {
    const char* content;
    const char* pattern;
    const char* expected;
  } const cases[] = {
      {"  Title\r\n\tof  the\ttext \n", "%text%", "/o/Title of the text.txt"},
      {"a\nb\nc", "%chars,1,3%", "/o/a b.txt"},
      {"one\r\ntwo\r\n", "[%words,1,2%]", "/o/[one two].txt"},
      {"x\ty", "%name%-%text%", "/o/t\tab-x y.txt"},
      {"\r\n", "%text%x", "/o/x.txt"},
  };
  creator.RemoveDisallowedChars = true;
  for (const Case& c : cases) {
    creator.SetNameNew(c.pattern);
    creator.ContentText = c.content;
    EXPECT_TRUE(creator.GetFileName("/in/t\tab.txt", target));
    EXPECT_EQ(target, c.expected) << c.pattern;
  }
}

TEST(FileNameCreator, ExistingTargetGetsACounter) {
  char dirTemplate[] = "/tmp/orv_fnc_XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const std::string dir = dirTemplate;
  for (const char* name : {"/r.txt", "/r-1.txt"}) std::ofstream(dir + name) << "x";
  TFileNameCreatorObj creator;
  creator.SetFolderNew(dir);
  creator.SetNameNew("r");
  creator.SetExtensionNew("txt");
  std::string target;
  EXPECT_TRUE(creator.GetFileName("/in/a.txt", target));
  EXPECT_EQ(target, dir + "/r.txt");
  creator.FindNotExistingFileName = true;
  EXPECT_TRUE(creator.GetFileName("/in/a.txt", target));
  EXPECT_EQ(target, dir + "/r-2.txt");
  creator.SetNameNew("fresh");
  EXPECT_TRUE(creator.GetFileName("/in/a.txt", target));
  EXPECT_EQ(target, dir + "/fresh.txt");
  std::filesystem::remove_all(dir);
}

// What a placeholder makes of a file name never leads out of the folder the user chose.
TEST(FileNameCreator, DotSegmentsFromPlaceholdersAreNeutralised) {
  struct Case {
    const char* folder;
    const char* name;
    const char* source;
    const char* expected;
  } const cases[] = {
      {"/out/%name,word2%", "<keep>", "/in/a .. b.txt", "/out/__/a .. b.txt"},
      {"/out/%name%", "x", "/in/...txt", "/out/__/x.txt"},
      {"/out/%name,1,1%%name,1,1%", "x", "/in/.hidden.txt", "/out/__/x.txt"},
      {"/out/%name%.", "x", "/in/..txt", "/out/__/x.txt"},
      {"/out/%folder-1,word1%", "x", "/in/. z/a.txt", "/out/_/x.txt"},
      // what the user typed keeps its meaning
      {"/out/../up", "x", "/in/a.txt", "/out/../up/x.txt"},
      {"%folder%/../sib", "x", "/in/a/f.txt", "/in/a/../sib/x.txt"},
      // the source's own folder, also a relative one, is no placeholder output
      {"%folder%/new", "x", "../in/f.txt", "../in/new/x.txt"},
      {"%folder%/new", "x", "/in/./a/../b/f.txt", "/in/b/new/x.txt"},
  };
  for (const Case& c : cases) {
    TFileNameCreatorObj creator;
    creator.SetFolderNew(c.folder);
    creator.SetNameNew(c.name);
    creator.SetExtensionNew("<keep>");
    std::string target;
    EXPECT_TRUE(creator.GetFileName(c.source, target)) << c.folder << " " << c.source;
    EXPECT_EQ(target, c.expected) << c.folder << " " << c.source;
  }
  // A name made by placeholders that holds a delimiter cannot climb either.
  TFileNameCreatorObj creator;
  creator.RemoveDisallowedChars = false;
  creator.ContentText = "../../etc/x";
  creator.SetFolderNew("/out");
  creator.SetNameNew("%text%");
  creator.SetExtensionNew("txt");
  std::string target;
  EXPECT_TRUE(creator.GetFileName("/in/a.txt", target));
  EXPECT_EQ(target, "/out/__/__/etc/x.txt");
}

TEST(FileNameCreator, MissingNameIsAnInvalidTarget) {
  struct Case {
    const char* folder;
    const char* name;
    const char* extension;
    const char* source;
  } const cases[] = {
      {"/out", "%name,word5%", "txt", "/in/a.txt"},
      {"/out", "%folder-3%", "<keep>", "/in/a.txt"},
      {"/out", ".", "", "/in/a"},
      {"/out", "..", "<keep>", "/in/a"},
      {"%folder9%", "<keep>", "<keep>", "/in/a.txt"},
  };
  for (const Case& c : cases) {
    TFileNameCreatorObj creator;
    creator.SetFolderNew(c.folder);
    creator.SetNameNew(c.name);
    creator.SetExtensionNew(c.extension);
    std::string target;
    EXPECT_FALSE(creator.GetFileName(c.source, target)) << c.folder << " [" << c.name << "] -> " << target;
  }
}

// Text a placeholder inserts (the source's name, extension and folders, a file's text) is
// never read as a placeholder again: for every source holding a placeholder, the target is
// the pattern with the source's part as text.
TEST(FileNameCreator, InsertedTextIsNeverReadAgain) {
  const char* const held[] = {"%name%",    "%ext%",  "%num%",  "%abs%",     "%0num%",     "%abs0num%",  "%folder-1%",
                              "%folder1%", "%dir1%", "%date%", "%alph-A%",  "%name,1,2%", "%text%",     "%lines%",
                              "%size%",    "%NUM%",  "%width%", "%name,word1%", "%folder%", "%ext,1,1%"};
  for (const char* h : held) {
    const std::string part = h;
    SCOPED_TRACE(part);
    struct Row {
      std::string folder, name, extension, source, expected;
    };
    const Row rows[] = {
        {"/o", "%name%-n", "txt", "/in/" + part + ".txt", "/o/" + part + "-n.txt"},
        {"/o", "a%name%b%num%", "txt", "/in/" + part + ".txt", "/o/a" + part + "b3.txt"},
        {"/o", "%num%_%name%_%abs%", "<keep>", "/in/x" + part + ".txt", "/o/3_x" + part + "_9.txt"},
        {"/o", "%name,1,40%", "txt", "/in/" + part + ".txt", "/o/" + part + ".txt"},
        {"/o", "n", "%ext%", "/in/a." + part, "/o/n." + utf8::LowerCase(part)},
        {"/o", "%ext%%name%", "<keep>", "/in/" + part + "." + part, "/o/" + part + part + "." + utf8::LowerCase(part)},
        {"/o/%folder-1%", "<keep>", "<keep>", "/in/" + part + "/a.txt", "/o/" + part + "/a.txt"},
        {"/o", "%folder-1%-%folder1%", "txt", "/in/" + part + "/a.txt", "/o/" + part + "-in.txt"},
        {"%folder%/x", "<keep>", "<keep>", "/in/" + part + "/a.txt", "/in/" + part + "/x/a.txt"},
        {"/o", "%text%", "txt", "/in/a.txt", "/o/" + part + ".txt"},
        {"/o", "%words,1,2%", "txt", "/in/a.txt", "/o/" + part + ".txt"},
    };
    for (const Row& r : rows) {
      TFileNameCreatorObj creator;
      creator.BeginRun(RunTime());
      creator.SetFolderNew(r.folder);
      creator.SetNameNew(r.name);
      creator.SetExtensionNew(r.extension);
      creator.FileNumber = 3;
      creator.FileCount = 9;
      creator.ContentText = part;
      std::string target;
      EXPECT_TRUE(creator.GetFileName(r.source, target)) << r.name;
      EXPECT_EQ(target, r.expected) << r.folder << " | " << r.name << " | " << r.extension << " from " << r.source;
    }
  }
}

// A value that is the placeholder's own text ("%name%" for a file named "%name%.txt") is
// still a value: the "%" that closes it opens nothing.
TEST(FileNameCreator, AValueThatIsItsPlaceholdersTextClosesIt) {
  struct Case {
    const char* folder;
    const char* name;
    const char* extension;
    const char* source;
    const char* expected;
  } const cases[] = {
      {"/o", "%name%num%", "txt", "/in/%name%.txt", "/o/%name%num%.txt"},
      {"/o", "%ext%abs%", "<keep>", "/in/a.%ext%", "/o/%ext%abs%.%ext%"},
      {"/o/%folder-1%num%", "<keep>", "<keep>", "/in/%folder-1%/a.txt", "/o/%folder-1%num%/a.txt"},
      {"/o", "%folder1%num%", "txt", "/%folder1%/a.txt", "/o/%folder1%num%.txt"},
      {"/o", "%text%num%", "txt", "/in/a.txt", "/o/%text%num%.txt"},
  };
  for (const Case& c : cases) {
    TFileNameCreatorObj creator;
    creator.SetFolderNew(c.folder);
    creator.SetNameNew(c.name);
    creator.SetExtensionNew(c.extension);
    creator.FileNumber = 3;
    creator.FileCount = 9;
    creator.ContentText = "%text%";
    std::string target;
    EXPECT_TRUE(creator.GetFileName(c.source, target));
    EXPECT_EQ(target, c.expected) << c.folder << " | " << c.name << " from " << c.source;
  }
}

// The extension written is lower-cased however it is kept or written; only where the target
// is the source itself (folder and name byte for byte) does the source's extension stay (on
// a disk that ignores case the two are one file).
TEST(FileNameCreator, TheExtensionWrittenIsLowerCase) {
  const struct {
    const char* folder;
    const char* name;
    const char* extension;
    const char* source;
    const char* target;
  } cases[] = {
      {"<keep>", "<keep>", "<keep>", "/in/report.TXT", "/in/report.TXT"},
      // Only the source itself keeps its extension: another folder or name that differs
      // from it by letter case alone is another file.
      {"/IN", "<keep>", "<keep>", "/in/Report.TXT", "/IN/Report.txt"},
      {"<keep>", "report", "%ext%", "/in/Report.TXT", "/in/report.txt"},
      {"/in", "Report", "%ext%", "/in/Report.TXT", "/in/Report.TXT"},
      {"/in/./", "<keep>", "<keep>", "/in/Report.TXT", "/in/./Report.TXT"},
      {"/out", "<keep>", "<keep>", "/in/report.TXT", "/out/report.txt"},
      {"<keep>", "%name%-1", "<keep>", "/in/report.TXT", "/in/report-1.txt"},
      {"<keep>", "%name%-1", "%ext%", "/in/report.TXT", "/in/report-1.txt"},
      {"<keep>", "%name%-1", "%EXT%", "/in/report.TXT", "/in/report-1.txt"},
      {"<keep>", "%name%-1", "%ext,1,2%", "/in/report.TXT", "/in/report-1.tx"},
      {"<keep>", "%name%-1", "Dat", "/in/report.TXT", "/in/report-1.dat"},
      {"<keep>", "<keep>", "%ext%", "/in/report.TXT", "/in/report.TXT"},
      {"<keep>", "<keep>", "%EXT%", "/in/report.TXT", "/in/report.TXT"},
      {"<keep>", "<keep>", "TXT", "/in/report.TXT", "/in/report.TXT"},
      {"<keep>", "<keep>", "Txt", "/in/report.TXT", "/in/report.txt"},
      {"<keep>", "<keep>", "txt", "/in/report.TXT", "/in/report.txt"},
      {"<keep>", "<keep>", "Dat", "/in/report.TXT", "/in/report.dat"},
  };
  TFileNameCreatorObj creator;
  for (const auto& c : cases) {
    creator.SetFolderNew(c.folder);
    creator.SetNameNew(c.name);
    creator.SetExtensionNew(c.extension);
    std::string target;
    EXPECT_TRUE(creator.GetFileName(c.source, target));
    EXPECT_EQ(target, c.target) << c.folder << " " << c.name << " " << c.extension << " " << c.source;
  }
}

// A kept name is the source's name whatever its dots: in place the source's own path, and
// "<keep>" name and extension join to the name they were split from (the extension lower-
// cased). An empty name split off a dotfile is a name; a pattern that gives none is not.
TEST(FileNameCreator, KeptNamesComeBackWhateverTheirDots) {
  const struct {
    const char* source;
    const char* inPlace;    // <keep> <keep> <keep>
    const char* outFolder;  // /out <keep> <keep>
    const char* newName;    // <keep> %name%-x <keep>
    const char* newExt;     // <keep> <keep> txt
  } cases[] = {
      {"/in/f.", "/in/f.", "/out/f.", "/in/f-x.", "/in/f.txt"},
      {"/in/g..", "/in/g..", "/out/g..", "/in/g.-x.", "/in/g..txt"},
      {"/in/w.TXT.", "/in/w.TXT.", "/out/w.TXT.", "/in/w.TXT-x.", "/in/w.TXT.txt"},
      {"/in/.e.", "/in/.e.", "/out/.e.", "/in/.e-x.", "/in/.e.txt"},
      {"/in/.bashrc", "/in/.bashrc", "/out/.bashrc", "/in/%name%-x.bashrc", "/in/.txt"},
      {"/in/.BASHRC", "/in/.BASHRC", "/out/.bashrc", "/in/%name%-x.bashrc", "/in/.txt"},
      {"/in/...", "/in/...", "/out/...", "/in/..-x.", "/in/...txt"},
      {"/in/a.b.", "/in/a.b.", "/out/a.b.", "/in/a.b-x.", "/in/a.b.txt"},
      {"/in/NOEXT", "/in/NOEXT", "/out/NOEXT", "/in/NOEXT-x", "/in/NOEXT.txt"},
      {"/in/Report.TXT", "/in/Report.TXT", "/out/Report.txt", "/in/Report-x.txt", "/in/Report.txt"},
      {"/in.d/f", "/in.d/f", "/out/f", "/in.d/f-x", "/in.d/f.txt"},
      {"/f.", "/f.", "/out/f.", "/f-x.", "/f.txt"},
  };
  const struct {
    const char* folder;
    const char* name;
    const char* extension;
  } patterns[] = {
      {"<keep>", "<keep>", "<keep>"}, {"/out", "<keep>", "<keep>"}, {"<keep>", "%name%-x", "<keep>"},
      {"<keep>", "<keep>", "txt"}};
  TFileNameCreatorObj creator;
  for (const auto& c : cases) {
    const char* expected[] = {c.inPlace, c.outFolder, c.newName, c.newExt};
    for (std::size_t p = 0; p < std::size(patterns); ++p) {
      creator.Clear();
      creator.SetFolderNew(patterns[p].folder);
      creator.SetNameNew(patterns[p].name);
      creator.SetExtensionNew(patterns[p].extension);
      std::string target;
      EXPECT_TRUE(creator.GetFileName(c.source, target)) << c.source << " " << p;
      EXPECT_EQ(target, expected[p]) << c.source << " [" << patterns[p].folder << "] [" << patterns[p].name << "] ["
                                      << patterns[p].extension << "]";
    }
  }
  // keep-subdirs repeats the folder below the base and keeps the name.
  creator.Clear();
  creator.SetFolderNew("/out");
  creator.SetNameNew("<keep>");
  creator.SetExtensionNew("<keep>");
  creator.KeepSubDirs = true;
  creator.SetKeepSubDirsBaseDir("/in");
  for (const char* name : {".bashrc", "f.", "..."}) {
    std::string target;
    EXPECT_TRUE(creator.GetFileName(std::string("/in/sub/") + name, target)) << name;
    EXPECT_EQ(target, std::string("/out/sub/") + name);
  }
}

TEST(FileNameCreator, OneTimeStampPerRun) {
  TDateTime lateEvening = 0;
  ASSERT_TRUE(TryEncodeDateTime({2001, 12, 31, 23, 59, 59, 900}, lateEvening));
  TFileNameCreatorObj creator;
  creator.BeginRun(lateEvening);
  std::string first, second;
  for (std::string* target : {&first, &second}) {
    creator.Clear();
    creator.SetFolderNew("/out/%date%");
    creator.SetNameNew("%name%");
    creator.SetExtensionNew("<keep>");
    EXPECT_TRUE(creator.GetFileName("/in/a.txt", *target));
  }
  EXPECT_EQ(first, "/out/2001-12-31/a.txt");
  EXPECT_EQ(second, "/out/2001-12-31/a.txt");
  // Without a run begun the clock is read once and kept.
  TFileNameCreatorObj fresh;
  const TDateTime taken = fresh.RunDateTime();
  fresh.Clear();
  EXPECT_EQ(fresh.RunDateTime(), taken);
  fresh.BeginRun(lateEvening);
  EXPECT_EQ(fresh.RunDateTime(), lateEvening);
}

TEST(FileNameCreator, KeepValues) {
  for (const char* keep : {"<keep>", "<beibehalten>", "<preservar>", "<conserver>"})
    EXPECT_TRUE(IsKeepPlaceholder(keep));
  for (const char* other : {"<KEEP>", " <keep>", "<keep>x", "", "keep"}) EXPECT_FALSE(IsKeepPlaceholder(other));
}

TEST(FileNameCreator, TranslatePatterns) {
  struct Case {
    const char* pattern;
    TLanguageId language;
    const char* expected;
  } const cases[] = {
      {"%folder%/%yyyy%-%mm%-%tt%", kLangIdDE, "%ordner%/%jjjj%-%mm%-%tt%"},
      {"%folder%/%yyyy%-%mm%-%tt%", kLangIdEN, "%folder%/%yyyy%-%mm%-%dd%"},
      {"<keep>", kLangIdFR, "<conserver>"},
      {"<beibehalten>", kLangIdES, "<preservar>"},
      {"<preservar>", kLangIdEN, "<keep>"},
      {"<conserver>", kLangIdRU, "<keep>"},
      {"%aa%", kLangIdEN, "%yy%"},
      {"%aaaa%-%jj%", kLangIdEN, "%yyyy%-%yy%"},
      {"%ordner-1%/%dossier2,word1%/%carpeta%", kLangIdEN, "%folder-1%/%folder2,word1%/%folder%"},
      {"%folder1% %date% %time% %yyyy% %yy% %dd% %d%", kLangIdDE, "%ordner1% %datum% %zeit% %jjjj% %jj% %tt% %t%"},
      {"%folder1% %date% %time% %yyyy% %yy% %dd% %d%", kLangIdES, "%carpeta1% %fecha% %tiempo% %aaaa% %aa% %dd% %d%"},
      {"%folder1% %date% %time% %yyyy% %yy% %dd% %d%", kLangIdFR, "%dossier1% %date% %temps% %aaaa% %aa% %dd% %d%"},
      {"%datum%_%zeit%_%fecha%_%tiempo%_%temps%", kLangIdEN, "%date%_%time%_%date%_%time%_%time%"},
      {"%name%-%num%-%abs0num%-%mm%-%hh%-%ii%-%ss%-%ext%", kLangIdDE,
       "%name%-%num%-%abs0num%-%mm%-%hh%-%ii%-%ss%-%ext%"},
      {"plain name", kLangIdDE, "plain name"},
      {"%DATE%", kLangIdDE, "%DATE%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TranslateFileNamePlaceholders(c.pattern, c.language), c.expected) << c.pattern << " " << c.language;
}

TEST(FileNameCreator, ReplacePlaceholdersOfOnePattern) {
  TFileNameCreatorObj creator;
  creator.BeginRun(RunTime());
  creator.SetFileNameOld("/p/q/a b.txt");
  std::string folder = "%folder%/%yyyy%";
  creator.ReplacePlaceholders(folder, fnpFolder);
  EXPECT_EQ(folder, "/p/q/2024");
  std::string name = "%folder%/%name%";
  creator.ReplacePlaceholders(name, fnpName);
  EXPECT_EQ(name, "%folder%_a b");
}

}  // namespace filename_creator_test
}  // namespace orv
