// The system-integration dialogs driven headless in a temporary home: statuses read back
// from the desktop's files, the question before taking an extension from another program,
// and the messages after each change.
#include "app/gui/integration_dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPushButton>
#include <QRadioButton>

#include "app/settings_obj.h"
#include "app/shell_integration.h"
#include "common/scoped_env.h"
#include "common/test_util.h"
#include "controls/labels.h"
#include "controls/qt_env.h"
#include "form_steps.h"
#include "i18n/lang.h"

namespace orv {
namespace integration_dialogs_test {

using test::Child;
using test::ReadBytes;

// Returns the caption as stored, markup included, so the tests compare tabs, line breaks and codes
// such as \b\c9B0000 as literal text. A missing label gives an empty string, which fails the
// comparison instead of dereferencing null.
std::string Status(QDialog& form, const char* name) {
  TColumnLabel* label = Child<TColumnLabel>(form, name);
  return label != nullptr ? label->Caption() : std::string();
}

// Uses lstat, which does not follow links, so a dangling symbolic link still counts as present and
// a check that an entry is gone also catches a leftover link.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Each test queues its steps before it opens a dialog, because the Show functions return only when
// the dialog has been closed. What the dialog left behind is then checked in the temporary home.
class IntegrationDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    LoadLanguage(kLangIdEN);
    program = home.tree.File("bin/orvalis", "#!/bin/sh\n");
    // The empty function ignores the list it is handed. The hook is not a member of the fixture,
    // so without the reset in TearDown it would stay set after the test.
    ShellToolHook = [](const TStrArray&) {};
  }
  void TearDown() override { ShellToolHook = nullptr; }

  // Opens the dialog with a single extension, whose row controls therefore end in 0, as in
  // bt_associate0. The steps must already be queued; one that was never reached fails the check at
  // the end.
  void ShowAssociations() {
    TKeyValueArrayObj extensions;
    extensions.Add("ovs", "Settings|Settings");
    ShowFileAssociationsDialog(nullptr, "Halvernsoft", "Orvalis", "Orvalis", extensions, program);
    EXPECT_TRUE(steps.Done());
  }

  test::TempXdgHome home;
  std::string program;
  test::FormSteps steps;
};

TEST_F(IntegrationDialogsTest, AssociationIsMadeAndDeletedFromItsRow) {
  steps.Then([&](QDialog& form) {
    EXPECT_EQ(Status(form, "cl_status0"), "File Extension:\tOVS\r\nStatus: \t\\b\\c9B0000 Not associated");
    QPushButton* associate = Child<QPushButton>(form, "bt_associate0");
    QPushButton* remove = Child<QPushButton>(form, "bt_delete0");
    EXPECT_FALSE(associate->isHidden());
    EXPECT_TRUE(remove->isHidden());
    associate->click();
    EXPECT_EQ(Status(form, "cl_status0"), "File Extension:\tOVS\r\nStatus: \t\\b\\c007500 Associated");
    EXPECT_TRUE(associate->isHidden());
    EXPECT_FALSE(remove->isHidden());
    remove->click();
    EXPECT_NE(Status(form, "cl_status0").find("Not associated"), std::string::npos);
    Child<QPushButton>(form, "bt_close")->click();
  });
  // Queued after the dialog's step but used while it is still running: the first answers the
  // message raised by the associate click, the second the one raised by the delete click.
  steps.Answer("OK");
  steps.Answer("OK");
  ShowAssociations();
  EXPECT_EQ(steps.record, (std::vector<std::string>{
                              "Information: The file extension OVS has been associated with this program successfully.",
                              "Information: The association has been deleted successfully."}));
  EXPECT_FALSE(Exists(home.Data("applications/halvernsoft-orvalis-settings.desktop")));
}

