// The settings delete dialog on a temporary program folder and configuration folder: what
// is listed (never a file in a sub-folder of the program folder), how rows are described,
// what is deleted, and the removal of the emptied configuration folder.
#include "app/gui/settings_delete_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

#include "app/settings_obj.h"
#include "common/test_util.h"
#include "controls/qt_env.h"
#include "controls/virtual_list_view.h"
#include "filesearch/temp_tree.h"
#include "form_steps.h"
#include "i18n/lang.h"

namespace orv {
namespace settings_delete_dialog_test {

using test::Child;

// Uses lstat, so a symbolic link counts by itself even when its target is gone. A failed call of
// whatever kind reads as not existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

class SettingsDeleteTest : public ::testing::Test {
 protected:
  // The language is fixed to English because the tests compare literal English texts. Both places
  // end in "/", as the paths handed to the functions under test do throughout. If the temporary
  // tree could not be made, the fatal assertion keeps the test body from running.
  void SetUp() override {
    test::App();
    LoadLanguage(kLangIdEN);
    ASSERT_TRUE(tree.Ok());
    places = {tree.Folder("program") + "/", tree.Folder("config/Halvern/Orvalis") + "/"};
  }
  std::string P(const std::string& relative) const { return tree.Path(relative); }
  // The program folder's and the configuration folder's usual files, and some that do not count.
  void Fill() {
    // Of these ten files seven count. The others are readme.txt (wrong extension), sub/deep.ovs
    // (in a sub-folder) and x.ovs/inner, whose folder merely looks like a settings file by name.
    for (const char* name :
         {"program/start.ovs", "program/profile.OVS", "program/lang.cfg", "program/readme.txt", "program/sub/deep.ovs",
          "program/x.ovs/inner", "config/Halvern/Orvalis/start.ovs", "config/Halvern/Orvalis/lang.cfg",
          "config/Halvern/Orvalis/other.dat", "config/Halvern/Orvalis/profiles/p.ovs"})
      tree.File(name, "x");
  }

