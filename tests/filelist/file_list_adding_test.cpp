#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/filetimes.h"
#include "core/paths.h"
#include "filesearch/file_times.h"
#include "filelist/file_list.h"
#include "filelist/list_paths.h"
#include "filesearch/file_categories.h"
#include "filesearch/temp_tree.h"
#include "i18n/lang.h"

namespace orv {
namespace file_list_adding_test {

using test::TempTree;

// A list as the batch run configures it: no threads, text facts and dates read at once.
void ConfigureAsBatch(TFileListView& list) {
  list.DisableReaderThreads();
  list.ReadOutTextInfo = true;
  list.ReadOutDates = true;
  list.AllowDublicates = false;
  list.AddOnlyTextFiles = true;
  list.ShowFileSearchProgressDialog = false;
}

using test::Paths;

TEST(FileListAdding, FileEntryFacts) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("docs/Report.Txt", "one\r\ntwo\r\n");
  const std::string hidden = tree.File("docs/.hidden.jpg", "x");
  TFileListView list;
  ConfigureAsBatch(list);
  ASSERT_EQ(list.AddFile(a, false), 0);
  ASSERT_EQ(list.AddFile(hidden, false), 1);
  const TFileListViewItem& item = list.Items()[0];
  EXPECT_EQ(item.Name, "Report.Txt");
  EXPECT_EQ(item.Path, a);
  EXPECT_EQ(item.Ext, "TXT");
  EXPECT_EQ(item.Category, fcText);
  EXPECT_EQ(item.Size, 10);
  EXPECT_FALSE(item.IsFolder);
  EXPECT_FALSE(item.Hidden);
  EXPECT_EQ(item.Status, flvStatusNew);
  EXPECT_EQ(item.FolderIndex, kDataIndexNone);
  EXPECT_GT(item.ModifiedExact, 0);
  TFileTimes times;
  ASSERT_TRUE(GetFileTimes(a, times));
  EXPECT_EQ(item.ModifiedExact, FileTimeToLocalDateTime(times.Modified));
  EXPECT_EQ(item.Modified, item.ModifiedExact);
  EXPECT_EQ(item.Created, FileTimeToLocalDateTime(times.Created));
  EXPECT_EQ(item.PathLevel, CountPathLevels(a));
  EXPECT_TRUE(list.Items()[1].Hidden);
  EXPECT_EQ(list.Items()[1].Category, fcImage);
  EXPECT_EQ(list.Items()[1].ImageIndex, kDataIndexNotRead);  // image reading is off
  // The text facts are read at once without threads.
  const TFileListViewTextInfo* text = list.TextInfoOf(0);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->Read);
  EXPECT_EQ(text->Lines, 3);
  EXPECT_EQ(text->LineBreak, 1310);
  EXPECT_EQ(text->FileName, a);
}

TEST(FileListAdding, PathLengthSkipsCombiningMarks) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // "e" followed by U+0301 counts as one character.
  const std::string path = tree.File("cafe\xCC\x81.txt", "x");
  TFileListView list;
  ASSERT_EQ(list.AddFile(path, false), 0);
  EXPECT_EQ(list.Items()[0].PathLength, static_cast<std::int32_t>(path.size()) - 2);
}

TEST(FileListAdding, MissingPathsAndSpecialFilesAreIgnored) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string fifo = tree.Path("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TFileListView list;
  ConfigureAsBatch(list);
  EXPECT_EQ(list.AddFile(tree.Path("missing.txt"), false), -1);
  EXPECT_EQ(list.AddFile("", false), -1);
  EXPECT_EQ(list.AddFile(fifo, false), -1);  // never opened: reading a FIFO would block
  EXPECT_EQ(list.GetFileCount(), 0);
  EXPECT_EQ(list.FilterRejectedTotal() + list.RejectedCount(flvRejectDuplicate), 0);
}

TEST(FileListAdding, DuplicatesAreCountedByteExact) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string lower = tree.File("a.txt", "a");
  const std::string upper = tree.File("A.txt", "A");
  TFileListView list;
  list.AllowDublicates = false;
  EXPECT_EQ(list.AddFile(lower, false), 0);
  EXPECT_EQ(list.AddFile(lower, false), -1);
  EXPECT_EQ(list.AddFile(upper, false), 1);  // differs only in case: another path
  EXPECT_EQ(list.RejectedCount(flvRejectDuplicate), 1);
  EXPECT_TRUE(list.IsInList(lower));
  EXPECT_FALSE(list.IsInList(tree.Path("b.txt")));

  TFileListView allowing;  // duplicates allowed by default
  EXPECT_EQ(allowing.AddFile(lower, false), 0);
  EXPECT_EQ(allowing.AddFile(lower, false), 1);
}

