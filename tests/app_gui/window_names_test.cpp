// The window names and refuses targets as a batch run does: names kept whatever their dots
// ("f.", ".bashrc", "..."), the extension's letter case kept only for the source itself, a
// target that is another entry's file refused without a question, a leftover of a killed run
// beside a missing file named; and every key the window writes into a settings file is one a
// batch run reads.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTest>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/conversion_options.h"
#include "app/gui/main_window.h"
#include "app/run_program.h"
#include "app/settings_obj.h"
#include "common/test_util.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist_widgets/question_replies.h"
#include "filelist_widgets/reader_waits.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"
#include "window_fixture.h"

namespace orv {
namespace window_names_test {

namespace fs = std::filesystem;

class WindowNamesTest : public test::WindowTest {
 protected:
  void TearDown() override {
    TBaseProgressWindow::OnQuestionShowing = nullptr;
    WindowTest::TearDown();
  }
  std::string File(const std::string& name, std::string_view bytes) {
    const std::string path = dir + "/" + name;
    test::WriteBytes(path, bytes);
    return path;
  }
  void Start(const TStrArray& files) {
    window = NewWindow();
    window->Start(files);
    TFileListWidget& view = *window->FileListWidget();
    ASSERT_TRUE(test::WaitForReaders(view));
    view.DrainReaders();
    ASSERT_EQ(window->FileList().GetFileCount(), static_cast<std::int64_t>(files.size()));
    TSettingsContainerSpr& options = window->Options();
    options.SetTabActive(kTabLineBreaks, true);
    ASSERT_TRUE(options.SetValueFromStr(kCtrlWriteLineBreak, "crlf", false));
  }
  // The "New Path" cell of the entry of a source.
  std::string NewPath(const std::string& source) {
    QAbstractItemModel* model = window->FileListWidget()->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == "New Path") column = c;
    for (int row = 0; row < model->rowCount(); ++row)
      if (window->FileList().Items()[static_cast<std::size_t>(row)].Path == source)
        return model->data(model->index(row, column)).toString().toStdString();
    ADD_FAILURE() << "no entry " << source;
    return {};
  }
  std::int32_t StatusOf(const std::string& source) {
    for (const TFileListViewItem& item : window->FileList().Items())
      if (item.Path == source) return item.Status;
    return -1;
  }
};

// "Save as new File" with the name and extension kept, and "Overwrite original File": the
// New Path column shows where each file goes, and the run writes there.
TEST_F(WindowNamesTest, KeptNamesAsABatchRunWritesThem) {
  const char* names[] = {"f", "f.", "g..", ".bashrc", "...", "Report.TXT", "report.TXT"};
  TStrArray files;
  for (const char* name : names) files.push_back(File(name, std::string(name) + "\n"));
  Start(files);
  TSaveSettingsContainerSpr& save = window->SaveSettings();
  ASSERT_TRUE(save.ShowOverwriteFile());
  save.SetOptOverwriteFile(false);
  save.SetValFolder(dir + "/out");
  save.SetValName("<keep>");
  save.SetValFormat("<keep>");
  const std::map<std::string, std::string> written = {
      {"f", "out/f"},         {"f.", "out/f."},           {"g..", "out/g.."},
      {".bashrc", "out/.bashrc"}, {"...", "out/..."}, {"Report.TXT", "out/Report.txt"},
      {"report.TXT", "out/report.txt"}};
  for (const char* name : names) EXPECT_EQ(NewPath(dir + "/" + name), dir + "/" + written.at(name)) << name;
  window->Convert();
  for (const char* name : names) {
    EXPECT_EQ(StatusOf(dir + "/" + name), flvStatusModified) << name;
    EXPECT_EQ(test::ReadBytes(dir + "/" + written.at(name)), std::string(name) + "\r\n") << name;
    EXPECT_EQ(test::ReadBytes(dir + "/" + name), std::string(name) + "\n") << name;
  }

  save.SetOptOverwriteFile(true);
  for (const char* name : names) EXPECT_EQ(NewPath(dir + "/" + name), dir + "/" + name) << name;
  test::AnswerQuestions({{"Yes", true}});
  window->Convert();
  for (const char* name : names) EXPECT_EQ(test::ReadBytes(dir + "/" + name), std::string(name) + "\r\n") << name;
  EXPECT_TRUE(window->EntryMessages().empty());
}

// A target that is another entry's file is refused by name, also after "Yes" was remembered
// for every question of the run: the question is about files outside the list.
TEST_F(WindowNamesTest, ATargetThatIsAnotherEntrysFileIsRefusedWithoutAQuestion) {
  const std::string b = File("b.txt", "b\n");
  File("b-1.txt", "old\n");
  const std::string a1 = File("a-1.txt", "a-1\n");
  const std::string a = File("a.txt", "a\n");
  Start({b, a1, a});
  int asked = 0;
  test::AnswerQuestions({{"Yes", true}}, [&asked](TProgressQuestion) { ++asked; });
  window->Convert();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(StatusOf(b), flvStatusModified);
  EXPECT_EQ(StatusOf(a1), flvStatusModified);
  EXPECT_EQ(StatusOf(a), flvStatusTargetExists);
  EXPECT_EQ(test::ReadBytes(dir + "/b-1.txt"), "b\r\n");
  EXPECT_EQ(test::ReadBytes(dir + "/a-1-1.txt"), "a-1\r\n");
  EXPECT_EQ(test::ReadBytes(a1), "a-1\n");
  EXPECT_EQ(test::ReadBytes(a), "a\n");
  ASSERT_EQ(window->EntryMessages().count(2), 1u);
  EXPECT_EQ(window->EntryMessages().at(2), "not written: " + a1 + " is another listed file");
}

// What a killed run left in the folder a run writes into, of a file whose name is missing
// there, is named in the message of the entry written there, in each run; it stays as it is.
TEST_F(WindowNamesTest, ALeftoverOfAMissingFileIsNamedByEachRunThatWritesBesideIt) {
  const std::string a = File("a.txt", "a\n");
  fs::create_directories(dir + "/out");
  const std::string left = File("out/.gone.txt.tmp-0123456789abcdef", "old\n");
  Start({a});
  TSaveSettingsContainerSpr& save = window->SaveSettings();
  save.SetOptOverwriteFile(false);
  save.SetValFolder(dir + "/out");
  save.SetValName("<keep>");
  save.SetValFormat("<keep>");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    test::AnswerQuestions({{"Yes", true}});
    window->Convert();
    EXPECT_EQ(StatusOf(a), flvStatusModified);
    ASSERT_EQ(window->EntryMessages().count(0), 1u);
    EXPECT_EQ(window->EntryMessages().at(0),
              left + ": left by a run that was killed while it replaced or deleted " + dir +
                  "/out/gone.txt, whose name is missing now: it holds the old or the new content of that file (give "
                  "it that name again, or remove it)");
    EXPECT_EQ(test::ReadBytes(left), "old\n");
  }
}

