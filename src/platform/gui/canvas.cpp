/*
 * Measures and draws text with one stored font, draws simple shapes, and turns colour numbers into
 * Qt colours. A canvas built from a font has a null painter: its setters change just the stored
 * font, and each drawing call returns without effect. A canvas built on a painter also hands each
 * font change on to that painter. Text, lines and ellipses are drawn between save and restore, so
 * their pen, brush and render hints do not stay on the caller's painter. The colour lookup needs
 * no canvas, just a palette.
 */
#include "platform/gui/canvas.h"

#include <QFontMetrics>
#include <QPalette>
#include <iterator>

namespace orv::gui {

QString ToQ(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string FromQ(const QString& text) { return text.toUtf8().toStdString(); }

TCanvas::TCanvas(const QFont& font) : font_(font), fontColor_(Qt::black), penColor_(Qt::black) {}

// Copies the painter's font as it is now; text and pen colours start black, whatever pen the
// painter has.
TCanvas::TCanvas(QPainter& painter)
    : painter_(&painter), font_(painter.font()), fontColor_(Qt::black), penColor_(Qt::black) {}

void TCanvas::ApplyFont() {
  if (painter_ != nullptr) painter_->setFont(font_);
}

void TCanvas::SetFont(const QFont& font) {
  font_ = font;
  ApplyFont();
}

void TCanvas::SetFontSize(int points) {
  // QFont accepts no point size of zero or less, so 0 or -3 becomes 1.
  font_.setPointSize(points < 1 ? 1 : points);
  ApplyFont();
}

void TCanvas::SetBold(bool bold) {
  font_.setBold(bold);
  ApplyFont();
}
void TCanvas::SetItalic(bool italic) {
  font_.setItalic(italic);
  ApplyFont();
}
void TCanvas::SetUnderline(bool underline) {
  font_.setUnderline(underline);
  ApplyFont();
}
void TCanvas::SetStrikeOut(bool strikeOut) {
  font_.setStrikeOut(strikeOut);
  ApplyFont();
}

int TCanvas::TextWidth(std::string_view text) const {
  // Measures with font_ rather than through the painter, so both kinds of canvas give the same
  // width for the same font.
  return QFontMetrics(font_).horizontalAdvance(ToQ(text));
}

int TCanvas::TextHeight(std::string_view) const { return QFontMetrics(font_).height(); }

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (painter_ == nullptr) return;
  painter_->save();
  painter_->setFont(font_);
  painter_->setPen(fontColor_);
  // drawText takes the baseline while y is the top of the text: with an ascent of 12, y 20 gives
  // baseline 32.
  painter_->drawText(x, y + QFontMetrics(font_).ascent(), ToQ(text));
  painter_->restore();
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
  if (painter_ == nullptr || (x1 == x2 && y1 == y2)) return;
  int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setPen(QPen(penColor_, 1));
  // Leave out the end point: the last pixel is one step back along the major axis.
  int ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
  // The integer quotient is 1 on an exact diagonal and 0 on a flatter line: (0,0) to (5,5) stops
  // at (4,4), (0,0) to (10,5) at (9,5).
  if (ax >= ay) painter_->drawLine(x1, y1, x2 - dx, ay == 0 ? y2 : y2 - dy * ay / std::max(ax, 1));
  else painter_->drawLine(x1, y1, ax == 0 ? x2 : x2 - dx * ax / std::max(ay, 1), y2 - dy);
  painter_->restore();
}

void TCanvas::FillRect(const QRect& rect, const QColor& color) {
  if (painter_ != nullptr) painter_->fillRect(rect, color);
}

void TCanvas::Ellipse(const QRect& rect, const QColor& fill) {
  if (painter_ == nullptr) return;
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setPen(QPen(penColor_, 1));
  painter_->setBrush(fill);
  // The pen is centred on the path, so half a pixel comes off each side: a 10 by 10 rectangle at
  // the origin gives a path from 0.5 to 9.5, and the stroke stays inside the rectangle.
  painter_->drawEllipse(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
  painter_->restore();
}

void TCanvas::EllipseOutline(const QRect& rect) {
  if (painter_ == nullptr) return;
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setPen(QPen(penColor_, 1));
  painter_->setBrush(Qt::NoBrush);
  painter_->drawEllipse(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
  painter_->restore();
}

void TCanvas::DrawImage(int x, int y, const QImage& image) {
  if (painter_ != nullptr) painter_->drawImage(x, y, image);
}

namespace {

// The palette's colour for each system colour number (the place in this table).
struct TSystemColorRole {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};
// The row's position is the colour number, so a row put in or taken out shifts all later numbers.
constexpr TSystemColorRole kSystemColorRoles[] = {
    {QPalette::Active, QPalette::Button},             // 0 scroll bar
    {QPalette::Active, QPalette::Dark},               // 1 desktop
    {QPalette::Active, QPalette::Highlight},          // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},        // 3 inactive caption
    {QPalette::Active, QPalette::Window},             // 4 menu
    {QPalette::Active, QPalette::Base},               // 5 window
    {QPalette::Active, QPalette::Shadow},             // 6 window frame
    {QPalette::Active, QPalette::WindowText},         // 7 menu text
    {QPalette::Active, QPalette::Text},               // 8 window text
    {QPalette::Active, QPalette::HighlightedText},    // 9 caption text
    {QPalette::Active, QPalette::Window},             // 10 active border
    {QPalette::Inactive, QPalette::Window},           // 11 inactive border
    {QPalette::Active, QPalette::Dark},               // 12 application workspace
    {QPalette::Active, QPalette::Highlight},          // 13 selection
    {QPalette::Active, QPalette::HighlightedText},    // 14 selected text
    {QPalette::Active, QPalette::Button},             // 15 button face
    {QPalette::Active, QPalette::Dark},               // 16 button shadow
    {QPalette::Disabled, QPalette::Text},             // 17 grey text
    {QPalette::Active, QPalette::ButtonText},         // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText},  // 19 inactive caption text
    {QPalette::Active, QPalette::Light},              // 20 button highlight
    {QPalette::Active, QPalette::Shadow},             // 21 dark 3D shadow
    {QPalette::Active, QPalette::Midlight},           // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},        // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase},        // 24 tooltip background
    {QPalette::Active, QPalette::Window},             // 25 (none)
    {QPalette::Active, QPalette::Link},               // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},          // 27 active caption gradient
    {QPalette::Inactive, QPalette::Highlight},        // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},          // 29 menu selection
    {QPalette::Active, QPalette::Window},             // 30 menu bar
};
// A changed row count stops the build here; two swapped rows do not.
static_assert(std::size(kSystemColorRoles) == 31, "system colours 0 to 30");

}  // namespace

QColor ColorToQColor(std::uint32_t color, const QPalette& palette) {
  // The lower 24 bits form the number: 0x8000000F gives 15, the active Button colour, and
  // 0x80000100 gives 256, which lies past the table and takes the Window colour.
  if ((color >> 24) == 0x80) {
    const std::uint32_t number = color & 0xFFFFFF;
    if (number >= std::size(kSystemColorRoles)) return palette.color(QPalette::Active, QPalette::Window);
    const TSystemColorRole& r = kSystemColorRoles[number];
    return palette.color(r.Group, r.Role);
  }
  // Red is the lowest byte, so 0x00FF0000 is pure blue. A high byte other than 0x80 is ignored.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace orv::gui
