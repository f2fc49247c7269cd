// Advanced edit and advanced memo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <string>

#include "controls/advanced_edit.h"
#include "controls/advanced_memo.h"
#include "qt_env.h"

namespace orv {
namespace edits_test {

TEST(AdvancedEditTest, DigitsOnlyFilter) {
  // Qt aborts when a widget is constructed without an application object, so test::App() comes
  // before the first control.
  test::App();
  TAdvancedEdit edit;
  edit.SetAllowedCharacters(acOnlyDigits);
  // Of these eight characters the filter lets 1, 2 and 3 through; minus, comma, dot and blank are
  // dropped like the letter.
  QTest::keyClicks(&edit, "1a2-,. 3");
  EXPECT_EQ(edit.Text(), "123");
  // The filter is for characters, so an editing key such as Backspace still works and turns 123
  // into 12.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), "12");
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);  // a Ctrl character is swallowed too
  // The whole text is still selected here, so a letter that got in would replace 12.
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
  // The counter starts over so that the checks on it below see just the hint's coming and going,
  // not the SetText calls above.
  changes = 0;
  // The detour over "x" makes the second call a real change of the background text while the field
  // holds exactly those words. That match turns the words into the hint.
  edit.SetTextBackground("x");
  edit.SetTextBackground(hint);
  EXPECT_TRUE(edit.HintShown());
  EXPECT_EQ(edit.Text(), "");
  // Text() is the content and leaves the hint out, while Qt's own text() returns what the field
  // displays. Code that wants the user's input must use Text().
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
  // The hint was showing when the key came. Its removal is not counted, so one typed character
  // gives one change.
  EXPECT_EQ(changes, 1);
  // Typing exactly the hint's words is content.
  edit.clear();
  QTest::keyClicks(&edit, "Search");
  // The first six characters of the hint are "Search", the text just typed. Setting the same word
  // from code keeps it content too.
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
    // Expected values are 0 or more, so an output the function leaves untouched shows up as -1.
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
  // The cursor is moved from code and a key release follows; the last report after both must name
  // the end of "ab\ncd".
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
    // An angle delta of 120 is one notch of a common mouse wheel, positive for turning away from
    // the user.
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    // In a Qt scroll area the viewport is the widget under the pointer, so the wheel event is sent
    // there and not to the memo itself.
    QApplication::sendEvent(memo.viewport(), &e);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), 11);
  wheel(120, Qt::NoModifier);
  EXPECT_EQ(memo.font().pointSize(), 11);
  f.setPointSize(1);
  memo.setFont(f);
  // One step down from 1 would give 0, which is no valid point size, so the font stays as it is.
  wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(memo.font().pointSize(), 1);
  // The single entry 11 shows that a plain wheel, setFont from code and the refused step at size 1
  // raise no OnZoom.
  EXPECT_EQ(sizes, std::vector<std::int32_t>{11});
}

// Runs Copy or Cut of the memo's context menu as a user does: the menu opens (as for the
// right button or the Menu key) and the entry is chosen.
void ChooseFromMemoMenu(TAdvancedMemo& memo, const char* entry) {
  QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(5, 5), memo.viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(memo.viewport(), &open);
  // The menu must still be open when sendEvent returns. A menu run with exec() would hold that
  // call until it was closed, and this line would find nothing.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  // The entry is found by its object name, not its caption, so the language does not matter. A
  // failed ASSERT leaves this helper alone; the calling test goes on to its own checks.
  QAction* chosen = menu->findChild<QAction*>(entry);
  ASSERT_NE(chosen, nullptr) << entry;
  chosen->trigger();
  // Closed here so that a later call cannot pick up this menu as the active popup.
  menu->close();
}

