// Advanced edit and advanced memo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>
#include <QWheelEvent>

#include "controls/advanced_edit.h"
#include "controls/advanced_memo.h"
#include "qt_env.h"

namespace orv {
namespace edits_test {

TEST(AdvancedEditTest, DigitsOnlyFilter) {
  test::App();
  TAdvancedEdit edit;
  edit.SetAllowedCharacters(acOnlyDigits);
  QTest::keyClicks(&edit, "1a2-,. 3");
  EXPECT_EQ(edit.Text(), "123");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), "12");
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);  // a Ctrl character is swallowed too
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "12");
  edit.SetAllowedCharacters(acAllowAll);
  edit.clear();
  QTest::keyClicks(&edit, "a b");
  EXPECT_EQ(edit.Text(), "a b");
}

TEST(AdvancedEditTest, HintIsNoContent) {
  test::App();
  TAdvancedEdit edit;
  int changes = 0;
  edit.OnChange = [&](QObject*) { ++changes; };
  const std::string hint = "Search for Character or Code Point...";
  edit.SetText("other");
  edit.SetTextBackground(hint);  // other text: stays as it is
  EXPECT_FALSE(edit.HintShown());
  EXPECT_EQ(edit.Text(), "other");
  edit.SetText(hint);
  changes = 0;
  edit.SetTextBackground("x");
  edit.SetTextBackground(hint);
  EXPECT_TRUE(edit.HintShown());
  EXPECT_EQ(edit.Text(), "");
  EXPECT_EQ(edit.text().toStdString(), hint);
  EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
  QTest::mouseClick(&edit, Qt::LeftButton);
  EXPECT_FALSE(edit.HintShown());
  EXPECT_EQ(edit.text(), "");
  EXPECT_EQ(changes, 0);
  // Finishing the edit while empty brings the hint back without a change.
  Q_EMIT edit.editingFinished();
  EXPECT_TRUE(edit.HintShown());
  EXPECT_EQ(changes, 0);
  QTest::keyClicks(&edit, "a");
  EXPECT_EQ(edit.Text(), "a");
  EXPECT_EQ(changes, 1);
  // Typing exactly the hint's words is content.
  edit.clear();
  QTest::keyClicks(&edit, "Search");
  edit.SetText(hint.substr(0, 6));
  EXPECT_EQ(edit.Text(), "Search");
}

TEST(AdvancedMemoTest, CaretLineAndColumn) {
  struct Case {
    const char* text;
    int caret, line, column;
  } cases[] = {
      {"ab\r\ncd", 6, 1, 2}, {"ab\r\ncd", 0, 0, 0}, {"ab\n\n", 4, 2, 0},
      {"\xC3\xA9x", 1, 0, 1}, {"a\rb\rc\nd", 7, 2, 1}, {"abc", 2, 0, 2},
  };
  for (const Case& c : cases) {
    std::int32_t line = -1, column = -1;
    MemoCaretLineAndColumn(c.text, c.caret, line, column);
    EXPECT_EQ(line, c.line) << c.text << " " << c.caret;
    EXPECT_EQ(column, c.column) << c.text << " " << c.caret;
  }
  test::App();
  TAdvancedMemo memo;
  memo.SetText("ab\ncd");
  std::int32_t line = -1, column = -1;
  memo.OnCaretChange = [&](QObject*, std::int32_t l, std::int32_t c) {
    line = l;
    column = c;
  };
  memo.moveCursor(QTextCursor::End);
  QTest::keyRelease(&memo, Qt::Key_Shift);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 2);
}

TEST(AdvancedMemoTest, FirstVisibleLineReportedOnce) {
  test::App();
  TAdvancedMemo memo;
  std::vector<std::int32_t> reports;
  memo.OnFirstVisibleLineChange = [&](QObject*, std::int32_t l) { reports.push_back(l); };
  memo.CheckFirstVisibleLineChange();
  memo.CheckFirstVisibleLineChange();
  EXPECT_EQ(reports, std::vector<std::int32_t>{0});
}

TEST(AdvancedMemoTest, CtrlWheelZooms) {
  test::App();
  TAdvancedMemo memo;
  QFont f = memo.font();
  f.setPointSize(10);
  memo.setFont(f);
  std::vector<std::int32_t> sizes;
  memo.OnZoom = [&](QObject*, std::int32_t s) { sizes.push_back(s); };
  auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(memo.viewport(), &e);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), 11);
  wheel(120, Qt::NoModifier);
  EXPECT_EQ(memo.font().pointSize(), 11);
  f.setPointSize(1);
  memo.setFont(f);
  wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), 1);
  EXPECT_EQ(sizes, std::vector<std::int32_t>{11});
}

TEST(AdvancedMemoTest, CopyHandlerBlocksOrReplaces) {
  test::App();
  TAdvancedMemo memo;
  memo.SetText("hello");
  memo.selectAll();
  QApplication::clipboard()->setText("before");
  bool allow = false;
  std::string replacement;
  memo.OnCopyToClipboard = [&](QObject*, std::string& text, bool& canCopy) {
    canCopy = allow;
    text = replacement;
  };
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(memo.Text(), "hello");
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  allow = true;
  replacement = "mine";
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "mine");
  replacement.clear();
  QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "hello");
  EXPECT_EQ(memo.Text(), "");
}

TEST(AdvancedMemoTest, CtrlTabMovesTheFocusWhileTabsAreTyped) {
  test::App();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* memo = new TAdvancedMemo(&window);
  auto* after = new QLineEdit(&window);
  for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(memo), static_cast<QWidget*>(after)})
    column->addWidget(w);
  window.show();
  QApplication::setActiveWindow(&window);
  memo->SetWantTabs(true);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QWidget* focus;
    const char* typed;
  } cases[] = {
      {Qt::Key_Tab, Qt::NoModifier, memo, "\t"},  // a plain Tab is typed
      {Qt::Key_Tab, Qt::ControlModifier, after, ""},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before, ""},
      {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, before, ""},
  };
  for (const Case& c : cases) {
    memo->setFocus();
    memo->SetText("");
    QTest::keyClick(memo, c.key, c.modifiers);
    EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.key << " " << c.modifiers;
    EXPECT_EQ(memo->Text(), c.typed);
  }
  // Without typed tabs, Tab itself moves on.
  memo->SetWantTabs(false);
  memo->setFocus();
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  EXPECT_EQ(memo->Text(), "");
}

}  // namespace edits_test
}  // namespace orv
