// The option tabs as the main window shows them: values typed or picked reach the model
// through its own checks, refused values stay out of it, and a language switch re-captions
// the rows in place, keeps the values and mirrors for Arabic.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <functional>

#include "app/conversion_options.h"
#include "charmap/widgets/codepage_chooser.h"
#include "charmap/widgets/codepage_combo_box.h"
#include "codepages/catalogue.h"
#include "controls/accessible.h"
#include "controls/advanced_line_break_combo_box.h"
#include "controls/buttons.h"
#include "controls/check_panels.h"
#include "controls/collapsible_panel.h"
#include "controls/edit_with_button.h"
#include "controls/id_combo_box.h"
#include "controls/qt_env.h"
#include "filesearch/widgets/dir_select_dialog.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/settings_container_widget.h"

namespace orv {
namespace container_widget_test {

using gui::Props;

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

TEST_F(ConversionTabsTest, CodePageRowsAreChoosersThatWriteThroughTheModel) {
  auto* read = Control<TCodePageComboBoxWithDialogSpr>(kCtrlReadCodePage);
  auto* write = Control<TCodePageComboBoxWithDialogSpr>(kCtrlWriteCodePage);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(write, nullptr);
  EXPECT_EQ(read->CodePage(), kCodePageAuto);
  EXPECT_EQ(write->CodePage(), kCodePageKeep);
  EXPECT_TRUE(read->ShowItemAutoDetect());
  EXPECT_FALSE(read->ShowItemKeep());
  EXPECT_FALSE(write->ShowItemAutoDetect());
  EXPECT_TRUE(write->ShowItemKeep());
  EXPECT_EQ(view->RowCaption(kCtrlWriteCodePage)->buddy(), write);

  // The user's pick lands in the model as key and id.
  write->ComboBox()->setFocus();
  QTest::keyClick(write->ComboBox(), Qt::Key_Down);
  ASSERT_NE(write->CodePage(), kCodePageKeep);
  EXPECT_EQ(model.GetValueInt(kCtrlWriteCodePage, -1), write->CodePage());
  EXPECT_EQ(model.GetValueStr(kCtrlWriteCodePage, ""), GetCodePageKey(write->CodePage()));

  // A value set by the model (an INI file, the batch keys) shows in the chooser.
  ASSERT_TRUE(model.SetValueFromStr(kCtrlReadCodePage, "windows-1251", true));
  EXPECT_EQ(read->CodePage(), 1251);
}

TEST_F(ConversionTabsTest, RefusedValuesAreShownAndNeverStored) {
  QWidget* chooser = view->RowControl(kCtrlWriteCodePage);
  const std::string before = model.GetValueStr(kCtrlWriteCodePage, "");
  EXPECT_FALSE(view->UserValue(kCtrlWriteCodePage, "windows-12522", 0));
  EXPECT_EQ(model.GetValueStr(kCtrlWriteCodePage, ""), before);
  EXPECT_EQ(model.GetValueInt(kCtrlWriteCodePage, -1), kCodePageKeep);
  EXPECT_TRUE(chooser->property("refused").toBool());
  EXPECT_TRUE(view->UserValue(kCtrlWriteCodePage, "windows-1252", 0));
  EXPECT_EQ(model.GetValueInt(kCtrlWriteCodePage, -1), 1252);
  EXPECT_FALSE(chooser->property("refused").toBool());

  // A typed value the model checks by name is taken when the user finishes it.
  TSettingsContainerSpr plain;
  DescribeConversionTabs(plain);
  TSettingsContainerWidget unhooked(plain);
  unhooked.CodePageChooser = {};
  plain.CreateControls();
  auto* edit = dynamic_cast<QLineEdit*>(unhooked.RowControl(kCtrlWriteCodePage));
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "windows-12522");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(plain.GetValueInt(kCtrlWriteCodePage, -1), kCodePageKeep);
  EXPECT_TRUE(edit->property("refused").toBool());
  edit->selectAll();
  QTest::keyClicks(edit, "windows-1252");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(plain.GetValueInt(kCtrlWriteCodePage, -1), 1252);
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

// A screen reader switches a check box through its toggle action, which emits no click; the
// keyboard presses it. Either way the model (and the conversion it feeds) takes the state.
TEST_F(ConversionTabsTest, ToggleActionAndKeysChangeACheckBoxRow) {
  auto* warning = Control<TCheckBoxML>(kCtrlWarning);
  ASSERT_TRUE(warning->isChecked());
  ASSERT_TRUE(test::AccessibleToggle(warning));
  EXPECT_FALSE(warning->isChecked());
  EXPECT_FALSE(model.GetValueBool(kCtrlWarning, true));
  QTest::keyClick(warning, Qt::Key_Space);
  EXPECT_TRUE(model.GetValueBool(kCtrlWarning, false));
  // Values the model puts in are no user changes.
  ASSERT_TRUE(model.SetValueFromStr(kCtrlWarning, "0", true));
  EXPECT_FALSE(warning->isChecked());
  EXPECT_EQ(model.GetValueStr(kCtrlWarning, ""), "0");
}

// The same for the buttons of a radio group: the group takes the value of the member switched
// on, however it was switched.
TEST(RadioGroupToggleTest, ToggleActionSwitchesTheGroup) {
  test::App();
  TSettingsContainer model;
  model.AddTab("Tab", "tab", 0, true, true);
  const std::int32_t group = model.AddControl(sckRadioGroup, 0, -1, "Group", true, "g", -1, 1, "one", false, false);
  for (std::int32_t v : {1, 2}) {
    const std::int32_t id =
        model.AddControl(sckRadioGroupButton, 0, -1, "Item " + std::to_string(v), false, "", -1, 0, "", false, false);
    TSettingsContainerControl* row = model.EditControl(id);
    row->GroupIndex = group;
    row->ItemValueInt = v;
    row->ItemValueStr = v == 1 ? "one" : "two";
    model.EditControl(group)->Members.push_back(id);
  }
  model.ExecuteValueChangeOnlyIfTabActive = false;
  std::vector<std::string> reported;
  model.OnCustomTabValueChange = [&](TSettingsContainer&, std::int32_t id, const std::string& text, std::int32_t,
                                     double) { reported.push_back(std::to_string(id) + "=" + text); };
  TSettingsContainerWidget view(model);
  model.CreateControls();
  auto* second = dynamic_cast<QAbstractButton*>(view.RowControl(group + 2));
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(test::AccessibleToggle(second));
  EXPECT_EQ(model.GetValueStr(group, ""), "two");
  EXPECT_EQ(reported, (std::vector<std::string>{std::to_string(group) + "=two"}));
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

  view->show();
  auto* panel = dynamic_cast<TCheckPanel*>(view->TabPanel(kTabEncoding));
  const auto captionBesideMark = [&] {
    // The header check box is sized to its caption and sits at the reading side.
    const QRect box = panel->CheckBox()->geometry();
    EXPECT_LT(box.width(), panel->Header()->width() / 2);
    return view->TabPanel(kTabEncoding)->layoutDirection() == Qt::RightToLeft
               ? box.right() > panel->Header()->width() - 4
               : box.left() < 4;
  };
  EXPECT_TRUE(captionBesideMark());

  LoadLanguage(kLangIdAR);
  model.SetLanguage(kLangIdAR);
  for (std::int32_t tab : {kTabLineBreaks, kTabEncoding})
    EXPECT_TRUE(dynamic_cast<gui::TWinControl*>(view->TabPanel(tab))->IsFlipped());
  EXPECT_TRUE(captionBesideMark());
  // Latin captions and values still read from the right.
  EXPECT_TRUE(view->RowCaption(kCtrlReplacement)->alignment() & Qt::AlignRight);
  EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
  EXPECT_EQ(Props(edit).BorderSpacing().Right, view->IndentUnit());
  EXPECT_EQ(view->RowCaption(kCtrlReplacement)->text().toStdString(), Lang(396) + ":");
  EXPECT_EQ(model.GetValueStr(kCtrlReplacement, ""), "~");
  EXPECT_EQ(model.GetValueStr(kCtrlWriteLineBreak, ""), "lf");

  LoadLanguage(kLangIdEN);
  model.SetLanguage(kLangIdEN);
  for (std::int32_t tab : {kTabLineBreaks, kTabEncoding})
    EXPECT_FALSE(dynamic_cast<gui::TWinControl*>(view->TabPanel(tab))->IsFlipped());
  EXPECT_EQ(view->RowCaption(kCtrlReplacement)->text(), english);
  EXPECT_TRUE(edit->alignment() & Qt::AlignLeft);
  EXPECT_EQ(Props(edit).BorderSpacing().Left, view->IndentUnit());
  EXPECT_TRUE(captionBesideMark());
}

TEST_F(ConversionTabsTest, LineBreakItemsAreInTheInterfaceLanguage) {
  struct Case {
    std::int32_t control;
    const char* strId;
    std::function<std::string()> caption;  // in the language loaded
  };
  const Case cases[] = {
      {kCtrlReadLineBreak, "auto", [] { return Lang(361); }},
      {kCtrlReadLineBreak, "customstr-", [] { return Lang(198) + ":"; }},
      {kCtrlReadLineBreak, "system", [] { return Lang(188); }},
      {kCtrlWriteLineBreak, "keep", [] { return Lang(171); }},
      {kCtrlReadLineBreak, "customstrs-", [] { return Lang(190) + ":"; }},
      {kCtrlWriteLineBreak, "nochar", [] { return Lang(197); }},
      {kCtrlWriteLineBreak, "lf",
       [] { return std::string("LF - Unix, Linux, macOS, Mac OS X, Android, AmigaOS, BSD (U+000A)"); }},
  };
  ASSERT_TRUE(model.SetValueFromStr(kCtrlReadLineBreak, "customstr-;", true));
  for (const TLanguageId language : {kLangIdDE, kLangIdAR, kLangIdEN}) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    model.SetLanguage(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.strId);
      const auto* chooser = Control<TAdvancedLineBreakComboBox>(c.control);
      ASSERT_NE(chooser, nullptr);
      int index = -1;
      for (int i = 0; i < chooser->Count() && index < 0; ++i)
        if (chooser->Item(i)->StrId == c.strId) index = i;
      ASSERT_GE(index, 0);
      EXPECT_EQ(chooser->Item(index)->Caption, c.caption());
      EXPECT_EQ(chooser->Combo()->itemText(index).toStdString(), c.caption());
    }
    // The choice and its value survive the new captions.
    EXPECT_EQ(Control<TAdvancedLineBreakComboBox>(kCtrlReadLineBreak)->SelectedStrId(), "customstr-;");
  }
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

}  // namespace container_widget_test
}  // namespace orv

