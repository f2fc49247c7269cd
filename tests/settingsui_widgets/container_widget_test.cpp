// The option tabs as the main window shows them: values typed or picked reach the model
// through its own checks, refused values stay out of it, and a language switch re-captions
// the rows in place, keeps the values and mirrors for Arabic.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "app/conversion_options.h"
#include "codepages/catalogue.h"
#include "controls/advanced_line_break_combo_box.h"
#include "controls/buttons.h"
#include "controls/check_panels.h"
#include "controls/id_combo_box.h"
#include "controls/qt_env.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/settings_container_widget.h"

namespace orv {
namespace {

class ConversionTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    static const bool once = (InitProgramTexts(), true);
    (void)once;
    LoadLanguage(kLangIdEN);
    DescribeConversionTabs(model);
    view = std::make_unique<TSettingsContainerWidget>(model);
    view->resize(500, 600);
    model.SetLanguage(kLangIdEN);
    model.CreateControls();
    model.SetTabActive(kTabLineBreaks, true);
    model.SetTabActive(kTabEncoding, true);
  }
  void TearDown() override {
    view.reset();
    LoadLanguage(kLangIdEN);
  }
  template <class T>
  T* Control(std::int32_t id) {
    return dynamic_cast<T*>(view->RowControl(id));
  }

  TSettingsContainerSpr model;
  std::unique_ptr<TSettingsContainerWidget> view;
};

TEST_F(ConversionTabsTest, EveryRowIsBuiltWithItsCaptionAndStoredValue) {
  ASSERT_NE(Control<TAdvancedLineBreakComboBox>(kCtrlReadLineBreak), nullptr);
  ASSERT_NE(Control<TAdvancedLineBreakComboBox>(kCtrlWriteLineBreak), nullptr);
  ASSERT_NE(Control<TIDComboBox>(kCtrlBom), nullptr);
  ASSERT_NE(Control<QLineEdit>(kCtrlReplacement), nullptr);
  ASSERT_NE(Control<TCheckBoxML>(kCtrlWarning), nullptr);
  ASSERT_NE(view->RowControl(kCtrlReadCodePage), nullptr);
  EXPECT_EQ(Control<TAdvancedLineBreakComboBox>(kCtrlReadLineBreak)->SelectedStrId(), "auto");
  EXPECT_EQ(Control<TAdvancedLineBreakComboBox>(kCtrlWriteLineBreak)->SelectedStrId(), "keep");
  EXPECT_EQ(Control<TIDComboBox>(kCtrlBom)->SelectedStrId(), "keep");
  EXPECT_EQ(Control<QLineEdit>(kCtrlReplacement)->text(), "?");
  EXPECT_TRUE(Control<TCheckBoxML>(kCtrlWarning)->isChecked());
  // Labelled rows carry their caption above them, linked for accessibility.
  QLabel* caption = view->RowCaption(kCtrlReplacement);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text().toStdString(), Lang(396) + ":");
  EXPECT_EQ(caption->buddy(), view->RowControl(kCtrlReplacement));
  EXPECT_EQ(view->RowCaption(kCtrlWarning), nullptr);
  EXPECT_EQ(Control<TCheckBoxML>(kCtrlWarning)->text().toStdString(), Lang(4));
}

TEST_F(ConversionTabsTest, UserEditsReachTheModelAndItsEvent) {
  std::vector<std::pair<std::int32_t, std::string>> events;
  model.OnCustomTabValueChange = [&](TSettingsContainer&, std::int32_t id, const std::string& value, std::int32_t,
                                     double) { events.emplace_back(id, value); };
  auto* edit = Control<QLineEdit>(kCtrlReplacement);
  edit->selectAll();
  QTest::keyClicks(edit, "#");
  EXPECT_EQ(model.GetValueStr(kCtrlReplacement, ""), "#");

  QTest::mouseClick(Control<TCheckBoxML>(kCtrlWarning), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_FALSE(model.GetValueBool(kCtrlWarning, true));

  auto* bom = Control<TIDComboBox>(kCtrlBom);
  bom->setFocus();
  QTest::keyClick(bom, Qt::Key_Down);
  EXPECT_EQ(model.GetValueStr(kCtrlBom, ""), bom->SelectedStrId());
  EXPECT_EQ(model.GetValueInt(kCtrlBom, -1), bom->SelectedIntId());
  EXPECT_NE(model.GetValueStr(kCtrlBom, ""), "keep");

  auto* write = Control<TAdvancedLineBreakComboBox>(kCtrlWriteLineBreak);
  QTest::keyClick(write->Combo(), Qt::Key_Down);
  EXPECT_NE(write->SelectedStrId(), "keep");
  EXPECT_EQ(model.GetValueStr(kCtrlWriteLineBreak, ""), write->SelectedStrId());

  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (std::pair<std::int32_t, std::string>{kCtrlReplacement, "#"}));
  EXPECT_EQ(events.back().first, kCtrlWriteLineBreak);
}

TEST_F(ConversionTabsTest, RefusedValuesAreShownAndNeverStored) {
  auto* edit = dynamic_cast<QLineEdit*>(view->RowControl(kCtrlWriteCodePage));
  ASSERT_NE(edit, nullptr);
  const std::string before = model.GetValueStr(kCtrlWriteCodePage, "");
  edit->selectAll();
  QTest::keyClicks(edit, "windows-12522");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(model.GetValueStr(kCtrlWriteCodePage, ""), before);
  EXPECT_EQ(model.GetValueInt(kCtrlWriteCodePage, -1), kCodePageKeep);
  EXPECT_TRUE(edit->property("refused").toBool());

  edit->selectAll();
  QTest::keyClicks(edit, "windows-1252");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(model.GetValueInt(kCtrlWriteCodePage, -1), 1252);
  EXPECT_FALSE(edit->property("refused").toBool());
}

