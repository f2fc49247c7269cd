/*
 * Lays out lines of text between margins, with header and footer, on a bitmap that can grow or on
 * the pages of a PDF, and encodes the bitmap as an image file. AddText splits a text and WriteLine
 * places each line at the shared cursor x_, y_, then enlarges the image or breaks the page when
 * space runs out. Header and footer go through the same cursor, so it must be reset after them.
 * The bitmap's painter is opened on demand by BeginPaint and has to be closed by EndPaint before
 * the bitmap is replaced or read. After a failure, layout still computes positions, but BeginPaint
 * gives no painter and Encode returns false.
 */
#include "imageexport/image_and_print.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/paths.h"
#include "core/primitives.h"
#include "core/split.h"
#include "textfiles/detail/file_io.h"

namespace orv {

namespace {

constexpr double kPixelsPerCentimetre = 28.35;
constexpr int kPrinterDpi = 300;

// The lowest byte is red and the third is blue, so 0x0000FF is pure red. This is the reverse of
// the order in QRgb.
QColor ToQColor(TGraphicsColor c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Halves go to the even neighbour.
std::int32_t RoundEven(double value) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(value);
  // Written as a negation so that NaN, which fails both comparisons, also ends as 0. Converting
  // such a value to an integer would be undefined.
  if (!(r > -2147483648.0 && r < 2147483647.0)) return 0;
  return static_cast<std::int32_t>(r);
}

// Lines of a header text: 0 for the empty text, else the CR LF count + 1.
std::int32_t HeaderLineCount(std::string_view text) {
  if (text.empty()) return 0;
  std::int32_t n = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++n;
  return n;
}

// A device for measuring in the image modes: pictures have the default resolution.
const QImage& MeasureImage() {
  static const QImage image(1, 1, QImage::Format_RGB32);
  return image;
}

}  // namespace

// In the image modes printer_ stays null, and the measuring methods choose their device by that.
// For a PDF, width_ and height_ are not taken from the page here, although the right edge and the
// page break are computed from them; they come from SetWidth and SetHeight.
TImageAndPrintObj::TImageAndPrintObj(TImageAndPrintMode mode, std::string_view printFile)
    : mode_(mode), bitmap_(std::make_unique<QImage>()), font_(std::make_unique<QFont>()) {
  if (mode_ == ipmPrinter) {
    auto writer = std::make_unique<QPdfWriter>(ToQString(printFile));
    writer->setResolution(kPrinterDpi);
    // With page margins of zero the paint area is the whole sheet, so the margins of this class
    // count from the paper's edge.
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer_ = std::move(writer);
    printerPainter_ = std::make_unique<QPainter>();
    if (printFile.empty() || !printerPainter_->begin(printer_.get())) failed_ = true;
  }
  // Comes after the printer's painter has begun, so that the painter receives the font too.
  ApplyFont();
}

TImageAndPrintObj::TImageAndPrintObj(std::int32_t width, std::int32_t height, TGraphicsColor background)
    : mode_(ipmPixelImage), bitmap_(std::make_unique<QImage>()), font_(std::make_unique<QFont>()) {
  // Has to precede Resize, which fills the new bitmap with this colour.
  ColorBackground = background;
  fontSize_ = 12;
  ApplyFont();
  Resize(width, height);
  SetMarginTop(12);
  SetMarginBottom(12);
  SetMarginLeft(12);
  SetMarginRight(12);
  SetColSpacing(15);
  // The margins alone don't move the cursor; this puts it at 12, 12.
  ResetCursor();
}

// Completes the last page: footer and header are drawn now unless that has happened. The painters
// must end before the devices they paint on are destroyed, and ending the printer's painter is
// what finishes the PDF, so the file is complete only once this object is gone.
TImageAndPrintObj::~TImageAndPrintObj() {
  if (!footerDrawn_) DrawFooter();
  if (!headerDrawn_) DrawHeader();
  EndPaint();
  if (printerPainter_ && printerPainter_->isActive()) printerPainter_->end();
}

// Turns a length in the unit of the mode into pixels. 1 cm is 300 / 2.54 = 118.1, so 118 pixels in
// the PDF; 2 cm are 56.7, so 57 in a centimetre image; a pixel image just rounds.
std::int32_t TImageAndPrintObj::ToPixelsX(double value) const {
  switch (mode_) {
    case ipmPrinter:
      return RoundEven(value * DpiX() / 2.54);
    case ipmCentimetreImage:
      return RoundEven(value * kPixelsPerCentimetre);
    default:
      return RoundEven(value);
  }
}

std::int32_t TImageAndPrintObj::ToPixelsY(double value) const {
  switch (mode_) {
    case ipmPrinter:
      return RoundEven(value * DpiY() / 2.54);
    case ipmCentimetreImage:
      return RoundEven(value * kPixelsPerCentimetre);
    default:
      return RoundEven(value);
  }
}

std::int32_t TImageAndPrintObj::DpiX() const {
  return printer_ ? printer_->logicalDpiX() : MeasureImage().logicalDpiX();
}
std::int32_t TImageAndPrintObj::DpiY() const {
  return printer_ ? printer_->logicalDpiY() : MeasureImage().logicalDpiY();
}

std::int32_t TImageAndPrintObj::PrinterPageWidth() const {
  return printer_ ? printer_->pageLayout().paintRectPixels(kPrinterDpi).width() : 0;
}
std::int32_t TImageAndPrintObj::PrinterPageHeight() const {
  return printer_ ? printer_->pageLayout().paintRectPixels(kPrinterDpi).height() : 0;
}

void TImageAndPrintObj::SetWidth(std::int32_t value) {
  Resize(value, height_);
}
void TImageAndPrintObj::SetHeight(std::int32_t value) {
  Resize(width_, value);
}

// Sets the page size, which is not the buffer size: bitmap_ may be larger than width_ by height_,
// and pixels beyond the page have no meaning. Negative sides become 0.
void TImageAndPrintObj::Resize(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  const std::int32_t oldWidth = width_;
  const std::int32_t oldHeight = height_;
  width_ = width;
  height_ = height;
  // The size is recorded for the printer as well, since WriteLine and DrawFooter compute from it.
  if (mode_ == ipmPrinter) return;  // the printer's page is the canvas
  // An open painter holds the old page as its clip area and points at the bitmap that may be
  // replaced below. The next BeginPaint opens one for the new size.
  EndPaint();
  if (width > kMaxImageSide || height > kMaxImageSide) {
    failed_ = true;
    *bitmap_ = QImage();
    return;
  }
  if (failed_ || width == 0 || height == 0) return;
  // A page that shrank and grows again finds old pixels in the buffer. From 100 to 50 and then to
  // 80 columns, columns 50 to 79 must be cleared.
  if (!bitmap_->isNull() && width <= bitmap_->width() && height <= bitmap_->height()) {
    // Room in the buffer: only the newly shown strips get the background colour.
    if (oldWidth < width) FillArea(oldWidth, 0, width, std::min(oldHeight, height));
    // The strip on the right covered the old rows; this one takes the new rows over the full
    // width, including the corner.
    if (oldHeight < height) FillArea(0, oldHeight, width, height);
    return;
  }
  // The buffer grows at least by half in a growing direction, so that a page that grows
  // line by line is copied a bounded number of times.
  const auto roomFor = [](std::int32_t wanted, std::int32_t had, std::int32_t old) {
    // A first allocation, or a direction that doesn't grow, gets the exact size. Otherwise, with a
    // buffer of 1000, a wish for 1010 yields 1500, unless kMaxImageSide cuts it.
    if (wanted <= old || had == 0) return wanted;
    return std::min(std::max(wanted, had + had / 2), kMaxImageSide);
  };
  const std::int32_t had = bitmap_->isNull() ? 0 : bitmap_->width();
  const std::int32_t hadHeight = bitmap_->isNull() ? 0 : bitmap_->height();
  // The outer maximum keeps a direction that stays or shrinks at its present buffer size.
  const std::int32_t bufferWidth = std::max(roomFor(width, had, oldWidth), had);
  const std::int32_t bufferHeight = std::max(roomFor(height, hadHeight, oldHeight), hadHeight);
  QImage grown(bufferWidth, bufferHeight, QImage::Format_RGB32);
  if (grown.isNull()) {
    failed_ = true;
    *bitmap_ = QImage();
    return;
  }
  const QRgb fill = ToQColor(ColorBackground).rgb();
  // Just the part that was on the old page and is still on the new one is kept; the rest of the
  // buffer gets the background.
  const int keepRows = bitmap_->isNull() ? 0 : std::min(oldHeight, height);
  const int keepColumns = bitmap_->isNull() ? 0 : std::min(oldWidth, width);
  for (int r = 0; r < grown.height(); ++r) {
    auto* line = reinterpret_cast<QRgb*>(grown.scanLine(r));
    int from = 0;
    if (r < keepRows) {
      // Copied row by row because the two images differ in row length. Format_RGB32 has 4 bytes
      // per pixel.
      std::memcpy(line, bitmap_->constScanLine(r), static_cast<std::size_t>(keepColumns) * 4);
      from = keepColumns;
    }
    std::fill(line + from, line + grown.width(), fill);
  }
  *bitmap_ = std::move(grown);
}

// Right and bottom are exclusive, and left must not exceed right. It writes to the pixels
// directly, so no painter may be open on the bitmap; Resize has closed it.
void TImageAndPrintObj::FillArea(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  const QRgb fill = ToQColor(ColorBackground).rgb();
  for (int r = top; r < bottom; ++r) {
    auto* line = reinterpret_cast<QRgb*>(bitmap_->scanLine(r));
    std::fill(line + left, line + right, fill);
  }
}

// Builds the font anew from the stored settings, so nothing of the previous font lingers. A family
// that isn't installed is replaced by a monospace one; an empty name leaves Qt's default font.
// Painters already open get the new font as well.
void TImageAndPrintObj::ApplyFont() {
  QFont font;
  if (!fontName_.empty()) {
    const QString family = ToQString(fontName_);
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
      font.setFamily(family);
    } else {
      font.setFamily(QStringLiteral("monospace"));
      font.setStyleHint(QFont::Monospace);
    }
  }
  // Qt rejects point sizes of 0 and below.
  font.setPointSize(std::max(fontSize_, 1));
  font.setBold(bold_);
  font.setItalic(italic_);
  font.setUnderline(underline_);
  font.setStrikeOut(strikeOut_);
  *font_ = font;
  if (bitmapPainter_) bitmapPainter_->setFont(*font_);
  if (printerPainter_ && printerPainter_->isActive()) printerPainter_->setFont(*font_);
}

