// The list's popup menu: which items show for a list and selection, that separators never
// stand at an edge or twice, that the commands reach the list, the clipboard copies, and
// that header clicks sort through the list (descending on the second click).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "common/test_util.h"
#include "temp_files.h"
#include "controls/qt_env.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"

namespace orv {
namespace file_list_menu_test {

namespace fs = std::filesystem;
using W = TFileListWidget;

// The tests fill a TFileListView, open the widget's popup menu and read which of its actions are
// visible, or trigger actions directly and look at what became of the list. Actions are identified
// by the command number in the property orvCommand and, in the status submenus, by orvStatus.
// Commands and files that leave the widget are caught by hooks on the widget object. Message boxes
// and the folder question are answered through static hooks, which a test has to clear again
// because they outlast its widget.
class FileListMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    list.SetDisplayColumnKinds({flvColName, flvColPath, flvColSize});
    view = std::make_unique<TFileListWidget>(list);
    // The helpers below use PopupMenu() without a check, and it is null while the standard menu is
    // switched off.
    view->SetShowStandardPopUpMenu(true);
  }
  void TearDown() override {
    // The widget goes before the list it was built on.
    view.reset();
  }
  std::string File(const std::string& name, std::string_view bytes = "x") { return files.File(name, bytes); }
  void Select(std::initializer_list<int> rows) {
    view->selectionModel()->clearSelection();
    for (int row : rows) {
      // NoUpdate moves the current row without touching the selection; the next call then adds the
      // row to it. The last row given ends up both selected and current. With no rows the
      // selection is emptied and the current row stays where it was.
      view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // The commands of the visible items, in order; 25 for a separator.
  std::vector<int> Shown() {
    // Opened anew for each reading, so the result matches the list and selection of that moment.
    view->PopupMenuPopup();
    std::vector<int> shown;
    for (QAction* a : view->PopupMenu()->actions())
      if (a->isVisible()) shown.push_back(a->property("orvCommand").toInt());
    return shown;
  }
  // Opens the menu again through Shown(), so it can be called right after a change.
  bool IsShown(int command) {
    const std::vector<int> shown = Shown();
    return std::find(shown.begin(), shown.end(), command) != shown.end();
  }
  // Finds hidden items as well and does not open the menu; null if no item has the command.
  QAction* Action(int command) {
    for (QAction* a : view->PopupMenu()->actions())
      if (a->property("orvCommand").toInt() == command) return a;
    return nullptr;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& item : list.Items()) names.push_back(item.Name);
    return names;
  }

  test::TTempFiles files;
  const std::string dir = files.dir;
  TFileListView list;
  std::unique_ptr<TFileListWidget> view;
};

TEST_F(FileListMenuTest, MenuIsBuiltCaptionedAndFreed) {
  ASSERT_NE(view->PopupMenu(), nullptr);
  // Counts all actions of the menu, hidden ones and separators included.
  EXPECT_EQ(view->PopupMenu()->actions().size(), 30);
  EXPECT_EQ(Action(W::pmOpen)->text().toStdString(), "Open...");
  EXPECT_EQ(Action(W::pmRemoveNonexistent)->text().toStdString(), "Remove nonexistent Files");
  EXPECT_EQ(Action(W::pmColumns)->text().toStdString(), "Columns...");
  QMenu* sub = Action(W::pmRemoveWithStatus)->menu();
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->actions().size(), kFileListStatusCount);  // one item a status
  EXPECT_EQ(sub->actions()[0]->text().toStdString(), list.StatusTexts[0]);

  // The text resource holds no dots; the widget appends them when it sets the captions.
  list.StrRes.TxtOpen = "\u00d6ffnen";
  view->SetPopupCaptions();
  EXPECT_EQ(Action(W::pmOpen)->text().toStdString(), "\u00d6ffnen...");

