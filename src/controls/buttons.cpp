/*
 * Draws and measures three kinds of button: a check mark painted as an arrow, square or circle, a
 * check box or radio button whose caption wraps, and a push button sized by its own padding.
 * CalculatePreferredSize gives the size each one wants, and setters that affect it call
 * gui::InvalidatePreferredSize. In the wrapping button, measuring and painting break the caption
 * by the same test and the same AvailableWidth, so the height asked for matches the lines drawn at
 * that width. Changing one without the other would cut off or misplace text.
 */
#include "controls/buttons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "controls/canvas_text.h"
#include "core/primitives.h"
#include "platform/gui/canvas.h"

namespace orv {

TImageCheckBox::TImageCheckBox(QWidget* parent) : QWidget(parent) {
  resize(25, 25);
  setFocusPolicy(Qt::NoFocus);
  gui::Props(this);
}

// Clicks and calls from code both come through here, so both raise OnChange. The handler already
// sees the new state; setting the same state again raises nothing.
void TImageCheckBox::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (OnChange) OnChange(this);
  update();
}

void TImageCheckBox::SetIconSize(int value) {
  if (value == iconSize_) return;
  iconSize_ = value;
  update();
  gui::InvalidatePreferredSize(this);
}

void TImageCheckBox::SetIconType(TImageCheckBoxIconType value) {
  if (value == iconType_) return;
  iconType_ = value;
  update();
}

// The two extra pixels leave room for the outline, whose far lines lie at x0 + s. With an icon of
// 16 the widget is 18 wide, x0 is 1 and the right line is at 17, the last column.
QSize TImageCheckBox::CalculatePreferredSize(int) const { return {iconSize_ + 2, iconSize_ + 2}; }

void TImageCheckBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SetChecked(!checked_);
  event->accept();
}

void TImageCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  gui::TCanvas canvas(painter);
  canvas.SetPenColor(palette().color(QPalette::WindowText));
  const int s = iconSize_;
  const int x0 = (width() - s) / 2, y0 = (height() - s) / 2;
  switch (iconType_) {
    case itArrow: {
      // The arrow is a stack of lines, each starting one pixel further in and two shorter. With s
      // = 8 and a height of 10, unchecked starts at y = 5 - 2 = 3 and runs down through 6,
      // pointing down; checked starts at 5 - 2 + 4 = 7 and runs up to 4, pointing up.
      int n = s, x = x0;
      int y = checked_ ? height() / 2 - s / 4 + s / 2 : height() / 2 - s / 4;
      while (n > 0) {
        canvas.Line(x, y, x + n, y);
        x += 1;
        y += checked_ ? -1 : 1;
        n -= 2;
      }
      break;
    }
    case itSquare:
      if (checked_) {
        canvas.FillRect(QRect(x0, y0, s, s), palette().color(QPalette::WindowText));
      } else {
        canvas.Line(x0, y0, x0, y0 + s);
        canvas.Line(x0, y0, x0 + s, y0);
        canvas.Line(x0 + s, y0, x0 + s, y0 + s);
        canvas.Line(x0, y0 + s, x0 + s, y0 + s);
      }
      break;
    case itCircle:
      if (checked_) canvas.Ellipse(QRect(x0, y0, s, s), palette().color(QPalette::WindowText));
      else canvas.EllipseOutline(QRect(x0, y0, s, s));
      break;
  }
}

template <class TButtonBase>
TMultiLineButton<TButtonBase>::TMultiLineButton(QWidget* parent) : TButtonBase(parent) {
  // toggled also fires when code changes the state, while clicked needs a click or a call of
  // click(). When a click changes the state, OnChange comes before OnClick.
  QObject::connect(this, &QAbstractButton::toggled, this, [this](bool) {
    if (OnChange) OnChange(this);
  });
  QObject::connect(this, &QAbstractButton::clicked, this, [this](bool) {
    if (OnClick) OnClick(this);
  });
  gui::Props(this).SetAutoSize(true);
}

template <class TButtonBase>
std::string TMultiLineButton<TButtonBase>::Caption() const {
  return gui::FromQ(this->text());
}

template <class TButtonBase>
void TMultiLineButton<TButtonBase>::SetCaption(std::string_view caption) {
  this->setText(gui::ToQ(caption));
  this->update();
  gui::InvalidatePreferredSize(this);
}

template <class TButtonBase>
void TMultiLineButton<TButtonBase>::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  this->update();
  gui::InvalidatePreferredSize(this);
}

// The width of "ww" is set aside for the mark and its gap, so the allowance grows with the font.
template <class TButtonBase>
int TMultiLineButton<TButtonBase>::AvailableWidth(int width) const {
  return width - gui::TCanvas(this->font()).TextWidth("ww");
}

