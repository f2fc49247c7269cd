// The save-settings panel presents its model: edits go to the model (and its OnChange),
// values set by the model show, captions follow the language and Arabic mirrors.
#include "settingsui/widgets/save_settings_widget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "controls/accessible.h"
#include "controls/qt_env.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "settingsui/save_settings.h"

namespace orv {
namespace save_settings_widget_test {

// Each test gets a new fixture, so the model starts from the same profile and language whatever
// ran before. The views are locals of the test bodies and are gone before this model.
struct SaveSettingsWidgetTest : ::testing::Test {
  void SetUp() override {
    test::App();
    // The static makes the program texts load once per process, although SetUp runs for each test.
    static const bool once = (InitProgramTexts(), true);
    (void)once;
    LoadLanguage(kLangIdEN);
    model.SetStorageProfile(spTextDefFromFile);
    model.SetLanguage(kLangIdEN);
  }
  // The loaded language outlives the fixture, so a test that stops at a failed ASSERT while in
  // Arabic must not pass it on.
  void TearDown() override { LoadLanguage(kLangIdEN); }
  TSaveSettingsContainerSpr model;
};

TEST_F(SaveSettingsWidgetTest, UserEditsReachTheModel) {
  TSaveSettingsWidget view(model);
  int changes = 0;
  model.OnChange = [&](TSaveSettingsContainer&) { ++changes; };
  EXPECT_EQ(view.NameBox()->currentText().toStdString(), model.ValName());
  view.NameBox()->lineEdit()->selectAll();
  QTest::keyClicks(view.NameBox()->lineEdit(), "%name%-x");
  EXPECT_EQ(model.ValName(), "%name%-x");
  view.FormatBox()->lineEdit()->selectAll();
  QTest::keyClicks(view.FormatBox()->lineEdit(), "csv");
  EXPECT_EQ(model.ValFormat(), "csv");

  view.OverwriteButton()->click();
  EXPECT_TRUE(model.OptOverwriteFile());
  view.OptionBox(TSaveSettingsOption::KeepDateOfOriginalFile)->click();
  EXPECT_TRUE(model.OptKeepDateOfOriginalFile());
  // Typing may report once per key, so only a lower bound is checked: the four edits above must
  // give at least one call each.
  EXPECT_GT(changes, 3);

  // Now the opposite direction: the view has to show both new values, while the count taken here
  // proves that it did not send them back as edits.
  const int before = changes;
  model.SetValFolder("/tmp/out");
  model.SetOptOverwriteFile(false);
  EXPECT_EQ(view.FolderBox()->currentText(), "/tmp/out");
  EXPECT_TRUE(view.NewFileButton()->isChecked());
  EXPECT_EQ(changes, before);  // values set by the model are no user edits
}

// A screen reader changes the buttons through their toggle action, which emits no click; the
// keyboard presses them. Either way the model (and so the conversion) follows what the panel
// shows.
TEST_F(SaveSettingsWidgetTest, ToggleActionsAndKeysChangeTheModel) {
  TSaveSettingsWidget view(model);
  int changes = 0;
  model.OnChange = [&](TSaveSettingsContainer&) { ++changes; };
  ASSERT_FALSE(model.OptOverwriteFile());
  ASSERT_TRUE(test::AccessibleToggle(view.OverwriteButton()));
  EXPECT_TRUE(view.OverwriteButton()->isChecked());
  EXPECT_TRUE(model.OptOverwriteFile());
  ASSERT_TRUE(test::AccessibleToggle(view.NewFileButton()));
  EXPECT_FALSE(model.OptOverwriteFile());
  for (const TSaveSettingsOption option :
       {TSaveSettingsOption::SaveOnlyInCaseOfChange, TSaveSettingsOption::KeepDateOfOriginalFile,
        TSaveSettingsOption::DeleteOriginalFile, TSaveSettingsOption::OpenFileAfterCreating}) {
    SCOPED_TRACE(static_cast<int>(option));
    QCheckBox* box = view.OptionBox(option);
    // Taken from the model because the options need not start alike; the toggle must invert this
    // value and the space key bring it back.
    const bool before = model.Option(option);
    ASSERT_TRUE(test::AccessibleToggle(box));
    EXPECT_EQ(box->isChecked(), !before);
    EXPECT_EQ(model.Option(option), !before);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(model.Option(option), before);
  }
  QTest::keyClick(view.OverwriteButton(), Qt::Key_Space);
  EXPECT_TRUE(model.OptOverwriteFile());
  // One call per user action: two radio toggles, two changes for each of the four options and one
  // space key, 2 + 8 + 1 = 11. The radio button that loses its check adds no call of its own.
  EXPECT_EQ(changes, 11);
}

TEST_F(SaveSettingsWidgetTest, FolderButtonStartsInAnExistingFolderAndSetsTheChosenOne) {
  const QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const std::string existing = temp.path().toStdString();
  struct Case {
    std::string value;
    std::string start;  // where the dialog is asked to start
  };
  // Placeholders and a missing folder give an empty start, even where the parent exists; only the
  // value that is an existing folder is passed on.
  const Case cases[] = {
      {"<keep>", ""},
      {"%folder%/new", ""},
      {existing + "/missing", ""},
      {existing, existing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TSaveSettingsWidget view(model);
    model.SetValFolder(c.value);
    // An empty start is a valid answer, so this value tells it from a callback that did not run.
    std::string asked = "unset";
    view.OnChooseFolder = [&](const std::string& current, std::string& chosen) {
      asked = current;
      chosen = "/home/user/out";
      return true;
    };
    view.FolderButton()->click();
    EXPECT_EQ(asked, c.start);
    EXPECT_EQ(model.ValFolder(), "/home/user/out");
    EXPECT_EQ(view.FolderBox()->currentText(), "/home/user/out");
  }
}

TEST_F(SaveSettingsWidgetTest, LanguageRecaptionsAndMirrors) {
  TSaveSettingsWidget view(model);
  view.resize(400, 200);
  EXPECT_EQ(view.NewFileButton()->text().toStdString(), model.Captions().SaveAsNewFile);
  const int labelLeft = view.FolderBox()->parentWidget()->findChild<QLabel*>()->x();
  // The language is loaded before the model is told, so the captions can come from the new texts.
  LoadLanguage(kLangIdAR);
  model.SetLanguage(kLangIdAR);
  EXPECT_EQ(view.NewFileButton()->text().toStdString(), Lang(664) + ":");
  EXPECT_TRUE(view.IsFlipped());
  EXPECT_GT(view.FolderBox()->parentWidget()->findChild<QLabel*>()->x(), labelLeft);
  LoadLanguage(kLangIdEN);
  model.SetLanguage(kLangIdEN);
  EXPECT_FALSE(view.IsFlipped());
}

TEST_F(SaveSettingsWidgetTest, LongCaptionsWrapInsteadOfBeingCut) {
  TSaveSettingsWidget view(model);
  view.resize(160, 400);
  view.show();
  for (TLanguageId language : {kLangIdDE, kLangIdAR}) {
    LoadLanguage(language);
    model.SetLanguage(language);
    // A new language changes the layout through posted events; sizes read before these are handled
    // could still be the old ones.
    QApplication::processEvents();
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             view.OverwriteButton(), view.NewFileButton(),
             view.OptionBox(TSaveSettingsOption::KeepDateOfOriginalFile),
             view.OptionBox(TSaveSettingsOption::SaveOnlyInCaseOfChange)}) {
      SCOPED_TRACE(button->text().toStdString());
      const int single = button->fontMetrics().height();
      EXPECT_LE(button->width(), 160);
      // Too long for one line of 160 pixels: the caption takes further lines.
      if (button->fontMetrics().horizontalAdvance(button->text()) > 140) {
        // Only captions too wide for the line are held to two line heights, so the check does not
        // depend on which translation is long in the current font.
        EXPECT_GE(button->height(), 2 * single);
      }
    }
    // OptionBox hands out a plain QCheckBox, so the cast is needed to ask for the wrapping flag;
    // this option is not measured above.
    EXPECT_TRUE(dynamic_cast<TCheckBoxML*>(view.OptionBox(TSaveSettingsOption::DeleteOriginalFile))->WordWrap());
  }
  LoadLanguage(kLangIdEN);
  model.SetLanguage(kLangIdEN);
}

}  // namespace save_settings_widget_test
}  // namespace orv
