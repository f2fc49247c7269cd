/*
 * Runs folder searches over real temporary trees and compares the results with what was created. A
 * test sets the public switches, filters and callbacks of a TFileFinderObj, calls Execute, and
 * then reads the found paths, records and counters from the same object. Results add up over
 * several runs of one finder, so the order of runs and clearings matters. Most tests share the
 * FinderTree layout; the later ones build their own trees for sorting, great depth and file
 * contents. Expectations shift by one file under root, who can read the locked folder.
 */
#include "filesearch/file_finder.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "core/filetimes.h"
#include "core/paths.h"
#include "platform/utf8.h"
#include "temp_tree.h"

namespace orv {
namespace file_finder_test {

using Paths = std::set<std::string>;

// A set drops the order, which a folder listing does not promise, and also any duplicates. Tests
// that care about a file found twice must compare the size of FoundFiles as well.
Paths Found(const TFileFinderObj& finder) {
  return Paths(finder.FoundFiles.begin(), finder.FoundFiles.end());
}

// A tree with nested folders, hidden entries, links, special files and names that are
// not ASCII (one of them not even UTF-8).
class FinderTree : public ::testing::Test {
 protected:
  // The sizes of the contents matter: the size filters and the TotalSize check count on them. A
  // new entry here also changes the expected lists and the fixed folder counts in the tests below.
  void SetUp() override {
    ASSERT_TRUE(tree.Ok());
    tree.File("a.txt", "12345");
    tree.File("b.TXT", "12");
    tree.File("noext", "");
    tree.File(".hidden.txt", "h");
    tree.File(".hiddendir/inside.txt", "i");
    tree.File("sub/c.txt", "123");
    tree.File("sub/d.log", "1234567");
    tree.File("sub/deep/e.txt", "1");
    tree.File("sub/deep/f.md", "1");
    tree.File("caf\xC3\xA9.txt", "x");
    // The bytes FF and FE never occur in UTF-8, so this path must come through as raw bytes. A
    // conversion on the way would change it, and it would match no file.
    tree.File("bad\xFF\xFEname.txt", "y");
    tree.Link("link_to_sub", tree.Path("sub"));
    tree.Folder("loop");
    // The target is relative to the folder that holds the link, so it leads back to the root. A
    // search that followed it would never end.
    tree.Link("loop/back", "..");
    tree.Link("link_file.txt", tree.Path("sub/c.txt"));
    tree.Link("broken.txt", tree.Path("nowhere"));
    // A named pipe is neither file nor folder. Opening one to read its contents would block until
    // somebody writes to it.
    mkfifo(tree.Path("fifo.txt").c_str(), 0644);
    tree.File("locked/secret.txt", "s");
    // This has to come after the file inside is written, since the folder can no longer be entered
    // without root rights.
    chmod(tree.Path("locked").c_str(), 0);
  }

  Paths Expected(std::initializer_list<const char*> relative) const {
    Paths paths;
    for (const char* r : relative) paths.insert(tree.Path(r));
    return paths;
  }

  // Every regular file a default search finds.
  Paths DefaultFiles() const {
    // The link to a file is in the list, as it counts as a file. The broken link, the pipe, hidden
    // entries and anything reached through link_to_sub are not.
    Paths paths = Expected({"a.txt", "b.TXT", "noext", "sub/c.txt", "sub/d.log", "sub/deep/e.txt", "sub/deep/f.md",
                            "caf\xC3\xA9.txt", "bad\xFF\xFEname.txt", "link_file.txt"});
    if (test::RunningAsRoot()) paths.insert(tree.Path("locked/secret.txt"));
    return paths;
  }