  test::TempTree tree;
  TConfigPlaces places;
};

TEST_F(SettingsDeleteTest, ListsProgramFolderWithoutSubFoldersAndAllOfTheConfigFolder) {
  Fill();
  // The program folder's files come first, then the configuration folder's, each group sorted by
  // path, so profiles/p.ovs stands between other.dat and start.ovs. The extension matches in any
  // letter case (profile.OVS), while in the configuration folder even other.dat is listed.
  EXPECT_EQ(FindSettingsFiles(places, "ovs"),
            (TStrArray{P("program/lang.cfg"), P("program/profile.OVS"), P("program/start.ovs"),
                       P("config/Halvern/Orvalis/lang.cfg"), P("config/Halvern/Orvalis/other.dat"),
                       P("config/Halvern/Orvalis/profiles/p.ovs"), P("config/Halvern/Orvalis/start.ovs")}));
  // Neither folder was created: missing folders give an empty list.
  EXPECT_TRUE(FindSettingsFiles({tree.Path("none/"), tree.Path("none2/")}, "ovs").empty());
}

TEST_F(SettingsDeleteTest, RowsTellTypeAndStorageLocation) {
  struct Case {
    const char* path;
    const char* type;
    const char* location;
  };
  // Fill is not called here, so none of these files exist and a row has to come from the path
  // alone. Type ignores letter case: START.ovs is still the start file.
  const Case cases[] = {
      {"program/start.ovs", "Start", "Application Directory"},
      {"program/Profile.OVS", "General", "Application Directory"},
      {"program/lang.cfg", "Language", "Application Directory"},
      {"config/Halvern/Orvalis/START.ovs", "Start", "System"},
      {"config/Halvern/Orvalis/profiles/p.ovs", "General", "System"},
      {"config/Halvern/Orvalis/notes.txt", "Others", "System"},
  };
  for (const Case& c : cases) {
    const TSettingsFileRow row = SettingsFileRowOf(P(c.path), places, "ovs");
    EXPECT_EQ(row.Type, c.type) << c.path;
    EXPECT_EQ(row.Location, c.location) << c.path;
    EXPECT_EQ(row.Path, P(c.path));
    EXPECT_EQ(row.Name, P(c.path).substr(P(c.path).rfind('/') + 1));
  }
}

TEST_F(SettingsDeleteTest, EmptiedConfigFolderGoesAndOneThatKeepsAFileStays) {
  Fill();
  // Nested folders without files must not keep the configuration folder from being removed.
  tree.Folder("config/Halvern/Orvalis/empty/deeper");
  std::vector<bool> deleted;
  // The result is the number of paths that could not be deleted, so 0 means all seven went.
  EXPECT_EQ(DeleteSettingsFiles(FindSettingsFiles(places, "ovs"), places, deleted), 0);
  EXPECT_FALSE(Exists(P("config/Halvern/Orvalis")));
  EXPECT_TRUE(Exists(P("config/Halvern"))) << "only the program's own folder goes";
  EXPECT_FALSE(Exists(P("program/start.ovs")));
  EXPECT_TRUE(Exists(P("program/sub/deep.ovs")));
  EXPECT_TRUE(Exists(P("program/readme.txt")));

  // A path that cannot be deleted (here a folder with a file) counts, and the folder stays.
  tree.File("config/Halvern/Orvalis/start.ovs", "x");
  tree.File("config/Halvern/Orvalis/keep/file", "x");
  const TStrArray paths{P("config/Halvern/Orvalis/start.ovs"), P("config/Halvern/Orvalis/keep")};
  EXPECT_EQ(DeleteSettingsFiles(paths, places, deleted), 1);
  // One flag per path, in the order of paths. The vector still held the first call's flags, so
  // this also shows that they are replaced, not appended to.
  EXPECT_EQ(deleted, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Exists(P("config/Halvern/Orvalis/keep/file")));
}

TEST_F(SettingsDeleteTest, DialogDeletesTheSelectedRowsAfterAsking) {
  Fill();
  test::FormSteps steps;
  TSettingsObj settings;
  settings.SetProgFileExtSettings("ovs");
  settings.SetPlaces(places);
  // This step is only queued here; it runs while ShowSettingsDeleteDialog below has the dialog
  // open. The answers queued after it are used up in order by the questions and messages that its
  // key presses and clicks bring up.
  steps.Then([&](QDialog& form) {
    TVirtualListView* list = Child<TVirtualListView>(form, "lv_files");
    ASSERT_EQ(list->GetItemCount(), 7);
    EXPECT_EQ(list->GetCellText(0, 0), "lang.cfg");
    EXPECT_EQ(list->GetCellText(0, 2), "Application Directory");

    // A question asked here would use up the "Cancel" meant for the next key press and shift every
    // later answer.
    QTest::keyClick(list, Qt::Key_Delete);  // nothing selected: nothing happens
    list->selectRow(0);
    // Select without Clear adds to row 0. Rows 0 to 2 are the program folder's, so row 3 is the
    // configuration folder's lang.cfg, and one deletion covers both places.
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_Delete);  // answered Cancel
    EXPECT_EQ(list->GetItemCount(), 7);
    // The selection outlived the Cancel, so the same two rows go: 7 - 2 = 5.
    QTest::keyClick(list, Qt::Key_Delete);  // answered Yes
    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_FALSE(Exists(P("program/lang.cfg")));
    EXPECT_FALSE(Exists(P("config/Halvern/Orvalis/lang.cfg")));

    list->selectAll();
    Child<QPushButton>(form, "bt_delete_selected")->click();  // every row: the "all" question
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(form, "bt_delete_all")->isEnabled());
    Child<QPushButton>(form, "bt_close")->click();
  });
  steps.Answer("Cancel");
  steps.Answer("Yes");
  steps.Answer("OK");
  steps.Answer("Yes");
  steps.Answer("OK");
  ShowSettingsDeleteDialog(nullptr, settings);
  EXPECT_TRUE(steps.Done());
  // Five answered forms: the cancelled question (0), the question again (1), its success message
  // (2), the "all" question (3) and its success message (4).
  ASSERT_EQ(steps.record.size(), 5u);
  EXPECT_NE(steps.record[0].find("Do you really want to delete the selected settings files?"), std::string::npos);
  EXPECT_NE(steps.record[2].find("Deleted successfully."), std::string::npos);
  EXPECT_NE(steps.record[3].find("Do you really want to delete all of the listed settings files?"), std::string::npos);
  EXPECT_FALSE(Exists(P("config/Halvern/Orvalis")));
  EXPECT_TRUE(Exists(P("program/sub/deep.ovs")));

  // Nothing left: only the message, no dialog.
  steps.Answer("OK");
  // Just one answer is queued and no dialog step, so the message has to be the only form shown.
  ShowSettingsDeleteDialog(nullptr, settings);
  EXPECT_NE(steps.record.back().find("There were no settings files found on your computer."), std::string::npos);
}

}  // namespace settings_delete_dialog_test
}  // namespace orv