// The family Qt really resolved, which can differ from the name that was set.
std::string TImageAndPrintObj::UsedFontFamily() const {
  return QFontInfo(*font_).family().toStdString();
}

void TImageAndPrintObj::SetFontName(std::string_view value) {
  fontName_ = value;
  ApplyFont();
}
void TImageAndPrintObj::SetFontSize(std::int32_t value) {
  fontSize_ = value;
  ApplyFont();
}
void TImageAndPrintObj::SetFontBold(bool value) {
  bold_ = value;
  ApplyFont();
}
void TImageAndPrintObj::SetFontItalic(bool value) {
  italic_ = value;
  ApplyFont();
}
void TImageAndPrintObj::SetFontUnderline(bool value) {
  underline_ = value;
  ApplyFont();
}
void TImageAndPrintObj::SetFontStrikeOut(bool value) {
  strikeOut_ = value;
  ApplyFont();
}

// The four margin setters store the value and its pixels but leave the cursor where it is; a new
// top or left margin takes effect for the text at the next ResetCursor.
void TImageAndPrintObj::SetMarginTop(double value) {
  if (value == marginTop_ && marginTopPx_ == ToPixelsY(value)) return;
  marginTop_ = value;
  marginTopPx_ = ToPixelsY(value);
}
void TImageAndPrintObj::SetMarginBottom(double value) {
  if (value == marginBottom_ && marginBottomPx_ == ToPixelsY(value)) return;
  marginBottom_ = value;
  marginBottomPx_ = ToPixelsY(value);
}
void TImageAndPrintObj::SetMarginLeft(double value) {
  if (value == marginLeft_ && marginLeftPx_ == ToPixelsX(value)) return;
  marginLeft_ = value;
  marginLeftPx_ = ToPixelsX(value);
}
void TImageAndPrintObj::SetMarginRight(double value) {
  if (value == marginRight_ && marginRightPx_ == ToPixelsX(value)) return;
  marginRight_ = value;
  marginRightPx_ = ToPixelsX(value);
}
void TImageAndPrintObj::SetLineSpacing(double value) {
  lineSpacing_ = value;
  lineSpacingPx_ = ToPixelsY(value);
}
void TImageAndPrintObj::SetColSpacing(double value) {
  colSpacing_ = value;
  colSpacingPx_ = ToPixelsX(value);
}

