// What survives a restart of the main window: with "save automatically on closing" the
// whole start settings, else with "save window size" the window state merged into the
// settings file; the layout (size, place, splitter, storage panel, column widths) comes back
// at the next start, the splitter once the window is shown.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/config_folder.h"
#include "app/gui/main_window.h"
#include "app/main_settings.h"
#include "app/settings_obj.h"
#include "common/test_util.h"
#include "controls/collapsible_panel.h"
#include "controls/event_waits.h"
#include "controls/qt_env.h"
#include "controls/splitter_panel.h"
#include "filelist/file_list.h"
#include "i18n/lang.h"
#include "window_fixture.h"

namespace orv {
namespace window_state_test {

namespace fs = std::filesystem;

// A temporary home and configuration folder for the run of one test.
class WindowStateTest : public test::WindowTest {
 protected:
  // The base class set-up runs first. HOME and XDG_CONFIG_HOME must point below dir before
  // NewWindow is called, because the window made here already reports its configuration folder,
  // and startFile is derived from it.
  void SetUp() override {
    WindowTest::SetUp();
    // Only variables that were set get an entry in saved, so TearDown can tell an unset variable
    // from one that was set but empty.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* v = std::getenv(name)) saved[name] = v;
    ::setenv("HOME", (dir + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/xdg").c_str(), 1);
    fs::create_directories(dir + "/home");
    window = NewWindow(false);
    startFile = window->Settings().Places().ConfigFolder + window->Settings().StartSettingsFileName();
    // rfind with position 0 is a "starts with" check. If the folder lies elsewhere, this fatal
    // failure keeps the test body from running, so no test writes or deletes settings outside dir.
    ASSERT_EQ(startFile.rfind(dir + "/xdg/", 0), 0u) << startFile;
  }
  void TearDown() override {
    // The window goes first, while both variables still point into the temporary folder; the real
    // environment comes back only afterwards.
    window.reset();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      if (saved.count(name) != 0) {
        ::setenv(name, saved[name].c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
    WindowTest::TearDown();
  }
  // Stands in for quitting and starting the program again. The old window is destroyed before the
  // new one is made, so the two never exist together. References taken from the old window, such
  // as its Settings() or FileList(), dangle after this call and must be fetched again.
  void Restart() {
    window.reset();
    window = NewWindow(false);
    window->Start({});
  }

  std::string startFile;
  std::map<std::string, std::string> saved;
};

TEST_F(WindowStateTest, RestartBringsBackFiltersColumnsSizeAndSplitter) {
  window->Start({});
  window->resize(1000, 600);
  window->move(30, 40);
  window->show();
  // The window has to be shown and its events handled before the splitter ratio is set, since the
  // ratio depends on the shown window's size.
  test::ProcessPendingEvents();
  TSettingsObj& settings = window->Settings();
  settings.SetAutoSaveOnExit(true);
  settings.SetSaveWindowSize(true);
  window->FileList().AddHiddenFiles = true;
  ASSERT_TRUE(window->FileList().SetColumnWidth(1, 222));
  // The second shown column, "Extension".
  ASSERT_EQ(window->FileList().ColumnDisplayWidth(1, 1000), 222);
  window->Splitter()->SetRatioAsInt(7000);
  // The ratio read back may be off from 7000 by up to 10, so the checks after the restart compare
  // with this value and not with 7000.
  const std::int32_t ratio = window->Splitter()->GetRatioAsInt();
  ASSERT_NEAR(ratio, 7000, 10);
  window->StoragePanel()->SetOpenAsInt(0);
  ASSERT_TRUE(window->close());
  ASSERT_TRUE(fs::exists(startFile));

  Restart();
  EXPECT_TRUE(window->Settings().AutoSaveOnExit());
  EXPECT_TRUE(window->FileList().AddHiddenFiles);
  EXPECT_EQ(window->FileList().ColumnDisplayWidth(1, 1000), 222);
  EXPECT_EQ(window->size(), QSize(1000, 600));
  EXPECT_EQ(window->pos(), QPoint(30, 40));
  EXPECT_EQ(window->StoragePanel()->GetOpenAsInt(), 0);
  // The ratio waits for the shown window's size.
  EXPECT_NE(window->Splitter()->GetRatioAsInt(), ratio);
  window->show();
  test::ProcessPendingEvents();
  EXPECT_NEAR(window->Splitter()->GetRatioAsInt(), ratio, 2);
}

// The window's start takes start.ovs and never a file "start.ovs.ovs" beside it (what a
// profile named "start.ovs" used to be saved as).
TEST_F(WindowStateTest, StartTakesStartOvsOnly) {
  // File names are appended to this folder without a separator, so ConfigFolder has to end with
  // one.
  const std::string folder = window->Settings().Places().ConfigFolder;
  const struct {
    const char* name;
    bool start;
    bool doubled;
    bool hiddenFilesExpected;  // only start.ovs switches them on
  } cases[] = {{"start.ovs only", true, false, true},
               {"start.ovs.ovs only", false, true, false},
               {"both", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (c.start) test::WriteBytes(folder + "start.ovs", "[filelist]\r\nhiddenfiles=1\r\n");
    // The doubled file also holds subdirectories=0, which start.ovs lacks. In the "both" case the
    // two files agree on hiddenfiles=1, so only SearchSubDirectories staying true shows that the
    // doubled one was not read.
    if (c.doubled) test::WriteBytes(folder + "start.ovs.ovs", "[filelist]\r\nhiddenfiles=1\r\nsubdirectories=0\r\n");
    Restart();
    EXPECT_EQ(window->Settings().StartSettingsLoaded(), c.start);
    EXPECT_EQ(window->FileList().AddHiddenFiles, c.hiddenFilesExpected);
    EXPECT_TRUE(window->FileList().SearchSubDirectories);
  }
}

TEST_F(WindowStateTest, RestartSortsAddedFilesByTheStoredColumnAndDirection) {
  fs::create_directories(dir + "/files");
  TStrArray files;
  // The order b, a, c is neither ascending nor descending, so a list left in the order of adding
  // fails both checks below.
  for (const char* name : {"b.txt", "a.txt", "c.txt"}) {
    files.push_back(dir + "/files/" + name);
    test::WriteBytes(files.back(), "x");
  }
  // The lambda goes through this->window at each call, so it reads the current window even after
  // Restart.
  const auto names = [this] {
    std::vector<std::string> order;
    for (const TFileListViewItem& item : window->FileList().Items()) order.push_back(item.Name);
    return order;
  };
  window->Start({});
  TFileListViewSpr& list = window->FileList();
  window->Settings().SetAutoSaveOnExit(true);
  list.AutoSortColumn = flvColName;
  list.AutoSortOrder = soDescending;
  ASSERT_TRUE(window->close());
  const std::string text = test::ReadBytes(startFile);
  EXPECT_NE(text.find("sort_auto_order=desc"), std::string::npos) << text;

  Restart();
  EXPECT_EQ(window->FileList().AutoSortColumn, flvColName);
  EXPECT_EQ(window->FileList().AutoSortOrder, soDescending);
  window->AddDroppedPaths(files);
  EXPECT_EQ(names(), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));

  // Ascending again, and the next start sorts that way.
  window->FileList().AutoSortOrder = soAscending;
  // Automatic saving is not switched on again here: it came back with the stored settings. Without
  // that, this close would write nothing and the next start would still sort descending.
  ASSERT_TRUE(window->close());
  Restart();
  EXPECT_EQ(window->FileList().AutoSortColumn, flvColName);
  EXPECT_EQ(window->FileList().AutoSortOrder, soAscending);
  window->AddDroppedPaths(files);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(WindowStateTest, WindowSizeAloneUpdatesTheSettingsFileKeepingItsOtherKeys) {
  // No window has saved anything yet, so the folder is made by hand. The file must be there before
  // Start, which reads it.
  fs::create_directories(fs::path(startFile).parent_path());
  test::WriteBytes(startFile, "# mine\n[general]\nask_for_selected_files=0\n");
  window->Start({});
  window->resize(950, 500);
  window->Settings().SetSaveWindowSize(true);
  // With automatic saving on, the whole settings would be written and the merge would go untested.
  ASSERT_FALSE(window->Settings().AutoSaveOnExit());
  ASSERT_TRUE(window->close());
  const std::string text = test::ReadBytes(startFile);
  EXPECT_NE(text.find("# mine"), std::string::npos) << text;
  EXPECT_NE(text.find("ask_for_selected_files=0"), std::string::npos) << text;
  EXPECT_NE(text.find("[windowsize]"), std::string::npos) << text;
  EXPECT_NE(text.find("width=950"), std::string::npos) << text;

  Restart();
  // The default passed is true, so a false answer can only come from the key that was in the file
  // before the merge.
  EXPECT_FALSE(window->Settings().GetControlBool(kSoCtrlAskForSelectedFiles, true));
  EXPECT_EQ(window->size(), QSize(950, 500));
}

TEST_F(WindowStateTest, ClosingWritesOnlyWhenAnOptionAsksAndNeverInABatchRun) {
  const struct {
    bool autoSave, windowSize, batch, written;
  } cases[] = {
      {false, false, false, false},
      {true, false, true, false},
      {false, true, true, false},
      {true, false, false, true},
      {false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoSave << c.windowSize << c.batch);
    // The file left by the previous case must go before the restart, or its existence would prove
    // nothing and its options would be loaded. Removing a file that is not there is no error.
    fs::remove(startFile);
    Restart();
    window->Settings().SetAutoSaveOnExit(c.autoSave);
    window->Settings().SetSaveWindowSize(c.windowSize);
    window->Settings().BatchMode = c.batch;
    ASSERT_TRUE(window->close());
    EXPECT_EQ(fs::exists(startFile), c.written);
  }
}

}  // namespace window_state_test
}  // namespace orv