  test::TempTree tree;
};

TEST_F(FinderTree, FindsEveryVisibleFileOnce) {
  TFileFinderObj finder(tree.Root(), true);
  std::vector<std::string> entered;
  // Folders are recorded as they are entered, with a trailing "/", which is why the expected names
  // below carry one.
  finder.OnEnterFolder = [&](TFileFinderObj&, const std::string& folder, const TFileFinderCounts&) {
    entered.push_back(folder);
  };
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(Found(finder), DefaultFiles());
  // The set comparison above would hide a file reported twice; the plain count does not.
  EXPECT_EQ(finder.FoundFiles.size(), DefaultFiles().size());
  EXPECT_TRUE(finder.FoundFolders.empty());
  std::sort(entered.begin(), entered.end());
  const std::vector<std::string> folders = {tree.Root() + "/", tree.Path("locked/"), tree.Path("loop/"),
                                            tree.Path("sub/"), tree.Path("sub/deep/")};
  EXPECT_EQ(entered, folders);  // links to folders are never entered; the locked one is tried
  EXPECT_EQ(finder.Counts().FilesAdded, static_cast<std::int64_t>(DefaultFiles().size()));
  // With no filter each file seen is also added. The pipe and the broken link are therefore not
  // counted as files at all.
  EXPECT_EQ(finder.Counts().FilesSeen, finder.Counts().FilesAdded);
  EXPECT_EQ(finder.Counts().FoldersSeen, 6);  // sub, deep, loop, locked, link_to_sub, loop/back
  // The terms follow the tree: a.txt 5, b.TXT 2, sub/c.txt 3, sub/d.log 7, four files of one byte,
  // and 3 for link_file.txt, which counts with the size of its target. That makes 24, or 25 for
  // root. The empty noext adds nothing.
  EXPECT_EQ(finder.TotalSize, 5 + 2 + 3 + 7 + 1 + 1 + 1 + 1 + 3 + (test::RunningAsRoot() ? 1 : 0));

  // Records.
  const auto rec = std::find_if(finder.FileRecs.begin(), finder.FileRecs.end(),
                                [&](const TFileFinderRec& r) { return r.Path == tree.Path("sub/d.log"); });
  // The record is read through the iterator next, so the test has to stop here if it was not
  // found.
  ASSERT_NE(rec, finder.FileRecs.end());
  // The folder of a record keeps its trailing "/", while the base name has lost the extension.
  EXPECT_EQ(rec->Folder, tree.Path("sub/"));
  EXPECT_EQ(rec->BaseName, "d");
  EXPECT_EQ(rec->Size, 7);
  EXPECT_GT(rec->Date, 0);

  // The trailing "/" of the start folder makes no difference.
  TFileFinderObj slash(tree.Root() + "/", true);
  ASSERT_TRUE(slash.Execute());
  EXPECT_EQ(Found(slash), DefaultFiles());
}

TEST_F(FinderTree, UnreadableFolderIsSkipped) {
  if (test::RunningAsRoot()) GTEST_SKIP() << "permissions do not restrict root";
  TFileFinderObj finder(tree.Root(), true);
  // A folder that cannot be opened does not make the whole search fail: Execute returns true and
  // the other branches are still searched.
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(Found(finder).count(tree.Path("locked/secret.txt")), 0u);
  EXPECT_EQ(Found(finder).count(tree.Path("sub/c.txt")), 1u);
}

TEST_F(FinderTree, HiddenEntriesAndSubFolders) {
  TFileFinderObj hidden(tree.Root(), true);
  hidden.AddHiddenFiles = true;
  ASSERT_TRUE(hidden.Execute());
  Paths expected = DefaultFiles();
  expected.insert(tree.Path(".hidden.txt"));
  // The switch covers both hidden files and the contents of hidden folders.
  expected.insert(tree.Path(".hiddendir/inside.txt"));
  EXPECT_EQ(Found(hidden), expected);

  TFileFinderObj flat(tree.Root(), false);
  ASSERT_TRUE(flat.Execute());
  EXPECT_EQ(Found(flat),
            Expected({"a.txt", "b.TXT", "noext", "caf\xC3\xA9.txt", "bad\xFF\xFEname.txt", "link_file.txt"}));

  // No event for hidden entries.
  TFileFinderObj events(tree.Root(), false);
  std::vector<std::string> done;
  events.OnEntryDone = [&](TFileFinderObj&, const std::string& folder, const std::string& path,
                           const TFileFinderCounts&) {
    EXPECT_EQ(folder, tree.Root() + "/");
    done.push_back(path);
  };
  ASSERT_TRUE(events.Execute());
  EXPECT_EQ(std::count_if(done.begin(), done.end(), [](const std::string& p) { return p.find("/.") != p.npos; }), 0);
  // The four are sub, loop, locked and link_to_sub. Folders are reported even though they are not
  // searched here, while the pipe and the broken link raise no event.
  EXPECT_EQ(done.size(), 6u + 4u);  // six files, four folder entries
}

TEST_F(FinderTree, StartFolderAndSwitches) {
  TFileFinderObj finder(tree.Path("missing"), true);
  // An entry from before shows that a refused search leaves earlier results as they are.
  finder.FoundFiles.push_back("kept");
  bool fired = false;
  finder.OnEnterFolder = [&](TFileFinderObj&, const std::string&, const TFileFinderCounts&) { fired = true; };
  EXPECT_FALSE(finder.Execute());
  EXPECT_FALSE(fired);
  EXPECT_EQ(finder.FoundFiles, TStrArray{"kept"});
  finder.Dir = tree.Path("a.txt");
  // A path that exists but is a file is refused like a missing one.
  EXPECT_FALSE(finder.Execute());
  finder.Dir = tree.Root();
  finder.AddFiles = false;
  // With files switched off and folders not asked for, there is nothing to collect, so Execute
  // refuses to start.
  EXPECT_FALSE(finder.Execute());
  EXPECT_FALSE(fired);
}

TEST_F(FinderTree, FiltersInOrder) {
  // One filter setting and the files it must leave. The setup runs on a finder that is already
  // pointed at the tree, so it can work out path levels from f.Dir.
  struct Case {
    const char* what;
    std::function<void(TFileFinderObj&)> setup;
    std::initializer_list<const char*> expected;
    bool withLocked = false;  // the file in the locked folder passes too (found when running as root)
  };
  const Case cases[] = {
      {"extension",
       [](TFileFinderObj& f) { f.FileExtensionFilter.SetCurrentExtensions("txt"); },
       {"a.txt", "b.TXT", "sub/c.txt", "sub/deep/e.txt", "caf\xC3\xA9.txt", "bad\xFF\xFEname.txt", "link_file.txt"},
       true},
      {"extension as written",
       [](TFileFinderObj& f) {
         // With upper-casing off the extension is compared as it stands in the name, so "TXT"
         // takes b.TXT and leaves a.txt out. Without subfolders the seen count differs, so that
         // check is skipped for this case.
         f.FileExtensionFilter.SetCurrentExtensions("TXT");
         f.UpperCaseExtensions = false;
         f.SearchSubDirectories = false;
       },
       {"b.TXT"}},
      {"no extension",
       [](TFileFinderObj& f) { f.FileExtensionFilter.SetCurrentExtensions("?*"); },
       {"a.txt", "b.TXT", "sub/c.txt", "sub/d.log", "sub/deep/e.txt", "sub/deep/f.md", "caf\xC3\xA9.txt",
        "bad\xFF\xFEname.txt", "link_file.txt"},
       true},
      {"black list",
       [](TFileFinderObj& f) { f.FileExtensionFilter.SetCurrentExtensions("-txt,md,"); },
       {"noext", "sub/d.log"}},
      {"file type",
       [](TFileFinderObj& f) { f.FileExtensionFilter.SetFilterFileType("other"); },
       {"noext", "sub/d.log", "sub/deep/f.md"}},
      {"name",
       [](TFileFinderObj& f) { f.FileNameFilter.SetFilterNameStr("caf\xC3\xA9|d"); },
       {"caf\xC3\xA9.txt", "sub/d.log", "bad\xFF\xFEname.txt"}},
      {"name without extension", [](TFileFinderObj& f) { f.FileNameFilter.SetFilterNameStr("txt"); }, {}},
      {"size", [](TFileFinderObj& f) { f.FileSizeFilter.SetSizes(3, 5); }, {"a.txt", "sub/c.txt", "link_file.txt"}},
      {"path",
       [](TFileFinderObj& f) { f.FilePathFilter.SetFilterNameStr("deep"); },
       {"sub/deep/e.txt", "sub/deep/f.md"}},
      {"path levels",
       [](TFileFinderObj& f) { f.FilePathFilter.SetFilter("sub", {}, std::to_string(CountPathLevels(f.Dir + "/x"))); },
       {"sub/c.txt", "sub/d.log", "sub/deep/e.txt", "sub/deep/f.md"}},
      {"folder level",
       [](TFileFinderObj& f) {
         // A file one folder below the root has as many levels as root/a/x. So sub/c.txt and
         // locked/secret.txt fit, while a.txt is too high and sub/deep/e.txt too low. The number
         // is computed because the depth of the temporary folder itself can vary.
         f.FilePathFilter.SetFilterFolderLevelStr(std::to_string(CountPathLevels(f.Dir + "/a/x")));
       },
       {"sub/c.txt", "sub/d.log"},
       true},
      {"binary only", [](TFileFinderObj& f) { f.AddOnlyBinaryFiles = true; }, {}},
  };
  // Some expectations are easy to misread. "?*" asks for at least one character, so noext fails.
  // The name filter looks for parts of the base name without extension: "d" takes d.log and the
  // name with "bad", but "txt" finds nothing. The size limits 3 and 5 are both included.
  for (const Case& c : cases) {
    // A fresh finder for each case, since filters and found files would otherwise carry over from
    // the case before.
    TFileFinderObj finder(tree.Root(), true);
    c.setup(finder);
    ASSERT_TRUE(finder.Execute()) << c.what;
    Paths expected = Expected(c.expected);
    if (c.withLocked && test::RunningAsRoot()) expected.insert(tree.Path("locked/secret.txt"));
    EXPECT_EQ(Found(finder), expected) << c.what;
    // Filters decide what is added, not what is seen, so the number stays that of an unfiltered
    // search through the same folders.
    if (finder.SearchSubDirectories) {
      EXPECT_EQ(finder.Counts().FilesSeen, static_cast<std::int64_t>(DefaultFiles().size())) << c.what;
    }
  }
}

TEST_F(FinderTree, RejectedFilesStillCountAsSeen) {
  TFileFinderObj finder(tree.Root(), true);
  // Equal limits take exactly that size; sub/d.log is the one file of 7 bytes.
  finder.FileSizeFilter.SetSizes(7, 7);
  std::int64_t done = 0;
  finder.OnEntryDone = [&](TFileFinderObj&, const std::string&, const std::string&, const TFileFinderCounts&) {
    ++done;
  };
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(Found(finder), Expected({"sub/d.log"}));
  EXPECT_EQ(finder.Counts().FilesAdded, 1);
  EXPECT_EQ(finder.Counts().FilesSeen, static_cast<std::int64_t>(DefaultFiles().size()));
  // The event fires for rejected entries too, once each for files and folders, so a progress
  // display can rely on it whatever the filters are.
  EXPECT_EQ(done, finder.Counts().FilesSeen + finder.Counts().FoldersSeen);

  TFileFinderObj folders(tree.Root(), true);
  folders.AddFiles = false;
  folders.AddFolders = true;
  ASSERT_TRUE(folders.Execute());
  // A search for folders alone still counts the files it passes, but adds none of them.
  EXPECT_EQ(folders.Counts().FilesSeen, static_cast<std::int64_t>(DefaultFiles().size()));
  EXPECT_EQ(folders.Counts().FilesAdded, 0);
  EXPECT_EQ(folders.Counts().FoldersAdded, 6);
}

TEST_F(FinderTree, FoldersAndTheirFilters) {
  TFileFinderObj finder(tree.Root(), true);
  finder.AddFiles = false;
  finder.AddFolders = true;
  std::vector<std::pair<std::string, bool>> added;
  // The last argument and the record's own flag both say whether the item is a folder, and they
  // have to agree.
  finder.OnAddItemSearchRec = [&](TFileFinderObj&, const std::string& path, const TFileFinderSearchRec& rec,
                                  std::int64_t, const TFileFinderCounts&, bool isFolder) {
    EXPECT_TRUE(isFolder);
    EXPECT_TRUE(rec.IsFolder);
    added.emplace_back(path, rec.IsLink);
  };
  ASSERT_TRUE(finder.Execute());
  const Paths folders(finder.FoundFolders.begin(), finder.FoundFolders.end());
  EXPECT_EQ(folders, Expected({"sub", "sub/deep", "loop", "loop/back", "locked", "link_to_sub"}));
  EXPECT_EQ(finder.FolderRecs.size(), 6u);
  // The two links are link_to_sub and loop/back. They are listed as folders although the search
  // does not go into them.
  EXPECT_EQ(std::count_if(added.begin(), added.end(), [](const auto& a) { return a.second; }), 2);
  // A folder comes before anything inside it.
  const auto at = [&](const char* r) {
    // Gives the position in the list. A path that is missing would get the position past the end,
    // but the set comparison above has already shown that these are present.
    return std::find(finder.FoundFolders.begin(), finder.FoundFolders.end(), tree.Path(r)) -
           finder.FoundFolders.begin();
  };
  EXPECT_LT(at("sub"), at("sub/deep"));

  // A folder rejected by the path filter is still searched: only the folders two levels
  // below the root are accepted.
  TFileFinderObj deep(tree.Root(), true);
  deep.AddFiles = false;
  deep.AddFolders = true;
  // sub/deep and loop/back lie at the same depth, so both are accepted. sub has one level less and
  // is rejected, yet deep inside it is found.
  deep.FilePathFilter.SetFilterFolderLevelStr(std::to_string(CountPathLevels(tree.Path("sub/deep"))));
  ASSERT_TRUE(deep.Execute());
  EXPECT_EQ(Paths(deep.FoundFolders.begin(), deep.FoundFolders.end()), Expected({"sub/deep", "loop/back"}));
  // A folder is judged by the folder that holds it.
  TFileFinderObj parent(tree.Root(), true);
  parent.AddFiles = false;
  parent.AddFolders = true;
  // sub itself lies in the root folder, whose path does not match, so it is left out. sub/deep
  // lies in a folder that does match.
  parent.FilePathFilter.SetFilterNameStr("sub");
  ASSERT_TRUE(parent.Execute());
  EXPECT_EQ(parent.FoundFolders, TStrArray{tree.Path("sub/deep")});
}

TEST_F(FinderTree, LinksToFilesAreFiles) {
  TFileFinderObj finder(tree.Root(), false);
  finder.FileNameFilter.SetFilterNameStr("link_file");
  TFileFinderSearchRec seen;
  // The name is compared inside the callback, while the listing it points into is still alive. The
  // fields read after the search are plain values.
  finder.OnAddItemSearchRec = [&](TFileFinderObj&, const std::string&, const TFileFinderSearchRec& rec, std::int64_t,
                                  const TFileFinderCounts&, bool) {
    seen = rec;
    EXPECT_EQ(rec.Name, "link_file.txt");
  };
  ASSERT_TRUE(finder.Execute());
  EXPECT_TRUE(seen.IsLink);
  // Size and mode describe the target: 3 bytes of sub/c.txt and a regular file. IsLink is what
  // still tells that the entry was a link.
  EXPECT_EQ(seen.Size, 3);
  EXPECT_TRUE(S_ISREG(seen.Mode));
}

// The record carries the identity and times of what each entry leads to (a link's target),
// so that a handler can spot other names of one file without a look-up of its own.
TEST_F(FinderTree, RecordsCarryIdentityAndTimesOfWhatEntriesLeadTo) {
  // A hard link is a second name of the same inode, so hard.txt must carry the identity of a.txt
  // although it is not a link in the listing.
  ASSERT_EQ(::link(tree.Path("a.txt").c_str(), tree.Path("hard.txt").c_str()), 0);
  const TFileTime accessed{1500000000, 250};
  const TFileTime modified{1600000000, 500};
  // The times go to sub/c.txt, and the test later expects them under link_file.txt. Values well in
  // the past cannot be mistaken for the times at which the tree was made.
  ASSERT_TRUE(SetAccessAndModifiedTimes(tree.Path("sub/c.txt"), &accessed, &modified));
  TFileFinderObj finder(tree.Root(), true);
  finder.AddFolders = true;
  std::map<std::string, TFileFinderSearchRec> recs;
  finder.OnAddItemSearchRec = [&](TFileFinderObj&, const std::string& path, const TFileFinderSearchRec& rec,
                                  std::int64_t, const TFileFinderCounts&, bool) {
    recs[path] = rec;
    recs[path].Name = {};  // points into the search's listing
  };
  ASSERT_TRUE(finder.Execute());
  const struct {
    const char* entry;
    const char* target;
  } cases[] = {
      {"a.txt", "a.txt"}, {"hard.txt", "a.txt"},  {"link_file.txt", "sub/c.txt"}, {"sub/c.txt", "sub/c.txt"},
      {"sub", "sub"},     {"link_to_sub", "sub"}, {"sub/deep", "sub/deep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto it = recs.find(tree.Path(c.entry));
    // The entry has to be there before it is read. Using recs[...] instead would silently create
    // an empty record.
    ASSERT_NE(it, recs.end());
    const TFileFinderSearchRec& rec = it->second;
    struct stat st {};
    // stat follows links, as the search must, so device and inode are those of the target.
    ASSERT_EQ(::stat(tree.Path(c.target).c_str(), &st), 0);
    EXPECT_TRUE(rec.HasIdentity);
    EXPECT_EQ(rec.Device, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(rec.Inode, static_cast<std::uint64_t>(st.st_ino));
    TFileTimes times;
    ASSERT_TRUE(GetFileTimes(tree.Path(c.target), times));
    EXPECT_TRUE(rec.HasTimes);
    EXPECT_EQ(rec.Times.Modified, times.Modified);
    // Listing a folder after its record was made may touch its access time.
    if (!S_ISDIR(st.st_mode)) {
      EXPECT_EQ(rec.Times.Accessed, times.Accessed);
    }
    // Some file systems keep no creation time, so the flag is compared with what GetFileTimes
    // finds rather than expected to be set.
    EXPECT_EQ(rec.Times.HasCreated, times.HasCreated);
    EXPECT_EQ(rec.Times.Created, times.Created);
    EXPECT_EQ(rec.Modified, times.Modified);
  }
  // The literal values are checked too, since the comparison above uses times read by the same
  // library and would miss a mistake made in both places.
  EXPECT_EQ(recs[tree.Path("link_file.txt")].Times.Modified, modified);
  EXPECT_EQ(recs[tree.Path("link_file.txt")].Times.Accessed, accessed);
}

TEST_F(FinderTree, AbortEndsTheSearch) {
  TFileFinderObj finder(tree.Root(), true);
  // The callback gets the finder itself, which lets a handler stop the search from inside. The
  // item that triggers the stop is kept, so exactly two files are found.
  finder.OnAddItem = [](TFileFinderObj& sender, const std::string&, const TFileFinderCounts& counts, bool) {
    if (counts.FilesAdded == 2) sender.Abort = true;
  };
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(finder.FoundFiles.size(), 2u);
  EXPECT_TRUE(finder.Abort);
  ASSERT_TRUE(finder.Execute());  // a new run starts with Abort off
  // The counters start again at zero with each run, while the found files stay. So the handler
  // stops the second run after two more files, and the list holds 2 + 2 = 4.
  EXPECT_EQ(finder.FoundFiles.size(), 4u);
}

TEST_F(FinderTree, ResultsAccumulateAndSort) {
  TFileFinderObj finder(tree.Path("sub/deep"), true);
  ASSERT_TRUE(finder.Execute());
  finder.Dir = tree.Path("sub");
  finder.SearchSubDirectories = false;
  // The first run found e.txt and f.md. The second searches sub without its subfolders and adds
  // c.txt and d.log, so deep is not listed twice.
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(finder.FoundFiles.size(), 4u);
  EXPECT_EQ(Found(finder), Expected({"sub/deep/e.txt", "sub/deep/f.md", "sub/c.txt", "sub/d.log"}));
  // Run order: the first run's files come first.
  EXPECT_TRUE(finder.FoundFiles[0].find("/deep/") != std::string::npos);

  TStrArray list;
  // This searches below the given folder, subfolders included, and compares the extension exactly
  // as written. "TXT" therefore finds nothing in the next call, which also shows that the list is
  // replaced and not extended.
  finder.GetFilesWithExtension(tree.Path("sub/"), "txt", list);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (TStrArray{tree.Path("sub/c.txt"), tree.Path("sub/deep/e.txt")}));
  finder.GetFilesWithExtension(tree.Path("sub/"), "TXT", list);
  EXPECT_TRUE(list.empty());

  finder.SortByName = true;
  finder.SortAscending = false;
  finder.SortGroupByFolder = false;
  finder.Dir = tree.Root();
  ASSERT_TRUE(finder.Execute());  // a.txt, b.TXT, ... join and everything is sorted together
  // Names and records are two lists that must stay in step; the loop below checks the order in the
  // records alone.
  ASSERT_EQ(finder.FoundFiles.size(), finder.FileRecs.size());
  // Names are compared in upper case, as the sort ignores case. Equal neighbours are allowed.
  for (std::size_t i = 1; i < finder.FileRecs.size(); ++i)
    EXPECT_GE(utf8::UpperCase(finder.FileRecs[i - 1].BaseName), utf8::UpperCase(finder.FileRecs[i].BaseName));
}

TEST(FileFinder, SortKeys) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("a/zz.txt", "1");
  tree.File("a/yy.txt", "333");
  tree.File("b/aa.txt", "22");
  tree.File("b/BB.txt", "4444");

  // Grouping by folder is on unless switched off, so the files of a come before those of b. Within
  // b, aa comes before BB: a comparison of plain bytes would put the capital letters first.
  TFileFinderObj byName(tree.Root(), true);
  byName.SortByName = true;
  ASSERT_TRUE(byName.Execute());
  EXPECT_EQ(byName.FoundFiles,
            (TStrArray{tree.Path("a/yy.txt"), tree.Path("a/zz.txt"), tree.Path("b/aa.txt"), tree.Path("b/BB.txt")}));

  TFileFinderObj names(tree.Root(), true);
  names.SortByName = true;
  names.SortGroupByFolder = false;
  ASSERT_TRUE(names.Execute());
  EXPECT_EQ(names.FoundFiles,
            (TStrArray{tree.Path("b/aa.txt"), tree.Path("b/BB.txt"), tree.Path("a/yy.txt"), tree.Path("a/zz.txt")}));

  TFileFinderObj bySize(tree.Root(), true);
  bySize.SortBySize = true;
  bySize.SortGroupByFolder = false;
  bySize.SortAscending = false;
  ASSERT_TRUE(bySize.Execute());
  EXPECT_EQ(bySize.FoundFiles.front(), tree.Path("b/BB.txt"));
  EXPECT_EQ(bySize.FoundFiles.back(), tree.Path("a/zz.txt"));

  // One file is moved back to 2001 while the others keep the time of their creation a moment ago.
  // Their order among themselves is not certain, so just the first place is checked.
  TFileTimes times;
  times.Accessed = times.Modified = {1000000000, 0};
  ASSERT_TRUE(SetFileTimes(tree.Path("b/BB.txt"), times));
  TFileFinderObj byDate(tree.Root(), true);
  byDate.SortByDate = true;
  // Sorted by size in ascending order, BB.txt with its 4 bytes would come last. Finding it in
  // front shows which key was used.
  byDate.SortBySize = true;  // the date wins
  byDate.SortGroupByFolder = false;
  ASSERT_TRUE(byDate.Execute());
  EXPECT_EQ(byDate.FoundFiles.front(), tree.Path("b/BB.txt"));

  TFileFinderObj dated(tree.Root(), true);
  dated.FileDateFilter.SetDateModifiedStr("2001");
  ASSERT_TRUE(dated.Execute());
  EXPECT_EQ(dated.FoundFiles, TStrArray{tree.Path("b/BB.txt")});
}

// A chain of 200 folders with one file at the bottom and one near the top. Each folder must be
// found once and both files must be reported, so no depth limit may cut the search short.
TEST(FileFinder, DeepTreeKeepsGoing) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  std::string relative;
  for (int i = 0; i < 200; ++i) relative += "d/";
  tree.File(relative + "bottom.txt", "b");
  tree.File("d/top.txt", "t");
  TFileFinderObj finder(tree.Root(), true);
  finder.AddFolders = true;
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(Found(finder), (Paths{tree.Path(relative + "bottom.txt"), tree.Path("d/top.txt")}));
  EXPECT_EQ(finder.FoundFolders.size(), 200u);
}

// Removes a folder's contents below a descriptor, at any depth (the paths are too long for
// the path-based calls).
void RemoveBelowFd(int fd) {
  // closedir also closes the descriptor it was given. The duplicate is handed over so that fd
  // stays open for the openat and unlinkat calls below.
  DIR* dir = fdopendir(dup(fd));
  if (dir == nullptr) return;
  // The names are collected before anything is removed, as changing a folder while readdir walks
  // it can make entries be missed.
  std::vector<std::pair<std::string, bool>> entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.emplace_back(name, entry->d_type == DT_DIR);
  }
  closedir(dir);
  for (const auto& [name, isDir] : entries) {
    if (isDir) {
      // O_NOFOLLOW keeps the removal inside the tree: a link is not entered, whatever it points
      // to.
      const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) {
        // The contents go first, because AT_REMOVEDIR works on empty folders alone. Each level
        // holds one descriptor open while the levels below it are cleared.
        RemoveBelowFd(child);
        close(child);
      }
    }
    (void)unlinkat(fd, name.c_str(), isDir ? AT_REMOVEDIR : 0);
  }
}

