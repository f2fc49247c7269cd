/*
 * Draws three kinds of label: a text table in columns, a line with up to three captions, and a
 * clickable web link. The table label splits its caption into cells once, when it is set, and
 * works out the column positions at each paint. The three-caption label stores its texts
 * unshortened and has Arrange fit them to the width at each paint, so a resize needs no extra
 * state. The link label keeps no address of its own: it derives one from the caption whenever it
 * is clicked or its menu is used.
 */
#include "controls/labels.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/canvas_text.h"
#include "core/quoted.h"
#include "core/split.h"
#include "core/textshape.h"
#include "platform/gui/application.h"
#include "textproc/colors.h"

namespace orv {
namespace {

// substr stops at the end of a shorter text, so a text shorter than the prefix simply compares
// unequal.
bool LabelStartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

TColumnLabel::TColumnLabel(QWidget* parent) : QWidget(parent) {
  gui::Props(this).SetAutoSize(true);
  SetCaption("");
}

void TColumnLabel::SetCaption(std::string_view value) {
  caption_ = value;
  cells_.clear();
  (void)SplitTable(cells_, value, "\r\n", "\t");
  // marks_ gets the same shape as cells_, row by row, because CellX reads both with the same
  // indexes.
  marks_.assign(cells_.size(), {});
  for (std::size_t r = 0; r < cells_.size(); ++r) {
    marks_[r].assign(cells_[r].size(), false);
    for (std::size_t c = 0; c < cells_[r].size(); ++c) {
      // The five characters of the mark are removed from the shown text and remembered in marks_.
      // CellX skips such a cell when measuring, so a long heading does not widen its column.
      if (LabelStartsWith(cells_[r][c], "#CLS#")) {
        marks_[r][c] = true;
        cells_[r][c].erase(0, 5);
      }
    }
  }
  update();
}

void TColumnLabel::SetFormattingEnabled(bool value) {
  if (value == formatting_) return;
  formatting_ = value;
  repaint();
}

void TColumnLabel::SetFixedColumnWidth(std::int32_t value) {
  if (value == fixedWidth_) return;
  fixedWidth_ = value;
  repaint();
}

// With a fixed width of 80, column 2 starts at 160. Otherwise the widths of the columns before it
// are added up, each being its widest unmarked cell plus 20: cells of 30 and 50 pixels in column 0
// put column 1 at 70. Rows may differ in length, so a row too short for a column is passed over.
int TColumnLabel::CellX(int col, const gui::TCanvas& canvas) const {
  if (col <= 0) return 0;
  if (fixedWidth_ > 0) return fixedWidth_ * col;
  int x = 0;
  for (int j = 0; j < col; ++j) {
    int widest = 0;
    for (std::size_t r = 0; r < cells_.size(); ++r)
      if (j < static_cast<int>(cells_[r].size()) && !marks_[r][j])
        widest = std::max(widest, canvas.TextWidth(cells_[r][j]) + 20);
    x += widest;
  }
  return x;
}

QSize TColumnLabel::CalculatePreferredSize(int forWidth) const {
  int h = cells_.empty() ? 21 : static_cast<int>(cells_.size()) * gui::TCanvas(font()).TextHeight("Wg");
  return {forWidth >= 0 ? forWidth : 0, h};
}

void TColumnLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  gui::TCanvas canvas(painter);
  canvas.SetFontColor(palette().color(QPalette::WindowText));
  const int lineHeight = canvas.TextHeight("Wg");
  std::size_t columns = 0;
  for (const TStrArray& row : cells_) columns = std::max(columns, row.size());
  std::vector<int> xs(columns);
  // All positions are measured before the first cell is drawn, since drawing may turn on bold,
  // which would change the measured widths.
  for (std::size_t j = 0; j < columns; ++j) xs[j] = CellX(static_cast<int>(j), canvas);
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    for (std::size_t j = 0; j < cells_[i].size(); ++j) {
      std::string text = cells_[i][j];
      if (formatting_) {
        // Bold and colour are reset for each cell, so one cell's formatting does not run on into
        // the next.
        canvas.SetBold(false);
        canvas.SetFontColor(QColor(0, 0, 0));
        std::size_t space = text.find(' ');
        // Codes stand between a leading backslash and the first space. In "\b\cFF0000 Total" the
        // piece "b" sets bold, "cFF0000" (a c and six digits) sets the colour, and "Total" is
        // drawn. Unknown pieces are ignored, and a text with no space is drawn whole.
        if (LabelStartsWith(text, "\\") && space != std::string::npos) {
          TStrArray pieces;
          SplitString(pieces, "\\", std::string_view(text).substr(0, space));
          for (const std::string& p : pieces) {
            if (p == "b") canvas.SetBold(true);
            else if (p.size() == 7 && p[0] == 'c') {
              TColor c = HexStrToColorDef(std::string_view(p).substr(1), 0);
              canvas.SetFontColor(gui::ColorToQColor(static_cast<std::uint32_t>(c), palette()));
            }
          }
          text.erase(0, space + 1);
        }
      }
      canvas.TextOut(xs[j], static_cast<int>(i) * lineHeight, text);
    }
  }
}

