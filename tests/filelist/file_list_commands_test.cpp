// Removing entries, sorting and moving rows on the list model, with a stand-in for the
// view's selection.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "core/paths.h"
#include "filelist/drain_readers.h"
#include "filelist/file_list.h"
#include "filelist/file_list_readers.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace file_list_commands_test {

using test::TempTree;

// Stands in for the view's selection. A test writes the rows straight into the fields and the list
// reads them through the overrides while a command runs. Rows are plain positions and do not
// follow an entry that moves, so set them after the files have been added.
class SelectionView : public TFileListViewView {
 public:
  std::set<std::int64_t> selected;
  // -1 means that there is no current row; the folder commands must then leave the list alone.
  std::int64_t current = -1;
  int clears = 0;
  bool IsRowSelected(std::int64_t row) const override { return selected.count(row) != 0; }
  std::int64_t CurrentRow() const override { return current; }
  void ClearSelection() override {
    selected.clear();
    ++clears;
  }
};

// Returns the names in row order, so one comparison checks both which entries are left and how
// they are arranged.
std::vector<std::string> Names(const TFileListView& list) {
  std::vector<std::string> names;
  for (const TFileListViewItem& item : list.Items()) names.push_back(item.Name);
  return names;
}

// A list of files a.txt, b.txt, ... in the tree, added in that order.
void AddFiles(TFileListView& list, const TempTree& tree, const std::vector<std::string>& names) {
  // Each file's content is its own name, so its size is the length of the name; the size sort
  // below relies on that. A failed ASSERT leaves this helper but not the test that called it,
  // which goes on with a shorter list.
  for (const std::string& name : names) ASSERT_GE(list.AddFile(tree.File(name, name), false), 0) << name;
  // AddFile was called with false, which leaves the batch open. Closing it here gives one sort and
  // one OnAddingDone for the whole group.
  list.FinishAdding();
}