  QMenu* before = view->PopupMenu();
  view->SetShowStandardPopUpMenu(true);  // unchanged: the same menu
  EXPECT_EQ(view->PopupMenu(), before);
  view->SetShowStandardPopUpMenu(false);
  EXPECT_EQ(view->PopupMenu(), nullptr);
}

TEST_F(FileListMenuTest, EmptyListShowsOnlyAddingImportColumnsAndFilterWithoutStraySeparators) {
  // An empty list has nothing to remove, copy or export, and the separators of those groups are
  // gone with them.
  EXPECT_EQ(Shown(), (std::vector<int>{W::pmAddFiles, W::pmSearchFolder, W::pmSeparator, W::pmImport,
                                       W::pmSeparator, W::pmColumns, W::pmFilter}));
  // Switches off: nothing is left but the columns item, with no separator around it.
  view->ShowPopUpMenuFileAddingOptions = false;
  list.AllowFileListImport = false;
  EXPECT_EQ(Shown(), (std::vector<int>{W::pmColumns}));
  // Without the columns item the menu is completely empty, with no separator left over.
  list.AllowColumnCustomization = list.AllowColumnSortAlgoSettings = list.AllowColumnAutoSortSettings = false;
  EXPECT_TRUE(Shown().empty());
}

TEST_F(FileListMenuTest, ItemsOfCommandsTheOwnerDoesNotCarryOutAreHidden) {
  // The predicate also refuses the search, columns and filter commands, yet these are expected
  // below: they do not depend on the owner's answer.
  view->HandlesPopupCommand = [](std::int32_t command) { return command == W::pmAddFiles || command == W::pmImport; };
  // Adding files, searching a folder and the filter dialog are the list's own.
  EXPECT_EQ(Shown(), (std::vector<int>{W::pmAddFiles, W::pmSearchFolder, W::pmSeparator, W::pmImport, W::pmSeparator,
                                       W::pmColumns, W::pmFilter}));
}

TEST_F(FileListMenuTest, SelectionDecidesTheRemoveAndCopyItems) {
  list.AddFilesAndFolders({File("a"), File("b"), File("c"), File("d"), File("e")}, {}, true);
  struct Case {
    std::initializer_list<int> rows;
    // The first flag needs both selected and unselected entries, the second exactly one selected
    // entry, the third at least one. With 5 entries, selecting 1 gives all three, selecting 2
    // loses the second, and selecting all 5 leaves only the third.
    bool selectedAndNot, thisFolder, copy;
  };
  const Case cases[] = {
      {{}, false, false, false},
      {{1}, true, true, true},
      {{1, 3}, true, false, true},
      {{0, 1, 2, 3, 4}, false, false, true},
  };
  for (const Case& c : cases) {
    Select(c.rows);
    SCOPED_TRACE(c.rows.size());
    EXPECT_EQ(IsShown(W::pmRemoveSelected), c.selectedAndNot);
    EXPECT_EQ(IsShown(W::pmRemoveNotSelected), c.selectedAndNot);
    EXPECT_EQ(IsShown(W::pmRemoveThisFolder), c.thisFolder);
    EXPECT_EQ(IsShown(W::pmCopyFiles), c.copy);
    EXPECT_EQ(IsShown(W::pmOpen), c.copy);
    // Removing everything and exporting depend on the list having entries, not on the selection.
    EXPECT_TRUE(IsShown(W::pmRemoveAll));
    EXPECT_TRUE(IsShown(W::pmExport));
    std::vector<int> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.front(), W::pmSeparator);
    EXPECT_NE(shown.back(), W::pmSeparator);
    // Starts at 1 because each item is compared with the one before it.
    for (std::size_t i = 1; i < shown.size(); ++i)
      EXPECT_FALSE(shown[i] == W::pmSeparator && shown[i - 1] == W::pmSeparator);
  }
}

