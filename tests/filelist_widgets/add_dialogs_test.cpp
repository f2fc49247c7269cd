// The adding dialogs of the list: files chosen in the open dialog, a folder search set up in
// the folder dialog (its options and filters go both ways), and the question after a drop
// that the filters cut short.
#include "filelist/widgets/add_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/test_util.h"
#include "controls/qt_env.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/filter_dialog.h"
#include "filesearch/widgets/filter_column.h"
#include "temp_files.h"

namespace orv {
namespace add_dialogs_test {

namespace fs = std::filesystem;

// Fixture for dialogs that would otherwise wait for a user: a test sets one of the static hooks,
// the command under test hands its dialog to that hook, and the hook fills it in and closes it so
// that the command returns. Hooks run inside the Show or Choose call, so the checks after that
// call see the finished result.
class AddDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before the first widget is constructed, so this call
    // stays ahead of the view.
    test::App();
    list.SetDisplayColumnKinds({flvColName, flvColPath});
    list.ShowFileSearchProgressDialog = false;
    view = std::make_unique<TFileListWidget>(list);
  }
  // The hooks are static and outlive the test, while their lambdas refer to locals of the test
  // body and to this fixture; left set, they would reach into destroyed objects from the next
  // test. The folder question hook and the filter dialog's hook are not cleared here, so the tests
  // that set those two clear them themselves.
  void TearDown() override {
    view.reset();
    TFileListWidget::OnAddFilesDialogShowing = nullptr;
    TFileListWidget::OnSearchFolderDialogShowing = nullptr;
    TFileListWidget::OnMessageShowing = nullptr;
    TFileListWidget::OnListFileDialogShowing = nullptr;
  }
  std::string File(const std::string& name, std::string_view bytes = "x\n") { return files.File(name, bytes); }
  // Sorted, so expectations do not depend on the order of the list. Duplicates are kept: a file
  // entered twice appears twice and fails a comparison.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TFileListViewItem& item : list.Items()) names.push_back(item.Name);
    std::sort(names.begin(), names.end());
    return names;
  }
  // Finds a widget by its object name at any depth of the dialog. The lookup goes through QWidget
  // and dynamic_cast, so T needs no Q_OBJECT macro of its own; an absent name and a widget of
  // another class both give null and are reported under the name.
  template <class T = QWidget>
  static T* Child(QDialog& form, const char* name) {
    T* child = dynamic_cast<T*>(form.findChild<QWidget*>(QString::fromLatin1(name)));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // Types the path key by key, which emits textEdited as a user's typing does; setText would emit
  // only textChanged. The old text is cleared first because typed keys are inserted into what is
  // there.
  static void TypePath(QDialog& form, const std::string& path) {
    auto* edit = Child<QLineEdit>(form, "path");
    edit->clear();
    QTest::keyClicks(edit, QString::fromStdString(path));
  }
  // Answers every message box with the button of that text and keeps "caption|text".
  void AnswerMessages(const std::string& reply) {
    // The reply is captured by value because the hook outlives this call. It has to equal the
    // button's whole text, so "No" would not match a button labelled "&No"; a box without a
    // matching button is recorded but not answered.
    TFileListWidget::OnMessageShowing = [this, reply](QMessageBox& box) {
      messages.push_back(box.windowTitle().toStdString() + "|" + box.text().toStdString());
      for (QAbstractButton* b : box.buttons())
        if (b->text().toStdString() == reply) b->click();
    };
  }

  test::TTempFiles files;
  // Copied from files, so it has to be declared after it: members are initialised in order of
  // declaration.
  const std::string dir = files.dir;
  TFileListView list;
  // Declared after the list it shows, so it is also destroyed before it.
  std::unique_ptr<TFileListWidget> view;
  std::vector<std::string> messages;
};