// Runs each case on a fresh list with the same four files. A veto holds back just the entry it
// names: with rows 0 and 1 selected and "b.txt" protected, "a.txt" still goes and b, c and d stay.
TEST(FileListRemove, SelectionRulesWithAndWithoutVeto) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  struct Case {
    std::set<std::int64_t> selected;
    bool notSelected;
    bool veto;  // a handler that keeps "b.txt"
    std::vector<std::string> left;
  };
  // Rows 1 and 3 are "b.txt" and "d.txt". RemoveSelected therefore leaves a and c, while
  // RemoveNotSelected on the same selection leaves b and d. An empty selection makes the second
  // command empty the list.
  const std::vector<Case> cases = {
      {{}, true, false, {}},                                     // nothing selected: the others are all
      {{}, false, false, {"a.txt", "b.txt", "c.txt", "d.txt"}},  // nothing selected, nothing removed
      {{0, 1, 2, 3}, false, false, {}},
      {{0, 1, 2, 3}, true, false, {"a.txt", "b.txt", "c.txt", "d.txt"}},
      {{1, 3}, false, false, {"a.txt", "c.txt"}},
      {{1, 3}, true, false, {"b.txt", "d.txt"}},
      {{0, 1, 2, 3}, false, true, {"b.txt"}},
      {{0, 1}, false, true, {"b.txt", "c.txt", "d.txt"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    TFileListView list;
    SelectionView view;
    list.SetView(&view);
    AddFiles(list, tree, {"a.txt", "b.txt", "c.txt", "d.txt"});
    view.selected = cases[i].selected;
    if (cases[i].veto) {
      // The handler finds the name through the index, so the index has to fit Items() as it stands
      // at the moment of the call. If earlier removals had already shifted the rows, the wrong
      // entry would be kept.
      list.OnDeleteItem = [](TFileListView& sender, std::int64_t index, std::int32_t, bool& canDelete) {
        canDelete = sender.Items()[static_cast<std::size_t>(index)].Name != "b.txt";
      };
    }
    if (cases[i].notSelected)
      list.RemoveNotSelected();
    else
      list.RemoveSelected();
    EXPECT_EQ(Names(list), cases[i].left) << "case " << i;
  }
}

TEST(FileListRemove, RemovedPathsCanBeAddedAgainAndOthersStayDuplicates) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  // With duplicates off, AddFile returns -1 for a path that is already listed, which makes the
  // duplicate bookkeeping visible from outside.
  list.AllowDublicates = false;
  AddFiles(list, tree, {"a.txt", "b.txt", "c.txt"});
  list.CollectFilesRemoved = true;
  std::vector<std::string> seen;
  // The collected paths have to be copied inside the handler: FilesRemoved() is filled while it
  // runs and empty again once RemoveItem has returned.
  list.OnDeletionDone = [&](TFileListView& sender) { seen = sender.FilesRemoved(); };
  list.RemoveItem(1);
  // The handler overwrites seen on each run, so finding "b.txt" there afterwards also shows that
  // this call did not report a different set of paths.
  list.RemoveItem(7);  // outside: nothing
  EXPECT_EQ(seen, std::vector<std::string>{tree.Path("b.txt")});
  EXPECT_TRUE(list.FilesRemoved().empty());
  // The removed path is no duplicate any more; the kept ones still are.
  EXPECT_FALSE(list.IsInList(tree.Path("b.txt")));
  EXPECT_TRUE(list.IsInList(tree.Path("c.txt")));
  // After the removal "a.txt" and "c.txt" hold rows 0 and 1, so the path added again lands at row
  // 2, the end, and not at its old row 1.
  EXPECT_EQ(list.AddFile(tree.Path("b.txt"), false), 2);
  EXPECT_EQ(list.AddFile(tree.Path("a.txt"), false), -1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.txt", "c.txt", "b.txt"}));
}

// A vetoed single removal changes nothing: no OnDeletionDone, nothing collected, and a
// reader that runs is not made to start again (its generation stays).
TEST(FileListRemove, VetoedRemoveItemChangesNothing) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.CollectFilesRemoved = true;
  list.ReadOutTextInfo = true;
  AddFiles(list, tree, {"a.txt", "b.txt", "c.txt"});
  // The readers are not started in this test. Being constructed on the list is enough for a
  // successful removal to change their generation.
  TFileListReaders readers(list);
  int deletions = 0;
  list.OnDeletionDone = [&](TFileListView&) { ++deletions; };
  bool allow = false;
  std::vector<std::int64_t> asked;
  // allow is captured by reference, so the same handler first refuses and later permits the
  // removal without being installed again.
  list.OnDeleteItem = [&](TFileListView&, std::int64_t index, std::int32_t, bool& canDelete) {
    asked.push_back(index);
    canDelete = allow;
  };
  const std::uint64_t generation = readers.Generation();
  list.RemoveItem(1);
  EXPECT_EQ(asked, std::vector<std::int64_t>{1});
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(deletions, 0);
  EXPECT_TRUE(list.FilesRemoved().empty());
  EXPECT_EQ(readers.Generation(), generation);
  // Allowed: removed, collected, reported once, the readers start a new generation.
  allow = true;
  std::vector<std::string> seen;
  // Replaces the first handler but keeps the same counter, so the final value of 1 covers both the
  // vetoed and the permitted call.
  list.OnDeletionDone = [&](TFileListView& sender) {
    ++deletions;
    seen = sender.FilesRemoved();
  };
  list.RemoveItem(1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.txt", "c.txt"}));
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(seen, std::vector<std::string>{tree.Path("b.txt")});
  EXPECT_NE(readers.Generation(), generation);
}

// ClearAll empties the list and its columns without a word; RemoveAll is the command: the
// columns stay, the removed paths are collected and OnDeletionDone follows.
TEST(FileListRemove, ClearAllAlsoEmptiesTheColumnsRemoveAllIsTheCommand) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // Both commands go through the same steps, and the expected values are derived from the flag, so
  // the differences between them stand side by side.
  for (const bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "ClearAll" : "RemoveAll");
    TFileListView list;
    list.CollectFilesRemoved = true;
    AddFiles(list, tree, {"a.txt", "b.txt"});
    (void)list.AddColumn(flvColStatus, true, 80);
    // ColumnInfos() is kept apart from the displayed columns: its size must be the same after
    // either command, even when ClearAll empties DisplayColumns and ColumnOrder.
    const std::size_t infos = list.ColumnInfos().size();
    // Both column containers must hold something beforehand, otherwise finding them empty after
    // ClearAll would prove nothing.
    ASSERT_EQ(list.DisplayColumns.size(), 5u);
    ASSERT_FALSE(list.ColumnOrder.empty());
    std::vector<std::string> seen;
    int deletions = 0;
    list.OnDeletionDone = [&](TFileListView& sender) {
      ++deletions;
      seen = sender.FilesRemoved();
    };
    if (clear) {
      list.ClearAll();
    } else {
      list.RemoveAll();
    }
    EXPECT_EQ(list.GetFileCount(), 0);
    EXPECT_EQ(list.DisplayColumns.empty(), clear);
    EXPECT_EQ(list.ColumnOrder.empty(), clear);
    EXPECT_EQ(list.ColumnInfos().size(), infos);
    EXPECT_EQ(deletions, clear ? 0 : 1);
    const std::vector<std::string> collected = {tree.Path("a.txt"), tree.Path("b.txt")};
    // The paths are expected in row order. After ClearAll seen stays empty because the handler
    // that fills it never ran.
    EXPECT_EQ(seen, clear ? std::vector<std::string>{} : collected);
  }
}