namespace orv {
namespace container_widget_test {

using gui::Props;

// A section holding two check-box tabs, then a tab of its own with an indented check box.
class SectionTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    LoadLanguage(kLangIdEN);
    model.AddTab("Filters (3)", "", -1, false, true, scTabTypeLabel, scTabContentSection);
    model.AddTab("Name", "name", -1);
    model.AddTab("Size", "size", -1);
    view = std::make_unique<TSettingsContainerWidget>(model);
    view->resize(400, 500);
    model.CreateControls();
  }
  TSettingsContainer model;
  std::unique_ptr<TSettingsContainerWidget> view;
};

TEST_F(SectionTabsTest, CaptionCountsTheActiveTabs) {
  auto* section = dynamic_cast<TCollapsiblePanel*>(view->TabPanel(0));
  ASSERT_NE(section, nullptr);
  model.UpdateSectionCaptions();
  EXPECT_EQ(section->Caption(), "Filters");
  QTest::mouseClick(dynamic_cast<TCheckPanel*>(view->TabPanel(2))->CheckBox(), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_TRUE(model.GetTabActive(2));
  EXPECT_EQ(section->Caption(), "Filters (1)");
  model.SetShowNumberOfCheckedTabs(false);
  EXPECT_EQ(section->Caption(), "Filters");
}

TEST_F(SectionTabsTest, SectionMenuSwitchesAllItsTabs) {
  ASSERT_NE(view->SectionMenu(), nullptr);
  EXPECT_EQ(view->TabOptionButton(0), nullptr);  // the section's own arrow opens it
  const QList<QAction*> items = view->SectionMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text().toStdString(), Lang(53));
  EXPECT_EQ(items[1]->text().toStdString(), Lang(54));

  // Each item shows only when it would change something.
  struct Case {
    bool name, size, activateShown, deactivateShown;
  };
  for (const Case c : {Case{false, false, true, false}, Case{true, false, true, true}, Case{true, true, false, true}}) {
    model.SetTabActive(1, c.name);
    model.SetTabActive(2, c.size);
    view->PrepareSectionMenu(0);
    EXPECT_EQ(items[0]->isVisible(), c.activateShown) << c.name << c.size;
    EXPECT_EQ(items[1]->isVisible(), c.deactivateShown) << c.name << c.size;
  }
  std::vector<std::pair<std::int32_t, bool>> reported;
  model.OnTabActivationChange = [&](TSettingsContainer&, std::int32_t tabId, bool state) {
    reported.emplace_back(tabId, state);
  };
  view->PrepareSectionMenu(0);
  items[1]->trigger();
  EXPECT_FALSE(model.GetTabActive(1));
  EXPECT_FALSE(model.GetTabActive(2));
  EXPECT_FALSE(dynamic_cast<TCheckPanel*>(view->TabPanel(1))->Checked());
  items[0]->trigger();
  EXPECT_TRUE(model.GetTabActive(1) && model.GetTabActive(2));
  EXPECT_EQ(reported.back(), (std::pair<std::int32_t, bool>{0, true}));
}