// Every key the window writes, with its settings changed from their defaults (the window
// leaves keys at their defaults out), its size and its layout: a batch run reads the file
// without a word.
TEST_F(WindowNamesTest, EveryKeyTheWindowWritesLoadsInABatchRun) {
  const std::string a = File("a.txt", "caf\xE9\r\n");
  Start({a});
  TSettingsContainerSpr& options = window->Options();
  options.SetTabActive(kTabEncoding, true);
  options.SetTabOpen(kTabEncoding, true);
  for (const auto& [control, value] : std::vector<std::pair<std::int32_t, std::string>>{
           {kCtrlReadLineBreak, "crlf"}, {kCtrlReadCodePage, "windows-1252"}, {kCtrlWriteCodePage, "utf-8"},
           {kCtrlBom, "yes"}, {kCtrlReplacement, "_"}, {kCtrlWarning, "0"}}) {
    ASSERT_TRUE(options.SetValueFromStr(control, value, false)) << control;
  }
  TSaveSettingsContainerSpr& save = window->SaveSettings();
  save.SetValFolder(dir + "/out");
  save.SetValName("%name%-w");
  save.SetValFormat("txt");
  save.SetOptKeepDateOfOriginalFile(true);
  save.SetOptSaveOnlyInCaseOfChange(true);
  TFileListView& list = window->FileList();
  list.AddHiddenFiles = true;
  list.SearchSubDirectories = false;
  (void)list.FileSizeFilter().SetSizeStrs("1 b", "10 mb");
  list.FileExtensionFilter().AddCurrentExtensions("txt,csv", ',', true);
  TSettingsObj& settings = window->Settings();
  settings.ShowSplashScreen = false;
  settings.SetAlwaysOnTop(true);
  settings.SetSaveWindowSize(true);
  settings.SetAutoSaveOnExit(true);
  const std::string profile = dir + "/window.ovs";
  ASSERT_TRUE(settings.SaveSettings(ssmPath, profile, false));
  const std::string text = test::ReadBytes(profile);
  for (const char* section : {"[storage]", "[linebreaks]", "[encoding]", "[filelist]", "[systemintegration]",
                              "[settings]", "[windowsize]"}) {
    EXPECT_NE(text.find(section), std::string::npos) << section << " in\n" << text;
  }
  const test::ProgramResult r = test::RunOrvalisProgram({"-batch", profile, a}, dir, dir);
  EXPECT_EQ(r.exitStatus, 0) << r.err << "\n" << text;
  EXPECT_EQ(r.err, "") << text;
  EXPECT_EQ(test::ReadBytes(dir + "/out/a-w.txt"), "\xEF\xBB\xBF" "caf\xC3\xA9\r\n");
}