// The per-entry handler refuses everything here. Commands that pick out entries have to respect
// it, while RemoveAll empties the list regardless.
TEST(FileListRemove, RemoveAllIgnoresTheVetoAndResetsIds) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.AutoItemIDs = true;
  list.AutoItemIDResetOnDeletion = true;
  AddFiles(list, tree, {"a.txt", "b.txt"});
  list.OnDeleteItem = [](TFileListView&, std::int64_t, std::int32_t, bool& canDelete) { canDelete = false; };
  list.RemoveSelected();  // nothing selected without a view
  // Freshly added entries have the status flvStatusNew, so this command aims at both of them and
  // the handler alone keeps them.
  list.RemoveFilesByStatus(flvStatusNew, true);
  EXPECT_EQ(list.GetFileCount(), 2);  // vetoed
  list.RemoveAll();
  EXPECT_EQ(list.GetFileCount(), 0);
  EXPECT_EQ(list.AddFile(tree.Path("a.txt"), false), 0);
  // Numbering starts at 1 again because AutoItemIDResetOnDeletion is set and the list was emptied;
  // otherwise the count would go on after the two earlier entries.
  EXPECT_EQ(list.Items()[0].ID, 1);
}

// File names differ from folder to folder (a and b in x, c in X, d in y), so the names that are
// left tell which folders survived. The test needs a file system that tells "x" from "X".
TEST(FileListRemove, ByFolderStatusBinaryAndExistence) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  SelectionView view;
  list.SetView(&view);
  // Without threads the text facts are read while adding, so the list already knows that the file
  // of 64 zero bytes is binary when it is asked below.
  list.UseThreads = false;
  list.ReadOutTextInfo = true;
  const std::string binary(64, '\0');
  for (const char* name : {"x/a.txt", "x/b.txt", "X/c.txt", "y/d.txt"})
    (void)list.AddFile(tree.File(name, "text"), false);
  (void)list.AddFile(tree.File("x/e.bin", binary), false);
  list.FinishAdding();
  ASSERT_EQ(list.GetFileCount(), 5);
  ASSERT_TRUE(list.HasBinaryFiles());

  list.RemoveBinaryFiles();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));

  ASSERT_TRUE(list.SetItemStatus(1, flvStatusModified));
  // The false flag turns the choice round: entries without the status are removed. Row 1, "b.txt",
  // is the one marked as modified and so the one that stays. With true, entries that have the
  // status go.
  list.RemoveFilesByStatus(flvStatusModified, false);
  EXPECT_EQ(Names(list), std::vector<std::string>{"b.txt"});

  // A second list over the same files, which are on disk already, so their paths are enough. It
  // shares the view, whose current row now applies to this list.
  TFileListView folders;
  folders.SetView(&view);
  for (const char* name : {"x/a.txt", "x/b.txt", "X/c.txt", "y/d.txt"})
    (void)folders.AddFile(tree.Path(name), false);
  // Row 0 is x/a.txt, so x is the folder to keep and the entries from X and y go.
  view.current = 0;
  folders.RemoveFilesFromOtherFolders();  // "X" differs from "x"
  EXPECT_EQ(Names(folders), (std::vector<std::string>{"a.txt", "b.txt"}));
  (void)folders.AddFile(tree.Path("y/d.txt"), false);
  // y/d.txt was just added behind a and b and is row 2; it is the one entry from its folder, so
  // the other two stay.
  view.current = 2;
  folders.RemoveFilesFromThisFolder();
  EXPECT_EQ(Names(folders), (std::vector<std::string>{"a.txt", "b.txt"}));
  view.current = -1;
  folders.RemoveFilesFromThisFolder();  // no current row
  EXPECT_EQ(folders.GetFileCount(), 2);

  // The file is deleted behind the list's back. Its entry stays until RemoveNonexistentFiles looks
  // at the disk.
  ASSERT_EQ(::unlink(tree.Path("x/a.txt").c_str()), 0);
  folders.RemoveNonexistentFiles();
  EXPECT_EQ(Names(folders), std::vector<std::string>{"b.txt"});
}