TEST(FileListAdding, ManyFilesKeepTheDuplicateSetExact) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string file = tree.File("f.txt", "x");
  TFileListView list;
  list.AllowDublicates = false;
  // Beyond any bit-filter threshold: paths differing in one character are all accepted,
  // repeats all refused.
  TStrArray paths;
  for (int i = 0; i < 5000; ++i) {
    std::string path = tree.Root() + "/";
    for (int k = 0; k < i % 7; ++k) path += "./";
    paths.push_back(path + "f.txt");
  }
  // The same file spelled through "." segments: different strings, one file, one entry.
  list.AddFromStrings(paths, false);
  EXPECT_EQ(list.GetFileCount(), 1);
  EXPECT_EQ(list.RejectedCount(flvRejectDuplicate), 5000 - 1);
  EXPECT_EQ(list.GetItemFileName(0), file);
}

TEST(FileListAdding, OtherNamesOfAListedFileAreDuplicates) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string file = tree.File("f.txt", "x");
  const std::string hard = tree.Path("hard.txt");
  const std::string soft = tree.Path("soft.txt");
  ASSERT_EQ(::link(file.c_str(), hard.c_str()), 0);
  ASSERT_EQ(::symlink(file.c_str(), soft.c_str()), 0);
  TFileListView list;
  list.AllowDublicates = false;
  EXPECT_EQ(list.AddFile(file, false), 0);
  EXPECT_EQ(list.AddFile(hard, false), -1);
  EXPECT_EQ(list.AddFile(soft, false), -1);
  EXPECT_TRUE(list.IsInList(hard));
  EXPECT_EQ(list.RejectedCount(flvRejectDuplicate), 2);
  // Once the entry is gone, another name of the file may take its place.
  list.RemoveItem(0);
  EXPECT_FALSE(list.IsInList(hard));
  EXPECT_EQ(list.AddFile(hard, false), 0);
  EXPECT_EQ(list.AddFile(file, false), -1);
}

// The search's own look-up decides about duplicates and the exact dates: hard links and
// links found in one search are one file, a link to a folder is that folder, and each entry
// keeps the identity and times of the file it names.
TEST(FileListAdding, FolderSearchKnowsOtherNamesOfOneFile) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string file = tree.File("s/f.txt", "x");
  ASSERT_EQ(::link(file.c_str(), tree.Path("s/hard.txt").c_str()), 0);
  ASSERT_EQ(::symlink(file.c_str(), tree.Path("s/soft.txt").c_str()), 0);
  const std::string inner = tree.File("s/real/g.txt", "gg");
  ASSERT_EQ(::symlink(tree.Path("s/real").c_str(), tree.Path("s/linkdir").c_str()), 0);
  const TFileTime accessed{1500000000, 250};
  const TFileTime modified{1600000000, 500};
  ASSERT_TRUE(SetAccessAndModifiedTimes(file, &accessed, &modified));
  ASSERT_TRUE(SetAccessAndModifiedTimes(inner, &modified, &accessed));

  for (const bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "duplicates refused" : "duplicates allowed");
    TFileListView list;
    list.DisableReaderThreads();
    list.ReadOutDates = true;
    list.AllowDublicates = !refuse;
    list.AddFolders = true;
    list.AddFoldersType = flvAddFoldersTypeSub;
    list.AddFolderContents(tree.Path("s"), true, true);
    int names = 0, folders = 0;
    for (const TFileListViewItem& item : list.Items()) {
      SCOPED_TRACE(item.Path);
      struct stat st {};
      ASSERT_EQ(::stat(item.Path.c_str(), &st), 0);
      EXPECT_TRUE(item.HasIdentity);
      EXPECT_EQ(item.FileDevice, static_cast<std::uint64_t>(st.st_dev));
      EXPECT_EQ(item.FileInode, static_cast<std::uint64_t>(st.st_ino));
      TFileTimes times;
      ASSERT_TRUE(GetFileTimes(item.Path, times));
      EXPECT_EQ(item.ModifiedExact, FileTimeToLocalDateTime(times.Modified));
      EXPECT_EQ(item.Created, FileTimeToLocalDateTime(times.Created));
      // Listing a folder after it was added may touch its access time.
      if (!item.IsFolder) {
        EXPECT_EQ(item.Accessed, FileTimeToLocalDateTime(times.Accessed));
      }
      if (item.IsFolder) {
        ++folders;
      } else if (item.Name != "g.txt") {
        ++names;
        EXPECT_EQ(item.ModifiedExact, FileTimeToLocalDateTime(modified));
        EXPECT_EQ(item.Accessed, FileTimeToLocalDateTime(accessed));
      }
    }
    // The link to the folder is never entered, so g.txt is found once either way.
    EXPECT_EQ(names, refuse ? 1 : 3);
    EXPECT_EQ(folders, refuse ? 1 : 2);
    EXPECT_EQ(list.GetFileCount(), refuse ? 3 : 6);
    EXPECT_EQ(list.RejectedCount(flvRejectDuplicate), refuse ? 3 : 0);
    if (refuse) {
      // Later names of listed files are refused too, whichever name comes first.
      EXPECT_EQ(list.AddFile(tree.Path("s/linkdir/g.txt"), false), -1);
      EXPECT_EQ(list.AddFile(tree.Path("s/hard.txt"), false), -1);
      EXPECT_EQ(list.RejectedCount(flvRejectDuplicate), 5);
    }
  }
}