TEST_F(FileListMenuTest, StatusSubMenusShowOnlyOccurringStatusesWithTheStatusColumn) {
  list.AddFilesAndFolders({File("a"), File("b"), File("c")}, {}, true);
  // Entry b gets status 3 while a and c stay at 0, so exactly two statuses occur.
  ASSERT_TRUE(list.SetItemStatus(1, 3));
  EXPECT_FALSE(IsShown(W::pmRemoveWithStatus));  // no status column
  list.SetDisplayColumnKinds({flvColName, flvColStatus});
  EXPECT_TRUE(IsShown(W::pmRemoveWithStatus));
  EXPECT_TRUE(IsShown(W::pmRemoveOtherStatus));
  // The submenu is read as IsShown() above left it; that call opened the menu and so updated it.
  std::set<int> visible;
  for (QAction* a : Action(W::pmRemoveOtherStatus)->menu()->actions())
    if (a->isVisible()) visible.insert(a->property("orvStatus").toInt());
  EXPECT_EQ(visible, (std::set<int>{0, 3}));
  // "other status than 0" leaves the entries with status 0.
  Action(W::pmRemoveOtherStatus)->menu()->actions()[0]->trigger();
  // The first item stands for status 0, so b with status 3 is removed.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
  // The same status in the opposite submenu removes a and c, the rest of the list.
  Action(W::pmRemoveWithStatus)->menu()->actions()[0]->trigger();
  EXPECT_EQ(list.GetFileCount(), 0);
}

TEST_F(FileListMenuTest, RemoveCommandsReachTheList) {
  // The file has to exist while it is added and is deleted afterwards, which leaves an entry
  // without a file.
  const std::string gone = File("sub/gone");
  list.AddFilesAndFolders({File("a"), File("sub/b"), gone, File("c")}, {}, true);
  fs::remove(gone);
  Action(W::pmRemoveNonexistent)->trigger();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  // Row 1 is now b in the folder sub, so a and c from the folder above are removed.
  Select({1});
  Action(W::pmRemoveOtherFolders)->trigger();
  EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
  Action(W::pmRemoveAll)->trigger();
  EXPECT_EQ(list.GetFileCount(), 0);
}

TEST_F(FileListMenuTest, CommandsOfOtherWindowsGoToTheOwner) {
  std::vector<int> asked;
  // Import and export need windows of the owner, so the widget only passes their numbers on, in
  // the order triggered.
  view->OnPopupCommand = [&](std::int32_t command) { asked.push_back(command); };
  for (int command : {W::pmImport, W::pmExport}) Action(command)->trigger();
  EXPECT_EQ(asked, (std::vector<int>{W::pmImport, W::pmExport}));
}