// Every way to copy or cut asks the handler first: keys and the context menu alike.
TEST(AdvancedMemoTest, CopyHandlerBlocksOrReplacesOnEveryPath) {
  test::App();
  struct Way {
    const char* what;
    bool cut;
    std::function<void(TAdvancedMemo&)> run;
  } ways[] = {
      {"Ctrl+C", false, [](TAdvancedMemo& m) { QTest::keyClick(&m, Qt::Key_C, Qt::ControlModifier); }},
      {"Ctrl+Insert", false, [](TAdvancedMemo& m) { QTest::keyClick(&m, Qt::Key_Insert, Qt::ControlModifier); }},
      {"menu Copy", false, [](TAdvancedMemo& m) { ChooseFromMemoMenu(m, "edit-copy"); }},
      {"Ctrl+X", true, [](TAdvancedMemo& m) { QTest::keyClick(&m, Qt::Key_X, Qt::ControlModifier); }},
      {"Shift+Delete", true, [](TAdvancedMemo& m) { QTest::keyClick(&m, Qt::Key_Delete, Qt::ShiftModifier); }},
      {"menu Cut", true, [](TAdvancedMemo& m) { ChooseFromMemoMenu(m, "edit-cut"); }},
  };
  for (const Way& way : ways) {
    TAdvancedMemo memo;
    memo.show();
    int asked = 0;
    bool allow = false;
    std::string replacement;
    memo.OnCopyToClipboard = [&](QObject* sender, std::string& text, bool& canCopy) {
      // The comparison adds 1 when the sender is this memo and 0 otherwise, so a wrong sender also
      // fails the count.
      asked += sender == &memo;
      canCopy = allow;
      text = replacement;
    };
    // The handler reads allow and replacement by reference at the moment of the copy, so both are
    // set before way.run. The clipboard is reset to "before" so that a result left by an earlier
    // round cannot pass for a new one.
    const auto start = [&](bool allowIt, const char* handlerText) {
      memo.SetText("hello");
      memo.selectAll();
      QApplication::clipboard()->setText("before");
      allow = allowIt;
      replacement = handlerText;
      way.run(memo);
    };
    start(false, "");  // refused: nothing copied, nothing cut
    EXPECT_EQ(asked, 1) << way.what;
    EXPECT_EQ(memo.Text(), "hello") << way.what;
    EXPECT_EQ(QApplication::clipboard()->text(), "before") << way.what;
    start(true, "mine");  // the handler's text goes on the clipboard
    EXPECT_EQ(QApplication::clipboard()->text(), "mine") << way.what;
    EXPECT_EQ(memo.Text(), way.cut ? "" : "hello") << way.what;
    // Permission together with an empty text means that the handler offers no replacement, so the
    // selected "hello" is copied.
    start(true, "");  // the memo's own copy
    EXPECT_EQ(QApplication::clipboard()->text(), "hello") << way.what;
    EXPECT_EQ(memo.Text(), way.cut ? "" : "hello") << way.what;
    // Three rounds make three questions: a cut asks once, not once for copying and again for
    // deleting.
    EXPECT_EQ(asked, 3) << way.what;
  }
}

TEST(AdvancedMemoTest, CtrlTabMovesTheFocusWhileTabsAreTyped) {
  test::App();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* memo = new TAdvancedMemo(&window);
  auto* after = new QLineEdit(&window);
  // The braced list needs one common element type, hence the casts to QWidget*.
  for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(memo), static_cast<QWidget*>(after)})
    column->addWidget(w);
  window.show();
  // A widget gets the keyboard focus just while its window is active; without this focusWidget()
  // could not name the fields.
  QApplication::setActiveWindow(&window);
  memo->SetWantTabs(true);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The widget that has the focus after the key. Going back is tried both as Backtab and as Tab
    // with Shift, since either form may arrive.
    QWidget* focus;
    const char* typed;
  } cases[] = {
      {Qt::Key_Tab, Qt::NoModifier, memo, "\t"},  // a plain Tab is typed
      {Qt::Key_Tab, Qt::ControlModifier, after, ""},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before, ""},
      {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, before, ""},
  };
  for (const Case& c : cases) {
    // The previous case may have moved the focus away or typed a tab, so each case puts both back
    // first.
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