TEST(FileListRemove, FilteredOutFollowsTheCurrentFilters) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  AddFiles(list, tree, {"keep.txt", "drop.log", ".hidden.txt"});
  // The options change after the files were added, because RemoveFilteredOut judges by the present
  // settings. With hidden files allowed and no extension set, the three entries pass.
  list.AddHiddenFiles = true;
  list.RemoveFilteredOut();
  EXPECT_EQ(list.GetFileCount(), 3);
  // Two conditions now reject one entry each: ".hidden.txt" has a permitted extension and goes for
  // being hidden, "drop.log" goes for its extension.
  list.AddHiddenFiles = false;
  list.FileExtensionFilter().SetCurrentExtensions("txt");
  list.RemoveFilteredOut();
  EXPECT_EQ(Names(list), std::vector<std::string>{"keep.txt"});
}

// The sorts build on one another: each starts from the order the previous one left, so moving or
// dropping a call changes the expected order of equal keys further down.
TEST(FileListSort, ColumnKindsDirectionsAndStability) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  AddFiles(list, tree, {"file10.txt", "b.txt", "file9.txt", "B.log", "a-c.md"});
  // Natural order compares runs of digits as numbers, so "file9.txt" comes before "file10.txt",
  // which a plain character comparison would turn round.
  list.SortColumn(flvColName, 0, false);
  // Natural order, case ignored; "b.txt" and "B.log" compare by their whole names.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a-c.md", "B.log", "b.txt", "file9.txt", "file10.txt"}));
  list.SortColumn(flvColName, 0, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"file10.txt", "file9.txt", "b.txt", "B.log", "a-c.md"}));

  // Equal keys keep their previous order in both directions.
  list.SortColumn(flvColExt, 0, false);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B.log", "a-c.md", "file10.txt", "file9.txt", "b.txt"}));
  // A descending sort is not the ascending result reversed: the three txt files stay as file10,
  // file9, b, and just the groups log, md and txt change places.
  list.SortColumn(flvColExt, 0, true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"file10.txt", "file9.txt", "b.txt", "a-c.md", "B.log"}));
  const std::vector<std::string> before = Names(list);
  // Sorting by the numbering column must leave the rows exactly as they were.
  list.SortColumn(flvColNumbering, 0, false);
  EXPECT_EQ(Names(list), before);

  // Size is an integer key: 10 bytes after 9.
  list.SortColumn(flvColSize, 0, false);
  // "b.txt" and "B.log" both have 5 bytes. "b.txt" comes first because it stood ahead of "B.log"
  // before this sort. As text, "10" would sort before "5" and put "file10.txt" in front.
  EXPECT_EQ(list.Items().front().Name, "b.txt");
  EXPECT_EQ(list.Items().back().Name, "file10.txt");
}

