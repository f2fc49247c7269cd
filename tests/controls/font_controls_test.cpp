// The font list, the font style list and the font settings controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "controls/font_list_box.h"
#include "controls/font_name_edit.h"
#include "controls/font_setting_controls.h"
#include "controls/font_style_combo_box.h"
#include "i18n/lang.h"
#include "qt_env.h"

namespace orv {
namespace font_controls_test {

// A list of 100 entries "Font 0" to "Font 99", 200 x 150 pixels, painted once.
struct FakeList {
  FakeList() {
    // Set before SetCount, because the list takes over a count only while its data comes from the
    // owner.
    list.OwnerData = true;
    // The style parameter has no name and is left as the list passes it in; caption, sample text
    // and font name are filled.
    list.OnData = [](std::int32_t i, std::string& caption, TFontStyleType&, std::string& sub, std::string& font) {
      caption = "Font " + std::to_string(i);
      sub = "sample";
      font = "DejaVu Sans";
    };
    // The handler keeps a pointer to this object, so a FakeList must stay where it was built and
    // not be copied or moved.
    list.OnSelectFont = [this](const std::string& name) { chosen.push_back(name); };
    list.SetCount(100);
    list.resize(200, 150);
    (void)list.grab();
  }
  // Rows are collected in ascending order, each at most once. The tests rely on this when they
  // compare whole lists or take front and back as the ends of a range.
  std::vector<std::int32_t> SelectedRows() const {
    std::vector<std::int32_t> rows;
    for (std::int32_t i = 0; i < list.Count(); ++i)
      if (list.Selected(i)) rows.push_back(i);
    return rows;
  }
  // Members are initialised in the order of their declaration, so this one creates the application
  // before the list widget below. Moved behind it, the widget would come first.
  bool app = (test::App(), true);
  TFontListBox list;
  std::vector<std::string> chosen;
};

TEST(FontListBoxTest, KeysMoveTheCurrentEntryAndReportTheFont) {
  FakeList f;
  TFontListBox& list = f.list;
  // The page is read from the list and not written down as a number. Between 1 and 99 it keeps
  // both paging results, page and 99 - page, within the list.
  const std::int32_t page = list.PageStep();
  ASSERT_GT(page, 0);
  ASSERT_LT(page, 100);
  // Each step starts where the one before it ended. With a page of 8, End goes from 8 to 99 and
  // Page Up then to 91. Nine steps lead to seven reported fonts, because Up on the first entry and
  // Down on the last change nothing.
  struct Step {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::int32_t index;
  } steps[] = {
      {Qt::Key_Down, Qt::NoModifier, 0},  // from no entry to the first
      {Qt::Key_Down, Qt::NoModifier, 1},        {Qt::Key_Up, Qt::NoModifier, 0},
      {Qt::Key_Up, Qt::NoModifier, 0},  // stays at the first
      {Qt::Key_PageDown, Qt::NoModifier, page}, {Qt::Key_End, Qt::NoModifier, 99},
      {Qt::Key_Down, Qt::NoModifier, 99},       {Qt::Key_PageUp, Qt::NoModifier, 99 - page},
      {Qt::Key_Home, Qt::NoModifier, 0},
  };
  for (const Step& s : steps) {
    QTest::keyClick(&list, static_cast<Qt::Key>(s.key), s.modifiers);
    EXPECT_EQ(list.ItemIndex(), s.index) << s.key;
    EXPECT_EQ(f.SelectedRows(), std::vector<std::int32_t>{s.index}) << s.key;
    EXPECT_EQ(list.InitialFontName, "Font " + std::to_string(s.index));
    // The current entry is always in view.
    EXPECT_LE(list.TopIndex(), s.index);
    // The current entry may lie at most one page below the top: after End with a page of 8, the
    // top must be 91 or more.
    EXPECT_GE(list.TopIndex() + page, s.index);
  }
  // The font is reported once per change of the current entry.
  EXPECT_EQ(f.chosen, (std::vector<std::string>{"Font 0", "Font 1", "Font 0", "Font " + std::to_string(page), "Font 99",
                                                "Font " + std::to_string(99 - page), "Font 0"}));

  // Ctrl keeps the other selections; Ctrl+A selects all.
  QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
  // Down moved the current entry from 0 to 1, and Ctrl left 0 selected beside it.
  EXPECT_EQ(f.SelectedRows(), (std::vector<std::int32_t>{0, 1}));
  QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f.SelectedRows().size(), 100u);
}

TEST(FontListBoxTest, MouseWheelAndCount) {
  FakeList f;
  TFontListBox& list = f.list;
  // A click picks the entry under the pointer; Shift takes a range only with MultiSelect.
  QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2));
  EXPECT_EQ(list.ItemIndex(), 0);
  // The search goes down pixel by pixel to the first row of entry 2 and then steps one pixel into
  // it. A null point means not found yet, which works because x is 20 in each point found.
  QPoint second;
  for (int y = 0; y < 150 && second.isNull(); ++y)
    if (list.ItemAt(QPoint(20, y)) == 2) second = QPoint(20, y + 1);
  const std::int32_t secondIndex = list.ItemAt(second);
  ASSERT_EQ(secondIndex, 2);
  QTest::mouseClick(&list, Qt::LeftButton, Qt::ShiftModifier, second);
  EXPECT_EQ(f.SelectedRows(), std::vector<std::int32_t>{secondIndex});
  list.MultiSelect = true;
  // The plain click sets the end from which the Shift click then spans its range.
  QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2));
  QTest::mouseClick(&list, Qt::LeftButton, Qt::ShiftModifier, second);
  EXPECT_EQ(f.SelectedRows().front(), 0);
  EXPECT_EQ(f.SelectedRows().back(), secondIndex);
  // With 0 in front, 2 at the back and three rows in all, entry 1 must be selected too.
  EXPECT_EQ(f.SelectedRows().size(), static_cast<std::size_t>(secondIndex + 1));

  // The wheel scrolls by 3 entries; with Ctrl it changes the font size, never below 1.
  QWheelEvent down(QPointF(20, 20), QPointF(20, 20), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(&list, &down);
  EXPECT_EQ(list.TopIndex(), 3);
  EXPECT_EQ(list.ScrollBar()->value(), 3);
  list.SetFontSize(1);
  QWheelEvent smaller(QPointF(20, 20), QPointF(20, 20), {}, QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
  QApplication::sendEvent(&list, &smaller);
  EXPECT_EQ(list.FontSize(), 1);
  // The top is still at 3, so the wheel with Ctrl does not scroll, even when the size cannot
  // shrink further.
  EXPECT_EQ(list.TopIndex(), 3);

  // A new count clears the current entry and brings a top beyond it back to the first entry.
  list.SetCount(2);
  // Entry 3, the top so far, does not exist in a list of two, so the view returns to entry 0.
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(f.SelectedRows().empty());
  EXPECT_EQ(list.TopIndex(), 0);
  list.OwnerData = false;
  list.SetCount(50);
  EXPECT_EQ(list.Count(), 2);  // taken over only with owner data
  list.OwnerData = true;
  list.SetCount(0);
  // From no current entry Down would go to the first one, but an empty list has none, so the index
  // stays at -1.
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.ItemIndex(), -1);
  (void)list.grab();  // painting an empty list
}

