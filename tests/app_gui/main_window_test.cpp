// The main window driven headless: files added from the command line and by drops fill the
// list and its text columns; Convert writes the targets, sets the statuses and asks the
// overwrite, lossy and only-selected questions; Cancel stops after the current file; while
// a run goes on the window takes no other command.
#include "app/gui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/config_folder.h"
#include "app/conversion_options.h"
#include "app/settings_obj.h"
#include "common/test_util.h"
#include "controls/dialogs.h"
#include "controls/qt_env.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/progress_window.h"
#include "filelist_widgets/question_replies.h"
#include "filelist_widgets/reader_waits.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"

namespace orv {
namespace main_window_test {

namespace fs = std::filesystem;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    static const bool once = (InitProgramTexts(), true);
    (void)once;
    LoadLanguage(kLangIdEN);
    char pattern[] = "/tmp/orv_mainwin_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::create_directories(dir + "/config");
    window = std::make_unique<TMainWindow>();
    window->Settings().SetPlaces({dir + "/program", dir + "/config"});
  }
  void TearDown() override {
    window.reset();
    RunTimeFormHook = nullptr;
    TBaseProgressWindow::OnQuestionShowing = nullptr;
    fs::remove_all(dir);
  }

  std::string File(const std::string& name, std::string_view bytes) {
    const std::string path = dir + "/" + name;
    test::WriteBytes(path, bytes);
    return path;
  }
  // Starts the window with these parameters and waits until the readers have filled the list.
  void Start(const TStrArray& parameters) {
    window->Start(parameters);
    WaitForReaders();
  }
  // A failure here fails the test; the caller's checks then show what was read so far.
  void WaitForReaders() { ASSERT_TRUE(test::WaitForReaders(*window->FileListWidget())); }
  // The shown text of a cell by the column's caption.
  std::string Cell(int row, const std::string& caption) {
    QAbstractItemModel* model = window->FileListWidget()->model();
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString().toStdString() == caption)
        return model->data(model->index(row, c)).toString().toStdString();
    ADD_FAILURE() << "no column " << caption;
    return {};
  }
  TIntArray Statuses() {
    TIntArray s;
    for (const TFileListViewItem& item : window->FileList().Items()) s.push_back(item.Status);
    return s;
  }
  void Select(std::initializer_list<int> rows) {
    QItemSelectionModel* sel = window->FileListWidget()->selectionModel();
    sel->clearSelection();
    for (int r : rows)
      sel->select(window->FileListWidget()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Every conversion writes UTF-8 with a byte order mark next to the source ("%name%-1").
  void ConvertToUtf8WithBom() {
    TSettingsContainerSpr& options = window->Options();
    options.SetTabActive(kTabEncoding, true);
    ASSERT_TRUE(options.SetValueFromStr(kCtrlWriteCodePage, "utf-8", false));
    ASSERT_TRUE(options.SetValueFromStr(kCtrlBom, "yes", false));
  }
  // Answers the next questions of the progress window in order (button text, tick the box)
  // and notes what the window showed meanwhile.
  void AnswerQuestions(std::vector<test::TQuestionReply> replies) {
    test::AnswerQuestions(std::move(replies), [this](TProgressQuestion kind) {
      questions.push_back(kind);
      if (window->Progress() != nullptr && window->Progress()->RowValue(prTargetFile) != nullptr)
        shownTargets.push_back(window->Progress()->RowValue(prTargetFile)->text().toStdString());
      duringRun.push_back(window->Running() && !window->ConvertButton()->isEnabled() &&
                          !window->Action("m_removeall")->isEnabled());
    });
  }
  // The next run-time form (message box or question): its text, then this button.
  void NextForm(std::string button) {
    RunTimeFormHook = [this, button](QDialog& form) {
      std::string text;
      for (QLabel* l : form.findChildren<QLabel*>()) text += l->text().toStdString() + "|";
      forms.push_back(form.windowTitle().toStdString() + ": " + text);
      QTimer::singleShot(0, &form, [&form, button] {
        for (QPushButton* b : form.findChildren<QPushButton*>())
          if (b->text().toStdString() == button) b->click();
      });
    };
  }

  std::string dir;
  std::unique_ptr<TMainWindow> window;
  std::vector<TProgressQuestion> questions;
  std::vector<bool> duringRun;
  std::vector<std::string> shownTargets;  // the target row while each question shows
  std::vector<std::string> forms;
};

const std::string kBom = "\xEF\xBB\xBF";

TEST_F(MainWindowTest, CommandLineFilesFillTheListAndItsTextColumns) {
  const std::string a = File("a.txt", "one\r\ntwo\r\n");
  const std::string b = File("b.txt", "caf\xC3\xA9\n");
  Start({a, b});
  ASSERT_EQ(window->FileList().GetFileCount(), 2);
  EXPECT_EQ(window->windowTitle().toStdString().find("Orvalis"), 0u);
  // The 23 columns, nine of them shown, with the window's own captions.
  EXPECT_EQ(window->FileList().ColumnOrder.size(), 23u);
  EXPECT_EQ(window->FileListWidget()->model()->columnCount(), 9);
  struct Row {
    int row;
    const char* column;
    std::string text;
  } rows[] = {{0, "Name", "a.txt"},        {0, "Line Break", "CRLF"}, {0, "Encoding", "US-ASCII/UTF-8"},
              {1, "Encoding", "UTF-8"},    {1, "Line Break", "LF"},   {0, "Old Path", a},
              {0, "New Path", dir + "/a-1.txt"}, {1, "Status", "New"}};
  for (const Row& r : rows) EXPECT_EQ(Cell(r.row, r.column), r.text) << r.column << " of row " << r.row;
  EXPECT_EQ(window->FileList().DateFormat, "dd.mm.yyyy hh:nn:ss");
  // Link labels of the dialogs are drawn in the colour of the description panels' links.
  EXPECT_EQ(QApplication::palette().color(QPalette::Link), QColor(0xC3, 0x3E, 0x3E));
}

// "Remove all" (button and menu) removes the entries as the list's command: the removed
// paths are collected, OnDeletionDone follows, and the columns stay.
TEST_F(MainWindowTest, RemoveAllIsTheListsCommand) {
  const std::string a = File("a.txt", "one\n");
  const std::string b = File("b.txt", "two\n");
  Start({});
  for (const bool button : {true, false}) {
    SCOPED_TRACE(button ? "button" : "menu");
    window->FileList().AddFilesAndFolders({a, b}, {}, true);
    ASSERT_EQ(window->FileList().GetFileCount(), 2);
    std::vector<std::string> removed;
    window->FileList().OnDeletionDone = [&](TFileListView& list) { removed = list.FilesRemoved(); };
    if (button) {
      window->Button("bt_removeall")->click();
    } else {
      window->Action("m_removeall")->trigger();
    }
    EXPECT_EQ(window->FileList().GetFileCount(), 0);
    EXPECT_EQ(removed, (std::vector<std::string>{a, b}));
    EXPECT_EQ(window->FileListWidget()->model()->columnCount(), 9);
    EXPECT_EQ(window->FilesLabel()->text().toStdString(), "Files");
    window->FileList().OnDeletionDone = nullptr;
  }
}

// Several list files chosen in the import dialog: a damaged table among them is named in one
// error message, and the files after it are still imported.
TEST_F(MainWindowTest, ImportGoesOnPastADamagedTable) {
  const std::string a = File("a.txt", "one\n");
  const std::string b = File("b.txt", "two\n");
  File("first.filelist", a + "\r\n");
  File("broken.xlsx", "PK\x03\x04 not a sheet");
  File("last.csv", "path\n" + b + "\n");
  Start({});
  TFileListWidget::OnListFileDialogShowing = [this](QFileDialog& dialog) {
    dialog.setDirectory(QString::fromStdString(dir));
    dialog.selectNameFilter(dialog.nameFilters().back());
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QStringLiteral("\"first.filelist\" \"broken.xlsx\" \"last.csv\""));
    static_cast<QDialog&>(dialog).accept();
  };
  std::vector<std::string> errors;
  TFileListWidget::OnMessageShowing = [&errors](QMessageBox& box) {
    errors.push_back(box.text().toStdString());
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
  };
  window->ImportFileListDialog();
  TFileListWidget::OnListFileDialogShowing = nullptr;
  TFileListWidget::OnMessageShowing = nullptr;
  WaitForReaders();
  std::vector<std::string> paths;
  for (const TFileListViewItem& item : window->FileList().Items()) paths.push_back(item.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{a, b}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Import File List\n" + dir + "/broken.xlsx: ", 0), 0u) << errors[0];
}

// A folder added to the window is searched for text as the conversion reads it: a short
// UTF-16LE text without mark, one lone surrogate in it, is no text detected, and text while
// the encoding tab reads UTF-16LE.
TEST_F(MainWindowTest, FolderSearchJudgesTextInTheEncodingRead) {
  Start({});
  std::string note;
  for (const char c : std::string("A short note.\n")) note += std::string{c, '\0'};
  note.replace(4, 2, std::string("\x00\xD8", 2));
  fs::create_directories(dir + "/in");
  const std::string path = File("in/note.txt", note);
  window->FileList().AddFilesAndFolders({}, {dir + "/in"}, true);
  WaitForReaders();
  EXPECT_EQ(window->FileList().GetFileCount(), 0);
  TSettingsContainerSpr& options = window->Options();
  options.SetTabActive(kTabEncoding, true);
  ASSERT_TRUE(options.SetValueFromStr(kCtrlReadCodePage, "utf-16le", false));
  window->FileList().AddFilesAndFolders({}, {dir + "/in"}, true);
  WaitForReaders();
  ASSERT_EQ(window->FileList().GetFileCount(), 1);
  EXPECT_EQ(window->FileList().GetItemFileName(0), path);
}

// A folder added to the window lists a file found under a link and under its own name under
// its own name.
TEST_F(MainWindowTest, FolderSearchListsTheNameThatIsNoLink) {
  Start({});
  fs::create_directories(dir + "/site/releases");
  const std::string v2 = File("site/releases/v2.txt", "v2\n");
  fs::create_symlink("releases/v2.txt", dir + "/site/latest.txt");
  window->FileList().AddFilesAndFolders({}, {dir + "/site"}, true);
  WaitForReaders();
  ASSERT_EQ(window->FileList().GetFileCount(), 1);
  EXPECT_EQ(window->FileList().GetItemFileName(0), v2);
}

TEST_F(MainWindowTest, FileCountCaptionFollowsTheSelection) {
  EXPECT_EQ(window->FilesLabel()->text(), "");
  Start({});
  EXPECT_EQ(window->FilesLabel()->text(), "Files");
  TStrArray files;
  for (int i = 0; i < 12; ++i) files.push_back(File("f" + std::to_string(i) + ".txt", "x\n"));
  window->FileList().AddFilesAndFolders(files, {}, true);
  EXPECT_EQ(window->FilesLabel()->text(), "Files (12)");
  Select({4});
  EXPECT_EQ(window->FilesLabel()->text(), "Files (12)");
  Select({1, 2, 3});
  EXPECT_EQ(window->FilesLabel()->text(), "Files (3/12)");
  // Selecting all with the keys counts as any other selection.
  Select({});
  QTest::keyClick(window->FileListWidget(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(window->FilesLabel()->text(), "Files (12/12)");
  Select({0});
  QTest::keyClick(window->FileListWidget(), Qt::Key_A, Qt::MetaModifier);
  EXPECT_EQ(window->FilesLabel()->text(), "Files (12/12)");
  window->RemoveAll();
  EXPECT_EQ(window->FilesLabel()->text(), "Files");
}

TEST_F(MainWindowTest, DroppedFolderAddsItsTextFilesOnly) {
  fs::create_directories(dir + "/in/sub");
  File("in/t.txt", "text\n");
  File("in/sub/u.txt", "more text\n");
  static const char kPng[] = "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00";
  File("in/bin.dat", std::string(kPng, sizeof(kPng) - 1));
  Start({});
  window->AddDroppedPaths({dir + "/in", dir + "/missing"});
  std::vector<std::string> names;
  for (const TFileListViewItem& item : window->FileList().Items()) names.push_back(item.Name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"t.txt", "u.txt"}));
}

TEST_F(MainWindowTest, ConvertWritesTargetsAndStatuses) {
  const std::string a = File("a.txt", "one\n");
  const std::string b = File("b.txt", "caf\xC3\xA9\n");
  Start({a, b});
  ConvertToUtf8WithBom();
  window->Convert();
  EXPECT_EQ(Statuses(), (TIntArray{flvStatusModified, flvStatusModified}));
  EXPECT_EQ(test::ReadBytes(dir + "/a-1.txt"), kBom + "one\n");
  EXPECT_EQ(test::ReadBytes(dir + "/b-1.txt"), kBom + "caf\xC3\xA9\n");
  EXPECT_EQ(test::ReadBytes(a), "one\n");  // the source stays
  EXPECT_EQ(Cell(0, "Status"), window->FileList().GetStatusText(flvStatusModified));
  EXPECT_FALSE(window->Running());
  EXPECT_TRUE(window->ConvertButton()->isEnabled());
  EXPECT_TRUE(window->Action("m_convert")->isEnabled());
}

// The window names a result as a batch run does: the extension written is in lower case
// however it is given or kept.
TEST_F(MainWindowTest, TheExtensionWrittenIsLowerCaseAsInABatchRun) {
  const std::string source = File("Q1 report.TXT", "q\n");
  Start({source});
  ConvertToUtf8WithBom();
  const struct {
    const char* name;
    const char* format;
    const char* written;
    const char* notWritten;
  } cases[] = {
      {"%name%-a", "Dat", "Q1 report-a.dat", "Q1 report-a.Dat"},
      {"%name%-b", "%ext%", "Q1 report-b.txt", "Q1 report-b.TXT"},
      {"%name%-c", "%EXT%", "Q1 report-c.txt", "Q1 report-c.TXT"},
      {"%name%-d", "<keep>", "Q1 report-d.txt", "Q1 report-d.TXT"},
  };
  for (const auto& c : cases) {
    window->SaveSettings().SetValName(c.name);
    window->SaveSettings().SetValFormat(c.format);
    window->Convert();
    EXPECT_EQ(Statuses(), (TIntArray{flvStatusModified})) << c.format;
    EXPECT_EQ(test::ReadBytes(dir + "/" + c.written), kBom + "q\n") << c.format;
    EXPECT_FALSE(fs::exists(dir + "/" + c.notWritten)) << c.format;
  }
  EXPECT_EQ(test::ReadBytes(source), "q\n");
}

TEST_F(MainWindowTest, OverwriteQuestionWithRememberedDecisions) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> replies;
    TIntArray statuses;
    int overwritten;  // targets that now hold the converted text
  } cases[] = {
      {"no to all by the box", {{"No", true}}, {flvStatusTargetExists, flvStatusTargetExists, flvStatusTargetExists}, 0},
      {"yes once, then no", {{"Yes", false}, {"No", false}, {"No", false}},
       {flvStatusModified, flvStatusTargetExists, flvStatusTargetExists}, 1},
      {"yes to all by the box", {{"Yes", true}}, {flvStatusModified, flvStatusModified, flvStatusModified}, 3},
  };
  for (const Case& c : cases) {
    TStrArray files;
    for (int i = 0; i < 3; ++i) {
      files.push_back(File("s" + std::to_string(i) + ".txt", "new\n"));
      File("s" + std::to_string(i) + "-1.txt", "old\n");
    }
    window = std::make_unique<TMainWindow>();
    window->Settings().SetPlaces({dir + "/program", dir + "/config"});
    Start(files);
    ConvertToUtf8WithBom();
    questions.clear();
    duringRun.clear();
    shownTargets.clear();
    AnswerQuestions(c.replies);
    window->Convert();
    EXPECT_EQ(Statuses(), c.statuses) << c.name;
    EXPECT_EQ(questions.size(), c.replies.size()) << c.name;
    int overwritten = 0;
    for (int i = 0; i < 3; ++i) overwritten += test::ReadBytes(dir + "/s" + std::to_string(i) + "-1.txt") != "old\n";
    EXPECT_EQ(overwritten, c.overwritten) << c.name;
    for (bool locked : duringRun) EXPECT_TRUE(locked) << c.name << ": commands stayed on during the run";
    // Each question shows the file it asks about, however throttled the refresh is.
    for (std::size_t q = 0; q < shownTargets.size(); ++q) {
      const std::string name = "s" + std::to_string(q) + "-1.txt";
      EXPECT_TRUE(shownTargets[q].ends_with(name)) << c.name << ": " << shownTargets[q];
    }
  }
}

