// Small controls of option pages and panel headers:
// - TImageCheckBox: an owner-drawn toggle (arrow, square or circle) that the left button flips;
// - TCheckBoxML / TRadioButtonML: check box and radio button whose caption wraps onto
//   several lines when the control is narrower than its caption; the height follows;
// - TPaddingButton: a push button sized to its caption plus a fixed padding.
// Captions are UTF-8 and come from the owner (from Lang). GUI thread.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"

namespace orv {

enum TImageCheckBoxIconType : std::int32_t { itArrow, itSquare, itCircle };

class TImageCheckBox : public QWidget, public gui::TSizedControl {
 public:
  explicit TImageCheckBox(QWidget* parent = nullptr);

  bool Checked() const { return checked_; }
  // Raises OnChange when the value changes (also from code).
  void SetChecked(bool value);
  int IconSize() const { return iconSize_; }
  void SetIconSize(int value);
  TImageCheckBoxIconType IconType() const { return iconType_; }
  void SetIconType(TImageCheckBoxIconType value);

  gui::TNotifyEvent OnChange;

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool checked_ = false;
  int iconSize_ = 11;
  TImageCheckBoxIconType iconType_ = itArrow;
};

// The check box and radio button with a wrapping caption. OnChange follows every change of
// the checked state (also from code), OnClick only the user's clicks.
template <class TButtonBase>
class TMultiLineButton : public TButtonBase, public gui::TSizedControl {
 public:
  explicit TMultiLineButton(QWidget* parent = nullptr);

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  bool Checked() const { return this->isChecked(); }
  void SetChecked(bool value) { this->setChecked(value); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  gui::TNotifyEvent OnChange;
  gui::TNotifyEvent OnClick;

  // The single-line size; with wrapping at forWidth (or the current width when the control
  // is stretched), the number of lines x the text height. A caption holding CR or LF is
  // rewritten with spaces (permanently) on the way.
  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  int AvailableWidth(int width) const;
  bool wordWrap_ = true;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  // The last wrapped size and what it was measured from: a parent lays its children out
  // again after each change of any of them, and measuring a caption is the costly part.
  struct TWrapped {
    std::string Caption;
    QFont Font;
    QSize Single;
    int ForWidth = -1;
    QSize Size;
  };
  mutable std::optional<TWrapped> wrapped_;
};

using TCheckBoxML = TMultiLineButton<QCheckBox>;
using TRadioButtonML = TMultiLineButton<QRadioButton>;
extern template class TMultiLineButton<QCheckBox>;
extern template class TMultiLineButton<QRadioButton>;

class TPaddingButton : public QPushButton, public gui::TSizedControl {
 public:
  explicit TPaddingButton(QWidget* parent = nullptr);

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  int PaddingHorizontal() const { return paddingHorizontal_; }
  int PaddingVertical() const { return paddingVertical_; }
  void SetPaddingHorizontal(int value);
  void SetPaddingVertical(int value);

  gui::TNotifyEvent OnClick;

  // Caption width + 2 x PaddingHorizontal by caption height + 2 x PaddingVertical.
  QSize CalculatePreferredSize(int forWidth) const override;

 private:
  int paddingHorizontal_ = 12;
  int paddingVertical_ = 3;
};

}  // namespace orv
