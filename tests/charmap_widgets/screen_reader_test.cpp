// The character map and the code page dialog's sections as a screen reader meets them. The map: a table of 16 x 16 cells whose focused cell
// (what a reader asks for when the map tells it the focus moved) is the current one after
// every key, named by its character, bytes, code point and name,
// and a description that says how Tab and Ctrl+Tab move. The sections: disclosure buttons
// named by their titles whose open state a reader hears, opened and closed with Space and
// Return. Keys only, in three languages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "charmap/widgets/char_map.h"
#include "charmap/widgets/codepage_dialog.h"
#include "charmap/widgets/codepage_combo_box.h"
#include "controls/qt_env.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"

namespace orv {
namespace screen_reader_test {

// The deepest focused object below the window, as a reader asks for it.
QAccessibleInterface* FocusedObject(QWidget* window) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
  for (int depth = 0; face != nullptr && depth < 20; ++depth) {
    QAccessibleInterface* inner = face->focusChild();
    if (inner == nullptr || inner == face) break;
    face = inner;
  }
  return face;
}

class ScreenReaderTest : public ::testing::TestWithParam<TLanguageId> {
 protected:
  void SetUp() override {
    test::App();
    static const bool once = (InitProgramTexts(), true);
    (void)once;
    LoadLanguage(GetParam());
  }
  void TearDown() override { LoadLanguage(kLangIdEN); }
};

TEST_P(ScreenReaderTest, TheFocusedObjectNamesTheCurrentCellAfterEveryKey) {
  TCharMapDialog window(65001, true, true);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
  TCharMap* map = window.CharMap();
  // Tab from the search field reaches the map.
  window.SearchEdit()->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 5 && !map->hasFocus(); ++i) QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(map->hasFocus());

  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(map);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Table);
  EXPECT_EQ(face->text(QAccessible::Name).toStdString(), Lang(422));
  // How to leave it, in the interface language.
  EXPECT_EQ(face->text(QAccessible::Description).toStdString(), Lang(1252));
  EXPECT_NE(Lang(1252).find("Tab"), std::string::npos);
  if (GetParam() != kLangIdEN) {
    LoadLanguage(kLangIdEN);
    const std::string english = Lang(1252);
    LoadLanguage(GetParam());
    EXPECT_NE(Lang(1252), english);
  }
  QAccessibleTableInterface* table = face->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 16);
  EXPECT_EQ(table->columnCount(), 16);
  ASSERT_NE(table->cellAt(4, 1), nullptr);
  EXPECT_EQ(table->cellAt(4, 1)->text(QAccessible::Name).toStdString(), "A, 41: U+0041 - LATIN CAPITAL LETTER A");

  struct Step {
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    std::string heard;
  };
  const Step steps[] = {
      {{{Qt::Key_4, {}}, {Qt::Key_1, {}}}, "A, 41: U+0041 - LATIN CAPITAL LETTER A"},
      {{{Qt::Key_Right, {}}}, "B, 42: U+0042 - LATIN CAPITAL LETTER B"},
      {{{Qt::Key_Down, {}}}, "R, 52: U+0052 - LATIN CAPITAL LETTER R"},
      {{{Qt::Key_Left, {}}}, "Q, 51: U+0051 - LATIN CAPITAL LETTER Q"},
      {{{Qt::Key_Up, {}}}, "A, 41: U+0041 - LATIN CAPITAL LETTER A"},
      {{{Qt::Key_Tab, {}}}, "B, 42: U+0042 - LATIN CAPITAL LETTER B"},
      {{{Qt::Key_Home, {}}}, "NUL, 00: U+0000 - NULL"},
      {{{Qt::Key_C, {}}, {Qt::Key_3, {}}}, "C3: START OF 2 BYTE MULTI BYTE SEQUENCE"},
      // Into the sequence of C3: the cell of C3 there is no character.
      {{{Qt::Key_Space, {}}}, "C3 C3: NOT ASSIGNED"},
      {{{Qt::Key_9, {}}, {Qt::Key_F, {}}}, "\xC3\x9F, C3 9F: U+00DF - LATIN SMALL LETTER SHARP S"},
      {{{Qt::Key_Right, {}}}, "\xC3\xA0, C3 A0: U+00E0 - LATIN SMALL LETTER A WITH GRAVE"},
      {{{Qt::Key_Backspace, {}}}, "C3: START OF 2 BYTE MULTI BYTE SEQUENCE"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.heard);
    for (const auto& [key, modifiers] : step.keys) QTest::keyClick(map, key, modifiers);
    QAccessibleInterface* focused = FocusedObject(&window);
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->role(), QAccessible::Cell);
    EXPECT_TRUE(focused->state().focused);
    EXPECT_EQ(focused->text(QAccessible::Name).toStdString(), step.heard);
    // The line under the map says the same as the cell after its character.
    const std::string info = window.InfoLabel()->text().toStdString();
    EXPECT_NE(step.heard.find(info), std::string::npos) << info;
  }

  // Ctrl+Tab leaves the map; Shift+Tab from the field after it comes back to the current cell.
  QTest::keyClick(map, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_FALSE(map->hasFocus());
  EXPECT_NE(FocusedObject(&window)->role(), QAccessible::Cell);
  EXPECT_FALSE(face->focusChild() != nullptr);
  QTest::keyClick(window.focusWidget(), Qt::Key_Backtab);
  ASSERT_TRUE(map->hasFocus());
  EXPECT_EQ(FocusedObject(&window)->text(QAccessible::Name).toStdString(), "C3: START OF 2 BYTE MULTI BYTE SEQUENCE");
}

TEST_P(ScreenReaderTest, CodePageDialogSectionsAreDisclosures) {
  TCodePageDialogSpr dialog;
  TCodePageDialogWindow window(dialog.Model(), IsRightToLeftLanguage(GetParam()));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
  const QList<QGroupBox*> sections = window.findChildren<QGroupBox*>();
  EXPECT_EQ(sections.size(), 12);
  for (QGroupBox* section : sections) {
    SCOPED_TRACE(section->title().toStdString());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(section);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), section->title());
    section->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(section->hasFocus());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Space, Qt::Key_Return}) {
      const bool before = section->isChecked();
      QTest::keyClick(section, key);
      EXPECT_NE(section->isChecked(), before) << key;
      EXPECT_TRUE(face->state().expandable);
      EXPECT_EQ(face->state().expanded, section->isChecked());
      EXPECT_EQ(face->state().collapsed, !section->isChecked());
    }
    // Return toggled the section: the dialog is still open.
    EXPECT_TRUE(window.isVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenReaderTest, ::testing::Values(kLangIdEN, kLangIdDE, kLangIdAR),
                         [](const ::testing::TestParamInfo<TLanguageId>& info) {
                           return LanguageIdToCode(info.param);
                         });

}  // namespace screen_reader_test
}  // namespace orv