TEST_F(MainWindowTest, LossyQuestionRefusedKeepsTheTargetUnwritten) {
  const std::string euro = File("euro.txt", "price \xE2\x82\xAC 5\n");
  const std::string plain = File("plain.txt", "plain\n");
  const std::string more = File("more.txt", "\xD0\x96\n");
  Start({euro, plain, more});
  TSettingsContainerSpr& options = window->Options();
  options.SetTabActive(kTabEncoding, true);
  ASSERT_TRUE(options.SetValueFromStr(kCtrlWriteCodePage, "iso-8859-1", false));
  AnswerQuestions({{"No", false}, {"Yes", false}});
  window->Convert();
  EXPECT_EQ(questions, (std::vector<TProgressQuestion>{pqLossy, pqLossy}));
  EXPECT_EQ(Statuses(), (TIntArray{flvStatusCanceled, flvStatusModified, flvStatusModified}));
  EXPECT_FALSE(fs::exists(dir + "/euro-1.txt"));
  EXPECT_EQ(test::ReadBytes(dir + "/more-1.txt"), "?\n");

  // With the warning off the characters are replaced without a question (the targets of
  // the first run exist now: overwriting them is allowed for all).
  ASSERT_TRUE(options.SetValueFromStr(kCtrlWarning, "0", false));
  questions.clear();
  AnswerQuestions({{"Yes", true}});
  window->Convert();
  EXPECT_EQ(questions, (std::vector<TProgressQuestion>{pqOverwrite}));
  EXPECT_EQ(test::ReadBytes(dir + "/euro-1.txt"), "price ? 5\n");
}

