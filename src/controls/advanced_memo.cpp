/*
 * Adds owner hooks around the event handling of Qt's plain-text edit. CopyToClipboard and
 * CutToClipboard, reached by key and by context menu, ask CopyAllowed whether Qt's own copy() or
 * cut() should still run. DoCaretChange converts the caret to code points and leaves the counting
 * to MemoCaretLineAndColumn. CheckFirstVisibleLineChange compares with lastFirstVisibleLine_, so
 * its handler hears of a line only when it differs from the one last reported.
 */
#include "controls/advanced_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBlock>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/gui/canvas.h"

namespace orv {

// Taking the larger of the two counts makes a CR LF pair one line break. For "a\r\nbc" and
// caretPos 4 the loop reads a, CR, LF and b: lf and cr are both 1, so line is 1, and column is 1
// for the b. A caretPos beyond the end stops at the end of the text.
void MemoCaretLineAndColumn(std::string_view text, std::int32_t caretPos, std::int32_t& line, std::int32_t& column) {
  line = 0;
  column = 0;
  if (caretPos <= 0) return;
  std::int32_t lf = 0, cr = 0, points = 0, afterBreak = 0;
  for (std::size_t i = 0; i < text.size() && points < caretPos; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // UTF-8 continuation bytes belong to a code point already counted.
    if ((b & 0xC0) == 0x80) continue;
    ++points;
    if (b == '\n' || b == '\r') {
      (b == '\n' ? lf : cr)++;
      afterBreak = 0;
    } else {
      ++afterBreak;
    }
  }
  line = std::max(lf, cr);
  column = afterBreak;
}

TAdvancedMemo::TAdvancedMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

std::string TAdvancedMemo::Text() const { return gui::FromQ(toPlainText()); }

void TAdvancedMemo::SetText(std::string_view text) { setPlainText(gui::ToQ(text)); }

std::int32_t TAdvancedMemo::GetFirstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

void TAdvancedMemo::CheckFirstVisibleLineChange() {
  if (!OnFirstVisibleLineChange) return;
  const std::int32_t line = GetFirstVisibleLine();
  if (line == lastFirstVisibleLine_) return;
  lastFirstVisibleLine_ = line;
  OnFirstVisibleLineChange(this, line);
}

void TAdvancedMemo::DoCaretChange() {
  if (!OnCaretChange) return;
  // The document holds LF between lines; the caret counts UTF-16 units.
  const QString all = toPlainText();
  const int caret = textCursor().position();
  // A character outside the BMP takes two UTF-16 units but is one code point: with the caret right
  // after a single emoji, position() is 2 and points is 1.
  const std::int32_t points = static_cast<std::int32_t>(all.left(caret).toUcs4().size());
  std::int32_t line = 0, column = 0;
  MemoCaretLineAndColumn(gui::FromQ(all), points, line, column);
  OnCaretChange(this, line, column);
}

// True lets the caller run Qt's own copy or cut. False also covers the case where the handler
// supplied a text, since Qt's copy would then overwrite it on the clipboard. A handler that leaves
// the text empty and canCopy true gets the normal behaviour.
bool TAdvancedMemo::CopyAllowed(bool cut) {
  if (!OnCopyToClipboard) return true;
  bool canCopy = true;
  std::string text;
  OnCopyToClipboard(this, text, canCopy);
  if (!canCopy) return false;
  if (!text.empty()) {
    // The handler's text is what goes on the clipboard; a cut still removes the selection.
    QApplication::clipboard()->setText(gui::ToQ(text));
    if (cut && !isReadOnly()) textCursor().removeSelectedText();
    return false;
  }
  return true;
}

void TAdvancedMemo::CopyToClipboard() {
  if (CopyAllowed(false)) copy();
}

void TAdvancedMemo::CutToClipboard() {
  if (CopyAllowed(true)) cut();
}

QMenu* TAdvancedMemo::CreateContextMenu(const QPoint& position) {
  QMenu* menu = createStandardContextMenu(position);
  for (QAction* action : menu->actions()) {
    const bool isCut = action->objectName() == QLatin1String("edit-cut");
    if (!isCut && action->objectName() != QLatin1String("edit-copy")) continue;
    // Qt's own slot is removed first; otherwise it would copy or cut as well, without asking
    // OnCopyToClipboard.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, isCut] { isCut ? CutToClipboard() : CopyToClipboard(); });
  }
  return menu;
}

void TAdvancedMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu(event->pos());
  // popup() returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TAdvancedMemo::keyPressEvent(QKeyEvent* event) {
  // Copy and cut are caught before the base class, which would carry them out without the hook.
  if (event->matches(QKeySequence::Copy)) {
    CopyToClipboard();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    CutToClipboard();
    event->accept();
    return;
  }
  if (WantTabs() && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
      (event->modifiers() & Qt::ControlModifier)) {
    // QPlainTextEdit's own focusNextPrevChild refuses while tabs are typed: walk the chain.
    QWidget::focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier) && event->key() != Qt::Key_Backtab);
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TAdvancedMemo::keyReleaseEvent(QKeyEvent* event) {
  // At key-up the caret has already been moved by the key press, so its new place is reported.
  DoCaretChange();
  if (DoFirstVisibleLineChangeNotificationOnKeyUp) CheckFirstVisibleLineChange();
  QPlainTextEdit::keyReleaseEvent(event);
}

void TAdvancedMemo::mousePressEvent(QMouseEvent* event) {
  if (DoFirstVisibleLineChangeNotificationOnMouseDown) CheckFirstVisibleLineChange();
  DoCaretChange();
  QPlainTextEdit::mousePressEvent(event);
}

void TAdvancedMemo::wheelEvent(QWheelEvent* event) {
  if (!AllowFontSizeChangeWithMouseWheel || !(event->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(event);
    return;
  }
  QFont f = font();
  int size = f.pointSize();
  // pointSize() is -1 for a font set in pixels, so the size is derived from the pixel height: 16
  // pixels at 96 dpi give 16 * 72 / 96 = 12 points.
  if (size <= 0) {
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    size = static_cast<int>(std::nearbyint(QFontInfo(f).pixelSize() * 72.0 / dpi));
  }
  size += event->angleDelta().y() > 0 ? 1 : -1;
  // A step down from 1 point gives 0 and is dropped, but the event is still accepted, so the memo
  // does not scroll instead.
  if (size > 0) {
    f.setPointSize(size);
    setFont(f);
    if (OnZoom) OnZoom(this, size);
  }
  event->accept();
}

}  // namespace orv