// In centimetres: as a fraction for the printer, rounded to whole ones for both image modes.
// Height 800, bottom margin 12 and cursor 221 leave 567 pixels, and 567 / 28.35 = 20. The result
// is negative once the cursor is below the margin.
double TImageAndPrintObj::RemainingSpaceToMarginBottom() const {
  const double pixels = static_cast<double>(height_) - marginBottomPx_ - y_;
  if (mode_ == ipmPrinter) return pixels * 2.54 / DpiY();
  return std::nearbyint(pixels / kPixelsPerCentimetre);
}

// Measures on the device that will be drawn on, because the same point size covers more pixels at
// the printer's 300 dpi than in a picture.
std::int32_t TImageAndPrintObj::TextWidth(std::string_view text) const {
  const QPaintDevice* device = printer_ ? static_cast<const QPaintDevice*>(printer_.get()) : &MeasureImage();
  return QFontMetrics(*font_, device).horizontalAdvance(ToQString(text));
}

std::int32_t TImageAndPrintObj::LineHeight() const {
  const QPaintDevice* device = printer_ ? static_cast<const QPaintDevice*>(printer_.get()) : &MeasureImage();
  return QFontMetrics(*font_, device).height();  // the height of "Wg": ascent and descent
}

void TImageAndPrintObj::ResetCursor() {
  x_ = marginLeftPx_;
  y_ = marginTopPx_;
}