TEST_F(IntegrationDialogsTest, TakingAnExtensionFromAnotherProgramAsksFirst) {
  // Three files together make the other program the owner: this line maps *.ovs to
  // application/x-other, mimeapps.list maps that type to other.desktop, and its Exec line supplies
  // the path shown in the status, without the %f.
  home.tree.File("home/.local/share/mime/globs2", "50:application/x-other:*.ovs\n");
  const std::string other = "[Desktop Entry]\nType=Application\nName=Other\nExec=/opt/other/run %f\n";
  home.tree.File("home/.local/share/applications/other.desktop", other);
  const std::string list = "[Default Applications]\napplication/x-other=other.desktop;\n";
  home.tree.File("home/.config/mimeapps.list", list);
  steps.Then([&](QDialog& form) {
    EXPECT_EQ(Status(form, "cl_status0"),
              "File Extension:\tOVS\r\nStatus: \t\\b\\c9B0000 Associated with another program\r\n \t/opt/other/run");
    QPushButton* associate = Child<QPushButton>(form, "bt_associate0");
    associate->click();  // answered No: nothing changes, no message
    EXPECT_EQ(ReadBytes(home.Config("mimeapps.list")), list);
    EXPECT_FALSE(Exists(home.Data("mime/packages/halvernsoft-orvalis-settings.xml")));
    associate->click();  // answered Yes
    // The colour code is part of the search, because the earlier status, "Associated with another
    // program", also contains the word "Associated" but after \c9B0000.
    EXPECT_NE(Status(form, "cl_status0").find("\\b\\c007500 Associated"), std::string::npos);
    form.reject();  // Escape and the title bar's close button
  });
  steps.Answer("No");
  steps.Answer("Yes");
  steps.Answer("OK");
  ShowAssociations();
  // Two questions and one success message make three. This has to be an ASSERT, since the entries
  // are indexed below.
  ASSERT_EQ(steps.record.size(), 3u);
  // The question's lines are laid out as labels of their own.
  for (const char* part : {"Warning:", "OVS-files are currently associated with the following program:",
                           "/opt/other/run", "in order to associate OVS-files with"})
    EXPECT_NE(steps.record[0].find(part), std::string::npos) << part;
  // Answering No left the state as it was, so the second click has to ask exactly the same
  // question.
  EXPECT_EQ(steps.record[0], steps.record[1]);
  // Taking over the extension must leave the other program's own desktop file unchanged, byte for
  // byte.
  EXPECT_EQ(ReadBytes(home.Data("applications/other.desktop")), other);
}

TEST_F(IntegrationDialogsTest, OpenWithEntryIsAddedAndRemovedUnderBothNames) {
  // A link left under the German name counts, and Remove takes both.
  ASSERT_TRUE(CreateShortcut(program, "", "OrvalisDE", "", "", slSendTo));
  steps.Then([&](QDialog& form) {
    QPushButton* add = Child<QPushButton>(form, "bt_sendto_add");
    QPushButton* remove = Child<QPushButton>(form, "bt_sendto_remove");
    EXPECT_EQ(Status(form, "cl_sendto"), "Status: \t\\b\\c007500 Active");
    EXPECT_FALSE(add->isEnabled());
    remove->click();
    EXPECT_EQ(Status(form, "cl_sendto"), "Status: \t\\b\\c9B0000 Inactive");
    EXPECT_FALSE(ShortcutExists("OrvalisDE", slSendTo, ""));
    EXPECT_FALSE(remove->isEnabled());
    add->click();
    // Add creates the entry under the first name only; OrvalisDE was removed above and is not made
    // again.
    EXPECT_TRUE(ShortcutExists("Orvalis Display", slSendTo, ""));
    form.reject();
  });
  ShowContextMenuDialog(nullptr, "Orvalis Display", "Orvalis Display", "OrvalisDE", program);
  EXPECT_TRUE(steps.Done());
}

