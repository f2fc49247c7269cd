// Batch runs of the built program on the names of the files they write: a name kept is the
// source's own whatever its dots ("f.", "g..", ".bashrc", "..."), in place the source's own
// path; the extension written is in lower case except where the target is the source itself;
// a target that is another entry's file is refused by name; folders listed are no files to
// convert; the info line describes each file as the run reads it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/batch_case.h"
#include "app/run_program.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_names_test {

using test::TempTree;

// Every regular file below the root (relative path, bytes).
std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    const std::string path = entry.path().string();
    files[path.substr(root.size() + 1)] = test::ReadBytes(path);
  }
  return files;
}

std::string Converted(const std::string& text) {
  return text.substr(0, text.size() - 1) + "\r\n";
}

// One source, each file holding its own path and LF: what each way of naming writes.
struct NameRow {
  std::string source;    // below "in"
  std::string outName;   // save-folder=out, name and extension kept
  std::string patterned;  // save-name=%name%-n, below "in"
};

const NameRow kNameRows[] = {
    {"f", "f", "f-n"},
    {"f.", "f.", "f-n."},
    {"g..", "g..", "g.-n."},
    {"w.TXT.", "w.TXT.", "w.TXT-n."},
    {"c.d.", "c.d.", "c.d-n."},
    {".e.", ".e.", ".e-n."},
    {".bashrc", ".bashrc", "%name%-n.bashrc"},  // an empty name's placeholder stays as written
    {"...", "...", "..-n."},
    {"a.b.", "a.b.", "a.b-n."},
    {"NOEXT", "NOEXT", "NOEXT-n"},
    {"Report.TXT", "Report.txt", "Report-n.txt"},
    {"report.TXT", "report.txt", "report-n.txt"},
    {"x/.BASHRC", ".bashrc", "x/%name%-n.bashrc"},
};

std::string FolderOf(const std::string& relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
}

// The table of names (each beside all the others) by every way a run names its results: the
// file written is the one the rule names, and no other file is touched.
TEST(BatchNames, KeptNamesAreWrittenWhereTheRuleSays) {
  enum Mode { kInPlace, kOutFolder, kPattern, kSearchKeepSubdirs, kSearchInPlace };
  const struct {
    const char* name;
    Mode mode;
    std::vector<std::string> keys;
  } modes[] = {
      {"in place", kInPlace, {}},
      {"save-folder with the name kept", kOutFolder, {"save-folder=out"}},
      {"a name pattern", kPattern, {"save-name=%name%-n"}},
      {"a folder search with keep-subdirs", kSearchKeepSubdirs,
       {"save-folder=out", "keep-subdirs=1", "filter-hiddenfiles=1"}},
      {"a folder search in place", kSearchInPlace, {"filter-hiddenfiles=1"}},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    for (const NameRow& row : kNameRows) tree.File("in/" + row.source, "in/" + row.source + "\n");
    const std::map<std::string, std::string> before = FilesBelow(tree.Root());
    std::vector<std::string> args = {"-batch", "lb=crlf"};
    args.insert(args.end(), mode.keys.begin(), mode.keys.end());
    const bool search = mode.mode == kSearchKeepSubdirs || mode.mode == kSearchInPlace;
    if (search) {
      args.push_back("in");
    } else {
      for (const NameRow& row : kNameRows) args.push_back("in/" + row.source);
    }
    const test::ProgramResult r = test::RunOrvalisProgram(args, tree.Root(), tree.Root());

    std::map<std::string, std::string> expected = before;
    std::vector<std::string> refused;
    for (const NameRow& row : kNameRows) {
      const std::string text = Converted("in/" + row.source + "\n");
      std::string target;
      switch (mode.mode) {
        case kInPlace:
        case kSearchInPlace:
          target = "in/" + row.source;
          break;
        case kOutFolder:
          target = "out/" + row.outName;
          break;
        case kPattern:
          target = "in/" + row.patterned;
          break;
        case kSearchKeepSubdirs:
          target = "out/" + FolderOf(row.source) + row.outName;
          break;
      }
      // Two sources whose names differ by the case of their extension alone write one name:
      // the second is refused, not written twice.
      if (mode.mode == kOutFolder && expected.count(target) != 0 && before.count(target) == 0) {
        refused.push_back("in/" + row.source);
        continue;
      }
      expected[target] = text;
    }
    EXPECT_EQ(FilesBelow(tree.Root()), expected) << r.err;
    EXPECT_EQ(r.exitStatus, refused.empty() ? 0 : 1) << r.err;
    const std::vector<std::string> lines = test::OutputLines(r.err);
    ASSERT_EQ(lines.size(), refused.size()) << r.err;
    for (std::size_t k = 0; k < refused.size(); ++k) {
      EXPECT_NE(lines[k].find(tree.Path(refused[k]) +
                              ": Canceled - File already exists: not written: out/.bashrc was written already"),
                std::string::npos)
          << lines[k];
    }
  }
}

