// The main window from the keyboard and a screen reader: F10 and Alt reach the menus without
// changing their texts; Tab goes through the window in reading order (mirrored in Arabic);
// every object a screen reader can focus, in the main window and the code page dialog, is
// named as the reader hears it over AT-SPI, and the fields Tab reaches can be told apart; so
// is every other window and dialog of the program, which Tab goes through in reading order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "controls/accessible.h"
#include "filelist/widgets/file_list_widget.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/reading_order.h"
#include "settingsui/widgets/save_settings_widget.h"
#include "settingsui/widgets/settings_container_widget.h"
#include "program_windows.h"
#include "shown_window_fixture.h"

namespace orv {
namespace keyboard_and_reader_test {

using test::HeardName;

class KeyboardAndReaderTest : public test::ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    OpenBothOptionTabs();
  }
  // The widgets Tab visits from the file list on, until it comes back to the list.
  std::vector<QWidget*> TabRound() {
    std::vector<QWidget*> visited;
    QWidget* first = window->FileListWidget();
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 200; ++i) {
      QWidget* focus = window->focusWidget();
      if (focus == nullptr || (i > 0 && focus == first)) break;
      visited.push_back(focus);
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    return visited;
  }
};

TEST_F(KeyboardAndReaderTest, F10AndAltOpenTheFirstMenuWithoutChangingTheTexts) {
  for (const TLanguageId id : {kLangIdEN, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    std::vector<std::string> texts;
    for (QAction* a : window->menuBar()->actions()) texts.push_back(a->text().toStdString());
    for (QMenu* m : window->menuBar()->findChildren<QMenu*>())
      for (QAction* a : m->actions()) texts.push_back(a->text().toStdString());
    QMenu* file = window->findChild<QMenu*>(QStringLiteral("m_file"));
    QMenu* settings = window->findChild<QMenu*>(QStringLiteral("m_settings"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(settings, nullptr);

    window->ConvertButton()->setFocus();
    QTest::keyClick(window->ConvertButton(), Qt::Key_F10);
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(window->menuBar()->activeAction(), file->menuAction());
    EXPECT_EQ(file->activeAction(), window->Action("m_convert"));
    // The menus are walked from there: the next menu (to the left in Arabic) and back.
    QTest::keyClick(file, id == kLangIdAR ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_TRUE(settings->isVisible());
    QTest::keyClick(settings, Qt::Key_Escape);
    QTest::keyClick(settings, Qt::Key_Escape);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_FALSE(file->isVisible());

    // Alt alone selects the first menu; Down opens it.
    window->ConvertButton()->setFocus();
    QTest::keyPress(window->ConvertButton(), Qt::Key_Alt);
    QTest::keyRelease(window->ConvertButton(), Qt::Key_Alt);
    EXPECT_EQ(window->menuBar()->activeAction(), file->menuAction());
    QTest::keyClick(window->menuBar(), Qt::Key_Down);
    EXPECT_TRUE(file->isVisible());
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(window->menuBar(), Qt::Key_Escape);
    EXPECT_FALSE(file->isVisible());

    std::vector<std::string> after;
    for (QAction* a : window->menuBar()->actions()) after.push_back(a->text().toStdString());
    for (QMenu* m : window->menuBar()->findChildren<QMenu*>())
      for (QAction* a : m->actions()) after.push_back(a->text().toStdString());
    EXPECT_EQ(after, texts);
  }
  // A running conversion switches the menus off, and F10 with them.
  window->menuBar()->setEnabled(false);
  QTest::keyClick(window->ConvertButton(), Qt::Key_F10);
  EXPECT_FALSE(window->findChild<QMenu*>(QStringLiteral("m_file"))->isVisible());
  window->menuBar()->setEnabled(true);
}

// Tab: the file list, its buttons, the option tabs from the top, the storage options, then
// "Convert and Save"; the same order in Arabic, where the window is mirrored and each line
// reads from the right. Every field Tab reaches is named by its purpose, each differently.
TEST_F(KeyboardAndReaderTest, TabGoesInReadingOrderThroughNamedFields) {
  std::vector<std::string> english;
  for (int text = 1200; text <= 1211; ++text) english.push_back(Lang(text));
  for (const TLanguageId id : {kLangIdEN, kLangIdAR, kLangIdFR, kLangIdJA, kLangIdRU}) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    const std::vector<QWidget*> round = TabRound();
    std::vector<std::string> heard;
    for (QWidget* w : round) heard.push_back(HeardName(w));
    const auto dots = [](int text) { return Lang(text) + "..."; };
    const std::vector<std::string> expected = {
        window->FileListWidget()->accessibleName().toStdString(),
        dots(674), dots(681), Lang(58),
        Lang(180), Lang(1204), Lang(1200), Lang(1201),
        Lang(360), Lang(1205), Lang(1202), Lang(1206), Lang(1203), Lang(1207),
        Lang(383) + ":", Lang(396) + ":", Lang(4), Lang(283),
    };
    ASSERT_GE(heard.size(), expected.size()) << ::testing::PrintToString(heard);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    EXPECT_EQ(round.back(), window->ConvertButton());
    // The storage options between the option tabs and "Convert and Save".
    std::set<QWidget*> storage;
    for (QWidget* w : round)
      if (window->SaveSettingsWidget()->isAncestorOf(w)) storage.insert(w);
    EXPECT_EQ(storage.size(), round.size() - expected.size() - 1);
    // Named, each field differently, none by "...".
    std::set<std::string> names;
    for (const std::string& name : heard) {
      EXPECT_FALSE(name.empty() || name == "...") << ::testing::PrintToString(heard);
      EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    // The new names are in the interface language.
    for (int text = 1200; text <= 1211 && id != kLangIdEN; ++text) EXPECT_NE(Lang(text), english[text - 1200]) << text;
    // Lines read from the left, in Arabic from the right; the file list side comes first.
    const bool mirrored = id == kLangIdAR;
    for (std::size_t i = 1; i < round.size(); ++i) {
      const QRect a(round[i - 1]->mapTo(window.get(), QPoint(0, 0)), round[i - 1]->size());
      const QRect b(round[i]->mapTo(window.get(), QPoint(0, 0)), round[i]->size());
      const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
      const bool oneLine = 2 * overlap >= std::min(a.height(), b.height());
      const bool oneSide = window->FileListWidget()->isAncestorOf(round[i]) ==
                           window->FileListWidget()->isAncestorOf(round[i - 1]);
      if (oneLine && oneSide) {
        EXPECT_TRUE(mirrored ? b.right() < a.right() : b.left() > a.left()) << heard[i - 1] << " -> " << heard[i];
      }
    }
    const int listCentre = window->FileListWidget()->mapTo(window.get(), QPoint(0, 0)).x() +
                           window->FileListWidget()->width() / 2;
    EXPECT_EQ(listCentre > window->width() / 2, mirrored);
    // Shift+Tab goes the same way back.
    QWidget* last = round.back();
    last->setFocus(Qt::TabFocusReason);
    QTest::keyClick(last, Qt::Key_Backtab);
    EXPECT_EQ(window->focusWidget(), round[round.size() - 2]);
  }
}

// What a reader hears for each widget, for failure messages.
std::vector<std::string> Heard(const std::vector<QWidget*>& widgets) {
  std::vector<std::string> heard;
  for (QWidget* w : widgets) heard.push_back(std::string(w->metaObject()->className()) + " '" + HeardName(w) + "'");
  return heard;
}

// Every window and dialog of the program, each page of those with tabs, in English and
// Arabic: every control a screen reader can focus is named and no text it is given carries
// direction marks; Tab visits each stop once, in reading order, and goes through a line from
// the right in Arabic.
TEST_F(KeyboardAndReaderTest, EveryWindowIsNamedAndTabbedInReadingOrder) {
  for (const TLanguageId id : {kLangIdEN, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    const auto check = [id](QWidget& form, const std::string& name) {
      test::ForEachPage(form, [&](const std::string& page) {
        SCOPED_TRACE(name + " " + page);
        int focusable = 0;
        EXPECT_EQ(test::UnnamedFocusable(&form, &focusable), std::vector<std::string>());
        EXPECT_GT(focusable, 0);
        const std::vector<QWidget*> stops = gui::ReadingOrderStops(&form);
        EXPECT_FALSE(stops.empty());
        EXPECT_EQ(Heard(test::TabRound(&form)), Heard(stops));
        EXPECT_EQ(test::StepsAgainstReading(stops, id == kLangIdAR), std::vector<std::string>());
      });
    };
    check(*window, "main window");
    for (const test::TProgramWindow& entry : test::ProgramWindows())
      EXPECT_TRUE(test::LookAtProgramWindow(*window, dir, entry, [&](QWidget& form) { check(form, entry.name); }))
          << entry.name << " not shown";
  }
}

// The focus Tab gives in turn from the stop named first, until it comes back there (a field
// that keeps Tab for itself is left with Ctrl+Tab, as its user leaves it): the names heard.
std::vector<std::string> TabOrderFrom(QWidget& form, const std::string& first) {
  QWidget* start = nullptr;
  for (QWidget* w : form.findChildren<QWidget*>())
    if (start == nullptr && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) != 0 && HeardName(w) == first)
      start = w;
  if (start == nullptr) return {"no field named '" + first + "'"};
  start->setFocus(Qt::TabFocusReason);
  std::vector<std::string> heard;
  for (int i = 0; i < 60; ++i) {
    QWidget* focus = form.focusWidget();
    if (focus == nullptr || (i > 0 && focus == start)) break;
    heard.push_back(HeardName(focus));
    QTest::keyClick(focus, Qt::Key_Tab);
    if (form.focusWidget() == focus) QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
  }
  // Shift+Tab from the first goes round to the last.
  start->setFocus(Qt::TabFocusReason);
  QTest::keyClick(start, Qt::Key_Backtab);
  if (form.focusWidget() != nullptr && !heard.empty() && HeardName(form.focusWidget()) != heard.back())
    heard.push_back("Shift+Tab from the first goes to '" + HeardName(form.focusWidget()) + "'");
  return heard;
}

// Tab orders as a reader sees these windows, written out: line by line from the top, within a
// line from the left (in Arabic from the right), two panels side by side one after the other;
// a group of radio buttons is one stop. Not derived from the rule that moves the focus.
TEST_F(KeyboardAndReaderTest, WindowsAreTabbedInTheOrderAReaderSeesThem) {
  struct Expected {
    const char* window;
    std::vector<std::string> english;
    std::vector<std::string> arabic;
  };
  const std::vector<Expected> windows = {
      // The list and its buttons on the left (on the right in Arabic), the filters beside it.
      {"code page dialog",
       {"Code Pages", "Cancel", "OK", "Character Map", "Name", "Family", "Alphabet", "Region", "Byte Length", "Base",
        "Supported Ranges", "Supported Languages", "Supported Characters", "Number of Characters", "Options",
        "Reset Filter"},
       {"Code Pages", "إلغاء", "موافق", "Character Map", "الاسم", "Family", "Alphabet", "Region", "Byte Length", "Base",
        "Supported Ranges", "Supported Languages", "Supported Characters", "عدد الأحرف الكلي", "خيارات",
        "Reset Filter"}},
      // One column of fields, then the row of buttons.
      {"filter dialog",
       {"Name", "Match Case", "Ignore Diacritics", "Consider only Whole Words (Beginning)",
        "Consider only Whole Words (End)", "Name has to start with the Search Term",
        "Name has to end with the Search Term", "Total Name has to match", "Interpret as Regular Expression",
        "File Extension", "Search Subfolders", "Include Hidden Files and Folders", "Only Text Files", "Reset", "Cancel",
        "OK"},
       {"الاسم", "مطابقة حالة الأحرف", "Ignore Diacritics", "Consider only Whole Words (Beginning)",
        "Consider only Whole Words (End)", "الاسم has to start with the Search Term",
        "الاسم has to end with the Search Term", "Total الاسم has to match", "تفسير كتعبير نمطي", "امتداد الملف",
        "البحث في المجلدات الفرعية", "تضمين الملفات والمجلدات المخفية", "الملفات النصية فقط", "إعادة تعيين", "إلغاء",
        "موافق"}},
      // Cancel and OK at one end of the row, Reset at the other.
      {"columns dialog",
       {"Visibility and Order", "Cancel", "OK", "Reset"},
       {"الظهور والترتيب", "إلغاء", "موافق", "إعادة تعيين"}},
      {"question", {"Yes", "Cancel"}, {"نعم", "إلغاء"}},
      // The radio buttons are one stop.
      {"auto start dialog", {"No Auto Start", "Save", "Cancel"}, {"دون تشغيل تلقائي", "حفظ", "إلغاء"}},
  };
  for (const TLanguageId id : {kLangIdEN, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    for (const Expected& expected : windows) {
      const std::vector<std::string>& order = id == kLangIdAR ? expected.arabic : expected.english;
      int looked = 0;
      for (const test::TProgramWindow& entry : test::ProgramWindows()) {
        if (std::string(entry.name) != expected.window) continue;
        ++looked;
        EXPECT_TRUE(test::LookAtProgramWindow(
            *window, dir, entry,
            [&](QWidget& form) { EXPECT_EQ(TabOrderFrom(form, order.front()), order) << expected.window; }))
            << expected.window << " not shown";
      }
      EXPECT_EQ(looked, 1) << expected.window;
    }
  }
}

}  // namespace keyboard_and_reader_test
}  // namespace orv