TEST(OpenDialogNameFiltersTest, PairsBecomeQtFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // In the third row the caption's own "(*.txt;*.csv)" is replaced by the patterns of the pair,
  // with blanks for semicolons. "*.*" becomes "*", since as a plain wildcard it would match only
  // names that contain a dot.
  const Case cases[] = {
      {"", {}},
      {"All Files|*.*", {"All Files (*)"}},
      {"Text Files (*.txt;*.csv)|*.txt;*.csv|All Files|*.*", {"Text Files (*.txt *.csv)", "All Files (*)"}},
      {"Images|*.png; *.jpg ", {"Images (*.png *.jpg)"}},
      // A caption without patterns and a pair cut off are left out.
      {"Empty|;|Fonts|*.ttf|Odd", {"Fonts (*.ttf)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenDialogNameFilters(c.filter), c.expected) << c.filter;
}

TEST_F(AddDialogsTest, AddFilesDialogAddsTheChosenFilesAndKeepsTheirFolder) {
  const std::string a = File("in/a.txt");
  const std::string b = File("in/b.txt");
  File("in/c.txt");
  list.InitialDirSearch = dir;
  // The cancelled pass runs first and must leave both the list and the start folder untouched;
  // that is why the second pass can expect the dialog to open in dir again.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    std::string title, start;
    TFileListWidget::OnAddFilesDialogShowing = [&](QFileDialog& dialog) {
      title = dialog.windowTitle().toStdString();
      start = dialog.directory().absolutePath().toStdString();
      EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
      // Also done before the rejection, so the cancelled pass shows that a folder merely browsed
      // to is not kept.
      dialog.setDirectory(QString::fromStdString(dir + "/in"));
      if (!ok) {
        dialog.reject();
        return;
      }
      // Qt's own file dialog takes several names as quoted words in this edit. They are relative
      // to the dialog's folder, so the folder has to be set first.
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText("\"a.txt\" \"b.txt\"");
      // QFileDialog declares accept() protected, so it is called through the public QDialog one;
      // the call is virtual and still runs the file dialog's version, which reads the name edit.
      static_cast<QDialog&>(dialog).accept();
    };
    view->ShowAddFilesDialog();
    EXPECT_EQ(title, "Add Files");
    EXPECT_EQ(start, dir);
    EXPECT_EQ(Names(), ok ? (std::vector<std::string>{"a.txt", "b.txt"}) : std::vector<std::string>{});
    // Only a confirmed dialog moves the start folder.
    EXPECT_EQ(list.InitialDirSearch, ok ? dir + "/in" : dir);
  }
}

// The import dialog offers list files, text files, tables and all files, the export dialog
// a list file or a text file and suggests the name "File List": in the list's words.
TEST_F(AddDialogsTest, ListFileDialogsOfferTheirKindsOfFiles) {
  const std::string a = File("in/a.txt");
  const std::string list1 = File("in/one.filelist", a + "\r\n");
  // What the hook saw in the latest dialog; each further dialog overwrites it.
  struct Seen {
    std::string title;
    QStringList filters;
    QString name;
  } seen;
  // Installs a hook that records the dialog and then enters the given path, or cancels when the
  // path is empty. The path is captured by value because the parameter is gone by the time the
  // dialog opens.
  const auto watch = [&seen](const std::string& choose) {
    TFileListWidget::OnListFileDialogShowing = [&seen, choose](QFileDialog& dialog) {
      seen.title = dialog.windowTitle().toStdString();
      seen.filters = dialog.nameFilters();
      // Read before the chosen path is entered, so this is the name the dialog itself suggests.
      seen.name = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
      if (choose.empty()) {
        dialog.reject();
        return;
      }
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(choose));
      static_cast<QDialog&>(dialog).accept();
    };
  };
  watch(list1);
  EXPECT_EQ(view->ChooseImportFiles(), TStrArray{list1});
  EXPECT_EQ(seen.title, "Import File List");
  EXPECT_EQ(seen.filters, (QStringList{"File Lists (*.filelist)", "Text Files (*.txt)",
                                       "Tables (*.xlsx *.ods *.csv *.tsv *.htm *.html *.dif)", "All Files (*)"}));
  watch("");
  EXPECT_TRUE(view->ChooseImportFiles().empty());

  const std::string target = dir + "/out.filelist";
  watch(target);
  EXPECT_EQ(view->ChooseExportFile(), target);
  EXPECT_EQ(seen.title, "Export File List");
  EXPECT_EQ(seen.filters, (QStringList{"File List (*.filelist)", "Text File (*.txt)"}));
  EXPECT_EQ(seen.name.toStdString(), "File List");

  // The list's words in another language.
  TFileListViewStrRes& t = list.StrRes;
  // The words change while the view already exists and the next dialog must show them, so they
  // have to be read when a dialog opens, not once at construction. Only the captions differ; the
  // patterns stay the same.
  t.TxtFileLists = "Dateilisten";
  t.TxtTextFiles = "Textdateien";
  t.TxtTables = "Tabellen";
  t.TxtAllFiles = "Alle Dateien";
  t.TxtFileList = "Dateiliste";
  // Cancelling is enough here, since the hook records the filters and the name before it rejects.
  watch("");
  (void)view->ChooseImportFiles();
  EXPECT_EQ(seen.filters, (QStringList{"Dateilisten (*.filelist)", "Textdateien (*.txt)",
                                       "Tabellen (*.xlsx *.ods *.csv *.tsv *.htm *.html *.dif)", "Alle Dateien (*)"}));
  (void)view->ChooseExportFile();
  EXPECT_EQ(seen.name.toStdString(), "Dateiliste");
}

// Each of the eleven bindings runs its command when its control is clicked; assigning the
// same control again connects it no second time, and assigning none forgets the control
// (which stays connected).
TEST_F(AddDialogsTest, BoundMenuItemsAndButtonsRunTheListsCommands) {
  const std::string a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
  std::vector<std::string> dialogs;
  TFileListWidget::OnAddFilesDialogShowing = [&](QFileDialog& dialog) {
    dialogs.push_back(dialog.windowTitle().toStdString());
    dialog.reject();
  };
  TFileListWidget::OnListFileDialogShowing = [&](QFileDialog& dialog) {
    dialogs.push_back(dialog.windowTitle().toStdString());
    dialog.reject();
  };
  TFileListWidget::OnSearchFolderDialogShowing = [&](QDialog& form) {
    dialogs.push_back("folder: " + form.windowTitle().toStdString());
    form.reject();
  };
  TFileFilterOptionsDialog::OnShowing = [&](TFileFilterOptionsDialog& dialog) {
    dialogs.push_back("filter");
    dialog.CancelButton()->click();
  };
  const auto fill = [&] {
    list.RemoveAll();
    list.AddFilesAndFolders({a, b, c}, {}, true);
    // Row 1 is b.txt, as the files were added in the order a, b, c. So removing the selected
    // entries leaves a.txt and c.txt, and removing those not selected leaves b.txt.
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  struct Case {
    const char* name;
    bool button;
    // Receives both kinds of control and assigns the one its binding takes, so the loop can treat
    // menu items and buttons alike.
    std::function<void(QAction*, QAbstractButton*)> bind;
    std::string dialog;                   // the dialog the command opens, or none
    std::vector<std::string> namesAfter;  // the entries left
  };
  const std::vector<std::string> all = {"a.txt", "b.txt", "c.txt"};
  const Case cases[] = {
      {"MenuItemAddFiles", false, [this](QAction* i, QAbstractButton*) { view->MenuItemAddFiles = i; }, "Add Files",
       all},
      {"ButtonAddFiles", true, [this](QAction*, QAbstractButton* o) { view->ButtonAddFiles = o; }, "Add Files", all},
      {"MenuItemSearchFolder", false, [this](QAction* i, QAbstractButton*) { view->MenuItemSearchFolder = i; },
       "folder: Add Files from Folder", all},
      {"ButtonSearchFolder", true, [this](QAction*, QAbstractButton* o) { view->ButtonSearchFolder = o; },
       "folder: Add Files from Folder", all},
      {"MenuItemImport", false, [this](QAction* i, QAbstractButton*) { view->MenuItemImport = i; }, "Import File List",
       all},
      {"MenuItemExport", false, [this](QAction* i, QAbstractButton*) { view->MenuItemExport = i; }, "Export File List",
       all},
      {"ButtonFilter", true, [this](QAction*, QAbstractButton* o) { view->ButtonFilter = o; }, "filter", all},
      {"MenuItemRemoveAll", false, [this](QAction* i, QAbstractButton*) { view->MenuItemRemoveAll = i; }, "", {}},
      {"ButtonRemoveAll", true, [this](QAction*, QAbstractButton* o) { view->ButtonRemoveAll = o; }, "", {}},
      {"MenuItemRemoveSelected",
       false,
       [this](QAction* i, QAbstractButton*) { view->MenuItemRemoveSelected = i; },
       "",
       {"a.txt", "c.txt"}},
      {"MenuItemRemoveNotSelected",
       false,
       [this](QAction* i, QAbstractButton*) { view->MenuItemRemoveNotSelected = i; },
       "",
       {"b.txt"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QAction item(nullptr);
    QPushButton button;
    const auto click = [&] { k.button ? button.click() : item.trigger(); };
    fill();
    dialogs.clear();
    k.bind(&item, &button);
    k.bind(&item, &button);  // the same control again: still one connection
    click();
    // The whole vector is compared: had the second assignment connected again, one click would
    // have recorded the dialog twice.
    EXPECT_EQ(dialogs, k.dialog.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.dialog});
    EXPECT_EQ(Names(), k.namesAfter);
    // Forgotten, yet still connected, and connected once when assigned again.
    k.bind(nullptr, nullptr);
    // The connection made before the binding was emptied still exists, so assigning the control
    // again must not add another; one click still has to open one dialog.
    k.bind(&item, &button);
    fill();
    dialogs.clear();
    click();
    EXPECT_EQ(dialogs.size(), k.dialog.empty() ? 0u : 1u);
    EXPECT_EQ(Names(), k.namesAfter);
    // The item and the button are destroyed at the end of this pass while the view lives on, so
    // the binding gives up its pointer first.
    k.bind(nullptr, nullptr);
  }
  EXPECT_EQ(view->MenuItemRemoveAll.Control(), nullptr);
  QAction item(nullptr);
  view->MenuItemRemoveAll = &item;
  EXPECT_EQ(view->MenuItemRemoveAll.Control(), &item);
  // TearDown does not clear this hook, and it refers to the local vector of dialogs.
  TFileFilterOptionsDialog::OnShowing = nullptr;
}

// The export command writes the list to the chosen file and hands a failed write to
// OnExportFailed; the import command imports the chosen files.
TEST_F(AddDialogsTest, ImportAndExportCommands) {
  const std::string a = File("a.txt"), b = File("b.txt");
  list.AddFilesAndFolders({a, b}, {}, true);
  std::string choose;
  // The path is read through the reference when a dialog opens, so this one hook serves all three
  // dialogs below with whatever was assigned last.
  TFileListWidget::OnListFileDialogShowing = [&choose](QFileDialog& dialog) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(choose));
    static_cast<QDialog&>(dialog).accept();
  };
  std::vector<std::string> failed;
  view->OnExportFailed = [&failed](const std::string& name) { failed.push_back(name); };
  choose = dir + "/out.filelist";
  view->ShowExportDialog();
  // One path per line in list order, with CRLF after the last one too and nothing ahead of the
  // first.
  EXPECT_EQ(test::ReadBytes(choose), a + "\r\n" + b + "\r\n");
  EXPECT_TRUE(failed.empty());
  choose = a + "/x.filelist";  // a file is no folder
  view->ShowExportDialog();
  EXPECT_EQ(failed, (std::vector<std::string>{choose}));

  // Emptied so that the entries checked below can come only from the imported file.
  list.RemoveAll();
  choose = dir + "/out.filelist";
  view->ShowImportDialog();
  std::vector<std::string> paths;
  for (const TFileListViewItem& item : list.Items()) paths.push_back(item.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{a, b}));
}