// Drops leading folders one at a time until the rest fits: "/home/user/docs/a.txt" becomes
// ".../user/docs/a.txt", then ".../docs/a.txt", then ".../a.txt". When no slash is left the last
// attempt is returned, even if it is still too wide, so callers must check the width themselves. A
// name without a slash comes back unchanged.
std::string MinimizeName(std::string_view path, const gui::TCanvas& canvas, int maxWidth) {
  std::string result(path);
  if (canvas.TextWidth(result) <= maxWidth) return result;
  std::string_view rest = path;
  while (true) {
    std::size_t slash = rest.find('/', rest.starts_with("/") ? 1 : 0);
    if (slash == std::string_view::npos) return result;
    rest = rest.substr(slash);
    result = "..." + std::string(rest);
    if (canvas.TextWidth(result) <= maxWidth) return result;
    rest = rest.substr(1);
  }
}

TMultiLabel::TMultiLabel(QWidget* parent) : QWidget(parent) {
  resize(200, 25);
  gui::Props(this).SetAutoSize(true);
}

namespace {

// An equal value returns early, so setting the same caption repeatedly causes no repaint.
template <class T>
void SetMultiLabelValue(TMultiLabel* label, T& field, const T& value) {
  if (field == value) return;
  field = value;
  label->update();
}

}  // namespace

void TMultiLabel::SetCaptionLeft(std::string_view value) { SetMultiLabelValue(this, captionLeft_, std::string(value)); }
void TMultiLabel::SetCaptionCenter(std::string_view value) {
  SetMultiLabelValue(this, captionCenter_, std::string(value));
}
void TMultiLabel::SetCaptionRight(std::string_view value) { SetMultiLabelValue(this, captionRight_, std::string(value)); }
void TMultiLabel::SetWordWrapLeft(TMultiLabelWordWrapType value) { SetMultiLabelValue(this, wordWrapLeft_, value); }
void TMultiLabel::SetWordWrapCenter(TMultiLabelWordWrapType value) { SetMultiLabelValue(this, wordWrapCenter_, value); }
void TMultiLabel::SetWordWrapRight(TMultiLabelWordWrapType value) { SetMultiLabelValue(this, wordWrapRight_, value); }

void TMultiLabel::SetCaptions(std::string_view left, std::string_view center, std::string_view right) {
  SetCaptionLeft(left);
  SetCaptionCenter(center);
  SetCaptionRight(right);
}

// Works on copies, so the stored captions stay whole for the next width. Near is the text at the
// left edge and Far the one at the right; in a right-to-left layout the captions and their wrap
// types swap sides together, so each caption keeps its own type.
TMultiLabel::TPlacement TMultiLabel::Arrange(const gui::TCanvas& canvas, int width, bool rightToLeft) const {
  TPlacement p;
  std::string nearText = rightToLeft ? captionRight_ : captionLeft_;
  std::string farText = rightToLeft ? captionLeft_ : captionRight_;
  TMultiLabelWordWrapType nearType = rightToLeft ? wordWrapRight_ : wordWrapLeft_;
  TMultiLabelWordWrapType farType = rightToLeft ? wordWrapLeft_ : wordWrapRight_;
  std::string center = captionCenter_;
  auto w = [&](const std::string& t) { return canvas.TextWidth(t); };
  if (nearType == mwtDotsRightAndHideOthers) {
    // In a width of 200 with a far text of 60, a near text of 140 needs 150 with its gap but has
    // only 140, so the far and centre texts are dropped. The type then becomes plain
    // end-shortening for the step below.
    if (w(nearText) + 10 > width - w(farText)) {
      farText.clear();
      center.clear();
    }
    nearType = mwtDotsRight;
  }
  if (farType == mwtDotsRightAndHideOthers) {
    if (w(farText) + 10 > width - w(nearText)) {
      nearText.clear();
      center.clear();
    }
    farType = mwtDotsRight;
  }
  auto shorten = [&](std::string& caption, TMultiLabelWordWrapType type, const std::string& other) {
    // A centre text limits each side to half the width less half the centre and a gap of 10: 300
    // wide with a centre of 60 leaves 110. Without one, or with only blanks, the other side is the
    // limit: 300 less 80 and 10 leaves 210. At 10 pixels or less only the dots are shown.
    int room = !TrimBlanksView(center).empty() ? width / 2 - w(center) / 2 - 10 : width - w(other) - 10;
    if (room <= 10) {
      caption = "...";
      return;
    }
    if (type == mwtDotsRight) {
      if (w(caption) > room) caption = ShortenTextAtEnd(caption, room, canvas, "...");
    } else if (type == mwtMinimizeFileName) {
      caption = MinimizeName(caption, canvas, room);
      // MinimizeName can return a text that is still too wide, such as one long file name, so the
      // middle is cut as a last step.
      if (w(caption) > room) caption = ShortenTextInMiddle(caption, room, canvas, "...");
    }
  };
  if (!nearText.empty() && (nearType == mwtDotsRight || nearType == mwtMinimizeFileName))
    shorten(nearText, nearType, farText);
  // The far text comes second and is measured against the near text as already shortened, so it
  // may use the room gained there.
  if (!farText.empty() && (farType == mwtDotsRight || farType == mwtMinimizeFileName)) shorten(farText, farType, nearText);
  p.Near = nearText;
  p.Far = farText;
  p.Center = center;
  // Positions are taken after shortening: in a width of 200 a far text of 60 starts at 140 and a
  // centre of 40 at 80.
  p.FarX = width - w(farText);
  p.CenterX = (width - w(center)) / 2;
  return p;
}