TEST(FileListSort, TextAdjustmentsAndAlgorithms) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  // "a_b" is added ahead of "A b", so with equal keys it has to stay in front.
  AddFiles(list, tree, {"The Zoo", "a_b", "a c", "A b"});
  list.SortTextAdjustments =
      flvSortTextAdjustmentIgnoreCase | flvSortTextAdjustmentUseSpaceChars | flvSortTextAdjustmentUseIgnorableWords;
  list.SortColumn(flvColName, 0, false);
  // "a_b" and "A b" share a key and keep their order; "The Zoo" sorts as "Zoo".
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a_b", "A b", "a c", "The Zoo"}));
  list.SortTextAdjustments = 0;
  list.SortType = flvSortTypeAlphabetical;
  list.SortColumn(flvColName, 0, false);
  // Without adjustments the character codes decide: capitals come before small letters, so "A b"
  // and "The Zoo" lead, and the space in "a c" sorts before the underscore in "a_b".
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A b", "The Zoo", "a c", "a_b"}));
}

TEST(FileListSort, MissingFactsCategoriesVetoAndHeaderToggle) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  // The first three files are read while being added. Reading is switched off before "d.txt" is
  // added, which leaves one entry without text facts for the encoding sort.
  list.UseThreads = false;
  list.ReadOutTextInfo = true;
  AddFiles(list, tree, {"b.txt", "a.zzz9", "c.jpg"});
  list.ReadOutTextInfo = false;
  (void)list.AddFile(tree.File("d.txt", "d"), true);  // placeholders, not read
  list.SortColumn(flvColType, 0, false);
  EXPECT_EQ(list.Items().back().Name, "a.zzz9");  // "other" after every named category
  list.SortColumn(flvColTextEncoding, 0, false);
  EXPECT_EQ(list.Items().front().Name, "d.txt");  // no text facts: first

  int done = 0;
  list.OnSortingDone = [&](TFileListView&) { ++done; };
  // A refusal must stop the sort altogether: the rows stay as they are and OnSortingDone is not
  // called.
  list.OnSortColumn = [](TFileListView&, TFileListViewColumnType, std::int32_t, bool, bool& canSort) {
    canSort = false;
  };
  const std::vector<std::string> before = Names(list);
  list.SortColumn(flvColName, 0, true);
  EXPECT_EQ(Names(list), before);
  EXPECT_EQ(done, 0);
  list.OnSortColumn = nullptr;

  // The columns are rebuilt so that the click positions are known: 0 is the name and 1 the path.
  list.ClearColumns();
  (void)list.AddColumn(flvColName, true, 100);
  (void)list.AddColumn(flvColPath, true, 100);
  list.ColumnClick(0);
  EXPECT_EQ(list.Items().front().Name, "a.zzz9");
  list.ColumnClick(1);  // the toggle is shared: descending now
  // The files share one folder, so ordering by path equals ordering by name and descending puts
  // "d.txt" first. A direction kept per column would start ascending here and show "a.zzz9".
  EXPECT_EQ(list.Items().front().Name, "d.txt");
  EXPECT_EQ(done, 2);
}

// An entry whose text facts are not read yet sorts as one without them (key -1): in front of
// a read file without characters (key 0) ascending, behind it descending.
TEST(FileListSort, UnreadFactsSortAsMissing) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.ReadOutTextInfo = true;
  list.UseThreads = false;  // read at once
  (void)list.AddFile(tree.File("empty.txt", ""), true);
  list.UseThreads = true;  // no view runs the readers: placeholders stay
  (void)list.AddFile(tree.File("unread.txt", "one two\n"), true);
  // Checks the setup: without one read and one unread entry the sorts below would not compare -1
  // with 0.
  ASSERT_TRUE(list.TextInfoOf(0)->Read);
  ASSERT_FALSE(list.TextInfoOf(1)->Read);
  for (const TFileListViewColumnType kind : {flvColTextCharCount, flvColTextWordCount}) {
    SCOPED_TRACE(kind);
    list.SortColumn(kind, 0, false);
    // The rows start as empty, unread. If both had the key 0, stability would keep that order, so
    // the swap shows that the unread entry has the smaller key.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"unread.txt", "empty.txt"}));
    list.SortColumn(kind, 0, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"empty.txt", "unread.txt"}));
  }
}

