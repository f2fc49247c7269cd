// Every row kind a description may use gets the control its kind names: what the control's
// state becomes (typed, chosen, or set by an assistive tool) reaches the model as the kind's
// value, refused values stay out of it, stored values show in the controls, and what a
// control shows of the text table follows the language.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>

#include "controls/accessible.h"
#include "controls/alignment_combo_box.h"
#include "controls/buttons.h"
#include "controls/color_edit.h"
#include "controls/csv_param_combo_box.h"
#include "controls/date_time_edit.h"
#include "controls/edit_with_label.h"
#include "controls/edit_with_slider.h"
#include "controls/event_waits.h"
#include "controls/file_format_combo_box.h"
#include "controls/id_combo_box.h"
#include "controls/labels.h"
#include "controls/line_break_combo_box.h"
#include "controls/number_combo_box.h"
#include "controls/qt_env.h"
#include "controls/size_type_combo_box.h"
#include "controls/time_shift_edit.h"
#include "controls/virtual_list_box.h"
#include "controls/virtual_list_view.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "settingsui/settings_container.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/settings_container_widget.h"
#include "textproc/case_modes.h"

namespace orv {
namespace row_kinds_test {

// One row of every kind, with ids equal to the kinds, and the options some kinds need to
// have anything to choose from.
struct RowKindsTest : ::testing::Test {
  void SetUp() override {
    test::App();
    LoadLanguage(kLangIdEN);
    model.AddTab("Tab", "tab", 0, true, true);
    // Rows are added in kind order to an empty model, so the tests below can pass a kind constant
    // straight as a row id. A skipped or reordered kind would make those lookups reach the wrong
    // row.
    for (std::int32_t kind = 0; kind < kSettingsControlKindCount; ++kind)
      model.AddControl(kind, 0, -1, "Row " + std::to_string(kind), true, "k" + std::to_string(kind), kind, 0, "", false,
                       false);
    model.EditControl(sckFileFormatBox)->Option = 1;  // the three common image formats
    model.EditControl(sckLineBreakBox)->Options = {0, 1, 0, 0};
    model.EditControl(sckCsvParamChooser)->Options = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    // Read as first value, last value and step: the entries are 10, 20, 30, 40 and 50. Choosing
    // index 2 therefore gives 30, and a stored 40 has an entry to show.
    model.EditControl(sckNumberBox)->Options = {10, 50, 10};
    // The ends of the slider's range. The values used below, -3 and 15, both lie inside it, so
    // they arrive unclamped.
    model.EditControl(sckEditWithSlider)->Options = {-5, 20};
    // Each item has the same string as caption and as value, so choosing index 1 stores exactly
    // the text the box shows, "beta".
    for (const char* item : {"alpha", "beta"}) (void)model.AddListItemEx(sckComboBox, 0, item, -1, item, false);
    model.SetTabActive(0, true);
  }
  // The text table is shared by the whole process, so a test that switched the language must not
  // leave it behind for the next one.
  void TearDown() override { LoadLanguage(kLangIdEN); }
  template <class T>
  T* Control(const TSettingsContainerWidget& view, std::int32_t id) {
    // A wrong type records a failure and returns null. It is EXPECT and not ASSERT because gtest's
    // fatal assertions can be used only in functions that return void.
    auto* control = dynamic_cast<T*>(view.RowControl(id));
    EXPECT_NE(control, nullptr) << "row " << id;
    return control;
  }
  TSettingsContainer model;
};

// A type check in the form of a plain function, so that it fits the std::function column of the
// case table. A null widget gives false, and a subclass of T counts as T.
template <class T>
bool Is(QWidget* w) {
  return dynamic_cast<T*>(w) != nullptr;
}

TEST_F(RowKindsTest, EveryKindGetsTheControlItsKindNames) {
  // The view is attached to the model first and the model is then told to create the controls. The
  // widgets are asked from the view afterwards, so this order is kept in every test here.
  TSettingsContainerWidget view(model);
  model.CreateControls();
  // Kinds that differ just in where their caption goes, such as sckNumberBox and
  // sckNumberBoxWithLabel, are expected to share one control class.
  const struct {
    std::int32_t kind;
    std::function<bool(QWidget*)> is;
  } cases[] = {
      {sckEditTextRight, Is<TEditWithLabel>},       {sckEditWithMultiLabel, Is<QLineEdit>},
      {sckComboBox, Is<QComboBox>},                 {sckNumberBox, Is<TNumberComboBox>},
      {sckNumberBoxWithLabel, Is<TNumberComboBox>}, {sckFileFormatBox, Is<TFileFormatComboBox>},
      {sckFileFormatBoxWithLabel, Is<TFileFormatComboBox>}, {sckAlignmentBox, Is<TAlignmentComboBox>},
      {sckSizeTypeBox, Is<TSizeTypeComboBox>},      {sckLineBreakBox, Is<TLineBreakComboBox>},
      {sckCsvParamChooser, Is<TCSVParamComboBox>},  {sckColorEdit, Is<TColorEdit>},
      {sckDateTimeEdit, Is<TDateTimeEdit>},         {sckDateTimeEditWithLabel, Is<TDateTimeEdit>},
      {sckTimeShiftEdit, Is<TTimeShiftEdit>},       {sckTimeShiftEditWithLabel, Is<TTimeShiftEdit>},
      {sckEditWithSlider, Is<TEditWithSlider>},     {sckListView, Is<TVirtualListView>},
      {sckListBox, Is<TVirtualListBox>},            {sckListBoxAlt, Is<TVirtualListBox>},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.is(view.RowControl(c.kind))) << "kind " << c.kind;
  // The table above names a class for some kinds only; this sweep makes sure that no kind at all
  // is left without a control.
  for (std::int32_t kind = 0; kind < kSettingsControlKindCount; ++kind) {
    SCOPED_TRACE(kind);
    ASSERT_NE(view.RowControl(kind), nullptr);
    // Only these two placements promise a separate caption label. The buddy link is checked as
    // well as the text, because Qt uses it to move focus from the label's mnemonic and to name the
    // control for assistive tools.
    const TSettingsCaptionPlace place = SettingsControlKindInfo(kind).Caption;
    if (place == TSettingsCaptionPlace::Label || place == TSettingsCaptionPlace::LabelIndented) {
      ASSERT_NE(view.RowCaption(kind), nullptr);
      EXPECT_EQ(view.RowCaption(kind)->text().toStdString(), "Row " + std::to_string(kind));
      EXPECT_EQ(view.RowCaption(kind)->buddy(), view.RowControl(kind));
    }
  }
  // A label and a button carry the caption as their own text. The number in it is the kind, so the
  // label is kind 0 and the button kind 10.
  EXPECT_EQ(dynamic_cast<QLabel*>(view.RowControl(sckLabel))->text(), "Row 0");
  EXPECT_EQ(dynamic_cast<TPaddingButton*>(view.RowControl(sckButton))->text(), "Row 10");
  // The free-text box offers the row's items; its text stays the row's value.
  auto* free = Control<QComboBox>(view, sckComboBox);
  ASSERT_EQ(free->count(), 2);
  EXPECT_EQ(free->itemText(1), "beta");
}

TEST_F(RowKindsTest, WhatTheControlsHoldReachesTheModel) {
  TSettingsContainerWidget view(model);
  model.CreateControls();
  std::vector<std::int32_t> reported;
  double reportedDate = 0;
  // The callback is the second witness: the loop below reads the values back from the model and
  // also checks that the change was announced under the right row id.
  model.OnCustomTabValueChange = [&](TSettingsContainer&, std::int32_t id, const std::string&, std::int32_t,
                                     double date) {
    reported.push_back(id);
    // Later cases report a date argument too, so only the date-time row's is kept; otherwise the
    // last case would overwrite it before the check after the loop.
    if (id == sckDateTimeEdit) reportedDate = date;
  };
  // Each change goes through the control's state, as typing, a choice or an assistive tool
  // makes it (no clicks).
  const struct {
    std::int32_t kind;
    std::function<void(QWidget*)> change;
    // The string the model must hold afterwards, which may be a normalised form of the input:
    // "#ff0000" becomes "#FF0000" and "-2" hours becomes "-2h". With nullptr the expected string
    // is taken from the control itself.
    const char* text;
    // The integer the model must give for the same value. " 12" keeps its leading space as text
    // but still reads as 12, while "x" or "beta" gives 0.
    std::int32_t number;
  } cases[] = {
      {sckEditTextRight, [](QWidget* w) { static_cast<TEditWithLabel*>(w)->Edit()->setText(" 12"); }, " 12", 12},
      {sckEditWithMultiLabel, [](QWidget* w) { static_cast<QLineEdit*>(w)->setText("x"); }, "x", 0},
      {sckCheckBox, [](QWidget* w) { static_cast<QAbstractButton*>(w)->setChecked(true); }, "1", 1},
      {sckComboBox, [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(1); }, "beta", 0},
      {sckNumberBox, [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(2); }, "30", 30},
      {sckFileFormatBox, [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(1); }, "PNG", 0},
      {sckAlignmentBox, [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(2); }, "center", 2},
      {sckSizeTypeBox, [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(3); }, "MB", 3},
      {sckLineBreakBox,
       [](QWidget* w) {
         auto* box = static_cast<TLineBreakComboBox*>(w);
         // The entry's position depends on which line breaks the row's Options let in, so it is
         // looked up by id 10 instead of being written as a fixed index.
         box->setCurrentIndex(static_cast<int>(std::find(box->Ids().begin(), box->Ids().end(), 10) - box->Ids().begin()));
       },
       "lf", 10},
      {sckCsvParamChooser, [](QWidget* w) { static_cast<TCSVParamComboBox*>(w)->Combo()->setCurrentIndex(1); },
       nullptr, 0},
      {sckColorEdit, [](QWidget* w) { static_cast<TColorEdit*>(w)->Edit()->setText("#ff0000"); }, "#FF0000", 0x0000FF},
      {sckDateTimeEdit,
       [](QWidget* w) {
         auto* edit = static_cast<TDateTimeEdit*>(w);
         // Setting a known stamp first gives a text in the control's own display format, which the
         // test can then edit without knowing that format.
         edit->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20260315081530");
         QString text = edit->text();
         // The replacement hits each "15" in the text, so the minutes change along with the day:
         // 15 March 08:15:30 becomes 16 March 08:16:30. That is why the expected stamp has 16 in
         // two places.
         text.replace(QStringLiteral("15"), QStringLiteral("16"));  // the day, as typed: 16 March
         edit->setText(text);
       },
       "20260316081630", 0},
      {sckTimeShiftEdit, [](QWidget* w) { static_cast<TTimeShiftEdit*>(w)->Edit()->setText("-2"); }, "-2h", 0},
      {sckEditWithSlider, [](QWidget* w) { static_cast<TEditWithSlider*>(w)->Slider()->setValue(-3); }, "-3", -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Emptied for each case, so that the last report can only come from the change made next.
    reported.clear();
    c.change(view.RowControl(c.kind));
    // Read after the change, since the CSV box's string id for index 1 depends on the entries its
    // Options allow. The check for an empty string keeps a box without a selection from passing by
    // matching an empty value.
    const std::string expected = c.text != nullptr
                                     ? std::string(c.text)
                                     : dynamic_cast<TCSVParamComboBox*>(view.RowControl(c.kind))->SelectedStrId();
    EXPECT_FALSE(expected.empty());
    // The fallbacks "?" and -99 equal none of the expected values, so a row that has no value
    // cannot pass by accident.
    EXPECT_EQ(model.GetValueStr(c.kind, "?"), expected);
    EXPECT_EQ(model.GetValueInt(c.kind, -99), c.number);
    EXPECT_FALSE(reported.empty());
    // EXPECT_FALSE does not stop the test, and back() on an empty vector is undefined, hence the
    // guard. Only the last report is compared because one case may cause several: the date-time
    // case sets its control twice.
    if (!reported.empty()) {
      EXPECT_EQ(reported.back(), c.kind);
    }
  }
  // Counted from 30 December 1899, 16 March 2026 is day 46097, which clears the bound. The initial
  // 0, or a count of days from 1970, would not.
  EXPECT_GT(reportedDate, 46000);  // the date-time as a day number, beside its stamp

  // Dragging list-box items into another order gives the row that order.
  TSettingsContainer boxModel;
  boxModel.AddTab("Tab", "tab", 0, true, true);
  const std::int32_t box = boxModel.AddControl(sckListBox, 0, -1, "", true, "order", -1, 0, "", false, false);
  for (const char* item : {"a", "b", "c"}) {
    // Each entry of the box is a row of its own, tied to the box by having its id in Members. Its
    // ItemValueStr is what the saved order is made of.
    const std::int32_t id = boxModel.AddControl(sckNothing43, 0, -1, item, false, "", -1, 0, "", false, false);
    boxModel.EditControl(id)->ItemValueStr = item;
    boxModel.EditControl(box)->Members.push_back(id);
  }
  // All three lists start with the same ids in the same order, so the result below can come only
  // from the rearranging.
  boxModel.EditControl(box)->DefaultOptions = boxModel.EditControl(box)->Options = boxModel.FindControl(box)->Members;
  TSettingsContainerWidget boxView(boxModel);
  boxModel.CreateControls();
  auto* list = Control<TVirtualListBox>(boxView, box);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Items()[1].Caption, "b");
  // The current row is the one that moves: taking row 2 to position 0 turns a, b, c into c, a, b,
  // with the other two keeping their relative order.
  list->setCurrentRow(2);
  list->RearrangeTo(0);
  // Asked from the model and not from the widget, which proves that the move was written back to
  // the row.
  EXPECT_EQ(boxModel.JoinListOrder(box, false), "c|a|b");
  // A screen reader reads each entry's caption, in the order shown.
  std::vector<std::string> read;
  for (int row = 0; row < 3; ++row) read.push_back(test::AccessibleCellText(list, row, 0).toStdString());
  EXPECT_EQ(read, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(RowKindsTest, ValuesTheModelRefusesStayOut) {
  TSettingsContainerWidget view(model);
  // This has to be cleared before CreateControls, because the chooser is consulted when the row's
  // control is made; the cast to QLineEdit below depends on it.
  view.CodePageChooser = {};  // the code page row as a plain edit, checked by the model
  model.CreateControls();
  auto* edit = Control<QLineEdit>(view, sckCodePageChooser);
  // The order of the cases matters: the accepted name leaves "utf16le" in the row, and the refused
  // one must then leave precisely that in place.
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused, the value stays
  } cases[] = {{"UTF-16LE", "utf16le"}, {"nonsense", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string before = model.GetValueStr(sckCodePageChooser, "");
    edit->setFocus();
    // Selecting everything makes the keystrokes replace the old text. Without it "nonsense" would
    // be added to what the first case left in the edit.
    edit->selectAll();
    QTest::keyClicks(edit, c.typed);
    // Return finishes the edit, and the model's verdict is looked at only after that.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(model.GetValueStr(sckCodePageChooser, "?"), c.stored ? std::string(c.stored) : before);
    // The edit carries the verdict as a dynamic property. One that was never set reads as false,
    // so an accepted value passes whether the property is false or absent.
    EXPECT_EQ(edit->property("refused").toBool(), c.stored == nullptr);
  }
  // Through the model: a colour that is none, an alignment the box has no entry for.
  EXPECT_FALSE(model.SetValueFromStr(sckColorEdit, "#zz0000", true));
  EXPECT_TRUE(model.SetValueFromStr(sckColorEdit, "#00ff00", true));
  // Green is the middle byte and looks the same in either byte order. The order of red and blue is
  // covered by the cases with "#ff0000" and "#336699".
  EXPECT_EQ(model.GetValueInt(sckColorEdit, 0), 0x00FF00);
}

TEST_F(RowKindsTest, StoredValuesShowInTheControls) {
  TSettingsContainerWidget view(model);
  model.CreateControls();
  const struct {
    std::int32_t kind;
    const char* text;
    // Colours are packed with red in the lowest byte, so "#336699" is kept as 0x996633. Texts such
    // as "abc" or "3d" have 0 here, and so does the date stamp, which would not fit into 32 bits.
    std::int32_t number;  // the integer the model keeps for the text
    // Asks the control through its own accessors, so a value that reached the model but not the
    // screen is caught.
    std::function<bool(QWidget*)> shows;
  } cases[] = {
      {sckEditTextRight, "abc", 0, [](QWidget* w) { return static_cast<TEditWithLabel*>(w)->Edit()->text() == "abc"; }},
      {sckNumberBox, "40", 40, [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText() == "40"; }},
      {sckFileFormatBox, "PNG", 0, [](QWidget* w) { return static_cast<TFileFormatComboBox*>(w)->Extension() == "PNG"; }},
      {sckAlignmentBox, "right", 1,
       [](QWidget* w) { return static_cast<TAlignmentComboBox*>(w)->Alignment() == taRightJustify; }},
      {sckSizeTypeBox, "KB", 2, [](QWidget* w) { return static_cast<TSizeTypeComboBox*>(w)->SizeType() == sizeTypeKB; }},
      {sckLineBreakBox, "cr", 13, [](QWidget* w) { return static_cast<TLineBreakComboBox*>(w)->LineBreak() == 13; }},
      {sckCsvParamChooser, "semicolon", 0,
       [](QWidget* w) { return static_cast<TCSVParamComboBox*>(w)->SelectedStrId() == "semicolon"; }},
      {sckColorEdit, "#336699", 0x996633,
       [](QWidget* w) { return static_cast<TColorEdit*>(w)->ColorAsHexColor() == "336699"; }},
      {sckDateTimeEditWithLabel, "20250102030405", 0,
       [](QWidget* w) {
         return static_cast<TDateTimeEdit*>(w)->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() == "20250102030405";
       }},
      {sckTimeShiftEditWithLabel, "3d", 0, [](QWidget* w) { return static_cast<TTimeShiftEdit*>(w)->Value() == "3d"; }},
      {sckEditWithSlider, "15", 15, [](QWidget* w) { return static_cast<TEditWithSlider*>(w)->Slider()->value() == 15; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The controls already exist at this point and are not created again, so the change itself has
    // to update the widget. A refused value ends the test, as the two checks after it would mean
    // nothing.
    ASSERT_TRUE(model.SetValueFromStr(c.kind, c.text, true));
    EXPECT_EQ(model.GetValueInt(c.kind, -99), c.number);
    EXPECT_TRUE(c.shows(view.RowControl(c.kind)));
  }
}

// The language-aware container: texts the controls draw from the table follow the language,
// kinds 8 and 9 arrange their captions, and Arabic mirrors the rows.
TEST(RowKindsLanguageTest, CaptionsAndArrangementFollowTheLanguage) {
  test::App();
  LoadLanguage(kLangIdEN);
  // This container takes captions as ids of the text table, where the plain one is given strings.
  // The caption strings passed below are therefore empty, and 183, 349 and the like select the
  // texts.
  TSettingsContainerSpr model;
  model.AddTab(15, "tab", 0, true, true);
  const std::int32_t right = model.AddControl(sckEditTextRight, 0, 183, "", true, "right", -1, 0, "", false, false);
  const std::int32_t multi = model.AddControl(sckEditWithMultiLabel, 0, 349, "", true, "multi", -1, 0, "", false, false);
  // Two text ids for one row: the first becomes the left caption, with a colon added, and the
  // second the right one, while the centre stays empty.
  model.EditControl(multi)->Options = {349, 298};
  const std::int32_t align = model.AddControl(sckAlignmentBox, 0, 797, "", true, "align", -1, 0, "left", false, false);
  const std::int32_t unit = model.AddControl(sckSizeTypeBox, 0, 472, "", true, "unit", -1, 0, "BestUnit", false, false);
  // The stored "2w" makes the unit box stand on weeks, which is the entry whose translation is
  // checked in the loop.
  const std::int32_t shift = model.AddControl(sckTimeShiftEdit, 0, -1, "", true, "shift", -1, 0, "2w", false, false);
  const std::int32_t view38 = model.AddControl(sckListView, 0, -1, "", false, "", -1, 0, "", false, false);
  const std::int32_t column = model.AddControl(sckNothing43, 0, 293, "", false, "", -1, 0, "", false, false);
  model.EditControl(view38)->Members = {column};
  const std::int32_t box = model.AddControl(sckListBox, 0, -1, "", true, "box", -1, 0, "", false, false);
  const std::int32_t item = model.AddControl(sckNothing43, 0, 10, "", false, "", -1, 0, "", false, false);
  model.EditControl(box)->Members = model.EditControl(box)->Options = model.EditControl(box)->DefaultOptions = {item};
  TSettingsContainerWidget view(model);
  // The view is never shown in this test, so it gets its size by hand to give AlignControls room
  // to lay out the rows.
  view.resize(500, 700);
  model.CreateControls();
  model.SetLanguage(kLangIdEN);
  view.AlignControls();

  auto* edit = dynamic_cast<TEditWithLabel*>(view.RowControl(right));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Label()->text().toStdString(), Lang(183));
  EXPECT_EQ(edit->Edit()->width(), model.WidthEditTextRight);
  EXPECT_LT(edit->Edit()->x(), edit->Label()->x());  // the caption to the edit's right
  TMultiLabel* label = view.RowMultiLabel(multi);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->CaptionLeft(), Lang(349) + ":");
  EXPECT_EQ(label->CaptionCenter(), "");
  EXPECT_EQ(label->CaptionRight(), Lang(298));
  // QRect::bottom() is the last pixel row inside the rectangle, so this asks for bottom <= top:
  // the label may touch the edit's first pixel row but not reach further down.
  EXPECT_LT(label->geometry().bottom(), view.RowControl(multi)->geometry().top() + 1);  // above the edit

  // German changes only the texts, Arabic the direction too. Arabic has to come last, because the
  // mirrored positions are checked after the loop.
  for (const TLanguageId language : {kLangIdDE, kLangIdAR}) {
    SCOPED_TRACE(language);
    // The table is swapped first, then the model passes the new texts on, then the rows are laid
    // out for them. Lang() in the checks reads the same table, so the expected texts follow along.
    LoadLanguage(language);
    model.SetLanguage(language);
    view.AlignControls();
    auto* alignment = dynamic_cast<TAlignmentComboBox*>(view.RowControl(align));
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(alignment->itemText(0).toStdString(), Lang(790));
    EXPECT_EQ(alignment->itemText(2).toStdString(), Lang(799));
    EXPECT_EQ(dynamic_cast<QComboBox*>(view.RowControl(unit))->itemText(0).toStdString(), Lang(474));
    auto* units = dynamic_cast<TTimeShiftEdit*>(view.RowControl(shift));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->Combo()->currentText().toStdString(), CombineSingularPlural(Lang(621), Lang(622)));  // weeks
    auto* table = dynamic_cast<TVirtualListView*>(view.RowControl(view38));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ColumnInfos()[0].Caption, Lang(293));
    auto* list = dynamic_cast<TVirtualListBox*>(view.RowControl(box));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Items()[0].Caption, Lang(10));
    EXPECT_EQ(test::AccessibleCellText(list, 0, 0).toStdString(), Lang(10));
    // This label was fetched before the loop, and so was the edit used after it: a language switch
    // must update the existing widgets and not replace them.
    EXPECT_EQ(label->CaptionLeft(), Lang(349) + ":");
    // The row stores the fixed word "left" and not the translated entry, so switching languages
    // cannot alter a saved setting.
    EXPECT_EQ(model.GetValueStr(align, ""), "left");  // the value stays
  }
  // Mirrored: the caption of kind 8 stands to the edit's left.
  EXPECT_GT(edit->Edit()->x(), edit->Label()->x());
  // This test has no fixture to put English back, so it does so itself.
  LoadLanguage(kLangIdEN);
}

TEST(RadioGroupRowsTest, CheckingAMemberGivesTheGroupItsValue) {
  test::App();
  // Each pass builds a fresh model and view, since the arrangement is set on the group before its
  // controls are created.
  for (const std::int32_t option : {-1, 1}) {
    SCOPED_TRACE(option);
    TSettingsContainer model;
    model.AddTab("Tab", "tab", 0, true, true);
    const std::int32_t group = model.AddControl(sckRadioGroup, 0, 5, "Group", true, "g", -1, 1, "one", false, false);
    model.EditControl(group)->Option = option;
    for (std::int32_t v : {1, 2, 3}) {
      // The buttons are added directly after their group, so their ids are group + 1 to group + 3;
      // the lookups below count on that.
      const std::int32_t id =
          model.AddControl(sckRadioGroupButton, 0, -1, "Item " + std::to_string(v), false, "", -1, 0, "", false, false);
      TSettingsContainerControl* row = model.EditControl(id);
      // The link is made in both directions: the button names its group here, and the group lists
      // the button in Members.
      row->GroupIndex = group;
      row->ItemValueInt = v;
      row->ItemValueStr = v == 1 ? "one" : v == 2 ? "two" : "three";
      model.EditControl(group)->Members.push_back(id);
    }
    TSettingsContainerWidget view(model);
    view.resize(600, 300);
    model.CreateControls();
    view.AlignControls();
    auto* first = dynamic_cast<QAbstractButton*>(view.RowControl(group + 1));
    auto* third = dynamic_cast<QAbstractButton*>(view.RowControl(group + 3));
    ASSERT_TRUE(first && third);
    // The group was added with the value "one", which matches the first button's ItemValueStr, so
    // that button starts out checked.
    EXPECT_TRUE(first->isChecked());
    third->setChecked(true);  // as the keyboard or an assistive tool does
    // The group takes over both values of the checked member, its string and its integer, and the
    // button checked before is released.
    EXPECT_EQ(model.GetValueStr(group, ""), "three");
    EXPECT_EQ(model.GetValueInt(group, 0), 3);
    EXPECT_FALSE(first->isChecked());
    // Option 1: one row, the caption first; otherwise one button a row under the caption.
    QLabel* caption = view.RowCaption(group);
    ASSERT_NE(caption, nullptr);
    // The caption and the buttons need not share a parent widget, so their corners are converted
    // to the view's coordinates before they are compared.
    const QPoint firstAt = first->mapTo(&view, QPoint(0, 0));
    const QPoint thirdAt = third->mapTo(&view, QPoint(0, 0));
    const QPoint captionAt = caption->mapTo(&view, QPoint(0, 0));
    if (option == 1) {
      EXPECT_EQ(firstAt.y(), thirdAt.y());
      EXPECT_LT(captionAt.x(), firstAt.x());
      EXPECT_LT(firstAt.x(), thirdAt.x());
    } else {
      EXPECT_LT(captionAt.y(), firstAt.y());
      EXPECT_LT(firstAt.y(), thirdAt.y());
    }
  }
}

TEST(ListViewRowsTest, ButtonRowRemovesFromItsListView) {
  test::App();
  TSettingsContainer model;
  model.AddTab("Tab", "tab", 0, true, true);
  const std::int32_t list = model.AddControl(sckListView, 0, -1, "", false, "", -1, 0, "", false, false);
  // The list's own id serves as its single column, which saves adding another row; the test needs
  // only the count of one.
  model.EditControl(list)->Members = {list};  // one column
  // Passing the list's id as this row's number is what ties the buttons to that list view.
  const std::int32_t buttons = model.AddControl(sckListViewButtons, 0, -1, "", false, "", -1, list, "", false, false);
  TSettingsContainerWidget view(model);
  model.CreateControls();
  auto* table = dynamic_cast<TVirtualListView*>(view.RowControl(list));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->ColumnInfos().size(), 1u);
  for (const char* text : {"a", "b", "c"}) table->AddItem(0, false, {text}, {});
  // Only the middle item is selected. The third button takes away the selection, 3 items to 2, and
  // the fourth then empties the list whatever is selected.
  table->selectRow(1);
  view.RowControl(buttons)->findChild<QPushButton*>(QStringLiteral("lv_button3"))->click();
  EXPECT_EQ(table->GetItemCount(), 2);
  view.RowControl(buttons)->findChild<QPushButton*>(QStringLiteral("lv_button4"))->click();
  EXPECT_EQ(table->GetItemCount(), 0);
}