// Names holding placeholders, each beside files a re-read placeholder would name: the New
// Path column and the run take the source's name as text with the default pattern
// "%name%-1", and no other file changes.
TEST_F(WindowNamesTest, ANameAPlaceholderInsertsIsText) {
  const char* names[] = {"%num%.txt",         "a%ext%b.txt",   "%abs%.txt",     "p%folder-1%.txt",
                         "%lines%%size%.txt", "%name%.txt",    "%folder1%.txt", "%0num%.txt"};
  const char* decoys[] = {"1-1.txt", "atxtb-1.txt", "8-1.txt", "pin-1.txt", "tmp-1.txt", "01-1.txt"};
  std::filesystem::create_directories(dir + "/in");
  TStrArray files;
  for (const char* name : names) files.push_back(File(std::string("in/") + name, std::string(name) + "\n"));
  for (const char* decoy : decoys) File(std::string("in/") + decoy, "UNRELATED\n");
  Start(files);
  TSaveSettingsContainerSpr& save = window->SaveSettings();
  ASSERT_EQ(save.ValName(), "%name%-1");
  test::AnswerQuestions({});  // no target exists: a question fails the test
  for (const char* name : names) {
    const std::string n(name);
    EXPECT_EQ(NewPath(dir + "/in/" + n), dir + "/in/" + n.substr(0, n.size() - 4) + "-1.txt") << name;
  }
  window->Convert();
  for (const char* name : names) {
    const std::string n(name);
    EXPECT_EQ(test::ReadBytes(dir + "/in/" + n.substr(0, n.size() - 4) + "-1.txt"), n + "\r\n") << name;
    EXPECT_EQ(test::ReadBytes(dir + "/in/" + n), n + "\n") << name;
  }
  for (const char* decoy : decoys) EXPECT_EQ(test::ReadBytes(dir + "/in/" + decoy), "UNRELATED\n") << decoy;
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir + "/in")) ++count;
  EXPECT_EQ(count, 2 * std::size(names) + std::size(decoys));
}

// A cleared Folder, Name or Format field is the source's own part, in the window and in a
// batch run of the profile it saves: the target lies beside the source, never in the working
// folder of either.
TEST_F(WindowNamesTest, ClearedFieldsKeepTheSourcesParts) {
  struct Row {
    const char* folder;
    const char* name;
    const char* format;
    std::string target;  // below dir
  };
  const Row rows[] = {
      {"", "%name%-1", "<keep>", "in/a-1.txt"},
      {"", "", "dat", "in/a.dat"},
      {"@/out", "", "", "out/a.txt"},
      {"", "%name%-f", "", "in/a-f.txt"},
  };
  std::filesystem::create_directories(dir + "/work");
  struct TWorkingFolder {
    fs::path before = fs::current_path();
    ~TWorkingFolder() { fs::current_path(before); }
  } const working;
  fs::current_path(dir + "/work");
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("[") + row.folder + "] [" + row.name + "] [" + row.format + "]");
    for (const char* name : {"a.txt", "a-1.txt", "a.dat", "a-f.txt"}) File(std::string("work/") + name, "UNRELATED\n");
    std::filesystem::create_directories(dir + "/in");
    const std::string a = File("in/a.txt", "a\n");
    Start({a});
    TSaveSettingsContainerSpr& save = window->SaveSettings();
    std::string folder = row.folder;
    if (!folder.empty()) folder.replace(0, 1, dir);
    save.SetValFolder(folder);
    save.SetValName(row.name);
    save.SetValFormat(row.format);
    EXPECT_EQ(NewPath(a), dir + "/" + row.target);
    test::AnswerQuestions({});  // no target exists: a question fails the test
    window->Convert();
    EXPECT_EQ(StatusOf(a), flvStatusModified);
    EXPECT_EQ(test::ReadBytes(dir + "/" + row.target), "a\r\n");
    ASSERT_EQ(::unlink((dir + "/" + row.target).c_str()), 0);

    // The profile the window saves holds the cleared fields as empty keys.
    const std::string profile = dir + "/cleared.ovs";
    ASSERT_TRUE(window->Settings().SaveSettings(ssmPath, profile, false));
    const std::string text = test::ReadBytes(profile);
    if (std::string(row.folder).empty()) EXPECT_NE(text.find("folder=\r\n"), std::string::npos) << text;
    const test::ProgramResult r = test::RunOrvalisProgram({"-batch", profile, a}, dir, dir + "/work");
    EXPECT_EQ(r.exitStatus, 0) << r.err << "\n" << text;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::ReadBytes(dir + "/" + row.target), "a\r\n") << text;
    for (const char* name : {"a.txt", "a-1.txt", "a.dat", "a-f.txt"})
      EXPECT_EQ(test::ReadBytes(dir + "/work/" + name), "UNRELATED\n") << name;
    std::filesystem::remove_all(dir + "/in");
    std::filesystem::remove_all(dir + "/out");
    window.reset();
  }
}

}  // namespace window_names_test
}  // namespace orv