TEST_F(FileListMenuTest, CopiesAndOpensTheSelectedEntries) {
  const std::string a = File("one/a.txt"), b = File("one/b.txt"), c = File("two/c.txt");
  list.AddFilesAndFolders({a, b, c}, {}, true);
  Select({0, 1, 2});
  QClipboard* clip = QApplication::clipboard();
  view->CopyFileNamesToClipboard();
  // Names are joined with CR LF, with no line break after the last one.
  EXPECT_EQ(clip->text().toStdString(), "a.txt\r\nb.txt\r\nc.txt");
  view->CopyFilePathsToClipboard();
  EXPECT_EQ(clip->text().toStdString(), a + "\r\n" + b + "\r\n" + c);
  view->CopyFolderPathsToClipboard();  // each folder once
  // Three entries lie in two folders, and the folder shared by a.txt and b.txt appears once.
  EXPECT_EQ(clip->text().toStdString(), dir + "/one\r\n" + dir + "/two");
  EXPECT_EQ(view->GetSelectedPaths(), (TStrArray{a, b, c}));
  // The selected item is the current row (the last one selected here).
  std::string selectedPath;
  // Filled with values that differ from what an empty result gives for the row and index, so the
  // last checks of this test can tell whether they were written.
  std::int32_t id = 0, item = 0;
  std::int64_t index = 0;
  EXPECT_TRUE(view->GetSelectedItemInfo(selectedPath, id, item, index));
  EXPECT_EQ(selectedPath, c);
  EXPECT_EQ(id, list.Items()[2].ID);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(index, 2);

  view->CopyFilesToClipboard();
  const QMimeData* data = clip->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->urls().size(), 3);
  // The addresses keep the order of the rows, so the third belongs to c.
  EXPECT_EQ(data->urls()[2].toLocalFile().toStdString(), c);
  EXPECT_TRUE(data->data("x-special/gnome-copied-files").startsWith("copy\nfile://"));
  // The length is given because the value contains zero bytes; without it the string would end
  // after the first byte.
  EXPECT_EQ(data->data("application/x-qt-windows-mime;value=\"Preferred DropEffect\""), QByteArray("\1\0\0\0", 4));

  std::vector<std::string> opened;
  // Files and folders are both opened through this hook, so the test starts no program.
  view->OpenWithDefaultProgram = [&](const std::string& path) { opened.push_back(path); };
  fs::remove(b);  // missing files are skipped
  view->OpenSelected();
  EXPECT_EQ(opened, (std::vector<std::string>{a, c}));
  opened.clear();
  view->OpenContainingFolders();
  // The folder of the missing file is still opened, since a.txt lies there too, and only once.
  EXPECT_EQ(opened, (std::vector<std::string>{dir + "/one", dir + "/two"}));

  // Clears the selection but leaves row 2 current, which is the case the item query at the end
  // needs.
  Select({});
  view->CopyFilePathsToClipboard();
  EXPECT_EQ(clip->text().toStdString(), "");
  EXPECT_TRUE(view->GetSelectedPaths().empty());
  // The current row is no longer selected: no selected item.
  EXPECT_FALSE(view->GetSelectedItemInfo(selectedPath, id, item, index));
  // On failure the outputs are reset as well, so nothing of the earlier result for c remains.
  EXPECT_EQ(selectedPath, "");
  EXPECT_EQ(id, 0);
  EXPECT_EQ(item, -1);
  EXPECT_EQ(index, -1);
}

TEST_F(FileListMenuTest, FolderOfAnEntry) {
  list.AddFolders = true;
  list.AddFoldersType = flvAddFoldersTypeSelf;
  list.AddFilesFromFolders = false;
  // Adds the file f and its folder x as two entries.
  list.AddFilesAndFolders({File("x/f")}, {dir + "/x"}, true);
  ASSERT_EQ(list.GetFileCount(), 2);
  // The order of the two is not assumed; 1 - folder is then the row of the other one.
  const int folder = list.Items()[0].IsFolder ? 0 : 1;
  EXPECT_EQ(view->GetItemFolder(folder), dir);  // the folder entry: its parent
  EXPECT_EQ(view->GetItemFolder(1 - folder), dir + "/x");
  // A row past the end gives an empty path.
  EXPECT_EQ(view->GetItemFolder(5), "");
}

TEST_F(FileListMenuTest, HeaderClicksSortAscendingThenDescending) {
  list.AddFilesAndFolders({File("b10"), File("a"), File("b9")}, {}, true);
  // Calling the signal emits it, which stands for a header click without any mouse position.
  view->horizontalHeader()->sectionClicked(0);
  // The default sort is natural, so b9 comes before b10.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b9", "b10"}));
  view->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b10", "b9", "a"}));
  // The model has to show the new order too, not only the list.
  EXPECT_EQ(view->model()->data(view->model()->index(0, 0)).toString().toStdString(), "b10");
}

}  // namespace file_list_menu_test
}  // namespace orv