// A search lists a file it finds under several names under the name that is no link,
// whichever name it meets first (so the file keeps its own folder as the entry's base), and
// names every name it leaves out; links whose file it meets under no other name are listed.
// The same with the content test made during the search (a window) and after it (a batch run).
TEST(FileListAdding, FolderSearchListsTheNameThatIsNoLink) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string v2 = tree.File("site/releases/v2.txt", "v2\n");
  const std::string latest = tree.Link("site/latest.txt", "releases/v2.txt");
  const std::string deep = tree.Link("site/a/b/deep.txt", "../../releases/v2.txt");
  const std::string elsewhere = tree.File("elsewhere/o.txt", "o\n");
  const std::string outside = tree.Link("site/outside.txt", elsewhere);
  for (const bool batch : {true, false}) {
    SCOPED_TRACE(batch ? "content test after the search" : "content test in the search");
    TFileListView list;
    ConfigureAsBatch(list);
    list.AddOnlyTextFiles = batch;
    list.SaveBaseDir = true;
    std::vector<std::pair<std::string, std::string>> notes;
    list.OnAddNote = [&](const std::string& path, const std::string& note) { notes.emplace_back(path, note); };
    list.OnAddProblem = [](const std::string& path, const std::string& reason) {
      ADD_FAILURE() << path << ": " << reason;
    };
    list.AddFolderContents(tree.Path("site"), true, true);
    std::vector<std::string> listed;
    for (const TFileListViewItem& item : list.Items()) {
      listed.push_back(item.Path);
      EXPECT_EQ(item.BaseDir, tree.Path("site"));
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{outside, v2}));
    std::sort(notes.begin(), notes.end());
    const std::string note = "skipped: another name of the listed file " + v2;
    EXPECT_EQ(notes, (std::vector<std::pair<std::string, std::string>>{{deep, note}, {latest, note}}));
    EXPECT_EQ(list.RejectedCount(flvRejectDuplicate), 2);
  }
}

// A name found with the identity of a listed file is that file only while both lead to it:
// replaced after the search looked it up (another run converted it meanwhile, and its old
// inode may be the next new file's), it is another file and is listed as such.
TEST(FileListAdding, ANameReplacedAfterItsLookUpIsNoDuplicate) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string first = tree.File("s/a.txt", "a");
  ASSERT_EQ(::link(first.c_str(), tree.Path("s/b.txt").c_str()), 0);
  TFileListView list;
  list.DisableReaderThreads();
  list.AllowDublicates = false;
  std::string replaced;
  list.OnCanAdd = [&](TFileListView& sender, const std::string& path, std::int64_t, bool, bool&) {
    if (sender.GetFileCount() != 1 || !replaced.empty()) return;
    replaced = path;
    ASSERT_EQ(::rename(tree.File("new", "new").c_str(), path.c_str()), 0);
  };
  list.AddFolderContents(tree.Path("s"), true, true);
  ASSERT_FALSE(replaced.empty());
  EXPECT_EQ(list.GetFileCount(), 2);
  EXPECT_EQ(list.RejectedCount(flvRejectDuplicate), 0);
  // Another name of the file listed first is still one with it.
  const std::string kept = replaced == first ? tree.Path("s/b.txt") : first;
  ASSERT_EQ(::link(kept.c_str(), tree.Path("c.txt").c_str()), 0);
  EXPECT_EQ(list.AddFile(tree.Path("c.txt"), false), -1);
  EXPECT_EQ(list.RejectedCount(flvRejectDuplicate), 1);
}

