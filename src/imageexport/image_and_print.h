// TImageAndPrintObj: writes text line by line onto a page and saves the page as a picture
// (PNG, JPEG, BMP) or prints it. It keeps a write position, honours margins, line spacing,
// font and left, right or centred alignment, can grow its bitmap so that the text fits,
// and, when printing, breaks pages and draws headers and footers with page numbers.
//
// Modes: 0 pixel image (margins in pixels), 1 printer (centimetres; pages go to a PDF file
// through Qt's PDF writer), 2 centimetre image (28.35 pixels a centimetre).
//
// Needs a QGuiApplication (fonts). One thread at a time. A bitmap larger than
// kMaxImageSide pixels a side is never made: the object is then failed, draws nothing and
// saves nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/alignment.h"
#include "conversion/export_kind.h"

class QFont;
class QImage;
class QPainter;
class QPagedPaintDevice;

namespace orv {

enum TImageAndPrintMode : std::int32_t { ipmPixelImage = 0, ipmPrinter = 1, ipmCentimetreImage = 2 };

inline constexpr std::int32_t kMaxImageSide = 32767;

// One text drawn, for checking what a page shows.
struct TDrawnText {
  std::int32_t page = 1;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string text;
};

class TImageAndPrintObj {
 public:
  // An empty bitmap, font size 10, margins 0; write position (0, 0). In printer mode the
  // pages go to printFile (a PDF); the print job starts at once.
  explicit TImageAndPrintObj(TImageAndPrintMode mode, std::string_view printFile = {});
  // Pixel mode: a bitmap of the size filled with the colour, font size 12, margins 12,
  // line spacing 0, column spacing 15, write position at the top left margins.
  TImageAndPrintObj(std::int32_t width, std::int32_t height, TGraphicsColor background);
  // Draws the current page's footer and header when not drawn yet; ends the print job.
  ~TImageAndPrintObj();
  TImageAndPrintObj(const TImageAndPrintObj&) = delete;
  TImageAndPrintObj& operator=(const TImageAndPrintObj&) = delete;

  TImageAndPrintMode Mode() const noexcept { return mode_; }

  std::int32_t Width() const noexcept { return width_; }
  std::int32_t Height() const noexcept { return height_; }
  // Resizes the bitmap; a grown strip gets the background colour, the picture stays.
  void SetWidth(std::int32_t value);
  void SetHeight(std::int32_t value);
  bool AutoSize = false;  // grow the bitmap so that written text fits (not when printing)

  const std::string& FontName() const noexcept { return fontName_; }
  void SetFontName(std::string_view value);
  std::int32_t FontSize() const noexcept { return fontSize_; }
  void SetFontSize(std::int32_t value);
  TGraphicsColor FontColor = 0x000000;
  bool FontBold() const noexcept { return bold_; }
  void SetFontBold(bool value);
  bool FontItalic() const noexcept { return italic_; }
  void SetFontItalic(bool value);
  bool FontUnderline() const noexcept { return underline_; }
  void SetFontUnderline(bool value);
  bool FontStrikeOut() const noexcept { return strikeOut_; }
  void SetFontStrikeOut(bool value);
  // The face actually used: the named one, or "monospace" when it is not installed.
  std::string UsedFontFamily() const;

  TGraphicsColor ColorBackground = 0x000000;  // fill of the page and of grown strips

  // Margins and spacings in the unit of the mode; each setter also stores the pixels.
  double MarginTop() const noexcept { return marginTop_; }
  double MarginBottom() const noexcept { return marginBottom_; }
  double MarginLeft() const noexcept { return marginLeft_; }
  double MarginRight() const noexcept { return marginRight_; }
  double LineSpacing() const noexcept { return lineSpacing_; }
  double ColSpacing() const noexcept { return colSpacing_; }
  void SetMarginTop(double value);
  void SetMarginBottom(double value);
  void SetMarginLeft(double value);
  void SetMarginRight(double value);
  void SetLineSpacing(double value);
  void SetColSpacing(double value);

  std::int32_t PageNumber = 1;
  // Height minus the bottom margin minus the write position, back in the unit of the mode.
  double RemainingSpaceToMarginBottom() const;