TEST(ContainerLayoutTest, IndentAndWheel) {
  test::App();
  TSettingsContainer model;
  model.AddTab("Options", "options", -1, true, true);
  const std::int32_t plain = model.AddCheckBox(0, "a", false, -1, -1, false, false, -1);
  const std::int32_t indented = model.AddCheckBox(0, "b", false, -1, -1, false, true, -1);
  const std::int32_t combo = model.AddComboBox(0, "c", 1, "one", -1, -1, false, false, false, false);
  (void)model.AddComboItem(combo, 1, "one", -1, false);
  (void)model.AddComboItem(combo, 2, "two", -1, false);
  for (int i = 0; i < 30; ++i) (void)model.AddCheckBox(0, "x" + std::to_string(i), false, -1, -1, false, false, -1);

  QScrollArea area;
  area.resize(300, 200);
  auto* view = new TSettingsContainerWidget(model);
  view->resize(280, 1200);
  area.setWidget(view);
  model.CreateControls();
  area.show();

  const int u = view->IndentUnit();
  EXPECT_GT(u, 8);
  EXPECT_EQ(Props(view->RowControl(plain)).BorderSpacing().Left, u);
  EXPECT_EQ(Props(view->RowControl(indented)).BorderSpacing().Left, 2 * u);
  EXPECT_EQ(Props(view->RowControl(indented)).BorderSpacing().Right, 8);

  // A notch (delta 120) over a check box scrolls 12 pixels; a combo box keeps the wheel.
  const auto wheel = [](QWidget* target, int delta) {
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  QScrollBar* bar = area.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 24);
  wheel(view->RowControl(plain), -240);
  EXPECT_EQ(bar->value(), 24);
  wheel(view->RowControl(indented), 120);
  EXPECT_EQ(bar->value(), 12);
  wheel(view->RowControl(combo), -120);
  EXPECT_EQ(bar->value(), 12);
}

