// The follow-up of changed filter options on the list model: the count of active filter
// conditions, the filter-change event, and removing, keeping or asking about the entries the
// new filters reject.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "filelist/file_list.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace file_list_filter_change_test {

using test::TempTree;

// Names in row order, so a comparison also covers the order of the entries that stay.
std::vector<std::string> Names(const TFileListView& list) {
  std::vector<std::string> names;
  for (const TFileListViewItem& item : list.Items()) names.push_back(item.Name);
  return names;
}

// Each case sets up a fresh list and counts once. Conditions are counted, not values: the two file
// types "text,image" make 1, while two filled date fields make 2.
TEST(FileListFilterChange, ActiveFilterCountByCondition) {
  struct Case {
    const char* what;
    std::function<void(TFileListView&)> set;
    std::int32_t count;
  };
  const TFileNameFilterOptions none;
  // A current extension list counts when it narrows the general one. "txt" under "txt|md" gives 1;
  // an equal list, or an empty one that leaves the general list in force, gives 0.
  const std::vector<Case> cases = {
      {"a fresh list", [](TFileListView&) {}, 0},
      {"name text", [&](TFileListView& l) { l.FileNameFilter().SetFilter("abc", none, ""); }, 1},
      {"path text", [&](TFileListView& l) { l.FilePathFilter().SetFilter("src", none, ""); }, 1},
      {"path text and folder levels",
       [&](TFileListView& l) {
         // The name part and the folder levels belong to the same path filter but count
         // separately, hence 2.
         l.FilePathFilter().SetFilter("src", none, "");
         l.FilePathFilter().SetFilterFolderLevelStr("2;4");
       },
       2},
      {"size bound", [](TFileListView& l) { (void)l.FileSizeFilter().SetSizeStrs("10kb", ""); }, 1},
      {"two dates", [](TFileListView& l) { l.FileDateFilter().SetFilters("this-year", "", "after-2001"); }, 2},
      {"text filter, encoding and BOM", [](TFileListView& l) { (void)l.TextFileFilter().SetFilters("utf-8", "1", ""); },
       2},
      {"extensions without a general list",
       [](TFileListView& l) { l.FileExtensionFilter().SetCurrentExtensions("txt"); }, 1},
      {"a black list", [](TFileListView& l) { l.FileExtensionFilter().SetCurrentExtensions("-log"); }, 1},
      {"current list equal to the general one",
       [](TFileListView& l) { l.FileExtensionFilter().SetExtensions("txt|md", "txt|md", ""); }, 0},
      {"empty current list under a general one",
       [](TFileListView& l) { l.FileExtensionFilter().SetExtensions("", "txt|md", ""); }, 0},
      {"part of the general list", [](TFileListView& l) { l.FileExtensionFilter().SetExtensions("txt", "txt|md", ""); },
       1},
      {"file types", [](TFileListView& l) { l.FileExtensionFilter().SetFilterFileType("text,image"); }, 1},
      {"only text files, shown, default off",
       [](TFileListView& l) {
         // This switch counts when the dialog shows it and its value differs from the default,
         // which is off here.
         l.ShowFilterOptOnlyTextFiles = true;
         l.AddOnlyTextFiles = true;
       },
       1},
      {"only text files, default on (the main window's list)",
       [](TFileListView& l) {
         l.ShowFilterOptOnlyTextFiles = true;
         // The default is raised together with the option, so the two agree and nothing counts as
         // active.
         l.AddOnlyTextFiles = l.AddOnlyTextFilesDefault = true;
       },
       0},
      {"only binary files, not shown in the dialog", [](TFileListView& l) { l.AddOnlyBinaryFiles = true; }, 0},
      {"only binary files, shown",
       [](TFileListView& l) {
         l.ShowFilterOptOnlyBinaryFiles = true;
         l.AddOnlyBinaryFiles = true;
       },
       1},
  };
  for (const Case& c : cases) {
    TFileListView list;
    c.set(list);
    EXPECT_EQ(list.GetActiveFilterCount(), c.count) << c.what;
  }
}