TEST_F(ConversionTabsTest, ValuesSetByTheModelShowInTheControls) {
  ASSERT_TRUE(model.SetValueFromStr(kCtrlReadLineBreak, "crlf", true));
  ASSERT_TRUE(model.SetValueFromStr(kCtrlBom, "no", true));
  ASSERT_TRUE(model.SetValueFromStr(kCtrlReplacement, "*", true));
  ASSERT_TRUE(model.SetValueFromStr(kCtrlWarning, "0", true));
  EXPECT_EQ(Control<TAdvancedLineBreakComboBox>(kCtrlReadLineBreak)->SelectedStrId(), "crlf");
  EXPECT_EQ(Control<TIDComboBox>(kCtrlBom)->SelectedStrId(), "no");
  EXPECT_EQ(Control<QLineEdit>(kCtrlReplacement)->text(), "*");
  EXPECT_FALSE(Control<TCheckBoxML>(kCtrlWarning)->isChecked());
  // Putting values in raises no user change.
  EXPECT_EQ(model.GetValueStr(kCtrlBom, ""), "no");
}

TEST_F(ConversionTabsTest, TabCheckBoxesSwitchTheTabsInTheModel) {
  auto* panel = dynamic_cast<TCheckPanel*>(view->TabPanel(kTabEncoding));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->Checked());
  QTest::mouseClick(panel->CheckBox(), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_FALSE(model.GetTabActive(kTabEncoding));
  model.SetTabActive(kTabEncoding, true);
  EXPECT_TRUE(panel->Checked());

  auto* options = dynamic_cast<TPaddingButton*>(view->TabOptionButton(kTabEncoding));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->text().toStdString(), Lang(27));
  const bool open = model.Tab(kTabEncoding).TabOpen;
  options->click();
  EXPECT_EQ(model.Tab(kTabEncoding).TabOpen, !open);
  EXPECT_EQ(panel->Open(), !open);
}

TEST_F(ConversionTabsTest, LanguageSwitchRecaptionsKeepsValuesAndMirrors) {
  auto* edit = Control<QLineEdit>(kCtrlReplacement);
  edit->selectAll();
  QTest::keyClicks(edit, "~");
  ASSERT_TRUE(model.SetValueFromStr(kCtrlWriteLineBreak, "lf", true));
  const QString english = view->RowCaption(kCtrlReplacement)->text();
  QWidget* before = view->RowControl(kCtrlReplacement);

  LoadLanguage(kLangIdDE);
  model.SetLanguage(kLangIdDE);
  EXPECT_EQ(view->RowCaption(kCtrlReplacement)->text().toStdString(), Lang(396) + ":");
  EXPECT_EQ(dynamic_cast<TCheckPanel*>(view->TabPanel(kTabEncoding))->Caption(), Lang(360));
  EXPECT_EQ(Control<TCheckBoxML>(kCtrlWarning)->text().toStdString(), Lang(4));
  EXPECT_EQ(view->RowControl(kCtrlReplacement), before);  // re-captioned in place
  EXPECT_EQ(model.GetValueStr(kCtrlReplacement, ""), "~");
  EXPECT_EQ(model.GetValueStr(kCtrlWriteLineBreak, ""), "lf");
  EXPECT_EQ(Control<TAdvancedLineBreakComboBox>(kCtrlWriteLineBreak)->SelectedStrId(), "lf");
  EXPECT_EQ(edit->text(), "~");

  LoadLanguage(kLangIdAR);
  model.SetLanguage(kLangIdAR);
  for (std::int32_t tab : {kTabLineBreaks, kTabEncoding})
    EXPECT_TRUE(dynamic_cast<gui::TWinControl*>(view->TabPanel(tab))->IsFlipped());
  EXPECT_EQ(view->RowCaption(kCtrlReplacement)->text().toStdString(), Lang(396) + ":");
  EXPECT_EQ(model.GetValueStr(kCtrlReplacement, ""), "~");
  EXPECT_EQ(model.GetValueStr(kCtrlWriteLineBreak, ""), "lf");

  LoadLanguage(kLangIdEN);
  model.SetLanguage(kLangIdEN);
  for (std::int32_t tab : {kTabLineBreaks, kTabEncoding})
    EXPECT_FALSE(dynamic_cast<gui::TWinControl*>(view->TabPanel(tab))->IsFlipped());
  EXPECT_EQ(view->RowCaption(kCtrlReplacement)->text(), english);
}

TEST_F(ConversionTabsTest, CodePageHookReplacesThePlaceholder) {
  TSettingsContainerSpr other;
  DescribeConversionTabs(other);
  TSettingsContainerWidget hooked(other);
  std::vector<std::int32_t> shown;
  hooked.CodePageChooser.Create = [](TSettingsContainerWidget&, std::int32_t, QWidget* parent) {
    return new QLabel(parent);
  };
  hooked.CodePageChooser.Update = [&](QWidget*, const TSettingsContainerControl& row) {
    shown.push_back(row.ValueInt);
  };
  other.CreateControls();
  EXPECT_NE(dynamic_cast<QLabel*>(hooked.RowControl(kCtrlReadCodePage)), nullptr);
  EXPECT_EQ(shown, (std::vector<std::int32_t>{kCodePageAuto, kCodePageKeep}));
  // The chooser reports through the view, and the model checks the key.
  EXPECT_FALSE(hooked.UserValue(kCtrlWriteCodePage, "no-such-page", 0));
  EXPECT_TRUE(hooked.UserValue(kCtrlWriteCodePage, "utf-8", 0));
  EXPECT_EQ(other.GetValueInt(kCtrlWriteCodePage, -1), 65001);
}

}  // namespace
}  // namespace orv
