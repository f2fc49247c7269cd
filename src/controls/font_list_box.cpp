/*
 * Draws a scrolling list whose texts come from a callback and moves through it by key, click and
 * wheel. Painting starts at top_ and asks Data for texts and Measure for heights; ItemAt and
 * ScrollIntoView add up the same heights. Moves of the current entry go through MoveTo, which
 * selects, scrolls and raises OnSelectFont. An owner turns OwnerData on before SetCount and calls
 * SetCount again when its data changes, which drops the kept heights.
 */
#include "controls/font_list_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "controls/detail/side_part.h"
#include "platform/gui/canvas.h"

namespace orv {
namespace {

constexpr int kTextMargin = 8;
constexpr int kWheelEntries = 3;

// The lowest byte is red: 0xFFEBD7 gives red 0xD7, green 0xEB and blue 0xFF.
QColor ToColor(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Empty pieces are kept, so there is at least one line: "" gives one empty line, "A\r\nB" gives
// "A" and "B". Measure and paintEvent both rely on this split.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  lines.push_back(text.substr(from));
  return lines;
}

}  // namespace

TFontListBox::TFontListBox(QWidget* parent) : gui::TWinControl(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // With this attribute Qt doesn't clear the background, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->setRange(0, 0);
  gui::Props(scrollBar_).SetAutoSize(true);  // as wide as the style's scroll bars
  PlaceScrollBar();
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
    // SetTop stores top_ before it sets the bar's value, so that change arrives here as an equal
    // value and ends; a drag by the user brings a new one.
    if (value == top_) return;
    top_ = value;
    update();
  });
}

void TFontListBox::SetCount(std::int32_t value) {
  if (!OwnerData) return;
  // Even an unchanged count replaces all entries, which discards selection, heights and captions;
  // a negative count gives an empty list.
  entries_.assign(static_cast<std::size_t>(std::max(value, 0)), TEntry{});
  itemIndex_ = -1;
  if (top_ >= Count()) top_ = 0;
  UpdateScrollBar();
  scrollBar_->setValue(top_);
  update();
}

void TFontListBox::SetShowFont(bool value) {
  if (value == showFont_) return;
  showFont_ = value;
  Changed();
}

void TFontListBox::SetShowSubTitle(bool value) {
  if (value == showSubTitle_) return;
  showSubTitle_ = value;
  Changed();
}

void TFontListBox::SetFontSize(std::int32_t value) {
  if (value == fontSize_) return;
  fontSize_ = value;
  Changed();
}

void TFontListBox::SetSpacingBetweenItems(std::int32_t value) {
  if (value == spacingBetween_) return;
  spacingBetween_ = value;
  Changed();
}

void TFontListBox::SetItemIndex(std::int32_t value) {
  if (value < 0 || value >= Count()) {
    itemIndex_ = -1;
    update();
    return;
  }
  MoveTo(value, true);
}

bool TFontListBox::Selected(std::int32_t index) const {
  return index >= 0 && index < Count() && entries_[static_cast<std::size_t>(index)].Selected;
}

void TFontListBox::Changed() {
  ForgetHeights();
  UpdateScrollBar();
  update();
}

void TFontListBox::ForgetHeights() {
  for (TEntry& e : entries_) e.Height = 0;
}

TFontListBox::TEntryData TFontListBox::Data(std::int32_t index) {
  TEntryData d;
  TEntry& entry = entries_[static_cast<std::size_t>(index)];
  if (OwnerData && OnData) {
    OnData(index, d.Caption, d.Style, d.SubTitle, d.FontName);
    entry.Caption = d.Caption;
  } else {
    d.Caption = entry.Caption;
  }
  if (d.FontName.empty()) d.FontName = d.Caption;
  return d;
}

QFont TFontListBox::CaptionFont(const TEntryData& entry) const {
  QFont f = font();
  f.setFamily(gui::ToQ(entry.FontName));
  if (fontSize_ > 0) f.setPointSize(fontSize_);
  f.setBold(entry.Style == fstBold || entry.Style == fstBoldItalic);
  f.setItalic(entry.Style == fstItalic || entry.Style == fstBoldItalic);
  return f;
}

