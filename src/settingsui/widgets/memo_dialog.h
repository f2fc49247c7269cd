// The memo window of a settings container: a large editor for the text of one multi-line
// option. Every change of its text is handed back at once with the control index, so the
// option and the window always show the same text; "Discard Changes" hands back the text
// the window was opened with.
//
// Shown without modality, always on top; several may be open, each bound to its control
// index. A closed window deletes itself. GUI thread.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/reading_order.h"

class QPlainTextEdit;
class QPushButton;

namespace orv {

class TSettingsContainerMemoDialogSpr;

using TSettingsContainerMemoDialogSprChange =
    std::function<void(TSettingsContainerMemoDialogSpr* Sender, std::int32_t AControlIndex, const std::string& AText)>;

class TSettingsContainerMemoDialogSpr : public gui::TDialog {
 public:
  explicit TSettingsContainerMemoDialogSpr(QWidget* mainForm = nullptr);

  // Fills the window (an empty caption keeps "Edit"; an empty font name or a size of 0 or
  // less keeps the memo's font).
  void Fill(std::int32_t controlIndex, std::string_view caption, std::string_view text, std::string_view fontName,
            std::int32_t fontSize);

  QPlainTextEdit* Memo() const noexcept { return memo_; }
  QPushButton* OkButton() const noexcept { return ok_; }
  QPushButton* DiscardButton() const noexcept { return discard_; }
  std::int32_t ControlIndex() const noexcept { return controlIndex_; }

  TSettingsContainerMemoDialogSprChange OnChange;

 private:
  void Report(const std::string& text);

  std::int32_t controlIndex_ = -1;
  std::string initialText_;
  bool filling_ = false;
  QPlainTextEdit* memo_;
  QPushButton* ok_;
  QPushButton* discard_;
};

// Creates, fills and shows a memo window; the caller learns of every edit through onChange.
TSettingsContainerMemoDialogSpr* ShowSettingsContainerMemoDialog(std::int32_t controlIndex, std::string_view caption,
                                                                 std::string_view text, std::string_view fontName,
                                                                 std::int32_t fontSize,
                                                                 TSettingsContainerMemoDialogSprChange onChange,
                                                                 QWidget* mainForm = nullptr);

// Centres a window on the main form (on the screen without one).
void CenterOnMainForm(QWidget* window, QWidget* mainForm);

}  // namespace orv
