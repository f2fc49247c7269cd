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
#include "controls/advanced_memo.h"
#include "controls/csv_param_combo_box.h"
#include "controls/edit_with_button.h"
#include "controls/html_panel.h"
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

// Runs the option view against its model in both directions: simulated keys, clicks and direct
// calls go in at the widgets and are read back from the model, and values set on the model are
// read back from the widgets. A view is built on a model first, and the model's CreateControls
// then makes the rows, which the checks look up by control or tab id. A language switch takes two
// steps, LoadLanguage for the texts and SetLanguage on the model for the captions. The first
// fixture uses the program's own conversion tabs; the later tests put together small models for
// sections, menus, margins, wheel scrolling, folder rows and translated captions.
class ConversionTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // The comma expression makes the static's initialiser run InitProgramTexts on the first SetUp
    // only; later tests in the same process skip it.
    static const bool once = (InitProgramTexts(), true);
    (void)once;
    LoadLanguage(kLangIdEN);
    DescribeConversionTabs(model);
    view = std::make_unique<TSettingsContainerWidget>(model);
    view->resize(500, 600);
    model.SetLanguage(kLangIdEN);
    model.CreateControls();
    // Both tabs start switched on; the tab check box test relies on this when it expects the
    // encoding panel to be checked before its click.
    model.SetTabActive(kTabLineBreaks, true);
    model.SetTabActive(kTabEncoding, true);
  }
  // The view goes first, while the model it was built on is still alive. The loaded language is
  // shared by the whole process, so English is put back for whichever test runs next.
  void TearDown() override {
    view.reset();
    LoadLanguage(kLangIdEN);
  }
  // Gives the row's widget as the type the test expects. The result is null both when the row does
  // not exist and when it is of another class, so one null check covers the two cases.
  template <class T>
  T* Control(std::int32_t id) {
    return dynamic_cast<T*>(view->RowControl(id));
  }

  // Declared before the view, so that it is also destroyed after it if TearDown has not already
  // released the view.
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
  // These are the stored values before any edit: detection for reading, "keep" for writing and for
  // the third chooser, "?" as the replacement and the warning on. Other tests here start from
  // them, for instance when they check that a key press moved a chooser away from "keep".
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
  // A check box shows its text on itself, so its row has no separate label and the lookup gives
  // null.
  EXPECT_EQ(view->RowCaption(kCtrlWarning), nullptr);
  EXPECT_EQ(Control<TCheckBoxML>(kCtrlWarning)->text().toStdString(), Lang(4));
}