// Returns the painter for the current canvas, or null when nothing can be drawn, which each caller
// has to test. The object keeps ownership, and for a bitmap the pointer is valid only until the
// next EndPaint, which Resize calls too.
QPainter* TImageAndPrintObj::BeginPaint() {
  if (failed_) return nullptr;
  if (mode_ == ipmPrinter) return printerPainter_ && printerPainter_->isActive() ? printerPainter_.get() : nullptr;
  if (bitmap_->isNull()) return nullptr;
  if (!bitmapPainter_) {
    bitmapPainter_ = std::make_unique<QPainter>(bitmap_.get());
    bitmapPainter_->setFont(*font_);
    // The buffer may be larger than the page: nothing is drawn outside the page.
    bitmapPainter_->setClipRect(0, 0, width_, height_);
  }
  return bitmapPainter_.get();
}

// Closes the bitmap's painter, if one is open. The printer's painter is left alone, as it must
// stay active across the pages.
void TImageAndPrintObj::EndPaint() {
  if (bitmapPainter_) {
    bitmapPainter_->end();
    bitmapPainter_.reset();
  }
}

void TImageAndPrintObj::DrawTextAt(std::int32_t x, std::int32_t y, std::string_view text) {
  // Recorded before the tests below, so empty texts and texts that find no canvas are listed too.
  if (RecordDrawnTexts) DrawnTexts.push_back({PageNumber, x, y, std::string(text)});
  QPainter* painter = BeginPaint();
  if (painter == nullptr || text.empty()) return;
  painter->setFont(*font_);
  painter->setPen(ToQColor(FontColor));
  // The y passed in is the top of the line, while Qt expects the baseline; the ascent makes up the
  // difference.
  painter->drawText(QPoint(x, y + painter->fontMetrics().ascent()), ToQString(text));
}

void TImageAndPrintObj::DrawRule(std::int32_t x1, std::int32_t x2, std::int32_t y) {
  QPainter* painter = BeginPaint();
  if (painter == nullptr) return;
  painter->setPen(ToQColor(FontColor));
  painter->drawLine(x1, y, x2, y);
}