TEST(FileFinder, TreesDeeperThanAPathMayBeLongAreWalked) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // 150 folders of 63-byte names (about 9,600 bytes deep); a file every 25 levels and at the
  // bottom, as `find` lists them.
  std::vector<std::string> expected;
  std::string path = tree.Root();
  int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The loop closes fd as it goes down, so a second descriptor for the top is kept for the
  // clean-up.
  const int rootFd = dup(fd);
  for (int i = 0; i < 150; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", i);
    // 60 letters and three digits make 63 bytes. With the "/" each level adds 64, so 150 levels
    // come to 9,600 bytes.
    const std::string name = std::string(60, 'd') + number;
    // Made relative to the folder above. The full path soon exceeds what a system call accepts, so
    // it is built up in parallel just for the comparison.
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The parent is closed before the child is checked, so a single descriptor moves down the
    // tree, not 150.
    close(fd);
    fd = child;
    ASSERT_GE(fd, 0);
    path += "/" + name;
    // This takes levels 0, 25, 50, 75, 100, 125 and 149, so files lie both before and after the
    // point where paths grow too long.
    if (i % 25 == 0 || i == 149) {
      const std::string file = "f" + std::to_string(i) + ".txt";
      const int out = openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(out, 0);
      ASSERT_EQ(write(out, "x\n", 2), 2);
      close(out);
      expected.push_back(path + "/" + file);
    }
  }
  close(fd);
  // Guards the test itself: the deepest path has to be more than twice 4096 bytes, or the searches
  // below would prove nothing.
  ASSERT_GT(expected.back().size(), 4096u * 2);
  for (const bool textOnly : {false, true}) {
    SCOPED_TRACE(textOnly);
    TFileFinderObj finder(tree.Root(), true);
    // The second pass has to open each file as well as list it, so opening must also work without
    // the full path.
    finder.AddOnlyTextFiles = textOnly;  // reads each file's contents
    std::vector<std::string> errors;
    // An unreadable folder does not make Execute return false, so a folder that could not be
    // opened would otherwise show up just as missing files.
    finder.OnFolderError = [&](const std::string& folder, int) { errors.push_back(folder); };
    ASSERT_TRUE(finder.Execute());
    EXPECT_EQ(Found(finder), Paths(expected.begin(), expected.end()));
    EXPECT_TRUE(errors.empty());
  }
  // rootFd still refers to the top folder. Its contents are removed here, and the folder itself is
  // left to the tree object.
  RemoveBelowFd(rootFd);
  close(rootFd);
}

