// The folder dialog's filter sections from the keyboard and a screen reader: Tab reaches each
// section's arrow, a button named by the section whose open state a reader hears; Space and
// Return open and close it, Tab goes into an open section only, and its filter is set with
// keys; OK takes them all. In English, German and mirrored in Arabic.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controls/accessible.h"
#include "controls/buttons.h"
#include "controls/collapsible_panel.h"
#include "controls/qt_env.h"
#include "filesearch/widgets/dir_select_dialog.h"
#include "filesearch/widgets/filter_column.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"

namespace orv {
namespace filter_sections_keys_test {

using test::HeardName;

// Everything the column writes, as one text.
std::string FiltersText(const TFolderDialogFilters& f) {
  std::string text;
  for (const std::string* s :
       {&f.FilterNameStr, &f.FilterPathStr, &f.FilterPathLevel, &f.FilterFolderLevelStr, &f.FilterExtensionCurrent,
        &f.FilterFileSizeMinStr, &f.FilterFileSizeMaxStr, &f.FilterFileDateCreated, &f.FilterFileDateModified,
        &f.FilterFileDateAccessed, &f.FilterFileType, &f.FilterTextFilesEncoding, &f.FilterTextFilesBOM,
        &f.FilterTextFilesLineBreakType})
    text += *s + "|";
  for (const bool b : {f.SearchSubDirs, f.AddHiddenFiles, f.AddOnlyTextFiles, f.AddOnlyBinaryFiles})
    text += b ? "1" : "0";
  return text;
}

// Presses Tab (or another key) until the focus is on the wanted widget; false after a round.
bool TabTo(QDialog& form, QWidget* wanted, Qt::Key key = Qt::Key_Tab) {
  for (int i = 0; i < 400 && form.focusWidget() != wanted; ++i)
    QTest::keyClick(form.focusWidget() != nullptr ? form.focusWidget() : &form, key);
  return form.focusWidget() == wanted;
}

// Changes the focused field with keys: types into an edit, moves a list down, flips a box.
void SetWithKeys(QWidget* field) {
  if (qobject_cast<QLineEdit*>(field) != nullptr) {
    QTest::keyClicks(field, "2");
  } else if (auto* list = qobject_cast<QComboBox*>(field)) {
    QTest::keyClick(list, Qt::Key_Down);
  } else {
    QTest::keyClick(field, Qt::Key_Space);
  }
}

struct TConfig {
  const char* what;
  TLanguageId language;
  bool extensionList;  // the extension section as a list of boxes
};

void PrintTo(const TConfig& c, std::ostream* out) { *out << c.what; }

class FilterSectionsKeysTest : public ::testing::TestWithParam<TConfig> {
 protected:
  void SetUp() override {
    test::App();
    static const bool once = (InitProgramTexts(), true);
    (void)once;
    LoadLanguage(GetParam().language);
  }
  void TearDown() override { LoadLanguage(kLangIdEN); }
};

TEST_P(FilterSectionsKeysTest, EverySectionOpensClosesAndIsSetWithKeys) {
  const TConfig& c = GetParam();
  TDirSelectDialogSpr dialog(true);
  dialog.FilterOptions = dsfoVisible;
  dialog.RightToLeft = IsRightToLeftLanguage(c.language);
  dialog.Filters.ShowFilterFileType = true;
  dialog.Filters.ShowFilterTextFiles = true;
  if (c.extensionList) dialog.Filters.FilterExtensionGeneral = "txt,csv,xml";
  std::vector<std::string> visited;
  int set = 0;
  bool pressedOk = false;
  dialog.OnShow = [&](QDialog& form) {
    const auto drive = [&] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 60000));
      auto* column = dynamic_cast<TFilterColumn*>(form.findChild<QWidget*>(QStringLiteral("filters")));
      ASSERT_NE(column, nullptr);
      ASSERT_TRUE(column->isVisible());
      // The sections from the top.
      std::vector<TCollapsiblePanel*> sections;
      for (int s = 0; s < TFilterColumn::kSectionCount; ++s)
        if (TCollapsiblePanel* section = column->Section(static_cast<TFilterColumn::TSection>(s));
            section->isVisibleTo(&form))
          sections.push_back(section);
      std::sort(sections.begin(), sections.end(),
                [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
      for (TCollapsiblePanel* section : sections) {
        SCOPED_TRACE(section->Caption());
        visited.push_back(section->Caption());
        QWidget* arrow = section->Toggle();
        ASSERT_TRUE(TabTo(form, arrow)) << "Tab does not reach the section";
        EXPECT_EQ(HeardName(arrow), section->Caption());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(arrow);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_TRUE(face->state().expandable && face->state().focused);
        EXPECT_EQ(face->state().expanded, section->Open());
        EXPECT_NE(face->state().collapsed, section->Open());
        if (section->Open()) {
          QTest::keyClick(arrow, Qt::Key_Space);
          EXPECT_FALSE(section->Open());
        }
        // Closed: its fields are no Tab stops.
        EXPECT_TRUE(face->state().collapsed && !face->state().expanded);
        EXPECT_FALSE(section->GetContentTab()->isVisible());
        QTest::keyClick(arrow, Qt::Key_Tab);
        EXPECT_FALSE(section->GetContentTab()->isAncestorOf(form.focusWidget()));
        ASSERT_TRUE(TabTo(form, arrow, Qt::Key_Backtab));
        // Space opens it; Tab goes to its first field, which keys set.
        QTest::keyClick(arrow, Qt::Key_Space);
        EXPECT_TRUE(section->Open());
        EXPECT_TRUE(face->state().expanded && !face->state().collapsed);
        EXPECT_TRUE(section->GetContentTab()->isVisible());
        QTest::keyClick(arrow, Qt::Key_Tab);
        QWidget* field = form.focusWidget();
        ASSERT_TRUE(section->GetContentTab()->isAncestorOf(field)) << HeardName(field);
        const std::string before = FiltersText(dialog.Filters);
        SetWithKeys(field);
        EXPECT_NE(FiltersText(dialog.Filters), before) << HeardName(field);
        set += FiltersText(dialog.Filters) != before ? 1 : 0;
        // Return on the arrow closes it again; the filter stays.
        ASSERT_TRUE(TabTo(form, arrow, Qt::Key_Backtab));
        const std::string filters = FiltersText(dialog.Filters);
        QTest::keyClick(arrow, Qt::Key_Return);
        EXPECT_FALSE(section->Open());
        EXPECT_EQ(FiltersText(dialog.Filters), filters);
        QTest::keyClick(arrow, Qt::Key_Return);
        EXPECT_TRUE(section->Open());
      }
      auto* ok = form.findChild<QPushButton*>(QStringLiteral("ok"));
      ASSERT_TRUE(TabTo(form, ok));
      pressedOk = true;
      QTest::keyClick(ok, Qt::Key_Return);
    };
    drive();
    if (form.isVisible()) form.reject();
  };
  const bool accepted = dialog.Execute();
  EXPECT_TRUE(pressedOk);
  EXPECT_TRUE(accepted);
  // Name, extension or format, file type, path, folder level, size, three dates, options,
  // encoding, byte order mark and line break.
  EXPECT_EQ(visited.size(), 13U) << ::testing::PrintToString(visited);
  EXPECT_EQ(set, static_cast<int>(visited.size()));
  EXPECT_GE(dialog.Filters.CountFilters(), 11);
}

INSTANTIATE_TEST_SUITE_P(Languages, FilterSectionsKeysTest,
                         ::testing::Values(TConfig{"en", kLangIdEN, false}, TConfig{"de_list", kLangIdDE, true},
                                           TConfig{"ar", kLangIdAR, false}),
                         [](const ::testing::TestParamInfo<TConfig>& info) { return std::string(info.param.what); });

}  // namespace filter_sections_keys_test
}  // namespace orv