QFont TFontListBox::SubTitleQFont() const {
  QFont f = font();
  if (!SubTitleFont.empty()) f.setFamily(gui::ToQ(SubTitleFont));
  if (SubTitleFontSize > 0) f.setPointSize(SubTitleFontSize);
  return f;
}

// Adds the parts as paintEvent lays them out, so both must change together. With gaps of 8, a
// caption line of 20, SpacingInItems 4 and a subtitle line of 15 the height is 8 + 20 + 4 + 15 + 8
// = 55.
std::int32_t TFontListBox::Measure(std::int32_t index) {
  TEntry& entry = entries_[static_cast<std::size_t>(index)];
  if (entry.Height > 0) return entry.Height;
  const TEntryData d = Data(index);
  int h = spacingBetween_;
  if (showFont_) h += static_cast<int>(Lines(d.Caption).size()) * QFontMetrics(CaptionFont(d)).height();
  if (showFont_ && showSubTitle_) h += SpacingInItems;
  if (showSubTitle_) h += static_cast<int>(Lines(d.SubTitle).size()) * QFontMetrics(SubTitleQFont()).height();
  h += spacingBetween_;
  // 0 marks an entry as unmeasured, so a real height is at least 1.
  entry.Height = std::max(h, 1);
  return entry.Height;
}

void TFontListBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int listWidth = width() - scrollBar_->width();
  const int left = UseRightToLeftAlignment() ? scrollBar_->width() : 0;
  painter.fillRect(rect(), ToColor(BackgroundColor));
  const bool rtl = UseRightToLeftAlignment();
  int y = 0;
  int whole = 0;
  bool pastBottom = false;
  // The entry that crosses the bottom edge is drawn but not counted in whole: at height 100 with
  // entries of 40, three are drawn and two counted.
  for (std::int32_t i = top_; i < Count() && !pastBottom; ++i) {
    const int h = Measure(i);
    const TEntryData d = Data(i);
    if (entries_[static_cast<std::size_t>(i)].Selected)
      painter.fillRect(QRect(left, y, listWidth, h), ToColor(HighlightColor));
    int ty = y + spacingBetween_;
    const QRect lineBox(left + kTextMargin, 0, std::max(listWidth - 2 * kTextMargin, 0), 0);
    const auto drawLines = [&](const std::string& text, const QFont& f, std::uint32_t color) {
      painter.setFont(f);
      painter.setPen(ToColor(color));
      const int lh = QFontMetrics(f).height();
      for (const std::string& line : Lines(text)) {
        painter.drawText(QRect(lineBox.left(), ty, lineBox.width(), lh),
                         (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                         gui::ToQ(line));
        ty += lh;
      }
    };
    if (showFont_) drawLines(d.Caption, CaptionFont(d), FontColor);
    if (showFont_ && showSubTitle_) ty += SpacingInItems;
    if (showSubTitle_) drawLines(d.SubTitle, SubTitleQFont(), SubTitleFontColor);
    y += h;
    if (y > height())
      pastBottom = true;
    else
      ++whole;
  }
  // At least 1, so that Page Up and Page Down still move when a single entry overfills the
  // control.
  if (pageStep_ != std::max(whole, 1)) {
    pageStep_ = std::max(whole, 1);
    UpdateScrollBar();
  }
}

std::int32_t TFontListBox::ItemAt(QPoint point) {
  if (point.y() < 0) return -1;
  int y = 0;
  for (std::int32_t i = top_; i < Count(); ++i) {
    y += Measure(i);
    if (point.y() < y) return i;
    if (y > height()) break;
  }
  return -1;
}

// The clamp lets callers pass a step too far: Down on the last of 10 entries asks for 10 and stays
// at 9. An empty list returns first, as it has no valid index.
void TFontListBox::MoveTo(std::int32_t index, bool clearOthers) {
  if (Count() == 0) return;
  index = std::clamp(index, 0, Count() - 1);
  if (clearOthers)
    for (TEntry& e : entries_) e.Selected = false;
  itemIndex_ = index;
  entries_[static_cast<std::size_t>(index)].Selected = true;
  ScrollIntoView(index);
  update();
  const std::string caption = Data(index).Caption;
  if (caption != InitialFontName) {
    // Stored before the call, so a handler that selects the same entry again raises nothing.
    // Moving between entries with equal captions, such as two styles of one font, raises nothing
    // either.
    InitialFontName = caption;
    if (OnSelectFont) OnSelectFont(caption);
  }
}

