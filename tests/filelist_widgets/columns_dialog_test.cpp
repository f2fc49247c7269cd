// The columns and sorting dialog over a list: what it offers, that OK applies the columns,
// their order, the sort options and the automatic sort, and that Cancel applies nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>

#include "common/test_util.h"
#include "temp_files.h"
#include "controls/id_combo_box.h"
#include "controls/qt_env.h"
#include "controls/virtual_list_view.h"
#include "filelist/file_list.h"
#include "filelist/widgets/columns_dialog.h"
#include "filelist/widgets/file_list_widget.h"

namespace orv {
namespace columns_dialog_test {

namespace fs = std::filesystem;
using Dialog = TFileListViewColumnsDialog;

// The dialog is opened through TFileListWidget::ShowColumnsDialog() and worked from inside by the
// static hook OnShowing, which Run() fills with the test's action followed by a click on the named
// button. This template finds such controls by their exact text and records a test failure when
// none matches. After the dialog has closed, the tests compare the header captions, the list's
// sort settings and the order of the entries. The hook outlives a single test, so TearDown()
// clears it.
template <typename T>
T* Find(QWidget* window, const std::string& text) {
  for (T* w : window->findChildren<T*>())
    if (w->text().toStdString() == text) return w;
  ADD_FAILURE() << "no control " << text;
  return nullptr;
}

class ColumnsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // Starts without columns, so that the places in the dialog are known: numbering 0, name 1,
    // path 2 and the hidden extension 3.
    list.ClearColumns();
    for (const auto kind : {flvColNumbering, flvColName, flvColPath}) list.AddColumn(kind, true, 100);
    list.AddColumn(flvColExt, false, 80);
    view = std::make_unique<TFileListWidget>(list);
    // Added in an order that no sort would give, so a sort shows: natural ascending is a, b9, b10
    // and alphabetical is a, b10, b9.
    for (const char* name : {"b10", "a", "b9"}) {
      test::WriteBytes(dir + "/" + name, "x");
      list.AddFile(dir + "/" + name, false);
    }
    list.FinishAdding();
  }
  void TearDown() override {
    // The stored lambda refers to locals of the finished test and must not be left for the next
    // one.
    Dialog::OnShowing = nullptr;
    view.reset();
  }
  // Runs the dialog from the list's view; act works the open window, then presses the button.
  bool Run(std::function<void(Dialog&)> act, const std::string& button) {
    // act and button are captured by value because the hook stays set after Run() has returned.
    // The click comes last, since it closes the dialog and so settles the result.
    Dialog::OnShowing = [act, button](Dialog& d) {
      act(d);
      Find<QPushButton>(d.Window(), button)->click();
    };
    return view->ShowColumnsDialog();
  }
  // Read from the widget's model in display order, so hidden columns do not appear: three captions
  // for the four columns of SetUp().
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int place = 0; place < view->model()->columnCount(); ++place)
      captions.push_back(view->model()->headerData(place, Qt::Horizontal).toString().toStdString());
    return captions;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& item : list.Items()) names.push_back(item.Name);
    return names;
  }
  // The found position is used as an index directly, so kind has to be one of the columns added in
  // SetUp().
  std::string Caption(TFileListViewColumnType kind) {
    return list.ColumnInfos()[static_cast<std::size_t>(list.FindColumn(kind, 0, false))].Caption;
  }

  test::TTempFiles files;
  const std::string dir = files.dir;
  TFileListView list;
  std::unique_ptr<TFileListWidget> view;
};