TEST(FileListAdding, SingleFilesSkipFiltersUnlessAsked) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string binary = tree.File("data.txt", std::string("ab\0cd", 5));
  const std::string log = tree.File("notes.log", "text");
  TFileListView list;
  ConfigureAsBatch(list);
  list.FileExtensionFilter().AddCurrentExtensions("txt", ',', true);
  // Named directly: neither the binary test nor the current extension list applies.
  EXPECT_EQ(list.AddFile(binary, false), 0);
  EXPECT_EQ(list.AddFile(log, false), 1);
  EXPECT_EQ(list.TextInfoOf(0)->Encoding, 6);
  EXPECT_TRUE(list.HasBinaryFiles());

  TFileListView filtered;
  ConfigureAsBatch(filtered);
  filtered.ApplyFilterForSingleFiles = true;
  filtered.FileExtensionFilter().AddCurrentExtensions("txt", ',', true);
  EXPECT_EQ(filtered.AddFile(binary, false), -1);  // binary: rejected, not counted
  EXPECT_EQ(filtered.AddFile(log, false), -1);     // extension: counted as format
  EXPECT_EQ(filtered.RejectedCount(flvRejectFormat), 1);
  EXPECT_EQ(filtered.FilterRejectedTotal(), 1);
}

TEST(FileListAdding, FilterReasonsOfSingleFiles) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string big = tree.File("big.txt", std::string(2000, 'x'));
  const std::string named = tree.File("draft.txt", "x");
  const std::string crlf = tree.File("dos.txt", "a\r\nb\r\n");
  struct Case {
    const char* description;
    void (*setUp)(TFileListView&);
    std::string path;
    TFileListViewRejectReason reason;
  };
  const Case cases[] = {
      {"size above the maximum", [](TFileListView& l) { (void)l.FileSizeFilter().SetSizeStrs("", "1 KB"); }, big,
       flvRejectSize},
      {"name filter", [](TFileListView& l) { l.FileNameFilter().SetFilter("report", {}, ""); }, named, flvRejectName},
      {"path filter", [](TFileListView& l) { l.FilePathFilter().SetFilter("nowhere", {}, ""); }, named, flvRejectPath},
      {"date filter", [](TFileListView& l) { l.FileDateFilter().SetFilters("", "before-2000", ""); }, named,
       flvRejectDate},
      {"text filter", [](TFileListView& l) { (void)l.TextFileFilter().SetFilters("", "", "lf"); }, crlf, flvRejectText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    TFileListView list;
    list.ApplyFilterForSingleFiles = true;
    list.ShowFilterTextFiles = true;
    c.setUp(list);
    EXPECT_EQ(list.AddFile(c.path, false), -1);
    EXPECT_EQ(list.RejectedCount(c.reason), 1);
    EXPECT_EQ(list.FilterRejectedTotal(), 1);
  }
}

TEST(FileListAdding, OnCanAddVetoesWithoutCounting) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  TFileListView list;
  std::int64_t expected = -1;
  list.OnCanAdd = [&](TFileListView&, const std::string& path, std::int64_t expectedIndex, bool isFolder,
                      bool& canAdd) {
    expected = expectedIndex;
    canAdd = path != a || isFolder;
  };
  EXPECT_EQ(list.AddFile(a, false), -1);
  EXPECT_EQ(expected, 0);
  EXPECT_EQ(list.FilterRejectedTotal() + list.RejectedCount(flvRejectDuplicate), 0);
}

