// TClickLabel: a label (text from the owner) that reports mouse presses; the caption of
// panel headers. GUI thread.
#pragma once

#include <QLabel>
#include <functional>
#include <string>
#include <string_view>

namespace orv {

class TClickLabel : public QLabel {
 public:
  explicit TClickLabel(QWidget* parent = nullptr);
  void SetCaption(std::string_view text);
  std::string Caption() const;
  void SetBold(bool bold);
  // Any button.
  std::function<void(Qt::MouseButton)> OnMouseDown;
  // A control that takes the caption as its accessible name (the arrow of a header).
  void SetBuddyToggle(QWidget* toggle) {
    buddyToggle_ = toggle;
    SetCaption(Caption());
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* buddyToggle_ = nullptr;
};

}  // namespace orv