void TFontListBox::ScrollIntoView(std::int32_t index) {
  if (index < top_) {
    SetTop(index);
    return;
  }
  int sum = 0;
  // Drops entries from the top until index fits: at height 100 with entries of 40, top 0 and index
  // 3, the sum goes 160, 120, 80 and the top becomes 2. Stopping at index leaves an entry taller
  // than the control at the top.
  for (std::int32_t i = top_; i <= index; ++i) sum += Measure(i);
  std::int32_t top = top_;
  while (sum > height() && top < index) sum -= Measure(top++);
  SetTop(top);
}

void TFontListBox::SetTop(std::int32_t index) {
  top_ = std::clamp(index, 0, std::max(Count() - 1, 0));
  UpdateScrollBar();
  scrollBar_->setValue(top_);
  update();
}

void TFontListBox::UpdateScrollBar() {
  const int last = std::max(Count() - pageStep_, 0);
  // A top past the last full page, which the wheel can bring, widens the range; otherwise the bar
  // would clamp its value and its signal would pull top_ back.
  scrollBar_->setRange(0, std::max(last, top_));
  scrollBar_->setPageStep(std::max(pageStep_, 1));
}

void TFontListBox::PlaceScrollBar() {
  detail::PlaceSidePart(scrollBar_, UseRightToLeftAlignment(), 0);
}

bool TFontListBox::event(QEvent* event) {
  const bool result = gui::TWinControl::event(event);
  if (event->type() == QEvent::LayoutDirectionChange) PlaceScrollBar();
  return result;
}

void TFontListBox::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const bool meta = (event->modifiers() & Qt::MetaModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Up:
      MoveTo(itemIndex_ < 0 ? 0 : itemIndex_ - 1, !ctrl);
      break;
    case Qt::Key_Down:
      MoveTo(itemIndex_ + 1, !ctrl);
      break;
    case Qt::Key_Home:
      MoveTo(0, true);
      break;
    case Qt::Key_End:
      MoveTo(Count() - 1, true);
      break;
    case Qt::Key_PageUp:
      MoveTo(std::max(itemIndex_, 0) - pageStep_, true);
      break;
    case Qt::Key_PageDown:
      MoveTo(std::max(itemIndex_, 0) + pageStep_, true);
      break;
    case Qt::Key_A:
      if (!ctrl && !meta) return gui::TWinControl::keyPressEvent(event);
      for (TEntry& e : entries_) e.Selected = true;
      update();
      break;
    default:
      return gui::TWinControl::keyPressEvent(event);
  }
  event->accept();
}

void TFontListBox::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  if (!(MultiSelect && ctrl))
    for (TEntry& e : entries_) e.Selected = false;
  const std::int32_t index = ItemAt(event->position().toPoint());
  if (index >= 0) {
    // Marked before MoveTo replaces itemIndex_, where the range starts: current entry 2 and a
    // click on 5 select 2 to 5, and the next range starts at 5.
    if (MultiSelect && shift && itemIndex_ >= 0)
      for (std::int32_t i = std::min(index, itemIndex_); i <= std::max(index, itemIndex_); ++i)
        entries_[static_cast<std::size_t>(i)].Selected = true;
    MoveTo(index, false);
  }
  update();
  event->accept();
}

void TFontListBox::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for one wheel notch. Wheel up is positive and lowers the top: one notch takes
  // it from 10 to 7. With Ctrl the size changes by one point per event, however many steps it
  // holds.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0) return;
  if ((event->modifiers() & Qt::ControlModifier) != 0)
    SetFontSize(std::max(1, (fontSize_ > 0 ? fontSize_ : font().pointSize()) + (steps > 0 ? 1 : -1)));
  else
    SetTop(top_ - kWheelEntries * steps);
  event->accept();
}

}  // namespace orv