// Places one line at the cursor: alignment 0 is left, 1 right, 2 centred between x_ and the right
// margin. x_ itself isn't changed, so following lines start at the same left edge.
void TImageAndPrintObj::WriteLine(std::string_view line, std::int32_t alignment, bool advance) {
  const std::int32_t lineHeight = LineHeight();
  const std::int32_t width = TextWidth(line);
  if (AutoSize && mode_ != ipmPrinter) {
    // Growth must come before the right edge is computed below, since it changes width_.
    if (width_ < x_ + width + marginRightPx_) SetWidth(x_ + width + marginRightPx_);
    if (height_ < y_ + lineSpacingPx_ + lineHeight + marginBottomPx_)
      SetHeight(y_ + lineSpacingPx_ + lineHeight + marginBottomPx_);
  }
  if (!firstLine_) y_ += lineSpacingPx_;
  const std::int32_t right = width_ - marginRightPx_;
  std::int32_t x = 0;
  if (alignment == 0) {
    x = x_;
  } else if (alignment == 1) {
    x = right - width;
  } else if (alignment == 2) {
    // With x_ 12, a right edge of 212 and a text 100 wide, the line starts at 12 + (200 - 100) / 2
    // = 62.
    x = x_ + (right - x_ - width) / 2;
  }
  DrawTextAt(x, y_, line);
  if (!advance) return;
  y_ += lineHeight;
  firstLine_ = false;
  // The page is broken right after the last line that fits, not before the next one is written.
  // With height 3500, margin 200 and lines of 50, a cursor at 3260 breaks the page, as 3310
  // exceeds 3300.
  if (mode_ == ipmPrinter && y_ + lineHeight > height_ - marginBottomPx_) PageBreak();
}

void TImageAndPrintObj::AddText(std::string_view text, std::int32_t alignment, bool advance) {
  if (text.find("\r\n") == std::string_view::npos) {
    WriteLine(text, alignment, advance);
    return;
  }
  TStrArray lines;
  SplitString(lines, "\r\n", text);
  const auto n = static_cast<std::int32_t>(lines.size());
  const std::int32_t savedY = y_;
  if (AutoSize && mode_ != ipmPrinter) {
    // Every growth the lines will ask for, made at once: one bitmap for the whole text.
    const std::int32_t lineHeight = LineHeight();
    // Computed in 64 bits, as many long lines could exceed 32. The loop below replays what
    // WriteLine will ask for. Three lines of 20 with spacing 5, from 12 with margin 12, need 12 +
    // 60 + 10 + 12 = 94, or 99 if an earlier line adds spacing before the first.
    std::int64_t needHeight = static_cast<std::int64_t>(y_) + static_cast<std::int64_t>(n) * lineHeight +
                              static_cast<std::int64_t>(n - 1) * lineSpacingPx_ + marginBottomPx_;
    std::int64_t needWidth = width_;
    std::int64_t y = y_;
    bool first = firstLine_;
    for (const std::string& line : lines) {
      needWidth = std::max<std::int64_t>(needWidth, static_cast<std::int64_t>(x_) + TextWidth(line) + marginRightPx_);
      needHeight = std::max<std::int64_t>(needHeight, y + lineSpacingPx_ + lineHeight + marginBottomPx_);
      if (!first) y += lineSpacingPx_;
      y += lineHeight;
      first = false;
    }
    const auto clampSide = [](std::int64_t v) {
      // One above the limit is enough for Resize to recognise an oversized image and record the
      // failure, and it still fits in 32 bits.
      return static_cast<std::int32_t>(std::min<std::int64_t>(v, std::int64_t{kMaxImageSide} + 1));
    };
    Resize(std::max(width_, clampSide(needWidth)), std::max(height_, clampSide(needHeight)));
  }
  // Each line has to advance, or they would be printed over each other; a caller that wants no
  // advance gets the old y_ back afterwards.
  for (const std::string& line : lines) WriteLine(line, alignment, true);
  if (!advance) y_ = savedY;
}