TEST(ContainerLayoutTest, RowsMadeAfterAMirroringLanguageAreMirroredOnce) {
  test::App();
  TSettingsContainerSpr model;
  DescribeConversionTabs(model);
  TSettingsContainerWidget view(model);
  view.resize(400, 600);
  LoadLanguage(kLangIdAR);
  model.SetLanguage(kLangIdAR);
  model.CreateControls();
  auto* edit = dynamic_cast<QLineEdit*>(view.RowControl(kCtrlReplacement));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(Props(edit).BorderSpacing().Right, view.IndentUnit());
  EXPECT_EQ(Props(edit).BorderSpacing().Left, 8);
  EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
  LoadLanguage(kLangIdEN);
  model.SetLanguage(kLangIdEN);
  EXPECT_EQ(Props(edit).BorderSpacing().Left, view.IndentUnit());
}

}  // namespace container_widget_test
}  // namespace orv

namespace orv {
namespace container_widget_test {

TEST(ContainerLayoutTest, ButtonsWithConsecutiveIdsShareARow) {
  test::App();
  TSettingsContainer model;
  model.AddTab("Actions", "", -1, true, true);
  std::vector<std::int32_t> ids;
  for (const char* caption : {"One", "Two", "Three"})
    ids.push_back(model.AddControl(sckButton, 0, -1, caption, false, "", -1, 0, "", true, false));
  ids.push_back(model.AddControl(sckButton, 0, -1, "Four", false, "", ids.back() + 2, 0, "", true, false));
  std::vector<std::int32_t> clicked;
  model.OnButtonClick = [&](TSettingsContainer&, std::int32_t id) { clicked.push_back(id); };
  TSettingsContainerWidget view(model);
  view.resize(500, 300);
  model.CreateControls();
  view.show();
  QWidget* row = view.RowControl(ids[0])->parentWidget();
  EXPECT_NE(row, view.TabPanel(0));
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(view.RowControl(ids[i])->parentWidget(), row);
    EXPECT_EQ(view.RowControl(ids[i])->x(), view.RowControl(ids[i - 1])->geometry().right() + 1 + 4);
  }
  EXPECT_NE(view.RowControl(ids[3])->parentWidget(), row);
  EXPECT_GT(view.RowControl(ids[3])->mapTo(&view, QPoint()).y(), row->mapTo(&view, QPoint()).y());
  EXPECT_LT(view.RowControl(ids[0])->width(), 200);  // sized to its caption
  for (std::int32_t id : {ids[1], ids[3]}) static_cast<QAbstractButton*>(view.RowControl(id))->click();
  EXPECT_EQ(clicked, (std::vector<std::int32_t>{ids[1], ids[3]}));
}

}  // namespace container_widget_test
}  // namespace orv