template <class TButtonBase>
QSize TMultiLineButton<TButtonBase>::CalculatePreferredSize(int forWidth) const {
  QSize size = TButtonBase::sizeHint();
  std::string caption = Caption();
  if (!wordWrap_ || caption.empty()) return size;
  if (caption.find_first_of("\r\n") != std::string::npos) {
    // A CR LF pair first becomes two spaces and then one: "a\r\nb" ends as "a b". Caption()
    // returns the rewritten text afterwards, although this method is const.
    caption = ReplaceAll(ReplaceAll(ReplaceAll(caption, "\r", " "), "\n", " "), "  ", " ");
    // The rewrite is part of the layout, as the caption shows it from now on.
    auto* self = const_cast<TMultiLineButton*>(this);
    self->blockSignals(true);
    self->setText(gui::ToQ(caption));
    self->blockSignals(false);
  }
  // A negative width means none is given, so there is nothing to wrap to.
  if (forWidth < 0) return size;
  // Only the latest measurement is kept. It is reused when width, base size hint, caption and font
  // all match, so a change in any of them leads to a new wrap.
  if (wrapped_ && wrapped_->ForWidth == forWidth && wrapped_->Single == size && wrapped_->Caption == caption &&
      wrapped_->Font == this->font())
    return wrapped_->Size;
  const QSize single = size;
  gui::TCanvas canvas(this->font());
  int available = AvailableWidth(forWidth);
  if (canvas.TextWidth(caption) >= available) {
    TStrArray lines;
    WrapTextToWidth(caption, available, canvas, lines);
    // Only the height is replaced: three lines of 15 pixels give 45, while the width stays that of
    // the base size hint.
    size.setHeight(static_cast<int>(lines.size()) * canvas.TextHeight(caption));
  }
  wrapped_ = TWrapped{std::move(caption), this->font(), single, forWidth, size};
  return size;
}

template <class TButtonBase>
void TMultiLineButton<TButtonBase>::resizeEvent(QResizeEvent* event) {
  TButtonBase::resizeEvent(event);
  // The wrapped height depends on the width, so a new size calls for a new measurement. An event
  // that repeats the last size is ignored, which stops layout and resize from triggering each
  // other without end.
  if (this->width() != lastWidth_ || this->height() != lastHeight_) {
    lastWidth_ = this->width();
    lastHeight_ = this->height();
    gui::InvalidatePreferredSize(this);
  }
}

// The whole widget takes the click, not just the area the style assigns to mark and label, so
// every wrapped line responds.
template <class TButtonBase>
bool TMultiLineButton<TButtonBase>::hitButton(const QPoint& pos) const {
  return this->rect().contains(pos);
}

template <class TButtonBase>
void TMultiLineButton<TButtonBase>::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  this->initStyleOption(&option);
  const bool isRadio = std::is_same_v<TButtonBase, QRadioButton>;
  QString text = option.text;
  // With the text emptied the style draws the mark alone; the caption follows line by line below.
  // The text is put back before the contents rectangle is asked for.
  option.text.clear();
  painter.drawControl(isRadio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);
  option.text = text;
  QRect contents =
      this->style()->subElementRect(isRadio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, this);
  gui::TCanvas canvas(this->font());
  std::string caption = gui::FromQ(text);
  TStrArray lines;
  if (wordWrap_ && canvas.TextWidth(caption) >= AvailableWidth(this->width())) {
    WrapTextToWidth(caption, AvailableWidth(this->width()), canvas, lines);
  } else {
    lines.push_back(caption);
  }
  const int lineHeight = canvas.TextHeight(caption);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Centers the block of lines: three lines of 10 in a contents height of 40 start 5 below the
  // top.
  int y = contents.top() + (contents.height() - total) / 2;
  for (const std::string& line : lines) {
    QRect r(contents.left(), y, contents.width(), lineHeight);
    // drawItemText takes the alignment as given: the caption hugs the mark on either side.
    this->style()->drawItemText(&painter, r,
                                QStyle::visualAlignment(this->layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter,
                                this->palette(), this->isEnabled(), gui::ToQ(line), QPalette::WindowText);
    y += lineHeight;
  }
  if (this->hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contents.adjusted(-1, 0, 1, 0);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

// The template's members are defined in this file, so only the bases instantiated here can be
// linked. paintEvent draws any base other than QRadioButton as a check box.
template class TMultiLineButton<QCheckBox>;
template class TMultiLineButton<QRadioButton>;

TPaddingButton::TPaddingButton(QWidget* parent) : QPushButton(parent) {
  QObject::connect(this, &QPushButton::clicked, this, [this](bool) {
    if (OnClick) OnClick(this);
  });
  gui::Props(this).SetAutoSize(true);
}

std::string TPaddingButton::Caption() const { return gui::FromQ(text()); }

void TPaddingButton::SetCaption(std::string_view caption) {
  setText(gui::ToQ(caption));
  gui::InvalidatePreferredSize(this);
}

void TPaddingButton::SetPaddingHorizontal(int value) {
  if (value == paddingHorizontal_) return;
  paddingHorizontal_ = value;
  gui::InvalidatePreferredSize(this);
}

void TPaddingButton::SetPaddingVertical(int value) {
  if (value == paddingVertical_) return;
  paddingVertical_ = value;
  gui::InvalidatePreferredSize(this);
}

// The size comes from the caption and the padding alone, not from the style's size hint, and the
// offered width is ignored. Padding counts on both sides: a caption of 40 by 15 with paddings of
// 10 and 4 gives 60 by 23.
QSize TPaddingButton::CalculatePreferredSize(int) const {
  gui::TCanvas canvas(font());
  std::string caption = Caption();
  return {canvas.TextWidth(caption) + 2 * paddingHorizontal_, canvas.TextHeight(caption) + 2 * paddingVertical_};
}

}  // namespace orv