// The old page is completed before PageNumber rises, so its header and footer carry its own
// number. The flags are cleared for the new page, which gets both at once.
void TImageAndPrintObj::PageBreak() {
  if (!footerDrawn_) DrawFooter();
  if (!headerDrawn_) DrawHeader();
  ++PageNumber;
  if (printer_ && !failed_) printer_->newPage();
  headerDrawn_ = false;
  footerDrawn_ = false;
  DrawFooter();
  DrawHeader();
  // DrawFooter and DrawHeader have moved the cursor, so the text needs it back at the top left.
  ResetCursor();
}

// Works upwards from the top margin: 0.5 units to the rule, 0.2 more, then the text block above.
// In the PDF these are 59 and 24 pixels; in a pixel image both round to 0. The cursor is left
// inside the header.
void TImageAndPrintObj::DrawHeader() {
  if (!Header) return;
  const std::string page = std::to_string(PageNumber);
  const std::int32_t lineHeight = LineHeight();
  x_ = marginLeftPx_;
  y_ = marginTopPx_;
  y_ -= ToPixelsY(0.5);
  if (HeaderLine) DrawRule(x_, width_ - marginRightPx_, y_);
  y_ -= ToPixelsY(0.2);
  const std::int32_t n =
      std::max({HeaderLineCount(HeaderTextLeft), HeaderLineCount(HeaderTextCenter), HeaderLineCount(HeaderTextRight)});
  // The tallest of the three texts sets the height: 3 lines of 50 with spacing 10 make 170. A
  // right text of one space counts as a line here although it is not drawn, which gives pictures
  // room without any text.
  const std::int32_t blockHeight = n > 0 ? n * lineHeight + (n - 1) * lineSpacingPx_ : 0;
  y_ -= blockHeight;
  // Kept for the pictures, as writing the texts can move y_.
  const std::int32_t top = y_;
  if (!HeaderTextLeft.empty()) AddText(ReplaceAll(HeaderTextLeft, "%PAGE_NUMBER%", page), 0, false);
  if (!HeaderTextCenter.empty()) AddText(ReplaceAll(HeaderTextCenter, "%PAGE_NUMBER%", page), 2, false);
  if (HeaderTextRight != " ") AddText(ReplaceAll(HeaderTextRight, "%PAGE_NUMBER%", page), 1, false);

  if (!HeaderGraphicFile.empty() && blockHeight > 0) {
    TStrArray files;
    SplitString(files, "|", HeaderGraphicFile);
    std::vector<QImage> pictures;
    for (const std::string& file : files) {
      const std::string ext = ExtractFileExtNoDot(file);
      QString upper = ToQString(ext).toUpper();
      if (upper != "BMP" && upper != "JPG" && upper != "JPEG" && upper != "PNG") continue;
      if (!QFileInfo(ToQString(file)).isFile()) continue;
      QImage picture(ToQString(file));
      // Unreadable pictures are left out; a height of 0 would also divide by zero below.
      if (picture.isNull() || picture.height() == 0) continue;
      pictures.push_back(std::move(picture));
    }
    std::vector<std::int32_t> widths;
    std::int32_t total = 0;
    for (const QImage& p : pictures) {
      // Scales to the height of the text block and keeps the proportions: 200 by 100 in a block of
      // 50 becomes 100 wide. The product is formed in 64 bits.
      widths.push_back(static_cast<std::int32_t>(static_cast<std::int64_t>(p.width()) * blockHeight / p.height()));
      total += widths.back();
    }
    const std::int32_t right = width_ - marginRightPx_;
    // Centred pictures go, side by side, to the middle of the text area.
    std::int32_t x = HeaderGraphicPosition == taLeftJustify ? marginLeftPx_
                     : HeaderGraphicPosition == taCenter    ? marginLeftPx_ + (right - marginLeftPx_ - total) / 2
                                                            : right;
    // Fetched after the texts are written: they can enlarge the bitmap, which closes the painter
    // and would leave an earlier pointer dangling.
    QPainter* painter = BeginPaint();
    for (std::size_t i = 0; i < pictures.size() && painter != nullptr; ++i) {
      // Right-aligned pictures are set from the edge leftwards, so the first file of the list
      // stands furthest right.
      if (HeaderGraphicPosition == taRightJustify) x -= widths[i];
      painter->drawImage(QRect(x, top, widths[i], blockHeight), pictures[i]);
      if (HeaderGraphicPosition != taRightJustify) x += widths[i];
    }
  }
  headerDrawn_ = true;
}