TEST_F(AddDialogsTest, AddFilesFromTheMenuItem) {
  File("a.txt");
  list.InitialDirSearch = dir + "/gone";  // a folder that is gone: the working folder
  std::string start;
  TFileListWidget::OnAddFilesDialogShowing = [&](QFileDialog& dialog) {
    start = dialog.directory().absolutePath().toStdString();
    dialog.setDirectory(QString::fromStdString(dir));
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("a.txt");
    static_cast<QDialog&>(dialog).accept();
  };
  view->PopupItemClick(TFileListWidget::pmAddFiles);
  EXPECT_EQ(start, fs::current_path().string());
  EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}

TEST_F(AddDialogsTest, SearchFolderDialogShowsAndTakesOverOptionsAndFilters) {
  File("src/keep.txt");
  File("src/keep-too.txt");
  File("src/other.txt");
  File("src/deep/keep-deep.txt");
  list.FilePathFilter().SetFilter("nomatch", {}, "");
  list.AddHiddenFiles = true;
  // Starts at -1 to tell a handler that was never called from one that was given a count of 0.
  std::int32_t filterCount = -1;
  list.OnFilterChange = [&](TFileListView&, std::int32_t count) { filterCount = count; };
  std::string title, shownPath;
  bool shownHidden = false;
  TFileListWidget::OnSearchFolderDialogShowing = [&](QDialog& form) {
    title = form.windowTitle().toStdString();
    auto* column = Child<TFilterColumn>(form, "filters");
    shownPath = column->PathEdit()->text().toStdString();
    shownHidden = column->HiddenBox()->isChecked();
    // The path filter is emptied, a name filter set, sub-folders left out.
    column->PathEdit()->clear();
    QTest::keyClicks(column->NameEdit(), "keep");
    // A click toggles the box, so this relies on it being ticked when the dialog opens.
    column->SubDirsBox()->click();
    TypePath(form, dir + "/src");
    // Comes last, as the click closes the dialog with the values entered so far.
    Child<QPushButton>(form, "ok")->click();
  };
  view->ShowSearchFolderDialog();
  EXPECT_EQ(title, "Add Files from Folder");
  EXPECT_EQ(shownPath, "nomatch");
  EXPECT_TRUE(shownHidden);
  EXPECT_EQ(Names(), (std::vector<std::string>{"keep-too.txt", "keep.txt"}));
  EXPECT_EQ(list.FileNameFilter().FilterNameStr(), "keep");
  EXPECT_EQ(list.FilePathFilter().FilterNameStr(), "");
  EXPECT_FALSE(list.SearchSubDirectories);
  EXPECT_TRUE(list.AddHiddenFiles);
  EXPECT_EQ(list.InitialDirSearch, dir + "/src");
  // The one file counted is other.txt, which lacks "keep" in its name. The file in src/deep is
  // neither listed nor counted, because sub-folders were not searched.
  EXPECT_EQ(filterCount, 1);
}