TEST_F(ConversionTabsTest, UserEditsReachTheModelAndItsEvent) {
  std::vector<std::pair<std::int32_t, std::string>> events;
  model.OnCustomTabValueChange = [&](TSettingsContainer&, std::int32_t id, const std::string& value, std::int32_t,
                                     double) { events.emplace_back(id, value); };
  auto* edit = Control<QLineEdit>(kCtrlReplacement);
  // The field already holds "?". Selecting it makes the typed character replace it; without this
  // the result would be both characters instead of "#" alone.
  edit->selectAll();
  QTest::keyClicks(edit, "#");
  EXPECT_EQ(model.GetValueStr(kCtrlReplacement, ""), "#");

  // The point near the top left corner aims at the mark. Without a point QTest clicks the middle
  // of the widget, which can be empty space beyond a short caption.
  QTest::mouseClick(Control<TCheckBoxML>(kCtrlWarning), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_FALSE(model.GetValueBool(kCtrlWarning, true));

  auto* bom = Control<TIDComboBox>(kCtrlBom);
  bom->setFocus();
  QTest::keyClick(bom, Qt::Key_Down);
  // The expected value is read from the chooser, not written out, so the test does not depend on
  // which item follows "keep". The text id and the number must both match, and the last check of
  // the three proves that the key press changed something.
  EXPECT_EQ(model.GetValueStr(kCtrlBom, ""), bom->SelectedStrId());
  EXPECT_EQ(model.GetValueInt(kCtrlBom, -1), bom->SelectedIntId());
  EXPECT_NE(model.GetValueStr(kCtrlBom, ""), "keep");

  auto* write = Control<TAdvancedLineBreakComboBox>(kCtrlWriteLineBreak);
  // This chooser is a compound widget, so the key goes to the combo box inside it and not to the
  // chooser itself.
  QTest::keyClick(write->Combo(), Qt::Key_Down);
  EXPECT_NE(write->SelectedStrId(), "keep");
  EXPECT_EQ(model.GetValueStr(kCtrlWriteLineBreak, ""), write->SelectedStrId());

  ASSERT_FALSE(events.empty());
  // Only the first and the last event are pinned down: the first edit was the replacement and the
  // last one the written line break. Extra events between them do not fail the test.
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
  // The two special entries exclude each other: the reading row offers detection but not "keep",
  // and the writing row offers "keep" but not detection.
  EXPECT_TRUE(read->ShowItemAutoDetect());
  EXPECT_FALSE(read->ShowItemKeep());
  EXPECT_FALSE(write->ShowItemAutoDetect());
  EXPECT_TRUE(write->ShowItemKeep());
  EXPECT_EQ(view->RowCaption(kCtrlWriteCodePage)->buddy(), write);

  // The user's pick lands in the model as key and id.
  write->ComboBox()->setFocus();
  QTest::keyClick(write->ComboBox(), Qt::Key_Down);
  // Stops the test if the key press moved nothing; the two comparisons that follow would otherwise
  // pass on the untouched starting value.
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
  // The name has one digit too many, so the model does not know it. The call then returns false,
  // both stored forms of the value stay as they were, and the widget is marked through its
  // "refused" property. The next accepted value clears that mark.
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
  // Clearing the hooks makes the code page row fall back to a plain line edit. This has to come
  // before CreateControls, because the widget of a row is chosen when the row is made.
  unhooked.CodePageChooser = {};
  plain.CreateControls();
  auto* edit = dynamic_cast<QLineEdit*>(unhooked.RowControl(kCtrlWriteCodePage));
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  // On the way to "windows-12522" the field passes through "windows-1252", which is a valid name.
  // If each keystroke were stored, the model would hold 1252 by now; the check after Return
  // expects the starting value, so half-typed names must not get in.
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
  // A check box takes its state as text here, and "0" stands for switched off.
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
  // The way back: the box was cleared by a click, and it must follow when the model switches the
  // tab on again.
  model.SetTabActive(kTabEncoding, true);
  EXPECT_TRUE(panel->Checked());

  auto* options = dynamic_cast<TPaddingButton*>(view->TabOptionButton(kTabEncoding));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->text().toStdString(), Lang(27));
  // The open state is read first and not assumed, since the click has only to reverse it.
  // Afterwards the model and the panel must agree on the new state.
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
  // The toggle left the box off, so the space key has to bring it back on. This tests the keyboard
  // path with a real change of state and not with a repeat of the same one.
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
    // Button and group are linked in both directions: the button names its group and holds the
    // number and text it stands for, and the group lists the button among its members.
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
  // The group was added first and its buttons straight after it, so the ids run group, group + 1,
  // group + 2. This is therefore the second button, the one that stands for "two".
  auto* second = dynamic_cast<QAbstractButton*>(view.RowControl(group + 2));
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(test::AccessibleToggle(second));
  EXPECT_EQ(model.GetValueStr(group, ""), "two");
  // Exactly one change is reported, and it carries the id of the group, not that of the button
  // that was switched.
  EXPECT_EQ(reported, (std::vector<std::string>{std::to_string(group) + "=two"}));
}

