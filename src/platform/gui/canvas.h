// Measuring and drawing adapter: text width and height of a font, text drawn by its
// top-left corner, lines that leave out their end point, rectangles and ellipses.
//
// A TCanvas made from a font only measures (it works before any widget exists); one made
// on a QPainter also draws, with the painter's font. Texts are UTF-8. The measuring calls
// are virtual so that tests can put a fixed measurer in (for example 10 pixels a code point).
// Threads: GUI thread (Qt's font machinery).
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::gui {

QString ToQ(std::string_view utf8);
std::string FromQ(const QString& text);

// A colour value of the controls (red in the lowest byte, then green and blue) as Qt's. A
// value whose high byte is 0x80 names a system colour by the number in its low byte
// (0x8000000F the face of buttons, 0x8000000D the selection): palette gives it, and a number
// no system colour has gives the palette's window colour.
QColor ColorToQColor(std::uint32_t color, const QPalette& palette);

class TCanvas {
 public:
  // Measuring only, in the given font.
  explicit TCanvas(const QFont& font);
  // Drawing on painter (which must outlive the canvas); measuring with its font.
  explicit TCanvas(QPainter& painter);
  virtual ~TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  const QFont& Font() const { return font_; }
  void SetFont(const QFont& font);
  // The font's size in points (as a control's Font.Size).
  void SetFontSize(int points);
  void SetBold(bool bold);
  void SetItalic(bool italic);
  void SetUnderline(bool underline);
  void SetStrikeOut(bool strikeOut);
  void SetFontColor(const QColor& color) { fontColor_ = color; }
  const QColor& FontColor() const { return fontColor_; }
  void SetPenColor(const QColor& color) { penColor_ = color; }

  // Width of the text's advance, and the height of a line of the font (ascent + descent).
  virtual int TextWidth(std::string_view text) const;
  virtual int TextHeight(std::string_view text) const;

  // Drawing: nothing happens on a measuring canvas.
  bool CanDraw() const { return painter_ != nullptr; }
  void TextOut(int x, int y, std::string_view text);
  // A line from (x1, y1) toward (x2, y2) without the end point.
  void Line(int x1, int y1, int x2, int y2);
  void FillRect(const QRect& rect, const QColor& color);
  void Ellipse(const QRect& rect, const QColor& fill);
  void EllipseOutline(const QRect& rect);
  void DrawImage(int x, int y, const QImage& image);
  QPainter* Painter() { return painter_; }

 private:
  void ApplyFont();
  QPainter* painter_ = nullptr;
  QFont font_;
  QColor fontColor_;
  QColor penColor_;
};

}  // namespace orv::gui