// The list view's buttons are as wide as their captions in every language: in a narrow
// column German captions move to a second line instead of being cut; mirrored, they start
// at the right. Typed values (a path) keep their reading order in a mirrored row.
TEST(ListViewRowsTest, ButtonsFitTheirCaptionsAndValuesReadLeftToRight) {
  test::App();
  TSettingsContainerSpr model;
  model.AddTab(15, "tab", 0, true, true, scTabTypeLabel, scTabContentDefault, 1);
  const std::int32_t list = model.AddControl(sckListView, 0, -1, "", false, "", -1, 0, "", false, false);
  model.EditControl(list)->Members = {list};
  const std::int32_t buttons = model.AddControl(sckListViewButtons, 0, -1, "", false, "", -1, list, "", false, false);
  const std::int32_t path = model.AddControl(sckEdit, 0, -1, "", true, "path", -1, 0, "/home", false, false);
  TSettingsContainerWidget view(model);
  // Narrow on purpose: the German captions do not fit side by side at this width and have to wrap.
  view.resize(330, 600);
  model.CreateControls();
  view.show();
  // English comes last, so the shared text table ends up as other tests expect it.
  for (const TLanguageId language : {kLangIdDE, kLangIdAR, kLangIdEN}) {
    SCOPED_TRACE(LanguageIdToCode(language));
    LoadLanguage(language);
    model.SetLanguage(language);
    view.AlignControls();
    // The view is visible here, so layout and resize events may still be queued; the geometry is
    // read once they have been handled.
    test::ProcessPendingEvents();
    QWidget* row = view.RowControl(buttons);
    ASSERT_NE(row, nullptr);
    int lines = 0, lastTop = -1;
    std::vector<QPushButton*> shown;
    for (std::int32_t tag = 1; tag <= 4; ++tag) {
      auto* button = row->findChild<QPushButton*>(QStringLiteral("lv_button%1").arg(tag));
      ASSERT_NE(button, nullptr);
      // At least the size hint means the caption is not cut, and the next check keeps the button
      // inside the row, so widening alone cannot satisfy both.
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      EXPECT_LE(button->geometry().right(), row->width()) << button->text().toStdString();
      if (button->y() != lastTop) ++lines;
      lastTop = button->y();
      shown.push_back(button);
    }
    EXPECT_EQ(shown[2]->text().toStdString(), Lang(60));
    if (language == kLangIdDE) {
      EXPECT_EQ(lines, 2);  // "Ausgew\u00e4hlte entfernen" goes below
    }
    // The first button stands where reading starts.
    if (language == kLangIdAR) {
      EXPECT_GT(shown[0]->x(), shown[1]->x());
    } else {
      EXPECT_LT(shown[0]->x(), shown[1]->x());
    }
    auto* edit = dynamic_cast<QLineEdit*>(view.RowControl(path));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->layoutDirection(), Qt::LeftToRight);
    // The mask drops the vertical flags. In Arabic the text must sit at the right, with
    // AlignAbsolute keeping Qt from swapping sides by layout direction; in the other languages
    // neither flag may be set.
    EXPECT_EQ(edit->alignment() & (Qt::AlignAbsolute | Qt::AlignRight),
              language == kLangIdAR ? (Qt::AlignAbsolute | Qt::AlignRight) : Qt::Alignment());
  }
}

}  // namespace row_kinds_test
}  // namespace orv