TEST_F(ConversionTabsTest, LanguageSwitchRecaptionsKeepsValuesAndMirrors) {
  auto* edit = Control<QLineEdit>(kCtrlReplacement);
  edit->selectAll();
  QTest::keyClicks(edit, "~");
  ASSERT_TRUE(model.SetValueFromStr(kCtrlWriteLineBreak, "lf", true));
  const QString english = view->RowCaption(kCtrlReplacement)->text();
  // Kept to compare addresses after the switch: the same pointer shows that the row was not
  // destroyed and built again, which would also have lost focus and selection.
  QWidget* before = view->RowControl(kCtrlReplacement);

  // The texts are loaded before the model is told about the language, because the captions are
  // then expected to equal what Lang returns for the new one.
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
  // Tells whether the header's check box touches the edge where reading starts. For a header 480
  // pixels wide the box must be narrower than 240. From right to left its right edge must lie
  // beyond 476, and a box flush with the edge has 479, since QRect counts its last pixel; from
  // left to right its left edge must be below 4.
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
  // The indent changes sides with the reading direction: it is the left margin in English and the
  // right one in Arabic. The switch back to English at the end checks that it returns to the left.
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
    // A function and not a string, because the table is filled once while the language changes in
    // the loop. A stored string would keep the wording of the language loaded when the table was
    // made.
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
  // The entry's own id is only the prefix "customstr-"; the character chosen by the user follows
  // it. Selecting ";" this way shows that a language switch keeps the added part as well as the
  // selected entry.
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
      // Entries are looked up by id, as their captions are what changes. The loop ends at the
      // first match, and an index still at -1 stops the test before it is used to read an entry.
      for (int i = 0; i < chooser->Count() && index < 0; ++i)
        if (chooser->Item(i)->StrId == c.strId) index = i;
      ASSERT_GE(index, 0);
      // The caption is held twice, in the entry's record and in the visible combo box, under the
      // same index. Both have to change, or the list on screen would differ from what the chooser
      // reports.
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
  // Both hooks are set before CreateControls. Create supplies the widget for a code page row and
  // Update receives the row whose value is to be shown; a plain label is enough here, as the test
  // looks only at its type.
  hooked.CodePageChooser.Create = [](TSettingsContainerWidget&, std::int32_t, QWidget* parent) {
    return new QLabel(parent);
  };
  hooked.CodePageChooser.Update = [&](QWidget*, const TSettingsContainerControl& row) {
    shown.push_back(row.ValueInt);
  };
  other.CreateControls();
  EXPECT_NE(dynamic_cast<QLabel*>(hooked.RowControl(kCtrlReadCodePage)), nullptr);
  // Update has run once for each of the two rows, reading first, and passed the starting values.
  // The comparison is made before the UserValue calls, so updates caused by those do not count.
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
    // Ids follow the order of adding: the section is tab 0, and the two tabs that belong to it are
    // 1 and 2. The number in the caption is there on purpose, to see what becomes of it when the
    // captions are updated.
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
  // No tab is active yet, so the update has to drop the "(3)" the caption was given and must not
  // write "(0)" in its place.
  model.UpdateSectionCaptions();
  EXPECT_EQ(section->Caption(), "Filters");
  QTest::mouseClick(dynamic_cast<TCheckPanel*>(view->TabPanel(2))->CheckBox(), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_TRUE(model.GetTabActive(2));
  // The click alone brings the count up to date; the test does not call UpdateSectionCaptions
  // again.
  EXPECT_EQ(section->Caption(), "Filters (1)");
  model.SetShowNumberOfCheckedTabs(false);
  EXPECT_EQ(section->Caption(), "Filters");
}

TEST_F(SectionTabsTest, SectionMenuSwitchesAllItsTabs) {
  ASSERT_NE(view->SectionMenu(), nullptr);
  const QList<QAction*> items = view->SectionMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text().toStdString(), Lang(53));
  EXPECT_EQ(items[1]->text().toStdString(), Lang(54));

  // Each item shows only when it would change something.
  struct Case {
    bool name, size, activateShown, deactivateShown;
  };
  // With no tab active only the first item is offered, with one of the two active both are, and
  // with both active only the second. The mixed case matters, since there each item still has
  // something to change.
  for (const Case c : {Case{false, false, true, false}, Case{true, false, true, true}, Case{true, true, false, true}}) {
    model.SetTabActive(1, c.name);
    model.SetTabActive(2, c.size);
    // The visibility of the items depends on the current tab states, so the menu is prepared again
    // after each change, as it would be before it is shown. The argument names the section whose
    // tabs count.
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
  // The last report of the switch is for the section itself, tab 0. Reports for the single tabs
  // may come before it and are not checked.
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
  // A scroll area leaves the size of its widget alone by default, so a height of 1200 inside an
  // area of 200 gives the bar enough room to move.
  view->resize(280, 1200);
  // The scroll area takes ownership of the view here, so the test does not delete it. The model is
  // declared before the area and therefore outlives the view.
  area.setWidget(view);
  model.CreateControls();
  area.show();

  const int u = view->IndentUnit();
  EXPECT_GT(u, 8);
  EXPECT_EQ(Props(view->RowControl(plain)).BorderSpacing().Left, u);
  // An indented row moves in by a second unit on the reading side only; the opposite margin stays
  // at 8.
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
  // Two notches down move the bar from 0 to 24, and one notch up over the indented box brings it
  // back to 12. The notch over the combo box must then leave it at 12. The range is checked first,
  // because a shorter one would cut the 24 off.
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
  // The language was mirroring before the rows were made, so they must come out mirrored once. A
  // second mirroring would put the indent back on the left and the 8 on the right, which these two
  // checks would catch.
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
  // Skips one id on purpose: if the first three buttons have 0, 1 and 2, this one gets 4. The gap
  // ends the run of consecutive ids, so the button starts a new row.
  ids.push_back(model.AddControl(sckButton, 0, -1, "Four", false, "", ids.back() + 2, 0, "", true, false));
  std::vector<std::int32_t> clicked;
  model.OnButtonClick = [&](TSettingsContainer&, std::int32_t id) { clicked.push_back(id); };
  TSettingsContainerWidget view(model);
  view.resize(500, 300);
  model.CreateControls();
  view.show();
  QWidget* row = view.RowControl(ids[0])->parentWidget();
  // The shared row is a panel of its own inside the tab, not the tab panel itself.
  EXPECT_NE(row, view.TabPanel(0));
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(view.RowControl(ids[i])->parentWidget(), row);
    // QRect's right() is the last pixel inside the rectangle, so 1 is added to reach the first
    // free one and 4 more for the gap. A button at 0 that is 60 wide ends at 59, and the next one
    // starts at 64.
    EXPECT_EQ(view.RowControl(ids[i])->x(), view.RowControl(ids[i - 1])->geometry().right() + 1 + 4);
  }
  EXPECT_NE(view.RowControl(ids[3])->parentWidget(), row);
  // The two have different parents, so their own y values cannot be compared; both are first
  // converted to the coordinates of the view.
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

  // The cancelled round comes first because it leaves the start folder in place, so that the
  // second round opens on the same folder. The other way round, the second dialog would open on
  // "/" and the check of its first folder would fail.
  for (bool ok : {false, true}) {
    std::string shownIn;
    view.OnFolderDialogShowing = [&](TDirSelectDialog& dialog) {
      shownIn = dialog.InitialDir;
      // The results are read as soon as click() returns, so the dialog has to be filled in and
      // closed from inside its own OnShow. The flag is captured by value, as this function is
      // stored in the dialog.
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

namespace orv {
namespace container_widget_test {

// The German and Arabic interface, then English again.
class LanguagesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::App(); }
  void TearDown() override { LoadLanguage(kLangIdEN); }
  // English comes last, so a loop over this list leaves the English texts loaded. The CSV test
  // depends on that order when it compares literal English captions right after its loop.
  static constexpr TLanguageId kLanguages[] = {kLangIdDE, kLangIdAR, kLangIdEN};
};

TEST_F(LanguagesTest, SortedIdCombosSortByWhatTheyShow) {
  TSettingsContainerSpr model;
  model.AddTab(180, "t", 0, true, true);
  // The two combo boxes get the same entries in the same order and differ in the last argument,
  // which asks for sorting. The unsorted one serves as the control.
  const std::int32_t sorted = model.AddComboBox(0, "bom", 3, "keep", 383, -1, false, false, false, true);
  const std::int32_t plain = model.AddComboBox(0, "plain", 3, "keep", 383, -1, false, false, false, false);
  for (std::int32_t id : {sorted, plain})
    for (const auto& [intId, strId, text] : {std::tuple{2, "no", 243}, {1, "yes", 242}, {3, "keep", 171}})
      (void)model.AddComboItem(id, intId, strId, text, false);
  TSettingsContainerWidget view(model);
  model.CreateControls();
  // The selected entry may change its position with each language. Choosing one before the loop
  // shows that the selection follows the entry's id and does not stay at an index.
  ASSERT_TRUE(model.SetValueFromStr(sorted, "yes", true));
  for (TLanguageId language : kLanguages) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    model.SetLanguage(language);
    const auto* box = dynamic_cast<TIDComboBox*>(view.RowControl(sorted));
    ASSERT_NE(box, nullptr);
    // The expected texts are in the order of adding, which is the order the unsorted box must keep
    // in each language.
    std::vector<std::string> shown, expected{Lang(243), Lang(242), Lang(171)};
    for (int i = 0; i < box->count(); ++i) shown.push_back(box->itemText(i).toStdString());
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << shown[0] << " " << shown[1] << " " << shown[2];
    EXPECT_EQ(box->SelectedStrId(), "yes");
    EXPECT_EQ(box->currentText().toStdString(), Lang(242));
    // Each entry still carries its own ids.
    for (int i = 0; i < box->count(); ++i)
      EXPECT_EQ(Lang(box->GetItemStrId(i) == "no" ? 243 : box->GetItemStrId(i) == "yes" ? 242 : 171), shown[i]);
    const auto* unsorted = dynamic_cast<TIDComboBox*>(view.RowControl(plain));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(unsorted->itemText(i).toStdString(), expected[static_cast<std::size_t>(i)]);
  }
  LoadLanguage(kLangIdDE);
  model.SetLanguage(kLangIdDE);
  const auto* box = dynamic_cast<TIDComboBox*>(view.RowControl(sorted));
  // The German order is not the order of adding: "keep" was added last but comes first, and "no"
  // was added first but comes last.
  EXPECT_EQ(box->itemText(0).toStdString(), "Beibehalten");
  EXPECT_EQ(box->itemText(2).toStdString(), "Nein");
}

TEST_F(LanguagesTest, MemoRowsGrowByTheirStripAndReadTheMonospaceSettings) {
  TSettingsContainerSpr model;
  model.FontMemoMonospace = true;
  model.FontMonospaceName = "DejaVu Sans Mono";
  model.FontMonospaceSize = 13;
  model.AddTab(180, "t", 0, true, true);
  const std::int32_t memo = model.AddControl(sckMemoWithLabel, 0, 737, "", true, "notes", -1, 0, "", false, false);
  // The first option is the starting height of the memo's panel, which is checked below as 100.
  model.EditControl(memo)->Options = {100};
  model.SetTabActive(0, true);
  TSettingsContainerWidget view(model);
  view.resize(400, 500);
  model.CreateControls();
  view.show();
  TExpandablePanel* panel = view.MemoPanel(memo);
  ASSERT_NE(panel, nullptr);
  auto* edit = dynamic_cast<TAdvancedMemo*>(view.RowControl(memo));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parentWidget(), panel);
  EXPECT_EQ(edit->font().family().toStdString(), "DejaVu Sans Mono");
  EXPECT_EQ(edit->font().pointSize(), 13);
  EXPECT_EQ(panel->height(), 100);
  EXPECT_EQ(Props(panel).Constraints().MinHeight, 50);
  EXPECT_EQ(panel->ResizeAreaBottom, 11);
  // The memo ends as far above the bottom of the panel as the strip is high, so the strip stays
  // uncovered and the panel itself receives the mouse there.
  EXPECT_EQ(Props(edit).BorderSpacing().Bottom, 11);
  EXPECT_TRUE(panel->ShowButtonPlus());

  // The user drags the strip below the memo down by 40 pixels, then far up.
  const auto drag = [panel](int dy) {
    const QPoint strip(panel->width() / 2, panel->height() - 4);
    QTest::mousePress(panel, Qt::LeftButton, {}, strip);
    QMouseEvent move(QEvent::MouseMove, QPointF(strip + QPoint(0, dy)), panel->mapToGlobal(QPointF(strip + QPoint(0, dy))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, strip + QPoint(0, dy));
    QApplication::processEvents();
  };
  drag(40);
  EXPECT_EQ(panel->height(), 140);
  // Of the 140 pixels 11 belong to the strip, and 2 are allowed for borders, so the memo must have
  // grown to at least 127.
  EXPECT_GE(edit->height(), 140 - 11 - 2);
  // The drag alone would give 140 - 130 = 10 pixels, so the result comes from the lower limit of
  // 50.
  drag(-130);
  EXPECT_EQ(panel->height(), 50);  // never below the least height

  for (TLanguageId language : kLanguages) {
    LoadLanguage(language);
    model.SetLanguage(language);
    EXPECT_EQ(panel->HintButtonPlus, Lang(129)) << language;
  }
  LoadLanguage(kLangIdDE);
  model.SetLanguage(kLangIdDE);
  // The literal is split because a hexadecimal escape takes in all the hex digits that follow it:
  // without the break the "e" of "ern" would become part of the last byte.
  EXPECT_EQ(panel->HintButtonPlus, "Eingabefeld vergr\xC3\xB6\xC3\x9F" "ern");

  // Without a name the memo keeps the interface font.
  TSettingsContainer plainModel;
  plainModel.FontMemoMonospace = true;
  plainModel.AddTab("T", "t", 0, true, true);
  plainModel.AddControl(sckMemo, 0, -1, "", true, "m", 0, 0, "", false, false);
  TSettingsContainerWidget plainView(plainModel);
  plainModel.CreateControls();
  EXPECT_EQ(plainView.RowControl(0)->font().family(), QApplication::font().family());
}

TEST_F(LanguagesTest, TabPanelsOptionButtonsAndSections) {
  TSettingsContainerSpr model;
  model.AddTab(180, "a", 0, true, true, scTabTypeHeader);
  model.AddTab(360, "b", 1);
  model.AddTab(180, "", 2, false, true, scTabTypeLabel, scTabContentSection);
  model.AddTab(360, "c", 3);
  model.AddTab(180, "d", 4, true, true, scTabTypeHeader);
  // Red is the lowest byte of this number and blue the highest, so 0x00FFFF has red 255, green 255
  // and blue 0. Read the usual web way round it would be cyan.
  model.ColorTabContentBackground = 0x00FFFF;  // yellow: red and green
  (void)model.AddCheckBox(1, "x", false, 4, -1, false, false, -1);
  TSettingsContainerWidget view(model);
  view.resize(500, 600);
  model.CreateControls();
  view.show();

  // Content areas take the container's colour, sections keep theirs.
  auto* content = dynamic_cast<TCheckPanel*>(view.TabPanel(1))->GetContentTab();
  // Qt paints a child's window colour only when this flag is set, so the flag is checked along
  // with the colour. For the section it must be off, which lets the background behind it show
  // through.
  EXPECT_TRUE(content->autoFillBackground());
  EXPECT_EQ(content->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_FALSE(dynamic_cast<TCollapsiblePanel*>(view.TabPanel(2))->GetContentTab()->autoFillBackground());
  TSettingsContainer white;
  white.AddTab("W", "w", 0);
  TSettingsContainerWidget whiteView(white);
  EXPECT_EQ(dynamic_cast<TCheckPanel*>(whiteView.TabPanel(0))->GetContentTab()->palette().color(QPalette::Window),
            QColor(Qt::white));

  // A heading after the first stands 15 pixels below what is above it.
  EXPECT_EQ(Props(dynamic_cast<TCollapsiblePanel*>(view.TabPanel(0))->CaptionLabel()).BorderSpacing().Top, 0);
  EXPECT_EQ(Props(dynamic_cast<TCollapsiblePanel*>(view.TabPanel(4))->CaptionLabel()).BorderSpacing().Top, 15);
  // Tabs made as headings have no option button, so the lookup gives null for them.
  EXPECT_EQ(view.TabOptionButton(0), nullptr);
  EXPECT_EQ(view.TabOptionButton(4), nullptr);

  // The section's expand icon shows and switches its open state.
  auto* icon = dynamic_cast<TImageCheckBox*>(view.TabOptionButton(2));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->objectName(), "bt_tab2");
  EXPECT_EQ(icon->IconSize(), 10);
  model.SetTabOpen(2, true);
  EXPECT_TRUE(icon->Checked());
  // Closed again before the click, so that the click has to open it.
  model.SetTabOpen(2, false);
  EXPECT_FALSE(icon->Checked());
  QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(icon->width() / 2, icon->height() / 2));
  EXPECT_TRUE(model.Tab(2).TabOpen);
  EXPECT_TRUE(dynamic_cast<TCollapsiblePanel*>(view.TabPanel(2))->Open());

  // Option buttons: the arranger's width, at least 75 pixels, in every language.
  for (TLanguageId language : kLanguages) {
    LoadLanguage(language);
    model.SetLanguage(language);
    QApplication::processEvents();
    auto* options = dynamic_cast<TPaddingButton*>(view.TabOptionButton(1));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->text().toStdString(), Lang(27));
    const int caption = gui::TCanvas(QApplication::font()).TextWidth(Lang(27));
    // The button needs 26 pixels besides its caption, but is never narrower than 75: a caption of
    // 40 gives 66 and so 75, while one of 60 gives 86.
    EXPECT_EQ(Props(options).Constraints().MinWidth, std::max(75, caption + 26)) << language;
    EXPECT_GE(options->width(), std::max(75, caption + 26));
  }
}