TEST(FileListAdding, FolderSearchAppliesFiltersAndContentTests) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("top/a.txt", "alpha");
  tree.File("top/sub/b.txt", "beta");
  tree.File("top/sub/c.csv", "x,y");
  tree.File("top/sub/bin.txt", std::string("\0\1\2", 3));
  tree.File("top/.secret/d.txt", "hidden folder");
  TFileListView list;
  ConfigureAsBatch(list);
  list.SaveBaseDir = true;
  list.FileExtensionFilter().AddCurrentExtensions("txt", ',', true);
  int doneCalls = 0;
  TIntArray added;
  list.OnAddingDone = [&](TFileListView&, const TIntArray& recent) {
    ++doneCalls;
    added = recent;
  };
  list.AddFolderList({tree.Path("top/")});
  auto paths = Paths(list);
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{tree.Path("top/a.txt"), tree.Path("top/sub/b.txt")}));
  EXPECT_EQ(doneCalls, 1);
  EXPECT_EQ(added, (TIntArray{0, 1}));
  for (const TFileListViewItem& item : list.Items()) EXPECT_EQ(item.BaseDir, tree.Path("top"));

  TFileListView shallow;
  ConfigureAsBatch(shallow);
  shallow.SearchSubDirectories = false;
  shallow.AddFolderList({tree.Path("top")});
  EXPECT_EQ(Paths(shallow), (std::vector<std::string>{tree.Path("top/a.txt")}));
}

TEST(FileListAdding, ContentTestWithoutAWindowKeepsTheSearchOrder) {
  // Without a view the found files are tested side by side after the search; the entries
  // must be those, in the order, of a list whose search tests each file as it finds it.
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  for (int i = 0; i < 150; ++i) {
    const std::string folder = "t/" + std::to_string(i % 3) + "/";
    if (i % 7 == 0) {
      tree.File(folder + "bin" + std::to_string(i) + ".txt", std::string("x\0y", 3));
    } else {
      tree.File(folder + "f" + std::to_string(i) + ".txt", "text " + std::to_string(i));
    }
  }
  tree.File("t/1/dup.txt", "dup");
  TFileListView batch;
  ConfigureAsBatch(batch);
  (void)batch.AddFile(tree.Path("t/1/dup.txt"), false);
  batch.AddFolderList({tree.Path("t")});
  TFileListViewView view;
  TFileListView windowed;
  ConfigureAsBatch(windowed);
  windowed.SetView(&view);
  (void)windowed.AddFile(tree.Path("t/1/dup.txt"), false);
  windowed.AddFolderList({tree.Path("t")});
  EXPECT_EQ(batch.GetFileCount(), 1 + 150 - 22 + 0);
  EXPECT_EQ(Paths(batch), Paths(windowed));
  EXPECT_EQ(batch.RejectedCount(flvRejectDuplicate), 1);

  TFileListView binaries;
  ConfigureAsBatch(binaries);
  binaries.AddOnlyTextFiles = false;
  binaries.AddOnlyBinaryFiles = true;
  binaries.AddFolderList({tree.Path("t")});
  EXPECT_EQ(binaries.GetFileCount(), 22);
  for (const TFileListViewItem& item : binaries.Items()) EXPECT_TRUE(item.Name.starts_with("bin")) << item.Name;
}

// The text-only and binary-only tests read a file in the code page the conversion reads it
// in: a short UTF-16LE text without mark whose one lone surrogate keeps detection from
// taking it for UTF-16 is text when UTF-16LE is given, on every way a file is tested (the
// search with and without a window, single files under the filters, the filters applied
// again to the list).
TEST(FileListAdding, ContentTestReadsInTheCodePageGiven) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  std::string note;
  for (const char c : std::string("A short note.\n")) note += std::string{c, '\0'};
  std::string control = note;
  note.replace(4, 2, "\x00\xD8", 2);
  control.replace(4, 2, "\x01\x00", 2);
  tree.File("t/note.txt", note);
  tree.File("t/control.txt", control);  // U+0001 in UTF-16LE
  const std::vector<std::string> text = {tree.Path("t/note.txt")};
  const std::vector<std::string> binary = {tree.Path("t/control.txt")};
  const std::vector<std::string> both = {tree.Path("t/control.txt"), tree.Path("t/note.txt")};  // sorted
  struct Way {
    const char* name;
    std::function<void(TFileListView&, TFileListViewView&)> add;
  };
  const Way ways[] = {
      {"search without a window", [&](TFileListView& l, TFileListViewView&) { l.AddFolderList({tree.Path("t")}); }},
      {"search with a window",
       [&](TFileListView& l, TFileListViewView& view) {
         l.SetView(&view);
         l.AddFolderList({tree.Path("t")});
       }},
      {"single files under the filters",
       [&](TFileListView& l, TFileListViewView&) {
         l.ApplyFilterForSingleFiles = true;
         for (const std::string& path : both) (void)l.AddFile(path, false);
       }},
      {"the filters applied again",
       [&](TFileListView& l, TFileListViewView&) {
         const bool onlyText = l.AddOnlyTextFiles, onlyBinary = l.AddOnlyBinaryFiles;
         l.AddOnlyTextFiles = l.AddOnlyBinaryFiles = false;
         for (const std::string& path : both) (void)l.AddFile(path, false);
         l.AddOnlyTextFiles = onlyText;
         l.AddOnlyBinaryFiles = onlyBinary;
         l.RemoveFilteredOut();
       }},
  };
  for (const Way& way : ways) {
    for (const bool given : {false, true}) {
      for (const bool onlyBinary : {false, true}) {
        SCOPED_TRACE(std::string(way.name) + (given ? ", UTF-16LE given" : ", detected") +
                     (onlyBinary ? ", binary files" : ", text files"));
        TFileListViewView view;
        TFileListView list;
        ConfigureAsBatch(list);
        list.AddOnlyTextFiles = !onlyBinary;
        list.AddOnlyBinaryFiles = onlyBinary;
        if (given) list.ReadCodePage = [] { return 1200; };
        way.add(list, view);
        std::vector<std::string> paths = test::Paths(list);
        std::sort(paths.begin(), paths.end());
        if (given) {
          EXPECT_EQ(paths, onlyBinary ? binary : text);
        } else {
          EXPECT_EQ(paths, onlyBinary ? both : std::vector<std::string>{});
        }
      }
    }
  }
}