  bool Header = false;
  bool Footer = false;
  bool HeaderLine = true;
  bool FooterLine = true;
  std::string HeaderTextLeft, HeaderTextCenter, HeaderTextRight;  // lines separated by CR LF
  std::string FooterTextLeft, FooterTextCenter, FooterTextRight;  // "%PAGE_NUMBER%": the page
  std::string HeaderGraphicFile;                                  // picture files separated by "|"
  TAlignment HeaderGraphicPosition = taRightJustify;
  // Stored only.
  TGraphicsColor TableAdvHeaderColorBackground = 0xC47244;
  TGraphicsColor TableAdvHeaderColorText = 0xFFFFFF;
  TGraphicsColor TableAdvDataColorBackground = 0xF3E2D9;
  TGraphicsColor TableAdvDataColorText = 0x000000;
  TGraphicsColor TableAdvBorderColor = 0xC47244;

  // Write position to (left margin, top margin).
  void ResetCursor();
  // Writes the text: alignment 0 left, 1 right, 2 centred, others at x = 0. A text with
  // CR LF is written line by line, each advancing; without advance y returns afterwards.
  void AddText(std::string_view text, std::int32_t alignment, bool advance);

  // Draw the header or footer of the current page now (when switched on); the destructor
  // draws those not drawn yet.
  void DrawHeader();
  void DrawFooter();

  // False for an empty name or when the picture cannot be written; the file is replaced
  // only when written completely.
  [[nodiscard]] bool SaveAsPNG(std::string_view fileName);
  [[nodiscard]] bool SaveAsJPEG(std::string_view fileName);  // quality 100
  [[nodiscard]] bool SaveAsBMP(std::string_view fileName);
  // The bitmap encoded; false when it is failed or empty.
  [[nodiscard]] bool Encode(TImageFileFormat format, std::string& bytes) const;

  // A bitmap was asked larger than kMaxImageSide or could not be allocated.
  bool Failed() const noexcept { return failed_; }
  // The page's pixel (0xRRGGBB) at x, y; 0 outside.
  std::uint32_t PixelAt(std::int32_t x, std::int32_t y) const;
  // Width of a text and the line height in the current font, in pixels.
  std::int32_t TextWidth(std::string_view text) const;
  std::int32_t LineHeight() const;
  std::int32_t CursorX() const noexcept { return x_; }
  std::int32_t CursorY() const noexcept { return y_; }
  // Device resolution (dots per inch), horizontal and vertical.
  std::int32_t DpiX() const;
  std::int32_t DpiY() const;
  // Printer mode: the printable page in device pixels (the caller sets Width and Height).
  std::int32_t PrinterPageWidth() const;
  std::int32_t PrinterPageHeight() const;

  // With RecordDrawnTexts on, every text drawn is noted in DrawnTexts.
  bool RecordDrawnTexts = false;
  std::vector<TDrawnText> DrawnTexts;

 private:
  std::int32_t ToPixelsX(double value) const;
  std::int32_t ToPixelsY(double value) const;
  void Resize(std::int32_t width, std::int32_t height);
  // Fills the buffer's rectangle (right and bottom excluded) with the background colour.
  void FillArea(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  void ApplyFont();
  void WriteLine(std::string_view line, std::int32_t alignment, bool advance);
  void DrawTextAt(std::int32_t x, std::int32_t y, std::string_view text);
  void DrawRule(std::int32_t x1, std::int32_t x2, std::int32_t y);
  void PageBreak();
  // The painter of the page: the printer's, or a fresh one on the bitmap.
  QPainter* BeginPaint();
  void EndPaint();

  TImageAndPrintMode mode_;
  std::unique_ptr<QImage> bitmap_;
  std::unique_ptr<QPagedPaintDevice> printer_;
  std::unique_ptr<QPainter> printerPainter_;
  std::unique_ptr<QPainter> bitmapPainter_;
  std::unique_ptr<QFont> font_;
  std::int32_t width_ = 0, height_ = 0;
  std::string fontName_;
  std::int32_t fontSize_ = 10;
  bool bold_ = false, italic_ = false, underline_ = false, strikeOut_ = false;
  double marginTop_ = 0, marginBottom_ = 0, marginLeft_ = 0, marginRight_ = 0, lineSpacing_ = 0, colSpacing_ = 0;
  std::int32_t marginTopPx_ = 0, marginBottomPx_ = 0, marginLeftPx_ = 0, marginRightPx_ = 0, lineSpacingPx_ = 0,
               colSpacingPx_ = 0;
  std::int32_t x_ = 0, y_ = 0;
  bool firstLine_ = true;
  bool headerDrawn_ = false, footerDrawn_ = false;
  bool failed_ = false;
};

}  // namespace orv
