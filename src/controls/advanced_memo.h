// TAdvancedMemo: a multi-line plain-text edit that reports the caret (line and column) and
// the first visible line after key-up and mouse-down, lets the owner veto or replace what
// copy and cut put on the clipboard (keys and context menu alike), zooms its font with Ctrl and the mouse wheel, and
// moves the focus on with Ctrl+Tab when it takes tabs itself. Scroll bars show as needed;
// lines do not wrap. GUI thread.
#pragma once

#include <QMenu>
#include <QPlainTextEdit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orv {

using TAdvancedMemoCaretChangeNotification = std::function<void(QObject* Sender, std::int32_t ALine, std::int32_t APos)>;
using TAdvancedMemoFirstVisibleLineChangeNotification =
    std::function<void(QObject* Sender, std::int32_t AFirstVisibleLine)>;
using TAdvancedMemoCopyToClipboardProc =
    std::function<void(QObject* Sender, std::string& AClipboardText, bool& ACanCopy)>;
using TAdvancedMemoZoomNotification = std::function<void(QObject* Sender, std::int32_t ANewFontSize)>;

// Line and column (both 0-based) of the caret after the first caretPos code points of text:
// the line counts the more frequent of the CR and the LF bytes before it; the column the
// code points after the last CR or LF.
void MemoCaretLineAndColumn(std::string_view text, std::int32_t caretPos, std::int32_t& line, std::int32_t& column);

class TAdvancedMemo : public QPlainTextEdit {
 public:
  explicit TAdvancedMemo(QWidget* parent = nullptr);

  std::string Text() const;
  void SetText(std::string_view text);
  // Whether tabs are typed into the memo (else Tab moves the focus).
  bool WantTabs() const { return !tabChangesFocus(); }
  void SetWantTabs(bool value) { setTabChangesFocus(!value); }

  // Copy and cut as Ctrl+C, Ctrl+X, Ctrl+Insert, Shift+Delete and the context menu do them:
  // OnCopyToClipboard is asked first.
  void CopyToClipboard();
  void CutToClipboard();
  // The standard context menu (position in viewport coordinates) whose Copy and Cut go
  // through the hook; the caller owns it.
  QMenu* CreateContextMenu(const QPoint& position);

  std::int32_t GetFirstVisibleLine() const;
  void CheckFirstVisibleLineChange();
  void DoCaretChange();

  bool DoFirstVisibleLineChangeNotificationOnKeyUp = true;
  bool DoFirstVisibleLineChangeNotificationOnMouseDown = true;
  bool AllowFontSizeChangeWithMouseWheel = true;

  TAdvancedMemoCaretChangeNotification OnCaretChange;
  TAdvancedMemoFirstVisibleLineChangeNotification OnFirstVisibleLineChange;
  TAdvancedMemoCopyToClipboardProc OnCopyToClipboard;
  TAdvancedMemoZoomNotification OnZoom;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // False when the copy handler refused; the handler's text is on the clipboard then.
  bool CopyAllowed(bool cut);
  std::int32_t lastFirstVisibleLine_ = -1;
};

}  // namespace orv