TEST(FontStyleComboBoxTest, StyleRoundTrips) {
  test::App();
  TFontStyleComboBox combo;
  int changes = 0;
  combo.OnChange = [&](QObject*) { ++changes; };
  struct Case {
    const char* key;
    // The ordinal is at once the position in the combo box and the number used by
    // SetFontStyleTypeAsInt; the key is the text form, separate from the displayed caption.
    std::int32_t ordinal;
    const char* caption;
  } cases[] = {
      {"regular", 0, "Regular"}, {"bold", 1, "Bold"}, {"italic", 2, "Italic"}, {"bold-italic", 3, "Bold Italic"}};
  for (const Case& c : cases) {
    combo.SetFontStyleTypeAsString(c.key);
    EXPECT_EQ(combo.currentIndex(), c.ordinal) << c.key;
    EXPECT_EQ(combo.currentText().toStdString(), c.caption);
    EXPECT_EQ(combo.FontStyleTypeAsString(), c.key);
    // Going to regular first forces the next call to make a real change, except for regular
    // itself.
    combo.SetFontStyleTypeAsInt(0);
    combo.SetFontStyleTypeAsInt(c.ordinal);
    EXPECT_EQ(combo.FontStyleTypeAsString(), c.key);
  }
  EXPECT_EQ(changes, 0);  // setting is no choice
  struct Odd {
    // Numbers outside 0 to 3 fall back to regular, and so do texts that are not an exact key:
    // "Bold" differs in case and "bold italic" lacks the hyphen.
    std::int32_t number;
    const char* text;
  } odd[] = {{7, "Bold"}, {-1, "bold italic"}, {4, ""}};
  for (const Odd& o : odd) {
    // Starting from bold makes the fallback visible; from regular, an ignored call would look the
    // same.
    combo.SetFontStyleType(fstBold);
    combo.SetFontStyleTypeAsInt(o.number);
    EXPECT_EQ(combo.FontStyleType(), fstRegular) << o.number;
    combo.SetFontStyleType(fstBold);
    combo.SetFontStyleTypeAsString(o.text);
    EXPECT_EQ(combo.FontStyleType(), fstRegular) << o.text;
  }
  // Choosing an item sets the style and raises OnChange.
  QTest::keyClick(&combo, Qt::Key_Down);
  // The last odd case left the combo at regular, so one Down lands on bold.
  EXPECT_EQ(combo.FontStyleType(), fstBold);
  EXPECT_EQ(changes, 1);
}

