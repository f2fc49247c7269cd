// What a screen reader hears for each field of the program's windows: every edit, combo box,
// spin box, slider, list, tree and table of the main window, the settings window, the folder
// dialog and the code page dialog is named, by its own accessible name or by the caption
// that labels it, in every admitted language.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "app/gui/settings_window.h"
#include "charmap/widgets/codepage_chooser.h"
#include "charmap/widgets/codepage_dialog.h"
#include "controls/accessible.h"
#include "controls/date_time_edit.h"
#include "controls/id_combo_box.h"
#include "controls/time_shift_edit.h"
#include "filelist/widgets/columns_dialog.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/filter_dialog.h"
#include "filelist_widgets/reader_waits.h"
#include "filesearch/widgets/date_range_edit.h"
#include "filesearch/widgets/filter_column.h"
#include "filesearch/widgets/size_edit.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "shown_window_fixture.h"

namespace orv {
namespace accessible_names_test {

using test::HeardName;
using test::IsField;
using test::UnnamedFields;

// The entries of every list, tree and table (a combo box's drop-down list too) that have no
// name, one a line: the view's class and the entry. A screen reader reads an entry by its
// name alone. The first 300 entries of each level are looked at.
std::string UnnamedEntries(QWidget* window) {
  std::string unnamed;
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    if (qobject_cast<QHeaderView*>(view) != nullptr) continue;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(view);
    // What an active screen reader is told when a list is filled anew (this test's
    // accessibility is not active): the entries it knew are gone.
    if (QAccessibleTableInterface* table = root != nullptr ? root->tableInterface() : nullptr) {
      QAccessibleTableModelChangeEvent reset(view, QAccessibleTableModelChangeEvent::ModelReset);
      table->modelChange(&reset);
    }
    std::vector<QAccessibleInterface*> open{root};
    while (!open.empty()) {
      QAccessibleInterface* face = open.back();
      open.pop_back();
      if (face == nullptr) continue;
      const QAccessible::Role role = face->role();
      if ((role == QAccessible::ListItem || role == QAccessible::TreeItem || role == QAccessible::Cell) &&
          face->text(QAccessible::Name).trimmed().isEmpty()) {
        std::string entry = face->text(QAccessible::Description).toStdString();
        if (QAccessibleTableCellInterface* cell = face->tableCellInterface())
          entry = "row " + std::to_string(cell->rowIndex()) + " column " + std::to_string(cell->columnIndex());
        unnamed += std::string(view->metaObject()->className()) + " " + entry + "\n";
      }
      for (int i = 0; i < std::min(face->childCount(), 300); ++i) open.push_back(face->child(i));
    }
  }
  return unnamed;
}

using AccessibleNamesTest = test::ShownWindowTest;

constexpr TLanguageId kLanguages[] = {kLangIdEN, kLangIdDE, kLangIdAR};

TEST_F(AccessibleNamesTest, EveryFieldOfTheMainAndTheSettingsWindowIsNamed) {
  for (const TLanguageId id : kLanguages) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    EXPECT_EQ(UnnamedFields(window.get()), "");
    window->SettingsWindow().ShowSettingsDialog(0);
    ASSERT_NE(window->SettingsWindow().Window(), nullptr);
    EXPECT_EQ(UnnamedFields(window->SettingsWindow().Window()), "");
    window->SettingsWindow().Window()->close();
  }
}