// The source's extension stays only where the target is the source itself: a file beside it
// whose name differs by letter case, or a folder that does, is another file.
TEST(BatchNames, OnlyTheSourceItselfKeepsItsExtensionsLetterCase) {
  const struct {
    const char* name;
    std::vector<std::string> keys;
    std::string written;  // holds Report.TXT's text afterwards
  } rows[] = {
      {"another name of the same letters", {"save-name=report", "save-ext=%ext%"}, "in/report.txt"},
      {"a folder differing in case", {"save-folder=IN"}, "IN/Report.txt"},
      {"the source's own folder and name", {"save-folder=in", "save-name=Report", "save-ext=%EXT%"}, "in/Report.TXT"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("in/Report.TXT", "src\n");
    tree.File("in/report.TXT", "other\n");
    tree.File("IN/report.TXT", "third\n");
    std::map<std::string, std::string> expected = FilesBelow(tree.Root());
    std::vector<std::string> args = {"-batch", "lb=crlf"};
    args.insert(args.end(), row.keys.begin(), row.keys.end());
    args.push_back("in/Report.TXT");
    const test::ProgramResult r = test::RunOrvalisProgram(args, tree.Root(), tree.Root());
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    expected[row.written] = "src\r\n";
    EXPECT_EQ(FilesBelow(tree.Root()), expected);
  }
}

// A target that is the file of another entry of the run is refused by name, whether that
// entry was converted before or not, unless the run deleted that file (delfile=1); names
// that differ by a trailing dot are different files.
TEST(BatchNames, ATargetThatIsAnotherEntrysFileIsRefused) {
  const auto pair = [](const TempTree& t) {
    t.File("a.txt", "a\n");
    t.File("a-1.txt", "a-1\n");
  };
  const auto f = [](const TempTree& t) {
    t.File("f", "keep me\n");
    t.File("f.", "x\n");
  };
  const test::BatchFolderCase cases[] = {
      {"the other entry not converted yet", pair, {"-batch", "lb=crlf", "save-name=%name%-1", "a.txt", "a-1.txt"}, 1,
       {{"a.txt", "a\n"}, {"a-1.txt", "a-1\n"}, {"a-1-1.txt", "a-1\r\n"}},
       {"@/a.txt: Canceled - File already exists: not written: @/a-1.txt is another listed file"}},
      {"the other entry converted before", pair,
       {"-batch", "lb=crlf", "save-name=%name%-1", "a-1.txt", "a.txt"}, 1,
       {{"a.txt", "a\n"}, {"a-1.txt", "a-1\n"}, {"a-1-1.txt", "a-1\r\n"}},
       {"@/a.txt: Canceled - File already exists: not written: @/a-1.txt is another listed file"}},
      // Its name is free once the run deleted it: nothing of it can be lost.
      {"the other entry's file deleted", pair,
       {"-batch", "lb=crlf", "save-name=%name%-1", "delfile=1", "a-1.txt", "a.txt"}, 0,
       {{"a.txt", test::kBatchAbsent}, {"a-1.txt", "a\r\n"}, {"a-1-1.txt", "a-1\r\n"}}, {}},
      {"f and f. in place", f, {"-batch", "lb=crlf", "f", "f."}, 0, {{"f", "keep me\r\n"}, {"f.", "x\r\n"}}, {}},
      {"f. alone with delfile", f, {"-batch", "lb=crlf", "delfile=1", "f."}, 0, {{"f", "keep me\n"}, {"f.", "x\r\n"}},
       {}},
      {"f and f. into a folder", f, {"-batch", "lb=crlf", "save-folder=out", "f", "f."}, 0,
       {{"out/f", "keep me\r\n"}, {"out/f.", "x\r\n"}, {"f", "keep me\n"}, {"f.", "x\n"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    c.setup(tree);
    test::RunBatchCase(c, tree, {}, {});
  }
}

// Folders listed with add-folders=1 are no files to convert: no failure, and their info
// line names them; a file the run cannot read gets no made-up facts.
TEST(BatchNames, FoldersListedAreNotConverted) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("in/sub/b.txt", "b\n");
  tree.File("in/a.txt", "a\n");
  const test::ProgramResult r = test::RunOrvalisProgram(
      {"-batch", "in", "add-folders=1", "add-folders-type=sub", "lb=crlf", "info=%name%|%filename%|%enc%|%lb%"},
      tree.Root(), tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines = test::OutputLines(r.out);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"a|a.txt|usascii|lf", "b|b.txt|usascii|lf", "sub|sub|folder|folder"}));
  EXPECT_EQ(test::ReadBytes(tree.Path("in/a.txt")), "a\r\n");
  EXPECT_EQ(test::ReadBytes(tree.Path("in/sub/b.txt")), "b\r\n");

  // Root reads every file: the run is then made as nobody.
  std::vector<std::string> launcher;
  if (test::RunningAsRoot()) {
    launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    if (::access(launcher.front().c_str(), X_OK) != 0) GTEST_SKIP() << "root reads every file, and no setpriv";
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
  }
  const std::string secret = tree.File("in/secret.txt", "s\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
  const test::ProgramResult unreadable =
      test::RunOrvalisProgram({"-batch", secret, "info=%name% %enc%"}, tree.Root(), tree.Root(), {}, launcher);
  EXPECT_EQ(unreadable.exitStatus, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_NE(unreadable.err.find(secret + ": no info line: the file could not be read: Permission denied"),
            std::string::npos)
      << unreadable.err;
}

// With an encoding given to read with, the info line gives the file's facts as the run reads
// it: the page given, its own byte order mark alone, and the counts of the text so read.
TEST(BatchNames, InfoDescribesTheFileAsItIsRead) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // "ab", LF, "cd" in UTF-16LE without byte order mark; a UTF-8 mark before "x" in Latin-1.
  const std::string utf16(
      "a\0b\0\n\0c\0d\0", 10);
  tree.File("in/u.txt", utf16);
  tree.File("in/m.txt", "\xEF\xBB\xBFx\n");
  const struct {
    std::vector<std::string> args;
    std::string out;
  } rows[] = {
      {{"enc-read=utf-16le", "in/u.txt"}, "utf16le 0 2 5\n"},
      {{"enc-read=utf-16le", "filter-ext=txt", "filter-name=u", "in"}, "utf16le 0 2 5\n"},
      {{"enc-read=windows-1252", "in/m.txt"}, "win1252 0 2 5\n"},
      {{"in/m.txt"}, "utf8 1 2 2\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"-batch", "save-folder=out", "info=%enc% %bom% %lines% %chars%"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const test::ProgramResult r = test::RunOrvalisProgram(args, tree.Root(), tree.Root());
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, row.out) << row.args.front();
  }
}

// A link found in a folder search counts as the file it points to, wherever that is; only in a
// shared folder, where anyone may have put it, is it taken just to a file of the user's own
// inside the searched folder (the rest of that rule: batch_loss_test).
TEST(BatchNames, LinksFoundInTheUsersOwnFoldersAreTheirFiles) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "a shared folder" : "the user's own folder");
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("elsewhere/notes.txt", "n\n");
    tree.File("in/a.txt", "a\n");
    tree.Link("in/notes.txt", tree.Path("elsewhere/notes.txt"));
    if (shared) {
      ASSERT_EQ(::chmod(tree.Path("in").c_str(), 0777), 0);
    }
    const test::ProgramResult r = test::RunOrvalisProgram({"-batch", "lb=crlf", "in"}, tree.Root(), tree.Root());
    EXPECT_EQ(test::ReadBytes(tree.Path("in/a.txt")), "a\r\n");
    struct stat st {};
    ASSERT_EQ(::lstat(tree.Path("in/notes.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    if (shared) {
      EXPECT_EQ(r.exitStatus, 1);
      EXPECT_NE(r.err.find(tree.Path("in/notes.txt") + ": skipped: a symbolic link to a file outside the searched folder"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(test::ReadBytes(tree.Path("elsewhere/notes.txt")), "n\n");
    } else {
      EXPECT_EQ(r.exitStatus, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(test::ReadBytes(tree.Path("elsewhere/notes.txt")), "n\r\n");
    }
  }
}

// A folder search that meets one file under several names converts it once, under the name
// that is no link, whichever name it meets first: keep-subdirs writes it below its own
// folder, delfile deletes that file and leaves the link. Each name left out is named, and the
// run still succeeds. Two names that are no links (hard links): one is converted, the other
// named.
TEST(BatchNames, AFileFoundUnderSeveralNamesIsListedUnderTheNameThatIsNoLink) {
  const auto isLink = [](const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  };
  const std::string linkLine = ": skipped: another name of the listed file ";
  const struct {
    const char* what;
    std::vector<std::string> keys;
    std::string outV2;      // out/releases/v2.txt
    std::string sourceV2;   // site/releases/v2.txt
  } cases[] = {
      {"keep-subdirs", {"save-folder=out", "save-name=<keep>", "keep-subdirs=1"}, "v2\r\n", "v2\n"},
      {"keep-subdirs and delfile", {"save-folder=out", "save-name=<keep>", "keep-subdirs=1", "delfile=1"}, "v2\r\n",
       test::kBatchAbsent},
      {"in place", {}, test::kBatchAbsent, "v2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("site/releases/v2.txt", "v2\n");
    tree.Link("site/latest.txt", "releases/v2.txt");
    std::vector<std::string> args = {"-batch", "site", "lb=crlf"};
    args.insert(args.end(), c.keys.begin(), c.keys.end());
    const test::ProgramResult r = test::RunOrvalisProgram(args, tree.Root(), tree.Root());
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "orvalis: " + tree.Path("site/latest.txt") + linkLine + tree.Path("site/releases/v2.txt") + "\n");
    EXPECT_TRUE(isLink(tree.Path("site/latest.txt")));
    const auto bytesOf = [&](const std::string& relative) {
      return std::filesystem::exists(tree.Path(relative)) ? test::ReadBytes(tree.Path(relative)) : test::kBatchAbsent;
    };
    EXPECT_EQ(bytesOf("out/releases/v2.txt"), c.outV2);
    EXPECT_EQ(bytesOf("out/latest.txt"), test::kBatchAbsent);
    EXPECT_EQ(bytesOf("site/releases/v2.txt"), c.sourceV2);
  }

  // Hard links: the search's order decides which name is converted; the other is named.
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string one = tree.File("site/one.txt", "x\n");
  const std::string two = tree.Path("site/sub/two.txt");
  tree.Folder("site/sub");
  ASSERT_EQ(::link(one.c_str(), two.c_str()), 0);
  const test::ProgramResult r =
      test::RunOrvalisProgram({"-batch", "site", "lb=crlf", "save-folder=out"}, tree.Root(), tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  const bool oneListed = std::filesystem::exists(tree.Path("out/one.txt"));
  EXPECT_NE(oneListed, std::filesystem::exists(tree.Path("out/two.txt")));
  EXPECT_EQ(r.err, "orvalis: " + (oneListed ? two : one) + linkLine + (oneListed ? one : two) + "\n");
}

// Names that hold placeholders (each beside files the placeholders would name): a name, a
// folder or an extension a placeholder inserts is text, never read again, by every way a run
// names its results and in the info line. Only the targets the patterns name are written.
TEST(BatchNames, TextAPlaceholderInsertsIsNeverReadAgain) {
  const std::vector<std::string> sources = {
      "in/%num%.txt",       "in/a%ext%b.txt",  "in/%abs%.txt",  "in/p%folder-1%.txt", "in/%lines%%size%.txt",
      "in/%name%.txt",      "in/%NAME%x.txt",  "in/%date%.txt", "in/%0num%.txt",      "in/%folder1%.txt",
      "in/%name,1,2%.txt",  "in/x.%num%",      "in/%num%/q.txt", "in/%folder-1%/%ext%.txt"};
  // Files a re-read placeholder would have named.
  const std::vector<std::string> decoys = {"in/1-n.txt", "in/atxtb-n.txt", "in/14-n.txt", "in/pin-n.txt",
                                           "out/in/1.txt", "out/1-s.txt", "in/q-n.txt", "in/x-n.1"};
  const auto nameOf = [](const std::string& path) {
    const std::string file = path.substr(path.rfind('/') + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
  };
  const auto extOf = [](const std::string& path) {
    const std::string file = path.substr(path.rfind('/') + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot);
  };
  const auto folderOf = [](const std::string& path) { return path.substr(0, path.rfind('/')); };
  const auto folderNameOf = [&folderOf](const std::string& path) {
    const std::string folder = folderOf(path);
    return folder.substr(folder.rfind('/') + 1);
  };
  const struct {
    const char* name;
    std::vector<std::string> keys;
    std::function<std::string(const std::string&)> target;
  } modes[] = {
      {"save-name", {"save-name=%name%-n"},
       [&](const std::string& s) { return folderOf(s) + "/" + nameOf(s) + "-n" + extOf(s); }},
      {"save", {"save=@/out/%name%-s.txt"}, [&](const std::string& s) { return "out/" + nameOf(s) + "-s.txt"; }},
      {"save-folder", {"save-folder=@/out/%folder-1%", "save-name=%name%", "save-ext=%ext%"},
       [&](const std::string& s) { return "out/" + folderNameOf(s) + "/" + nameOf(s) + extOf(s); }},
      {"info and in place", {"info=[%filename%|%name%|%ext%]"}, [](const std::string& s) { return s; }},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    for (const std::string& source : sources) tree.File(source, source + "\n");
    for (const std::string& decoy : decoys) tree.File(decoy, "UNRELATED\n");
    std::vector<std::string> args = {"-batch", "lb=crlf"};
    for (const std::string& key : mode.keys) {
      std::string withRoot = key;
      const std::size_t at = withRoot.find('@');
      if (at != std::string::npos) withRoot.replace(at, 1, tree.Root());
      args.push_back(withRoot);
    }
    for (const std::string& source : sources) args.push_back(source);
    std::map<std::string, std::string> expected = FilesBelow(tree.Root());
    const test::ProgramResult r = test::RunOrvalisProgram(args, tree.Root(), tree.Root());
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const std::string& source : sources) expected[mode.target(source)] = Converted(source + "\n");
    EXPECT_EQ(FilesBelow(tree.Root()), expected);
    if (!r.out.empty()) {
      std::vector<std::string> lines;
      for (const std::string& source : sources) {
        const std::string ext = extOf(source);
        lines.push_back("[" + source.substr(source.rfind('/') + 1) + "|" + nameOf(source) + "|" +
                        (ext.empty() ? ext : ext.substr(1)) + "]");
      }
      EXPECT_EQ(test::OutputLines(r.out), lines);
    }
  }
}

}  // namespace batch_names_test
}  // namespace orv