TEST(FontStyleComboBoxTest, CaptionsFromTheLanguage) {
  test::App();
  // The loaded language is shared by the whole program, so the test puts English back before it
  // ends.
  LoadLanguage(kLangIdDE);
  TFontStyleComboBoxSpr combo;
  combo.SetLanguage();
  EXPECT_EQ(combo.itemText(0).toStdString(), Lang(774));
  // The fourth caption is put together from the words for bold and italic with a blank between
  // them.
  EXPECT_EQ(combo.itemText(3).toStdString(), Lang(775) + " " + Lang(776));
  // Shows that German is really loaded; with English still active the comparisons above could hold
  // as well.
  EXPECT_NE(Lang(774), "Regular");
  LoadLanguage(kLangIdEN);
  combo.SetLanguage();
  EXPECT_EQ(combo.itemText(3).toStdString(), "Bold Italic");
}

TEST(FontSettingControlsTest, FactoryMakesTheControlsOfKinds18And19) {
  test::App();
  LoadLanguage(kLangIdEN);
  QWidget parent;
  std::vector<std::string> changes;
  const auto record = [&](const std::string& v, std::int64_t n) { changes.push_back(v + "|" + std::to_string(n)); };
  // The kinds next to the two supported ones yield null, so callers must check the result.
  EXPECT_EQ(CreateFontSettingControl(17, &parent, "x", record), nullptr);
  EXPECT_EQ(CreateFontSettingControl(20, &parent, "x", record), nullptr);

  QWidget* name = CreateFontSettingControl(kSettingsKindFontName, &parent, "DejaVu Serif", record);
  // The dynamic_cast verifies the class once, which makes the static_cast below valid.
  ASSERT_NE(dynamic_cast<TFontNameEditSpr*>(name), nullptr);
  auto* edit = static_cast<TFontNameEditSpr*>(name);
  EXPECT_EQ(edit->Edit()->text().toStdString(), "DejaVu Serif");
  EXPECT_EQ(edit->Edit()->toolTip().toStdString(), "DejaVu Serif");
  SetFontSettingValue(name, "DejaVu Sans");
  EXPECT_EQ(FontSettingValue(name), "DejaVu Sans");
  EXPECT_EQ(edit->Edit()->text().toStdString(), "DejaVu Sans");
  EXPECT_TRUE(changes.empty());  // stored values are no user's change
  QTest::keyClicks(edit->Edit(), " Mono");
  // The last report is compared because typing raises more than one. The number is 0 here, as the
  // text is not numeric, while "12" further down gives 12.
  EXPECT_EQ(changes.back(), "DejaVu Sans Mono|0");
  EXPECT_EQ(edit->Edit()->toolTip().toStdString(), "DejaVu Sans Mono");
  SetFontSettingValue(name, "");
  QTest::keyClicks(edit->Edit(), "12");
  EXPECT_EQ(changes.back(), "12|12");

  changes.clear();
  QWidget* style = CreateFontSettingControl(kSettingsKindFontStyle, &parent, "bold-italic", record);
  ASSERT_NE(dynamic_cast<TFontStyleComboBoxSpr*>(style), nullptr);
  auto* combo = static_cast<TFontStyleComboBoxSpr*>(style);
  EXPECT_EQ(combo->currentIndex(), 3);
  SetFontSettingValue(style, "italic");
  EXPECT_EQ(FontSettingValue(style), "italic");
  EXPECT_TRUE(changes.empty());
  QTest::keyClick(combo, Qt::Key_Up);
  // For a style the number is its ordinal: Up goes from italic, 2, to bold, 1.
  EXPECT_EQ(changes, std::vector<std::string>{"bold|1"});
  SetFontSettingValue(style, "no such style");
  EXPECT_EQ(FontSettingValue(style), "regular");
  // A widget that is no font setting control gives an empty value.
  EXPECT_EQ(FontSettingValue(&parent), "");

  LoadLanguage(kLangIdDE);
  // An existing control takes the new captions through this call, after the language has been
  // loaded.
  SetFontSettingLanguage(style);
  EXPECT_EQ(combo->itemText(1).toStdString(), Lang(775));
  LoadLanguage(kLangIdEN);
}

}  // namespace font_controls_test
}  // namespace orv