TEST_F(IntegrationDialogsTest, AutoStartIsChosenSavedAndReadBack) {
  struct Case {
    bool useStartupFolder;
    const char* choose;
    const char* file;        // the autostart entry that must exist afterwards
    const char* parameters;  // its parameters
  };
  // The flag decides the file name for the same choice: the tray option is written to
  // Orvalis.desktop without it and to OrvalisTray.desktop with it.
  for (const Case c : {Case{false, "rb_autostart_tray", "Orvalis.desktop", "-tray"},
                       Case{true, "rb_autostart_tray", "OrvalisTray.desktop", "-tray"},
                       Case{true, "rb_autostart_normal", "Orvalis.desktop", ""}}) {
    SCOPED_TRACE(c.choose + std::string(c.useStartupFolder ? " links" : " entry"));
    steps.Then([&](QDialog& form) {
      EXPECT_TRUE(Child<QRadioButton>(form, "rb_currentuser")->isChecked());
      EXPECT_FALSE(Child<QRadioButton>(form, "rb_allusers")->isEnabled());
      Child<QRadioButton>(form, c.choose)->setChecked(true);
      Child<QPushButton>(form, "bt_save")->click();
    });
    steps.Answer("OK");
    // The space in "Or valis" checks that the file name is built without it, as the expected
    // Orvalis.desktop shows. With 7 the tray button is offered; with 3, further down, it is not.
    ShowAutoStartDialog(nullptr, "Or valis", program, 7, c.useStartupFolder);
    // The record keeps growing over the loop's rounds, so only its last entry belongs to this
    // save.
    EXPECT_EQ(steps.record.back(), "Information: The Auto Start Settings have been changed successfully.");
    const std::string entry = ReadBytes(home.Config(std::string("autostart/") + c.file));
    const TStrArray command = SplitDesktopExecLine(DesktopEntryValue(entry, "Exec").value_or(""));
    ASSERT_FALSE(command.empty()) << entry;
    EXPECT_EQ(command[0], program);
    // An entry without parameters has only the program in its command, so a missing second element
    // is compared as an empty string, as the third case expects.
    EXPECT_EQ(command.size() > 1 ? command[1] : "", c.parameters);

    // Opened again it shows the choice; "off" removes every entry.
    const TAutoStartState state = GetAutoStartState("Or valis", program, c.useStartupFolder);
    // The expected option follows from the case's parameters: "-tray" means the tray option, an
    // empty string the normal one.
    EXPECT_EQ(state.Option, c.parameters[0] != '\0' ? siAutoStartTray : siAutoStartNormal);
    steps.Then([&](QDialog& form) {
      EXPECT_TRUE(Child<QRadioButton>(form, c.choose)->isChecked());
      Child<QRadioButton>(form, "rb_autostart_off")->setChecked(true);
      Child<QPushButton>(form, "bt_save")->click();
    });
    steps.Answer("OK");
    ShowAutoStartDialog(nullptr, "Or valis", program, 7, c.useStartupFolder);
    EXPECT_FALSE(Exists(home.Config(std::string("autostart/") + c.file)));
    EXPECT_EQ(GetAutoStartState("Or valis", program, c.useStartupFolder).Option, siAutoStartOff);
  }

  // Cancel changes nothing and shows no message; an option not offered has no button.
  steps.Then([&](QDialog& form) {
    // The button must not exist at all; a hidden or disabled one would fail here.
    EXPECT_EQ(form.findChild<QRadioButton*>("rb_autostart_tray"), nullptr);
    Child<QRadioButton>(form, "rb_autostart_normal")->setChecked(true);
    Child<QPushButton>(form, "bt_cancel")->click();
  });
  ShowAutoStartDialog(nullptr, "Orvalis", program, 3, false);
  // The loop's last round removed this same file by choosing "off", so finding it now would mean
  // that Cancel had saved.
  EXPECT_FALSE(Exists(home.Config("autostart/Orvalis.desktop")));
  EXPECT_TRUE(steps.Done());
}

TEST_F(IntegrationDialogsTest, RightToLeftLanguageMirrorsTheDialog) {
  for (const TLanguageId language : {kLangIdEN, kLangIdAR}) {
    LoadLanguage(language);
    steps.Then([&](QDialog& form) {
      // Geometry is relative to the parent widget, so comparing the two centres relies on both
      // buttons having the same parent.
      const int cancel = Child<QPushButton>(form, "bt_cancel")->geometry().center().x();
      const int save = Child<QPushButton>(form, "bt_save")->geometry().center().x();
      const bool rtl = language == kLangIdAR;
      // Cancel is the outer button: at the right, or mirrored at the left.
      EXPECT_EQ(cancel < save, rtl);
      EXPECT_EQ(Child<QRadioButton>(form, "rb_currentuser")->isRightToLeft(), rtl);
      form.reject();
    });
    ShowAutoStartDialog(nullptr, "Orvalis", program, 7, false);
  }
  LoadLanguage(kLangIdEN);
}

TEST_F(IntegrationDialogsTest, SettingsObjectGivesNamesAndTheRunningProgram) {
  TSettingsObj settings;
  settings.ProgName = "Orvalis";
  settings.ProgNameDE = "Orvalis DE";
  settings.SetLanguage(kLangIdDE);  // the German display name
  steps.Then([&](QDialog& form) {
    Child<QPushButton>(form, "bt_associate0")->click();
    form.reject();
  });
  steps.Answer("OK");
  // This overload is given no program path, so the association must point to the running test
  // executable, not to the fixture's program file.
  ShowFileAssociationsDialog(nullptr, settings, {{"ovs", "Settings|Einstellungen"}});
  LoadLanguage(kLangIdEN);
  const std::string entry = ReadBytes(home.Data("applications/halvernsoft-orvalis-settings.desktop"));
  // In German the name joins ProgNameDE with the part after the bar: "Orvalis DE" and
  // "Einstellungen". The file name read above keeps the English "settings", so it does not change
  // with the language.
  EXPECT_EQ(DesktopEntryValue(entry, "Name"), "Orvalis DE Einstellungen");
  EXPECT_EQ(GetAssociatedProgram("ovs"), ProgramFilePath());
}

}  // namespace integration_dialogs_test
}  // namespace orv
