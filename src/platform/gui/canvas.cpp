#include "platform/gui/canvas.h"

#include <QFontMetrics>
#include <QPalette>

namespace orv::gui {

QString ToQ(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string FromQ(const QString& text) { return text.toUtf8().toStdString(); }

TCanvas::TCanvas(const QFont& font) : font_(font), fontColor_(Qt::black), penColor_(Qt::black) {}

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
  return QFontMetrics(font_).horizontalAdvance(ToQ(text));
}

int TCanvas::TextHeight(std::string_view) const { return QFontMetrics(font_).height(); }

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (painter_ == nullptr) return;
  painter_->save();
  painter_->setFont(font_);
  painter_->setPen(fontColor_);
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

}  // namespace orv::gui
