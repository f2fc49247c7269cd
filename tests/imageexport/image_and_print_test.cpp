/*
 * Checks the drawing page used for image export and printing by measuring what it has drawn.
 * Expected sizes and positions are computed from the page's own LineHeight and TextWidth, so they
 * hold for whatever font the machine supplies. Results are read back in three ways: single pixels,
 * the list of drawn texts, which is filled once RecordDrawnTexts is set, and the bytes of saved
 * files. The last test runs the whole export, from a text file through a conversion job to a PNG,
 * with the renderer installed first and removed at the end.
 */
#include "imageexport/image_and_print.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <algorithm>
#include <string>

#include "conversion/morvel.h"
#include "imageexport/image_export_renderer.h"
#include "textfiles/test_util.h"

namespace orv {
namespace image_and_print_test {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

class Renderer : public ::testing::Test {
 protected:
  // Qt needs a GUI application object before fonts can be used, so it is ensured once, ahead of
  // the first test.
  static void SetUpTestSuite() { ASSERT_TRUE(EnsureGuiApplication()); }
};

TEST_F(Renderer, AutoSizeGrowsToTheTextAndFillsWithTheBackground) {
  TImageAndPrintObj page(10, 10, 0x00FF00);  // green (0xBBGGRR)
  page.AutoSize = true;
  page.ResetCursor();
  page.AddText("short\r\na much longer line", 0, true);
  const std::int32_t lineHeight = page.LineHeight();
  const std::int32_t widest = std::max(page.TextWidth("short"), page.TextWidth("a much longer line"));
  // Two lines plus 12 pixels of margin on each side: a widest line of 130 and a line height of 15
  // would give 154 by 54.
  EXPECT_EQ(page.Width(), widest + 24);
  EXPECT_EQ(page.Height(), 2 * lineHeight + 24);
  // Both probed corners lie outside the initial 10 by 10 area, so they show that the added area
  // gets the background colour too.
  EXPECT_EQ(page.PixelAt(page.Width() - 1, page.Height() - 1), 0x00FF00u);
  EXPECT_EQ(page.PixelAt(0, page.Height() - 1), 0x00FF00u);

  // Lines written one call each grow the same way.
  TImageAndPrintObj single(10, 10, 0xFFFFFF);
  single.AutoSize = true;
  // No ResetCursor here, unlike above: the equal sizes show that a new page already starts at its
  // margins.
  single.AddText("short", 0, true);
  single.AddText("a much longer line", 0, true);
  EXPECT_EQ(single.Width(), page.Width());
  EXPECT_EQ(single.Height(), page.Height());
}

TEST_F(Renderer, LineSpacingAlignmentAndPositions) {
  TImageAndPrintObj page(400, 400, 0xFFFFFF);
  page.RecordDrawnTexts = true;
  page.SetLineSpacing(5);
  const std::int32_t lh = page.LineHeight();
  page.AddText("a", 0, true);  // the very first line: no spacing
  page.AddText("b", 0, true);
  page.ResetCursor();
  page.AddText("c", 0, true);  // spacing again, also after the reset
  // The second argument chooses the horizontal placement: 1 ends the text at the right margin, 2
  // centres it between both margins, and 3 starts at x 0, ignoring the left margin. For a text 40
  // wide the expected x is 348, 180 and 0.
  page.AddText("right", 1, false);
  page.AddText("mid", 2, false);
  page.AddText("zero", 3, false);
  ASSERT_EQ(page.DrawnTexts.size(), 6u);
  EXPECT_EQ(page.DrawnTexts[0].y, 12);
  EXPECT_EQ(page.DrawnTexts[1].y, 12 + lh + 5);
  EXPECT_EQ(page.DrawnTexts[2].y, 12 + 5);
  EXPECT_EQ(page.DrawnTexts[3].x, 400 - 12 - page.TextWidth("right"));
  EXPECT_EQ(page.DrawnTexts[4].x, 12 + (400 - 12 - 12 - page.TextWidth("mid")) / 2);
  EXPECT_EQ(page.DrawnTexts[5].x, 0);
}

TEST_F(Renderer, HeaderAndFooterGapsByMode) {
  struct GapCase {
    TImageAndPrintMode mode;
    std::int32_t gap;  // 0.5 and 0.2 converted
  };
  // At 28.35 pixels per centimetre, 0.5 gives 14.17 and 0.2 gives 5.67, hence 14 + 6. In pixel
  // mode both come to 0. The footer is therefore expected at y 1000 - 28 + 20 = 992 for
  // centimetres and at 999 for pixels.
  for (const GapCase c : {GapCase{ipmPixelImage, 0}, GapCase{ipmCentimetreImage, 14 + 6}}) {
    TImageAndPrintObj page(c.mode);
    page.RecordDrawnTexts = true;
    page.SetHeight(1000);
    page.SetWidth(500);
    page.SetMarginBottom(1);
    page.Footer = true;
    page.FooterTextLeft = "foot";
    page.FooterTextRight = " ";
    page.DrawFooter();
    const std::int32_t bottom = c.mode == ipmCentimetreImage ? 28 : 1;  // 1 cm is 28.35 px
    ASSERT_FALSE(page.DrawnTexts.empty());
    EXPECT_EQ(page.DrawnTexts.front().y, 1000 - bottom + c.gap) << c.mode;
  }
}

TEST_F(Renderer, HeaderPicturesFillTheHeaderBlock) {
  ScratchDir dir;
  QImage red(20, 10, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(dir.File("logo.png"))));
  for (const TAlignment position : {taLeftJustify, taRightJustify}) {
    TImageAndPrintObj page(300, 300, 0xFFFFFF);
    page.SetMarginTop(100);
    page.Header = true;
    page.HeaderTextLeft = "Title";
    page.HeaderTextRight = " ";
    // Missing files and other extensions are skipped.
    page.HeaderGraphicFile = dir.File("missing.png") + "|" + dir.File("logo.gif") + "|" + dir.File("logo.png");
    page.HeaderGraphicPosition = position;
    page.DrawHeader();
    const std::int32_t lh = page.LineHeight();
    // The header block is one line high and ends at the top margin: with a line height of 14 it
    // covers y 86 to 99.
    const std::int32_t top = 100 - lh;
    const std::int32_t x = position == taLeftJustify ? 12 + 1 : 300 - 12 - 2;
    // PixelAt returns red in the high byte, the reverse of the order noted for the constructor's
    // colour.
    EXPECT_EQ(page.PixelAt(x, top + lh / 2), 0xFF0000u) << position;
    EXPECT_EQ(page.PixelAt(x, top + lh + 2), 0xFFFFFFu) << position;  // below the block
    // The 20 by 10 picture is scaled to the line height and so becomes twice as wide as high. With
    // a line height of 14 it spans 28 pixels from the margin, and the probes at x 42 on the left
    // and 258 on the right fall just outside it.
    const std::int32_t beyond = position == taLeftJustify ? 12 + 2 * lh + 2 : 300 - 12 - 2 * lh - 2;
    EXPECT_NE(page.PixelAt(beyond, top + lh / 2), 0xFF0000u) << position;  // width in proportion
  }
}

TEST_F(Renderer, PrintedFooterShowsThePageNumber) {
  ScratchDir dir;
  {
    TImageAndPrintObj printer(ipmPrinter, dir.File("out.pdf"));
    printer.RecordDrawnTexts = true;
    printer.SetWidth(printer.PrinterPageWidth());
    printer.SetHeight(printer.PrinterPageHeight());
    printer.SetMarginTop(2);
    printer.SetMarginBottom(2);
    printer.SetMarginLeft(2);
    printer.SetMarginRight(2);
    printer.Footer = true;
    printer.FooterTextCenter = "Page %PAGE_NUMBER%";
    printer.FooterTextRight = " ";
    printer.ResetCursor();
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    // Nothing here calls DrawFooter: AddText has to break the pages itself and draw each finished
    // page's footer. The 200 lines are there to overflow the first page.
    printer.AddText(text, 0, true);
    std::vector<std::string> footers;
    for (const TDrawnText& t : printer.DrawnTexts)
      if (t.text.starts_with("Page ")) footers.push_back(t.text);
    // An assertion that stops the test, because the next lines index the first two entries.
    ASSERT_GE(footers.size(), 2u);
    EXPECT_EQ(footers[0], "Page 1");
    EXPECT_EQ(footers[1], "Page 2");
    EXPECT_GE(printer.PageNumber, 2);
  }
  // Read only after the printer object has gone out of scope, when the PDF is complete.
  EXPECT_TRUE(ReadBytes(dir.File("out.pdf")).starts_with("%PDF"));
}

TEST_F(Renderer, SavesByTheCalledFormatWhateverTheName) {
  ScratchDir dir;
  TImageAndPrintObj page(20, 20, 0xFFFFFF);
  page.AddText("x", 0, true);
  ASSERT_TRUE(page.SaveAsJPEG(dir.File("a.png")));
  ASSERT_TRUE(page.SaveAsBMP(dir.File("b.png")));
  ASSERT_TRUE(page.SaveAsPNG(dir.File("c.bmp")));
  EXPECT_TRUE(ReadBytes(dir.File("a.png")).starts_with("\xFF\xD8\xFF"));
  EXPECT_TRUE(ReadBytes(dir.File("b.png")).starts_with("BM"));
  // The hex escape ends before the P, which is no hex digit, so the text starts with the single
  // byte 0x89.
  EXPECT_TRUE(ReadBytes(dir.File("c.bmp")).starts_with("\x89PNG"));
  EXPECT_FALSE(page.SaveAsPNG(""));
}

TEST_F(Renderer, TooLargeFailsWithoutDrawing) {
  ScratchDir dir;
  TImageAndPrintObj page(10, 10, 0xFFFFFF);
  page.AutoSize = true;
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line\r\n";
  // From a line height of 7 pixels on, 5000 lines need at least 35000 pixels.
  page.AddText(text, 0, true);
  EXPECT_TRUE(page.Failed());
  WriteBytes(dir.File("old.png"), "old");
  // A failed page refuses to save and must leave an existing file untouched.
  EXPECT_FALSE(page.SaveAsPNG(dir.File("old.png")));
  EXPECT_EQ(ReadBytes(dir.File("old.png")), "old");
  TImageAndPrintObj wide(10, 10, 0xFFFFFF);
  // The limit also applies to a size set directly, and one pixel over is enough.
  wide.SetWidth(kMaxImageSide + 1);
  EXPECT_TRUE(wide.Failed());
}

TEST_F(Renderer, MissingFontFallsBackToMonospace) {
  TImageAndPrintObj page(10, 10, 0xFFFFFF);
  page.SetFontName("No Such Font Family Anywhere");
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  // QFontInfo gives the family really in use, which may differ from the requested name
  // "monospace".
  EXPECT_EQ(page.UsedFontFamily(), QFontInfo(mono).family().toStdString());
  EXPECT_EQ(page.TextWidth("iiii"), page.TextWidth("MMMM"));
}

TEST_F(Renderer, ExportWritesAPictureOfTheText) {
  ScratchDir dir;
  InstallImageExportRenderer();
  WriteBytes(dir.File("in.txt"), "first line\nsecond\n");
  TMorvelObj job;
  job.Export.AllowExportAsImage = true;
  job.ImageExport.ImageExportFontName = "DejaVu Sans Mono";
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.png")), crWrittenAsExport);
  QImage picture(QString::fromStdString(dir.File("out.png")));
  ASSERT_FALSE(picture.isNull());
  // This page is never saved. It only measures, so its font must match the one the export uses,
  // here size 15.
  TImageAndPrintObj measure(10, 10, 0xFFFFFF);
  measure.SetFontSize(15);
  measure.SetFontName("DejaVu Sans Mono");
  EXPECT_EQ(picture.width(), measure.TextWidth("first line") + 30);
  EXPECT_EQ(picture.height(), 3 * measure.LineHeight() + 30);  // the empty last line counts

  // Bold and italic change the picture.
  job.ImageExport.ImageExportFontStyle = fstBoldItalic;
  // The same text is loaded again, so the two pictures can differ only through the font style.
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("bold.png")), crWrittenAsExport);
  EXPECT_NE(ReadBytes(dir.File("bold.png")), ReadBytes(dir.File("out.png")));

  // A picture taller than the largest side is a write error, and the target stays as it was.
  std::string tall;
  // With the empty last line there are 3001 lines, so a line height of 11 already needs 33011
  // pixels, above the limit of 32767.
  for (int i = 0; i < 3000; ++i) tall += "line\n";
  WriteBytes(dir.File("tall.txt"), tall);
  ASSERT_TRUE(job.LoadFile(dir.File("tall.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.png")), crWriteFailed);
  // The failure says why, with the limit.
  EXPECT_NE(job.FailureReason.find("too large"), std::string::npos) << job.FailureReason;
  EXPECT_NE(job.FailureReason.find("32767"), std::string::npos) << job.FailureReason;
  EXPECT_EQ(ReadBytes(dir.File("out.png")).substr(0, 4), "\x89PNG");
  // The unchanged width shows that the first export is still there, not a cut-off or replaced
  // picture.
  EXPECT_EQ(QImage(QString::fromStdString(dir.File("out.png"))).width(), picture.width());
  SetImageExportRenderer(nullptr);
}

}  // namespace image_and_print_test
}  // namespace orv