QSize TMultiLabel::CalculatePreferredSize(int forWidth) const {
  return {forWidth >= 0 ? forWidth : 0, gui::TCanvas(font()).TextHeight("Wg")};
}

void TMultiLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  gui::TCanvas canvas(painter);
  canvas.SetFontColor(palette().color(QPalette::WindowText));
  TPlacement p = Arrange(canvas, width(), layoutDirection() == Qt::RightToLeft);
  if (!p.Near.empty()) canvas.TextOut(p.NearX, 0, p.Near);
  if (!p.Far.empty()) canvas.TextOut(p.FarX, 0, p.Far);
  if (!p.Center.empty()) canvas.TextOut(p.CenterX, 0, p.Center);
}

std::string LinkCaptionToURL(std::string_view caption) {
  std::string url;
  if (LabelStartsWith(caption, "www.") || LabelStartsWith(caption, "de.") || LabelStartsWith(caption, "en.") ||
      LabelStartsWith(caption, "es.") || LabelStartsWith(caption, "fr."))
    url = "https://" + std::string(caption);
  else if (LabelStartsWith(caption, "http://") || LabelStartsWith(caption, "https://"))
    url = caption;
  else
    url = "https://www." + std::string(caption);
  std::size_t cut = url.find(" - ");
  if (cut != std::string::npos) url.erase(cut);
  return url;
}

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  // As plain text, characters that look like markup are shown as they stand in the caption.
  setTextFormat(Qt::PlainText);
  // Drawn in the palette's link colour, as the description panels draw their links.
  setForegroundRole(QPalette::Link);
  popup_ = new QMenu(this);
  openItem_ = popup_->addAction("Open Link");
  copyItem_ = popup_->addAction("Copy Link");
  // The address is worked out when the entry is chosen, so a caption set later is followed without
  // touching the menu.
  QObject::connect(openItem_, &QAction::triggered, this, [this] { (void)gui::OpenURL(GetURL()); });
  QObject::connect(copyItem_, &QAction::triggered, this, [this] { gui::SetClipboardText(GetURL()); });
  gui::Props(this).SetAutoSize(true);
}

void TLinkLabel::SetCaption(std::string_view value) {
  setText(gui::ToQ(value));
  gui::InvalidatePreferredSize(this);
}

void TLinkLabel::SetPopUpMenuItemCaptionOpen(std::string_view value) { openItem_->setText(gui::ToQ(value)); }
void TLinkLabel::SetPopUpMenuItemCaptionCopy(std::string_view value) { copyItem_->setText(gui::ToQ(value)); }

std::string TLinkLabel::GetURL() const { return LinkCaptionToURL(Caption()); }

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A press that is dragged off the label and released outside does nothing, so the user can still
  // back out.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  // The handler runs before the address is read, so a caption it changes decides what is opened.
  if (OnClick) OnClick(this);
  (void)gui::OpenURL(GetURL());
}

void TLinkLabel::contextMenuEvent(QContextMenuEvent* event) { popup_->popup(event->globalPos()); }

}  // namespace orv