TEST_F(MainWindowTest, CancelStopsAfterTheCurrentFile) {
  TStrArray files;
  for (int i = 0; i < 4; ++i) files.push_back(File("c" + std::to_string(i) + ".txt", "x\n"));
  Start(files);
  ConvertToUtf8WithBom();
  // The click reaches the window when it handles its events for the first file.
  window->OnProgressShown = [](TFileProcessProgressWindow& progress) {
    progress.RefreshGUIInterval = 0;
    QTimer::singleShot(0, progress.Window(), [&progress] { progress.CancelButton()->click(); });
  };
  window->Convert();
  EXPECT_EQ(Statuses(), (TIntArray{flvStatusModified, flvStatusNew, flvStatusNew, flvStatusNew}));
  EXPECT_FALSE(fs::exists(dir + "/c1-1.txt"));
}

TEST_F(MainWindowTest, ClosingDuringARunCancelsItAndClosesAfterwards) {
  TStrArray files;
  for (int i = 0; i < 3; ++i) files.push_back(File("k" + std::to_string(i) + ".txt", "x\n"));
  Start(files);
  ConvertToUtf8WithBom();
  window->show();
  std::int32_t countDuringRun = -1;
  bool closed = true;
  // Commands given while the progress window handles events change nothing; closing
  // cancels the run.
  window->OnProgressShown = [&](TFileProcessProgressWindow& progress) {
    progress.RefreshGUIInterval = 0;
    QTimer::singleShot(0, progress.Window(), [&] {
      window->RemoveAll();
      window->ConvertFiles(false);
      window->AddDroppedPaths({dir});
      countDuringRun = window->FileList().GetFileCount();
      closed = window->close();
    });
  };
  window->Convert();
  EXPECT_EQ(countDuringRun, 3);
  EXPECT_FALSE(closed);
  EXPECT_EQ(Statuses(), (TIntArray{flvStatusModified, flvStatusNew, flvStatusNew}));
  EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, MessagesInsteadOfARun) {
  Start({});
  NextForm("OK");
  window->Convert();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_NE(forms[0].find("Please add at least one file to the list."), std::string::npos) << forms[0];

  const std::string a = File("a.txt", "x\n");
  window->FileList().AddFilesAndFolders({a}, {}, true);
  NextForm("OK");
  window->Convert();  // both tabs off
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_NE(forms[1].find(Lang(1154)), std::string::npos) << forms[1];

  // A replacement the target cannot store stops before any file.
  TSettingsContainerSpr& options = window->Options();
  options.SetTabActive(kTabEncoding, true);
  ASSERT_TRUE(options.SetValueFromStr(kCtrlWriteCodePage, "iso-8859-1", false));
  ASSERT_TRUE(options.SetValueFromStr(kCtrlReplacement, "\xE2\x82\xAC", false));
  NextForm("OK");
  window->Convert();
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_NE(forms[2].find(Lang(398).substr(0, 30)), std::string::npos) << forms[2];
  EXPECT_FALSE(fs::exists(dir + "/a-1.txt"));
  EXPECT_EQ(Statuses(), (TIntArray{flvStatusNew}));
}