TEST_F(ColumnsDialogTest, OffersTheColumnsInUseAndAppliesTicksAndOrderOnOk) {
  const auto before = Captions();
  ASSERT_EQ(before.size(), 3u);
  EXPECT_TRUE(Run(
      [&](Dialog& d) {
        TVirtualListView* rows = d.ColumnList();
        ASSERT_EQ(rows->GetItemCount(), 4);  // the hidden extension column too
        std::vector<std::pair<std::string, bool>> shown;
        for (const auto& item : rows->VirtualItems) shown.emplace_back(item.StrCells[0], item.Checked);
        // The rows follow the list's columns, so 1 is the name and 3 the extension.
        EXPECT_EQ(shown[1], std::make_pair(Caption(flvColName), true));
        EXPECT_EQ(shown[3], std::make_pair(Caption(flvColExt), false));
        // The automatic sort offers every column but the numbering one.
        EXPECT_EQ(d.AutoSortColumnBox()->Count(), 1 + 3);
        // Path dragged above Name, numbering unticked, extension ticked.
        rows->selectionModel()->select(rows->model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Moves the selected path row from place 2 to 1. Numbering stays at 0 and extension at 3,
        // so the two ticks below still hit the intended rows.
        rows->RearrangeSelectedTo(1);
        rows->VirtualItems[0].Checked = false;
        rows->VirtualItems[3].Checked = true;
      },
      "OK"));
  EXPECT_EQ(Captions(), (std::vector<std::string>{Caption(flvColPath), Caption(flvColName), Caption(flvColExt)}));
}

TEST_F(ColumnsDialogTest, CancelAppliesNothingEvenAfterReset) {
  // Both values differ from what a reset puts in, so a reset that reached the list despite Cancel
  // would show up.
  list.SortType = flvSortTypeAlphabetical;
  list.SortIgnorableWords = "le la";
  const auto captions = Captions();
  EXPECT_FALSE(Run(
      [&](Dialog& d) {
        d.ColumnList()->VirtualItems[1].Checked = false;
        // The reset works on the page that is shown, so the sorting page has to be brought up
        // first.
        d.Pages()->setCurrentIndex(1);
        d.ResetShownTab();
        EXPECT_TRUE(Find<QRadioButton>(d.Window(), "Natural (1-5-10)")->isChecked());
        // The field is looked up by its content, so the search itself already proves that the
        // reset filled in the default words.
        EXPECT_EQ(Find<QLineEdit>(d.Window(), "the a an")->text().toStdString(), "the a an");
      },
      "Cancel"));
  EXPECT_EQ(list.SortType, flvSortTypeAlphabetical);
  EXPECT_EQ(list.SortIgnorableWords, "le la");
  EXPECT_EQ(Captions(), captions);
}

TEST_F(ColumnsDialogTest, SortOptionsComeBackIntoTheList) {
  // Starts with one adjustment set; the dialog swaps it for another, which shows that flags are
  // both cleared and set.
  list.SortTextAdjustments = flvSortTextAdjustmentIgnoreCase;
  EXPECT_TRUE(Run(
      [&](Dialog& d) {
        EXPECT_TRUE(Find<QCheckBox>(d.Window(), "Ignore Case (a = A)")->isChecked());
        Find<QRadioButton>(d.Window(), "System Algorithm")->setChecked(true);
        Find<QCheckBox>(d.Window(), "Ignore Case (a = A)")->setChecked(false);
        Find<QCheckBox>(d.Window(), "Treat the following characters like spaces:")->setChecked(true);
        // The field is found by the characters it holds at that moment, so the search must come
        // before the new text is set.
        Find<QLineEdit>(d.Window(), "_-.,;")->setText("_");
        Find<QCheckBox>(d.Window(), "Maintain order of other columns")->setChecked(false);
      },
      "OK"));
  EXPECT_EQ(list.SortType, flvSortTypeSystem);
  // An exact comparison: the space characters flag is there and the ignore case flag is gone.
  EXPECT_EQ(list.SortTextAdjustments, flvSortTextAdjustmentUseSpaceChars);
  EXPECT_EQ(list.SortSpaceChars, "_");
  EXPECT_FALSE(list.SortStable);
}

TEST_F(ColumnsDialogTest, AutomaticSortSortsAtOnceAndInactiveStoresNone) {
  EXPECT_TRUE(Run(
      [&](Dialog& d) {
        // Listed choices only: no box takes typed text.
        EXPECT_FALSE(d.AutoSortColumnBox()->isEditable());
        EXPECT_FALSE(d.AutoSortOrderBox()->isEditable());
        // Columns are chosen by a string key made from type and index, the order by a number; 2
        // arrives in the list as descending.
        d.AutoSortColumnBox()->SetSelectedStrId(ColumnTypeToKey(flvColName, 0));
        d.AutoSortOrderBox()->SetSelectedIntId(2);
      },
      "OK"));
  EXPECT_EQ(list.AutoSortColumn, flvColName);
  EXPECT_EQ(list.AutoSortOrder, soDescending);
  // Natural order compares 10 with 9 as numbers, so descending gives b10, b9, a.
  EXPECT_EQ(Names(), (std::vector<std::string>{"b10", "b9", "a"}));

  EXPECT_TRUE(Run([&](Dialog& d) { d.AutoSortColumnBox()->SetSelectedStrId("none"); }, "OK"));
  EXPECT_EQ(list.AutoSortColumn, flvColNone);
  EXPECT_EQ(list.AutoSortIndex, 0);
  // Switching the automatic sort off leaves the entries in the order of the last sort.
  EXPECT_EQ(Names(), (std::vector<std::string>{"b10", "b9", "a"}));
}

TEST_F(ColumnsDialogTest, WithoutColumnCustomizationItOpensOnSorting) {
  list.AllowColumnCustomization = false;
  const auto captions = Captions();
  EXPECT_TRUE(Run(
      [&](Dialog& d) {
        // The columns page keeps index 0 although it is hidden, so sorting is still page 1.
        EXPECT_EQ(d.Pages()->currentIndex(), 1);
        EXPECT_FALSE(d.Pages()->isTabVisible(0));
      },
      "OK"));
  EXPECT_EQ(Captions(), captions);
}

}  // namespace columns_dialog_test
}  // namespace orv