TEST(FileListAdding, FolderEntriesByAddFoldersType) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("top/a.txt", "12345");
  tree.File("top/sub/b.txt", "123");
  tree.File("top/sub/.c.txt", "1234567");
  struct Case {
    TFileListViewAddFoldersType type;
    std::vector<std::string> folders;  // relative, in list order
  };
  const Case cases[] = {
      {flvAddFoldersTypeSelf, {"top"}},
      {flvAddFoldersTypeSub, {"top/sub"}},
      {flvAddFoldersTypeBoth, {"top", "top/sub"}},
      {flvAddFoldersTypeAsk, {"top"}},  // nobody to ask: the folder itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AddFoldersTypeToStr(c.type));
    TFileListView list;
    list.DisableReaderThreads();
    list.AddFolders = true;
    list.AddFoldersType = c.type;
    (void)list.AddFile(tree.Path("top"), true);
    std::vector<std::string> folders;
    for (const TFileListViewItem& item : list.Items()) {
      if (!item.IsFolder) continue;
      folders.push_back(item.Path.substr(tree.Root().size() + 1));
      EXPECT_EQ(item.Ext, "DIR");
      EXPECT_EQ(item.Category, fcFolder);
      ASSERT_GE(item.FolderIndex, 0);
    }
    EXPECT_EQ(folders, c.folders);
    EXPECT_EQ(list.GetFileCount(), static_cast<std::int32_t>(c.folders.size()) + 2);
  }
  // A folder entry's size is the total of the files below it that are not hidden.
  TFileListView list;
  list.AddFolders = true;
  list.AddFoldersType = flvAddFoldersTypeSelf;
  list.AddFilesFromFolders = false;
  ASSERT_EQ(list.AddFile(tree.Path("top/"), false), 0);
  EXPECT_EQ(list.Items()[0].Path, tree.Path("top"));
  EXPECT_EQ(list.Items()[0].Size, 8);
  const TFileListViewFolderInfo& info = list.FolderInfos()[0];
  EXPECT_EQ(info.FileCountAll, 2);
  EXPECT_EQ(info.FileCountDirect, 1);
  EXPECT_EQ(info.FolderCountDirect, 1);
  EXPECT_EQ(info.FolderSizeDirect, 5);
}

class AskingView : public TFileListViewView {
 public:
  bool AskAddFolders(const std::string& folder, std::int32_t& choice, bool& remember) override {
    ++asked;
    choice = answer;
    remember = rememberAnswer;
    return !cancel;
  }
  void RowCountChanged(std::int32_t count) override { rows = count; }
  int asked = 0;
  std::int32_t answer = 0;
  bool rememberAnswer = false;
  bool cancel = false;
  std::int32_t rows = -1;
};