// Gives a fixed answer to the question about removal and counts how often it was asked.
class AnswerView : public TFileListViewView {
 public:
  bool answer = false;
  int asked = 0;
  bool AskRemoveFilteredOut() override {
    ++asked;
    return answer;
  }
};

// Each case applies the same filter, which rejects "b.log" and "d.md", so the option, the view and
// its answer alone decide whether those two go.
TEST(FileListFilterChange, FollowUpAlwaysNeverAsk) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  struct Case {
    TAlwaysNeverAskOption option;
    bool hasView;
    bool answer;
    int asked;
    std::vector<std::string> left;
  };
  const std::vector<std::string> all = {"a.txt", "b.log", "c.txt", "d.md"};
  // The prepared answer is the opposite of what Always and Never do, so a question asked by
  // mistake would change the outcome. It has no effect in the last case, where no view is set.
  const std::vector<Case> cases = {
      {anaOptAlways, true, false, 0, {"a.txt", "c.txt"}},
      {anaOptNever, true, true, 0, all},
      {anaOptAsk, true, false, 1, all},
      {anaOptAsk, true, true, 1, {"a.txt", "c.txt"}},
      {anaOptAsk, false, true, 0, all},  // nobody to ask: the entries stay
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    TFileListView list;
    AnswerView view;
    view.answer = c.answer;
    if (c.hasView) list.SetView(&view);
    for (const std::string& name : all) ASSERT_GE(list.AddFile(tree.File(name, "x"), false), 0);
    list.FinishAdding();
    std::vector<std::int32_t> events;
    int deletions = 0;
    // n is the count of active conditions. The single extension list makes it 1, and the event is
    // expected exactly once under each option, even when nothing is removed.
    list.OnFilterChange = [&](TFileListView&, std::int32_t n) {
      events.push_back(n);
      EXPECT_EQ(list.GetFileCount(), 4) << "the event comes before any removal";
    };
    list.OnDeletionDone = [&](TFileListView&) { ++deletions; };
    list.UpdateFileListAfterFilterChange = c.option;
    // This gives the filter its new extensions; the follow-up is expected from ApplyFilterChange.
    list.FileExtensionFilter().SetCurrentExtensions("txt");
    list.ApplyFilterChange();
    EXPECT_EQ(events, std::vector<std::int32_t>{1}) << "case " << i;
    EXPECT_EQ(view.asked, c.asked) << "case " << i;
    EXPECT_EQ(Names(list), c.left) << "case " << i;
    // Two entries leave together but make one report; without a removal there is none.
    EXPECT_EQ(deletions, c.left.size() == all.size() ? 0 : 1) << "case " << i;
  }
}

TEST(FileListFilterChange, NoQuestionAndNoRemovalWhenEveryEntryPasses) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // Never is left out because it would keep the entry anyway and prove nothing here.
  for (TAlwaysNeverAskOption option : {anaOptAlways, anaOptAsk}) {
    TFileListView list;
    AnswerView view;
    // Agreeing in advance means that a needless question would not be hidden by a refusal.
    view.answer = true;
    list.SetView(&view);
    ASSERT_GE(list.AddFile(tree.File("a.txt", "x"), true), 0);
    int deletions = 0;
    list.OnDeletionDone = [&](TFileListView&) { ++deletions; };
    list.UpdateFileListAfterFilterChange = option;
    // "a.txt" passes this list, so the filter is active and yet rejects nothing.
    // HasFilteredOutItems must be false, and neither option may then ask or remove.
    list.FileExtensionFilter().SetCurrentExtensions("txt|md");
    EXPECT_FALSE(list.HasFilteredOutItems());
    list.ApplyFilterChange();
    EXPECT_EQ(view.asked, 0);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(list.GetFileCount(), 1);
  }
}

TEST(FileListFilterChange, ResetReturnsTheFollowUpToAsk) {
  TFileListView list;
  // Set to something other than the expected value first, so that the check shows the effect of
  // the reset and not the initial state.
  list.UpdateFileListAfterFilterChange = anaOptNever;
  // The first flag alone is enough to bring this option back.
  list.ResetSettings(true, false, false);
  EXPECT_EQ(list.UpdateFileListAfterFilterChange, anaOptAsk);
}

}  // namespace file_list_filter_change_test
}  // namespace orv