TEST_F(MainWindowTest, OnlySelectedQuestion) {
  TStrArray files;
  for (int i = 0; i < 3; ++i) files.push_back(File("o" + std::to_string(i) + ".txt", "x\n"));
  Start(files);
  ConvertToUtf8WithBom();
  Select({0, 2});
  NextForm("Only Selected");
  window->Convert();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_NE(forms[0].find("Currently, 2 files are selected in the file list."), std::string::npos) << forms[0];
  EXPECT_EQ(Statuses(), (TIntArray{flvStatusModified, flvStatusNew, flvStatusModified}));

  Select({1});
  NextForm("Cancel");
  window->Convert();
  EXPECT_EQ(Statuses(), (TIntArray{flvStatusModified, flvStatusNew, flvStatusModified}));

  // Everything selected: no question, every entry.
  Select({0, 1, 2});
  forms.clear();
  AnswerQuestions({{"Yes", true}});
  window->Convert();
  EXPECT_TRUE(forms.empty());
  EXPECT_EQ(Statuses(), (TIntArray{flvStatusModified, flvStatusModified, flvStatusModified}));
}

TEST_F(MainWindowTest, OnlySelectedQuestionShowsEveryButtonWhole) {
  TStrArray files;
  for (int i = 0; i < 3; ++i) files.push_back(File("w" + std::to_string(i) + ".txt", "x\n"));
  Start(files);
  ConvertToUtf8WithBom();
  Select({0});
  struct Seen {
    std::string text;
    QRect place;
    int needed;
    bool picture;
  };
  std::vector<Seen> seen;
  int formWidth = 0;
  RunTimeFormHook = [&](QDialog& form) {
    formWidth = form.width();
    for (QPushButton* b : form.findChildren<QPushButton*>())
      seen.push_back({b->text().toStdString(), b->geometry(), b->sizeHint().width(), !b->icon().isNull()});
    QTimer::singleShot(0, &form, [&form] { form.reject(); });
  };
  window->Convert();
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& b : seen) {
    EXPECT_GE(b.place.left(), 0) << b.text;
    EXPECT_LE(b.place.right(), formWidth) << b.text;
    EXPECT_GE(b.place.width(), b.needed) << b.text;
    // "Only Selected" is a choice, not a refusal: no cancel picture on it.
    EXPECT_EQ(b.picture, b.text != "Only Selected") << b.text;
  }
}