TEST(FileListAdding, FolderQuestionRememberAndCancel) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("one/a.txt", "a");
  tree.File("two/b.txt", "b");
  {
    AskingView view;
    view.answer = 2;
    view.rememberAnswer = true;
    TFileListView list;
    list.SetView(&view);
    list.AddFolders = true;
    list.AddFromStrings({tree.Path("one"), tree.Path("two")}, true);
    EXPECT_EQ(view.asked, 1);
    EXPECT_EQ(list.AddFoldersType, flvAddFoldersTypeBoth);
    EXPECT_EQ(list.GetFileCount(), 4);
    EXPECT_EQ(view.rows, 4);
  }
  {
    AskingView view;
    view.cancel = true;
    TFileListView list;
    list.SetView(&view);
    list.AddFolders = true;
    list.AddFromStrings({tree.Path("one"), tree.Path("two")}, true);
    EXPECT_EQ(view.asked, 1);
    EXPECT_EQ(list.GetFileCount(), 0);  // cancelling stops the rest of the adding
    EXPECT_EQ(list.AddFoldersType, flvAddFoldersTypeAsk);
    view.cancel = false;
    list.AddFromStrings({tree.Path("two")}, true);  // a new adding asks again
    EXPECT_EQ(view.asked, 2);
    EXPECT_EQ(list.GetFileCount(), 2);
  }
}

TEST(FileListAdding, AddFoldersTypeKeywords) {
  struct Case {
    const char* text;
    TFileListViewAddFoldersType type;
    bool known;
  };
  const Case cases[] = {{"self", flvAddFoldersTypeSelf, true}, {"sub", flvAddFoldersTypeSub, true},
                        {"both", flvAddFoldersTypeBoth, true}, {"ask", flvAddFoldersTypeAsk, true},
                        {"Self", flvAddFoldersTypeAsk, false}, {"", flvAddFoldersTypeAsk, false},
                        {"x", flvAddFoldersTypeAsk, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToAddFoldersType(c.text), c.type);
    TFileListViewAddFoldersType value = flvAddFoldersTypeSub;
    EXPECT_EQ(TryStrToAddFoldersType(c.text, value), c.known);
    if (c.known) {
      EXPECT_EQ(AddFoldersTypeToStr(value), c.text);
    }
  }
  EXPECT_EQ(AddFoldersTypeToStr(static_cast<TFileListViewAddFoldersType>(9)), "ask");
}

// A regular expression that stops at its step bound cannot tell whether a name matches
// ((x+x+)+yz on 26 x's and "y xxyz" matches, but takes too many steps; on 12 x's it finishes):
// the path is left out of every way of adding, the entry stays in a removal, and the view is
// told once per operation.
class NoteView : public TFileListViewView {
 public:
  std::vector<std::string> notes;
  void ShowNote(const std::string& text) override { notes.push_back(text); }
};