// Every entry of the file list (its cells once the files were read), of the drop-down lists,
// the folder tree, the code page table and the column list has a name.
TEST_F(AccessibleNamesTest, EveryEntryOfEveryListIsNamed) {
  std::filesystem::create_directories(dir + "/files/.cache");
  for (const char* name : {"a.txt", "b b.txt"}) std::ofstream(dir + "/files/" + name) << "x\n";
  TFileListView& list = window->FileListWidget()->List();
  (void)list.AddFile(dir + "/files/a.txt", false);
  (void)list.AddFile(dir + "/files/b b.txt", true);
  // The encoding, byte order mark and line-break cells are filled once the files were read.
  ASSERT_TRUE(test::WaitForReaders(*window->FileListWidget()));
  for (const TLanguageId id : {kLangIdEN, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    EXPECT_EQ(UnnamedEntries(window.get()), "");
    std::string folder = "not shown", columns = "not shown", codePages = "not shown";
    TFileListWidget::OnSearchFolderDialogShowing = [&](QDialog& form) {
      folder = UnnamedEntries(&form);
      form.reject();
    };
    window->SearchFolderDialog();
    EXPECT_EQ(folder, "");
    TFileListViewColumnsDialog::OnShowing = [&](TFileListViewColumnsDialog& dialog) {
      columns = UnnamedEntries(dialog.Window());
      dialog.Window()->reject();
    };
    (void)window->FileListWidget()->ShowColumnsDialog();
    EXPECT_EQ(columns, "");
    ASSERT_TRUE(LookAtCodePageDialog([&](QDialog& form) { codePages = UnnamedEntries(&form); }));
    EXPECT_EQ(codePages, "");
  }
}

TEST_F(AccessibleNamesTest, EveryFieldOfTheFolderAndTheCodePageDialogIsNamed) {
  for (const TLanguageId id : kLanguages) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    std::string folder = "not shown";
    std::vector<std::string> heard;
    TFileListWidget::OnSearchFolderDialogShowing = [&](QDialog& form) {
      folder = UnnamedFields(&form);
      // What the parts of composite fields are heard as: the caption of their row or section.
      if (auto* column = dynamic_cast<TFilterColumn*>(form.findChild<QWidget*>(QStringLiteral("filters")))) {
        TDateRangeEdit* created = column->DateEdit(0);
        heard = {HeardName(column->SizeMax()->UnitList()),
                 HeardName(column->PathLevelEdit()),
                 HeardName(created->ModeList()),
                 HeardName(created->FromDate()),
                 HeardName(created->ToDate()),
                 HeardName(created->ComponentList(1)->lineEdit())};
        for (QWidget* part : created->OlderThan()->findChildren<QWidget*>())
          if (IsField(part) && part->window() == &form) heard.push_back(HeardName(part));
      }
      form.reject();
    };
    window->SearchFolderDialog();
    EXPECT_EQ(folder, "");
    const std::string older = Lang(641) + ":";
    EXPECT_EQ(heard, (std::vector<std::string>{"Max:", Lang(459), Lang(433), Lang(433) + " - " + Lang(638),
                                               Lang(433) + " - " + Lang(637), Lang(623) + ":", older, older}));

    std::string codePages = "not shown";
    ASSERT_TRUE(LookAtCodePageDialog([&](QDialog& form) { codePages = UnnamedFields(&form); }));
    EXPECT_EQ(codePages, "");
  }
}

// The list's own dialogs (its filters, with the date editors of the folder dialog, and its
// columns) are named the same way.
TEST_F(AccessibleNamesTest, EveryFieldOfTheListsFilterAndColumnDialogIsNamed) {
  for (const TLanguageId id : kLanguages) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    std::string filters = "not shown", columns = "not shown";
    TFileFilterOptionsDialog::OnShowing = [&](TFileFilterOptionsDialog& dialog) {
      filters = UnnamedFields(dialog.Window());
      dialog.Window()->reject();
    };
    (void)window->FileListWidget()->ShowFilterDialog();
    EXPECT_EQ(filters, "");
    TFileListViewColumnsDialog::OnShowing = [&](TFileListViewColumnsDialog& dialog) {
      columns = UnnamedFields(dialog.Window());
      dialog.Window()->reject();
    };
    (void)window->FileListWidget()->ShowColumnsDialog();
    EXPECT_EQ(columns, "");
  }
}

}  // namespace accessible_names_test
}  // namespace orv