TEST(FileListSort, RandomOrderChangesBetweenSorts) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  std::vector<std::string> names;
  // With 40 entries two shuffles match with a chance of 1 in 40 factorial, so the comparison for
  // inequality below does not fail by accident in practice.
  for (int i = 0; i < 40; ++i) names.push_back("f" + std::to_string(i));
  AddFiles(list, tree, names);
  list.SortType = flvSortTypeRandom;
  list.SortColumn(flvColName, 0, false);
  const std::vector<std::string> first = Names(list);
  list.SortColumn(flvColName, 0, false);
  EXPECT_NE(Names(list), first);
  EXPECT_EQ(list.GetFileCount(), 40);
}

// The selected rows move as one block and keep their order among themselves, even when they were
// apart: rows 1 and 3 dropped at -1 end up as b, d behind f.
TEST(FileListMove, DraggedRowsLandAroundTheTarget) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  struct Case {
    std::set<std::int64_t> selected;
    std::int64_t target;
    std::vector<std::string> order;
    bool moved;
  };
  const std::vector<Case> cases = {
      {{0, 1}, 4, {"c", "d", "e", "a", "b", "f"}, true},   // downwards: behind the target
      {{4, 5}, 1, {"a", "e", "f", "b", "c", "d"}, true},   // upwards: in front of it
      {{1, 3}, -1, {"a", "c", "e", "f", "b", "d"}, true},  // behind the last row
      {{2, 3}, 3, {"a", "b", "c", "d", "e", "f"}, false},  // onto its own rows: stays
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    TFileListView list;
    SelectionView view;
    list.SetView(&view);
    AddFiles(list, tree, {"a", "b", "c", "d", "e", "f"});
    view.selected = cases[i].selected;
    // The result tells whether the order changed. Target 3 belongs to the selected rows 2 and 3,
    // so the last case returns false.
    EXPECT_EQ(list.MoveSelectedRows(cases[i].target), cases[i].moved) << "case " << i;
    EXPECT_EQ(Names(list), cases[i].order) << "case " << i;
  }
}

TEST(FileListSort, AddingSortsByTheAutomaticColumnAndNamesTheAddedEntries) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.AutoSortColumn = flvColName;
  list.AutoSortOrder = soDescending;
  AddFiles(list, tree, {"b", "c"});
  std::vector<std::string> added;
  // The handler is installed after the first batch and sees the second one alone. The positions
  // are those after sorting but come in the order of adding: "a" is at row 3 and "d" at row 0,
  // which gives a, d.
  list.OnAddingDone = [&](TFileListView& sender, const TIntArray& positions) {
    for (const std::int32_t position : positions)
      added.push_back(sender.Items()[static_cast<std::size_t>(position)].Name);
  };
  (void)list.AddFile(tree.File("a", "a"), false);
  (void)list.AddFile(tree.File("d", "d"), true);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"d", "c", "b", "a"}));
  EXPECT_EQ(added, (std::vector<std::string>{"a", "d"}));
}

TEST(FileListRemove, ReadersStartOverAndAnEmptiedListDropsItsFacts) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.ReadOutTextInfo = true;
  AddFiles(list, tree, {"a.txt", "b.txt", "c.txt"});
  TFileListReaders readers(list);
  readers.Start(false);
  const std::uint64_t before = readers.Generation();
  list.RemoveItem(0);
  EXPECT_GT(readers.Generation(), before);  // results read for the old positions are dropped
  ASSERT_TRUE(test::DrainReaders(readers));
  ASSERT_EQ(list.GetFileCount(), 2);
  EXPECT_TRUE(list.TextInfoOf(1)->Read);
  // Row 1 was "b.txt" before the removal. Finding the path of "c.txt" here shows that the facts
  // belong to the entry now in that row.
  EXPECT_EQ(list.TextInfoOf(1)->FileName, tree.Path("c.txt"));
  // The two remaining entries are new, so this empties the list through an ordinary command, and
  // the text facts must go with them.
  list.RemoveFilesByStatus(flvStatusNew, true);
  EXPECT_TRUE(list.TextInfos().empty());
  readers.Detach();
}