namespace orv {
namespace file_list_menu_test {

// The export asks before replacing a file and reports a file it cannot write.
TEST_F(FileListMenuTest, ExportAsksBeforeReplacingAndReportsFailure) {
  list.AddFilesAndFolders({File("a"), File("b")}, {}, true);
  const std::string target = File("list.txt", "old");
  std::vector<std::string> seen;
  std::string reply;
  // reply is captured by reference, so assigning it before each export chooses the button for the
  // next box.
  TFileListWidget::OnMessageShowing = [&](QMessageBox& box) {
    seen.push_back(box.windowTitle().toStdString() + "|" + box.text().toStdString());
    for (QAbstractButton* b : box.buttons())
      if (b->text().toStdString() == reply) b->click();
  };
  reply = "No";
  // A refusal returns false and leaves the file's content as it was.
  EXPECT_FALSE(list.ExportFileListAsked(target));
  EXPECT_EQ(test::ReadBytes(target), "old");
  reply = "Yes";
  EXPECT_TRUE(list.ExportFileListAsked(target));
  // The export writes full paths, each line ended with CR LF.
  EXPECT_NE(test::ReadBytes(target).find(dir + "/a\r\n"), std::string::npos);
  // The target still exists after the refusal, so each of the two exports asked once.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "File already exists|Do you want to overwrite this file?");

  reply = "OK";
  seen.clear();
  // The target's folder is really a file, so nothing can be written there. Only the error box
  // appears, without a question about overwriting.
  EXPECT_FALSE(list.ExportFileListAsked(dir + "/a/list.txt"));  // "a" is a file
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "Error|File could not be created.");
  // The hook is static and refers to locals of this test, so it must not stay set.
  TFileListWidget::OnMessageShowing = nullptr;
}

}  // namespace file_list_menu_test
}  // namespace orv

namespace orv {
namespace file_list_menu_test {

// The folder question of a drop: asked once per drop, its choice decides whether folders
// become entries, "Remember decision" keeps it, Cancel stops the drop.
TEST_F(FileListMenuTest, FolderQuestionDecidesWhatADropAdds) {
  File("one/inner/f");
  File("two/g");
  list.AddFolders = true;
  list.AddFoldersType = flvAddFoldersTypeAsk;
  struct Case {
    int option;  // -1: Cancel
    bool remember;
    // The files f and g are added with each choice; the choice concerns folders only. Option 0
    // adds the dropped one and two, option 1 only the subfolder inner, as two has none, and option
    // 2 all three.
    std::vector<std::string> names;
    TFileListViewAddFoldersType typeAfter;
  };
  const Case cases[] = {
      {0, false, {"f", "g", "one", "two"}, flvAddFoldersTypeAsk},
      {1, false, {"f", "g", "inner"}, flvAddFoldersTypeAsk},
      {2, true, {"f", "g", "inner", "one", "two"}, flvAddFoldersTypeBoth},
      {-1, false, {}, flvAddFoldersTypeAsk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    list.RemoveAll();
    // A remembered answer replaces the asking mode, as in the third case, so it is restored here;
    // otherwise the next drop would not ask.
    list.AddFoldersType = flvAddFoldersTypeAsk;
    int asked = 0;
    std::string first;
    TFileListWidget::OnFolderQuestionShowing = [&](QDialog& box) {
      ++asked;
      const auto radios = box.findChildren<QRadioButton*>();
      // A fatal assertion only leaves this lambda, not the test; the checks after the drop still
      // run.
      ASSERT_EQ(radios.size(), 3);
      first = radios[0]->text().toStdString();
      if (c.option < 0) {
        box.reject();
        return;
      }
      radios[c.option]->setChecked(true);
      box.findChild<QCheckBox*>()->setChecked(c.remember);
      box.accept();
    };
    view->AddDroppedPaths({dir + "/one", dir + "/two"});
    // Two folders are dropped, but one answer covers both.
    EXPECT_EQ(asked, 1);
    // The caption names the first of the dropped folders as an example.
    EXPECT_EQ(first, "Only the selected folder itself (" + dir + "/one)");
    std::vector<std::string> names = Names();
    // The order in which a drop adds entries is not part of this test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(list.AddFoldersType, c.typeAfter);
  }
  // The lambda refers to locals of the loop that no longer exist, so the static hook has to be
  // cleared.
  TFileListWidget::OnFolderQuestionShowing = nullptr;
}

}  // namespace file_list_menu_test
}  // namespace orv