TEST_F(MainWindowTest, StartedFromAnArchiveWarnsOnce) {
  for (const bool inArchive : {false, true}) {
    window = std::make_unique<TMainWindow>();
    window->Settings().SetPlaces({dir + "/program", dir + "/config"});
    window->StartedFromArchive = [inArchive] { return inArchive; };
    forms.clear();
    NextForm("OK");
    Start({});
    if (!inArchive) {
      EXPECT_TRUE(forms.empty());
      continue;
    }
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].rfind("Warning: ", 0), 0u) << forms[0];
    EXPECT_NE(forms[0].find("Apparently, the program file is still located in the ZIP archive."), std::string::npos)
        << forms[0];
  }
  window = std::make_unique<TMainWindow>();
  window->Settings().SetPlaces({dir + "/program", dir + "/config"});
  window->StartedFromArchive = [] { return true; };
  window->ShowWarningIfAppIsNotExtracted = false;
  forms.clear();
  NextForm("OK");
  Start({});
  EXPECT_TRUE(forms.empty());
}

// A name filter of the start settings whose regular expression stops at its step bound on
// one name: that file is left out, and the window says so instead of dropping it silently.
TEST_F(MainWindowTest, AFilterThatCannotJudgeANameSaysSo) {
  File("config/start.ovs", "[filelist]\r\nfilter_name=<r>(x+x+)+yz\r\n");
  window->Settings().SetPlaces({dir + "/program/", dir + "/config/"});
  fs::create_directories(dir + "/in");
  File("in/" + std::string(26, 'x') + "y xxyz.txt", "a\n");
  const std::string quick = File("in/" + std::string(12, 'x') + "y xxyz.txt", "a\n");
  std::vector<std::string> notes;
  TFileListWidget::OnMessageShowing = [&notes](QMessageBox& box) {
    notes.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
  };
  Start({dir + "/in"});
  TFileListWidget::OnMessageShowing = nullptr;
  std::vector<std::string> paths;
  for (const TFileListViewItem& item : window->FileList().Items()) paths.push_back(item.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{quick}));
  EXPECT_EQ(notes, (std::vector<std::string>{"Note: " + TFileListView::FilterUndecidedNote(1, false)}));
}

TEST_F(MainWindowTest, NewPathFollowsTheSaveSettings) {
  const std::string a = File("a.txt", "x\n");
  Start({a});
  EXPECT_EQ(Cell(0, "New Path"), dir + "/a-1.txt");
  window->SaveSettings().UserEditName("%name%-out");
  EXPECT_EQ(Cell(0, "New Path"), dir + "/a-out.txt");
}

}  // namespace main_window_test
}  // namespace orv