TEST(FileListPaths, ARenamedFolderCarriesItsEntriesButNotItsNamesakes) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.AddFolders = true;
  // With these options a folder adds one entry for itself and none for its contents, so the files
  // are added one by one below and the folder keeps row 0.
  list.AddFoldersType = flvAddFoldersTypeSelf;  // the folder itself as an entry
  list.AddFilesFromFolders = false;
  const std::string root = tree.Path("");
  for (const char* name : {"data/a.txt", "data/sub/b.txt", "database/c.txt", "other/data/d.txt"})
    (void)tree.File(name, "x");
  ASSERT_GE(list.AddFile(root + "data", false), 0);
  for (const char* name : {"data/a.txt", "data/sub/b.txt", "database/c.txt", "other/data/d.txt"})
    ASSERT_GE(list.AddFile(root + name, false), 0) << name;
  list.FinishAdding();
  std::filesystem::create_directories(root + "moved");
  // The parent folder has to exist before the rename. The list still holds the old paths
  // afterwards, until ReplaceFolderInPaths is called.
  std::filesystem::rename(root + "data", root + "moved/info");
  // The old folder is given with a closing slash and the new one without; both forms must work.
  // For example, data/sub/b.txt becomes moved/info/sub/b.txt, with a single slash at the join.
  list.ReplaceFolderInPaths(root + "data/", root + "moved/info", false);
  struct Expected {
    std::string path;
    std::string name;
  };
  const Expected expected[] = {
      {root + "moved/info", "info"},                    // the folder itself: path and name
      {root + "moved/info/a.txt", "a.txt"},             // below it: the path only
      {root + "moved/info/sub/b.txt", "b.txt"},
      {root + "database/c.txt", "c.txt"},               // a sibling that merely begins alike
      {root + "other/data/d.txt", "d.txt"},             // the name further inside
  };
  ASSERT_EQ(list.GetFileCount(), 5);
  for (std::int32_t i = 0; i < 5; ++i) {
    const TFileListViewItem& item = list.Items()[static_cast<std::size_t>(i)];
    EXPECT_EQ(item.Path, expected[i].path) << i;
    EXPECT_EQ(item.Name, expected[i].name) << i;
    // The level is stored in the entry and must be worked out again, because moved/info lies one
    // level deeper than data.
    EXPECT_EQ(item.PathLevel, CountPathLevels(item.Path)) << i;
  }
  // The duplicate test knows the new paths, and the old ones are free again.
  EXPECT_TRUE(list.IsInList(root + "moved/info/sub/b.txt"));
  list.AllowDublicates = false;
  (void)tree.File("data/a.txt", "new");
  // The old path is in use on disk again by a new file. It must be accepted, while the moved path
  // is refused as a duplicate.
  EXPECT_GE(list.AddFile(root + "data/a.txt", true), 0);
  EXPECT_LT(list.AddFile(root + "moved/info/a.txt", true), 0);
}

TEST(FileListPaths, RefreshedFactsFollowTheFileSystem) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.AddHiddenFiles = true;
  AddFiles(list, tree, {"a.txt", ".hidden"});
  ASSERT_EQ(list.GetFileCount(), 2);
  EXPECT_FALSE(list.Items()[0].ReadOnly);
  EXPECT_TRUE(list.Items()[1].Hidden);
  // Written before chmod, since a file without write permission may refuse the new content. The
  // text has 14 characters, the size expected after the refresh.
  test::WriteBytes(tree.Path("a.txt"), "longer content");
  ASSERT_EQ(::chmod(tree.Path("a.txt").c_str(), 0444), 0);
  // The entry keeps the facts it was added with until this call reads them from the disk again.
  EXPECT_TRUE(list.RefreshItemFacts(0, false));
  EXPECT_TRUE(list.Items()[0].ReadOnly);
  EXPECT_FALSE(list.Items()[0].Hidden);
  EXPECT_EQ(list.Items()[0].Size, 14);
  EXPECT_NE(list.Items()[0].ModifiedExact, 0);
  ASSERT_EQ(std::remove(tree.Path(".hidden").c_str()), 0);
  EXPECT_FALSE(list.RefreshItemFacts(1, false));
  // Row 2 lies just past the two entries; it is answered with false, like the deleted file in row
  // 1.
  EXPECT_FALSE(list.RefreshItemFacts(2, false));
  (void)::chmod(tree.Path("a.txt").c_str(), 0644);
}

}  // namespace file_list_commands_test
}  // namespace orv