TEST_F(LanguagesTest, DescriptionLinkMenuAndCsvCaptionsFollowTheLanguage) {
  TSettingsContainerSpr model;
  model.URLAppendix = "?from=app";
  model.AddTab(180, "t", 0, true, true);
  const std::int32_t text = model.AddDescription(0, 0, false);
  const std::int32_t csv = model.AddControl(sckCsvParamChooser, 0, 383, "", true, "sep", -1, 0, "comma", true, false);
  model.EditControl(csv)->Options = {1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0};
  TSettingsContainerWidget view(model);
  model.CreateControls();
  auto* html = dynamic_cast<THTMLPanel*>(view.RowControl(text));
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html->URLAppendix, "?from=app");
  auto* chooser = dynamic_cast<TCSVParamComboBox*>(view.RowControl(csv));
  ASSERT_NE(chooser, nullptr);
  // Reads the visible text of the entry with this id, at whatever index it stands. A missing entry
  // gives "(none)", so a comparison fails with a readable message and no invalid index is used.
  const auto captionOf = [chooser](const std::string& strId) {
    for (int i = 0; i < chooser->Count(); ++i)
      if (chooser->Item(i)->StrId == strId) return chooser->Combo()->itemText(i).toStdString();
    return std::string("(none)");
  };
  ASSERT_TRUE(model.SetValueFromStr(csv, "pipe", true));
  for (TLanguageId language : kLanguages) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    model.SetLanguage(language);
    // The actions are fetched anew in each round, so the test makes no assumption about whether a
    // language switch renames them or replaces them.
    const QList<QAction*> items = html->PopupMenu()->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0]->text().toStdString(), Lang(748));
    EXPECT_EQ(items[1]->text().toStdString(), Lang(749));
    EXPECT_EQ(captionOf("auto"), Lang(361));
    EXPECT_EQ(captionOf("comma"), GetCsvSeparatorCaption(11) + " ,");
    EXPECT_EQ(captionOf("pipe"), GetCsvSeparatorCaption(13) + " |");
    EXPECT_EQ(chooser->SelectedStrId(), "pipe");
  }
  EXPECT_EQ(captionOf("pipe"), "Vertical Bar |");
  EXPECT_EQ(captionOf("customstr-"), "Custom Character:");
  LoadLanguage(kLangIdDE);
  model.SetLanguage(kLangIdDE);
  // Split for the same reason as other such literals here: the "f" after the escape is itself a
  // hex digit.
  EXPECT_EQ(html->PopupMenu()->actions()[0]->text().toStdString(), "Link \xC3\xB6" "ffnen");
  EXPECT_EQ(captionOf("auto"), "Automatisch erkennen");
}