// Mirrors DrawHeader below the bottom margin. In a PDF of height 3500 with a margin of 2 cm (236
// pixels), the rule lies at 3264 + 59 = 3323 and the text starts at 3347.
void TImageAndPrintObj::DrawFooter() {
  if (!Footer) return;
  const std::string page = std::to_string(PageNumber);
  x_ = marginLeftPx_;
  y_ = height_ - marginBottomPx_;
  y_ += ToPixelsY(0.5);
  if (FooterLine) DrawRule(x_, width_ - marginRightPx_, y_);
  y_ += ToPixelsY(0.2);
  if (!FooterTextLeft.empty()) AddText(ReplaceAll(FooterTextLeft, "%PAGE_NUMBER%", page), 0, false);
  if (!FooterTextCenter.empty()) AddText(ReplaceAll(FooterTextCenter, "%PAGE_NUMBER%", page), 2, false);
  if (FooterTextRight != " ") AddText(ReplaceAll(FooterTextRight, "%PAGE_NUMBER%", page), 1, false);
  // Keeps PageBreak and the destructor from drawing it a second time on this page.
  footerDrawn_ = true;
}

// The result is 0xRRGGBB, with red in the high byte, unlike TGraphicsColor. Outside the page it is
// 0, the same as black; the limit is the page, not the larger buffer.
std::uint32_t TImageAndPrintObj::PixelAt(std::int32_t x, std::int32_t y) const {
  if (bitmap_->isNull() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Pending drawing must be finished before pixels are read. The cast is needed because closing
  // the painter changes a member.
  const_cast<TImageAndPrintObj*>(this)->EndPaint();
  return bitmap_->pixel(x, y) & 0xFFFFFF;
}

// Encodes what has been drawn up to now and adds no header or footer itself. A PDF object has no
// bitmap and gets false. On failure bytes keeps its old content.
bool TImageAndPrintObj::Encode(TImageFileFormat format, std::string& bytes) const {
  if (failed_ || bitmap_->isNull() || width_ == 0 || height_ == 0) return false;
  const_cast<TImageAndPrintObj*>(this)->EndPaint();
  QByteArray data;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  const char* name = format == TImageFileFormat::png ? "png" : format == TImageFileFormat::jpeg ? "jpeg" : "bmp";
  QImageWriter writer(&buffer, name);
  if (format == TImageFileFormat::jpeg) writer.setQuality(100);
  // The spare room of the buffer must not reach the file, so a larger buffer is cut to the page
  // first.
  const bool whole = bitmap_->width() == width_ && bitmap_->height() == height_;
  if (!writer.write(whole ? *bitmap_ : bitmap_->copy(0, 0, width_, height_))) return false;
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

namespace {

// The picture is encoded in memory before the file is touched, so a failed encoding leaves an
// existing file as it was.
bool SaveEncoded(const TImageAndPrintObj& image, std::string_view fileName, TImageFileFormat format) {
  if (fileName.empty()) return false;
  std::string bytes;
  if (!image.Encode(format, bytes)) return false;
  if (!textfiles::detail::WriteFileSafely(fileName, false,
                                          [&](const textfiles::detail::ByteSink& sink) { return sink(bytes); }))
    return false;
  return textfiles::detail::RegularFileExists(fileName);
}

}  // namespace

bool TImageAndPrintObj::SaveAsPNG(std::string_view fileName) {
  return SaveEncoded(*this, fileName, TImageFileFormat::png);
}
bool TImageAndPrintObj::SaveAsJPEG(std::string_view fileName) {
  return SaveEncoded(*this, fileName, TImageFileFormat::jpeg);
}
bool TImageAndPrintObj::SaveAsBMP(std::string_view fileName) {
  return SaveEncoded(*this, fileName, TImageFileFormat::bmp);
}

}  // namespace orv