TEST_F(AddDialogsTest, SearchFolderDialogCancelledOrMissingFolder) {
  File("src/a.txt");
  list.AddFolders = true;
  list.AddFoldersType = flvAddFoldersTypeSub;
  AnswerMessages("OK");
  struct Case {
    bool ok;
    std::string folder;
    std::vector<std::string> messages;
  };
  // The cancelled case names a folder that exists and holds a file, so the empty list there is due
  // to the cancelling and not to the folder.
  const Case cases[] = {
      {false, dir + "/src", {}},
      {true, dir + "/missing", {"Error|Directory not found."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    messages.clear();
    std::string title;
    TFileListWidget::OnSearchFolderDialogShowing = [&](QDialog& form) {
      title = form.windowTitle().toStdString();
      TypePath(form, c.folder);
      Child<QPushButton>(form, c.ok ? "ok" : "cancel")->click();
    };
    view->ShowSearchFolderDialog();
    EXPECT_EQ(title, "Search Folder");  // folders are entries of this list
    EXPECT_EQ(messages, c.messages);
    EXPECT_TRUE(list.Items().empty());
    // The place of the dialog is kept either way.
    EXPECT_GT(view->SearchDialogBounds.Right, view->SearchDialogBounds.Left);
  }
}

TEST_F(AddDialogsTest, DropThatFiltersCutShortAsksOnceWithTheCount) {
  struct Case {
    const char* description;
    std::vector<std::string> dropped;
    bool showMessage;
    const char* reply;
    std::vector<std::string> question;  // empty: not asked
    std::vector<std::string> names;
  };
  // In the "caption|text" form that AnswerMessages records. The two texts differ only in the
  // number and in "file" or "files".
  const std::string two =
      "Note|Your current filter settings prevented adding 2 files.\r\n\r\n"
      "Do you want to reset the filter in order to add the rejected files?";
  const std::string one =
      "Note|Your current filter settings prevented adding 1 file.\r\n\r\n"
      "Do you want to reset the filter in order to add the rejected files?";
  const Case cases[] = {
      {"two rejected, No keeps the filters", {"keep.txt", "a.txt", "b.txt"}, true, "No", {two}, {"keep.txt"}},
      {"one rejected: singular", {"keep.txt", "a.txt"}, true, "No", {one}, {"keep.txt"}},
      {"Yes resets and adds them", {"keep.txt", "a.txt", "b.txt"}, true, "Yes", {two},
       {"a.txt", "b.txt", "keep.txt"}},
      {"warning switched off", {"keep.txt", "a.txt"}, false, "Yes", {}, {"keep.txt"}},
      {"nothing rejected", {"keep.txt", "keep.txt"}, true, "Yes", {}, {"keep.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    list.RemoveAll();
    list.ResetSettings(true, false, false);
    // Needed for the last case: keep.txt dropped twice gives one entry, and the dropped duplicate
    // must not count as rejected by the filter, so no question appears.
    list.AllowDublicates = false;
    list.ApplyFilterForSingleFiles = true;
    list.ShowMessageRejectedFiles = c.showMessage;
    list.FileNameFilter().SetFilter("keep", {}, "");
    std::vector<std::int32_t> changes;
    list.OnFilterChange = [&](TFileListView&, std::int32_t count) { changes.push_back(count); };
    messages.clear();
    AnswerMessages(c.reply);
    TStrArray paths;
    for (const std::string& name : c.dropped) paths.push_back(File(name));
    view->AddDroppedPaths(paths);
    // Compares the complete record, so a second question for the same drop would fail here as
    // well.
    EXPECT_EQ(messages, c.question);
    EXPECT_EQ(Names(), c.names);
    // Only a question answered with Yes resets: the name filter becomes empty, the handler is
    // called once with 0, and a.txt and b.txt join keep.txt. In the other cases the filter stays
    // "keep" and the handler is not called.
    const bool reset = !c.question.empty() && std::string(c.reply) == "Yes";
    EXPECT_EQ(changes, reset ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{});
    EXPECT_EQ(list.FileNameFilter().FilterNameStr(), reset ? "" : "keep");
  }
}

TEST_F(AddDialogsTest, DroppedFoldersAskTheFolderQuestionOnce) {
  File("one/a.txt");
  File("two/b.txt");
  list.AddFolders = true;
  list.AddFoldersType = flvAddFoldersTypeAsk;
  int asked = 0;
  TFileListWidget::OnFolderQuestionShowing = [&](QDialog& box) {
    ++asked;
    box.accept();  // the folders themselves
  };
  // Two existing folders share one answer, and the missing path adds neither an entry nor another
  // question.
  view->AddDroppedPaths({dir + "/one", dir + "/two", dir + "/missing"});
  // Cleared here because TearDown leaves this hook alone and it refers to the local counter.
  TFileListWidget::OnFolderQuestionShowing = nullptr;
  EXPECT_EQ(asked, 1);
  // Accepting the question enters each folder itself along with the file inside it, which makes
  // four entries.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "one", "two"}));
}

}  // namespace add_dialogs_test
}  // namespace orv