TEST(ContainerMenuItemTest, MenuItemOpensAndClosesAllTabsAndShowsWhetherOneIsOpen) {
  test::App();
  TSettingsContainer model;
  model.AddTab("Filters", "", -1, false, false, scTabTypeLabel, scTabContentSection, 2);
  model.AddTab("Name", "name", -1);
  model.AddTab("Size", "size", -1);
  model.OpenWithCheckBox = false;
  // Tab 1 is made active without being opened, which is why the menu item starts without its mark.
  model.SetTabActive(1, true);
  TSettingsContainerWidget view(model);
  model.CreateControls();
  QAction item(QStringLiteral("Open all"));
  view.SetMenuItem(&item);
  EXPECT_TRUE(item.isCheckable());
  EXPECT_FALSE(item.isChecked());
  item.trigger();
  EXPECT_TRUE(model.Tab(0).TabOpen);  // the section holding an active tab
  // Opening all passes over tabs that are not active, so this one stays closed.
  EXPECT_FALSE(model.Tab(2).TabOpen);
  EXPECT_TRUE(item.isChecked());
  // The same item closes the tabs again, because by now at least one of them is open.
  item.trigger();
  EXPECT_FALSE(model.IsAnyTabOpen());
  EXPECT_FALSE(item.isChecked());
  // Opening a tab any other way sets the mark too.
  model.SetTabOpen(2, true);
  EXPECT_TRUE(item.isChecked());
  model.SetTabOpen(2, false);
  EXPECT_FALSE(item.isChecked());
  // Detaches the item. From then on opening a tab must leave its mark alone, which the last check
  // confirms.
  view.SetMenuItem(nullptr);
  model.SetTabOpen(2, true);
  EXPECT_FALSE(item.isChecked());
}

}  // namespace container_widget_test
}  // namespace orv
