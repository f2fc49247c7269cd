// TAdvancedEdit: a line edit with a digits-only key filter and a grey hint that stands in
// the edit while it is otherwise empty. The owner shows the hint by setting the text to it
// and then TextBackground to the same text; a click into the edit takes the hint away,
// finishing the edit while it is empty brings it back. While the hint shows, Text() is
// empty and no change is reported, so the hint never counts as content (also when the user
// types exactly the hint's words). GUI thread.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"

namespace orv {

enum TAllowedChars : std::int32_t {
  acAllowAll,   // no filtering
  acOnlyDigits  // typed characters other than 0-9, backspace and delete are swallowed
};

class TAdvancedEdit : public QLineEdit {
 public:
  explicit TAdvancedEdit(QWidget* parent = nullptr);

  // The content: empty while the hint shows.
  std::string Text() const;
  void SetText(std::string_view text);
  bool HintShown() const { return hintShown_; }

  const std::string& TextBackground() const { return background_; }
  // Stores the hint; when the edit holds exactly that text, it turns into the grey hint.
  void SetTextBackground(std::string_view value);
  TAllowedChars AllowedCharacters() const { return allowed_; }
  void SetAllowedCharacters(TAllowedChars value) { allowed_ = value; }

  gui::TNotifyEvent OnChange;
  gui::TNotifyEvent OnEditingDone;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ShowHint();
  void HideHint();
  void EditingDone();
  std::string background_;
  TAllowedChars allowed_ = acAllowAll;
  bool hintShown_ = false;
  int silent_ = 0;
};

}  // namespace orv