TEST(FileFinder, BinaryAndTextOnly) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("text.txt", "plain text\n");
  // The length is given because the data holds a zero byte, at which a plain C string would end
  // after "ab".
  tree.File("binary.bin", std::string("ab\0\1cd", 6));
  TFileFinderObj binary(tree.Root(), true);
  binary.AddOnlyBinaryFiles = true;
  ASSERT_TRUE(binary.Execute());
  EXPECT_EQ(binary.FoundFiles, TStrArray{tree.Path("binary.bin")});
  TFileFinderObj text(tree.Root(), true);
  text.AddOnlyTextFiles = true;
  ASSERT_TRUE(text.Execute());
  EXPECT_EQ(text.FoundFiles, TStrArray{tree.Path("text.txt")});
}

TEST(FileFinder, TextPropertiesAreTestedLast) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("crlf.txt", "a\r\nb\r\n");
  tree.File("lf.txt", "a\nb\n");
  tree.File("sub/crlf.log", "a\r\n");
  // The data includes a CR LF pair but also zero bytes. It must not be found under "crlf", so a
  // file that is not text fails before its line breaks count.
  tree.File("binary.dat", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  TFileFinderObj finder(tree.Root(), true);
  finder.TextFileFilter.SetFilterStrLineBreakType("crlf");
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(Found(finder), (Paths{tree.Path("crlf.txt"), tree.Path("sub/crlf.log")}));
  // Results add up over runs, so without this the files of the first search would still be in the
  // list.
  finder.FoundFiles.clear();
  // Both filters now apply: sub/crlf.log has the right line breaks but the wrong extension, and
  // lf.txt the other way round.
  finder.FileExtensionFilter.SetCurrentExtensions("txt");
  ASSERT_TRUE(finder.Execute());
  EXPECT_EQ(Found(finder), Paths{tree.Path("crlf.txt")});
}

}  // namespace file_finder_test
}  // namespace orv