TEST(FileListAdding, NamesTheFilterCannotJudgeAreLeftOutWithANote) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string x26 = std::string(26, 'x') + "y xxyz";
  const std::string x12 = std::string(12, 'x') + "y xxyz";
  const std::string slow = tree.File("names/" + x26 + ".txt", "a");
  const std::string quick = tree.File("names/" + x12 + ".txt", "a");
  const std::string plain = tree.File("names/plain.txt", "a");
  const std::string slowFolder = tree.File("paths/" + x26 + "/a.txt", "a");
  const std::string quickFolder = tree.File("paths/" + x12 + "/a.txt", "a");
  TFileNameFilterOptions regex;
  regex.IsRegex = true;
  struct Case {
    const char* description;
    bool path;  // the path filter, else the name filter
    const char* filter;
    TFileNameFilterOptions options;
    std::vector<std::string> searched;  // what a folder search adds
    bool everyWay;                      // also dropped and removed (each way runs a search out of steps)
  };
  const Case cases[] = {
      {"a term with its own options", false, "<r>(x+x+)+yz", {}, {quick}, true},
      {"the filter's option", false, "(x+x+)+yz", regex, {quick}, false},
      {"inverted: an open verdict is not turned into a pass", false, "-<r>(x+x+)+yz", {}, {plain}, true},
      {"another group matches: the verdict is settled", false, "<r>(x+x+)+yz|<r>xxy", {}, {quick, slow}, false},
      {"path filter", true, "<r>(x+x+)+yz", {}, {quickFolder}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Only where another group matches is the slow name's verdict settled (and it is added).
    const bool settled = std::find(c.searched.begin(), c.searched.end(), slow) != c.searched.end();
    const std::string folder = tree.Path(c.path ? "paths" : "names");
    const auto setFilter = [&c](TFileListView& list) {
      (c.path ? list.FilePathFilter() : list.FileNameFilter()).SetFilter(c.filter, c.options, "");
    };
    const std::string note = TFileListView::FilterUndecidedNote(1, false);

    // The folder search.
    TFileListView searched;
    NoteView searchView;
    searched.SetView(&searchView);
    searched.ShowFileSearchProgressDialog = false;
    setFilter(searched);
    (void)searched.AddFile(folder, true);
    auto found = Paths(searched);
    std::sort(found.begin(), found.end());
    auto expected = c.searched;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(searchView.notes, settled ? std::vector<std::string>{} : std::vector<std::string>{note});
    if (!c.everyWay) continue;

    // Files dropped one by one, with the filters judging single files: one note for the drop.
    TFileListView dropped;
    NoteView dropView;
    dropped.SetView(&dropView);
    dropped.ApplyFilterForSingleFiles = true;
    setFilter(dropped);
    const std::vector<std::string> files =
        c.path ? std::vector<std::string>{slowFolder, quickFolder} : std::vector<std::string>{slow, quick, plain};
    dropped.AddDroppedFiles(files, true);
    EXPECT_FALSE(dropped.IsInList(c.path ? slowFolder : slow));
    EXPECT_EQ(dropView.notes, std::vector<std::string>{note});

    // Entries listed before the filter was set: a removal keeps the one it cannot judge.
    TFileListView listed;
    NoteView listedView;
    listed.SetView(&listedView);
    for (const std::string& file : files) ASSERT_GE(listed.AddFile(file, false), 0);
    setFilter(listed);
    listed.RemoveFilteredOut();
    EXPECT_TRUE(listed.IsInList(c.path ? slowFolder : slow));
    EXPECT_EQ(listedView.notes, std::vector<std::string>{TFileListView::FilterUndecidedNote(1, true)});
    EXPECT_FALSE(listed.ItemMatchesFilters(0));
  }
  EXPECT_EQ(TFileListView::FilterUndecidedNote(3, false),
            "A regular expression of the name or path filter took too many steps and was stopped before it could tell "
            "whether a path passes. Paths not added for this reason: 3");
}

// The note speaks the interface language, in both of its forms.
TEST(FileListAdding, TheUndecidedNoteSpeaksTheInterfaceLanguage) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string slow = tree.File("names/" + std::string(26, 'x') + "y xxyz.txt", "a");
  struct Case {
    TLanguageId language;
    const char* notAdded;
    const char* kept;
  };
  const Case cases[] = {
      {kLangIdEN, "Paths not added for this reason: 1", "Paths kept in the list for this reason: 1"},
      {kLangIdDE, "Aus diesem Grund nicht hinzugef\xC3\xBCgte Pfade: 1",
       "Aus diesem Grund in der Liste behaltene Pfade: 1"},
      {kLangIdJA, "\xE3\x81\x93\xE3\x81\xAE\xE3\x81\x9F\xE3\x82\x81\xE8\xBF\xBD\xE5\x8A\xA0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    LoadLanguage(c.language);
    TFileListViewSpr dropped;
    dropped.SetLanguage(c.language);
    NoteView view;
    dropped.SetView(&view);
    dropped.ApplyFilterForSingleFiles = true;
    dropped.FileNameFilter().SetFilter("<r>(x+x+)+yz", {}, "");
    dropped.AddDroppedFiles({slow}, true);
    ASSERT_EQ(view.notes.size(), 1u);
    EXPECT_NE(view.notes[0].find(c.notAdded), std::string::npos) << view.notes[0];
    EXPECT_EQ(view.notes[0].find("<X>"), std::string::npos);
    if (c.language != kLangIdEN) {
      EXPECT_EQ(view.notes[0].find("regular expression"), std::string::npos);
    }

    TFileListViewSpr listed;
    listed.SetLanguage(c.language);
    NoteView listedView;
    listed.SetView(&listedView);
    ASSERT_GE(listed.AddFile(slow, false), 0);
    listed.FileNameFilter().SetFilter("<r>(x+x+)+yz", {}, "");
    listed.RemoveFilteredOut();
    ASSERT_EQ(listedView.notes.size(), 1u);
    if (c.kept != nullptr) {
      EXPECT_NE(listedView.notes[0].find(c.kept), std::string::npos) << listedView.notes[0];
    }
  }
  LoadLanguage(kLangIdEN);
}

}  // namespace file_list_adding_test
}  // namespace orv