namespace orv {
namespace container_widget_test {

TEST(ContainerLayoutTest, FolderRowsChooseThroughTheFolderDialog) {
  test::App();
  const std::string start = std::filesystem::temp_directory_path().string();
  TSettingsContainer model;
  model.AddTab("Output", "output", -1, true, true);
  const std::int32_t id = model.AddControl(sckEditWithButton, 0, -1, "Folder", true, "folder", -1, 0, "", true, false);
  TSettingsContainerWidget view(model);
  model.CreateControls();
  auto* edit = dynamic_cast<TEditWithButton*>(view.RowControl(id));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(model.SetValueFromStr(id, start, true));
  EXPECT_EQ(edit->Value(), start);

  for (bool ok : {false, true}) {
    std::string shownIn;
    view.OnFolderDialogShowing = [&](TDirSelectDialog& dialog) {
      shownIn = dialog.InitialDir;
      dialog.OnShow = [ok](QDialog& form) {
        auto* path = form.findChild<QLineEdit*>("path");
        path->selectAll();
        QTest::keyClicks(path, "/");
        ok ? form.accept() : form.reject();
      };
    };
    edit->Button()->click();
    EXPECT_EQ(shownIn, start);
    EXPECT_EQ(model.GetValueStr(id, ""), ok ? "/" : start) << ok;
    EXPECT_EQ(edit->Value(), ok ? "/" : start);
  }
}

}  // namespace container_widget_test
}  // namespace orv
