/*
 * Turns a text into an encoded picture and registers the object that does so. Each export first
 * secures a Qt application, then builds its own page object, sets font, colours and margins,
 * writes the text, checks for failure and only then encodes. The reason for a failed export stays
 * in the renderer until the next call clears it.
 */
#include "imageexport/image_export_renderer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <string>

#include "imageexport/image_and_print.h"

namespace orv {

namespace {

// The renderer cuts at CR LF only: every line break becomes CR LF first.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // A CR LF pair counts as one break: "a\r\nb\nc" becomes "a\r\nb\r\nc", with no empty line
      // added.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Qt's start-up notes (no runtime folder and the like) are no errors of a batch run.
void QuietStartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

bool EnsureGuiApplication() {
  if (QCoreApplication* app = QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(app) != nullptr;
  // Kept for the life of the process: destroying it at exit would race Qt's own clean-up.
  static int argc = 3;
  // QGuiApplication keeps references to argc and argv, so they are static like the application
  // itself.
  static char arg0[] = "orvalis";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  static QGuiApplication* app = [] {
    // The quiet handler is in place only while the application starts; afterwards messages go to
    // the previous one again.
    const QtMessageHandler previous = qInstallMessageHandler(QuietStartupMessages);
    auto* created = new QGuiApplication(argc, argv);
    qInstallMessageHandler(previous);
    return created;
  }();
  return app != nullptr;
}

bool TQtImageExportRenderer::RenderText(const TImageExportSettings& s, std::string_view text, TImageFileFormat format,
                                        std::string& bytes) {
  lastFailure_.clear();
  if (!EnsureGuiApplication()) {
    lastFailure_ = "no graphics system is available to draw the picture";
    return false;
  }
  TImageAndPrintObj page(10, 10, s.ImageExportBackgroundColor);
  page.AutoSize = true;
  page.SetFontSize(s.ImageExportFontSize);
  page.SetFontName(s.ImageExportFontName);
  page.FontColor = s.ImageExportFontColor;
  page.SetFontBold(s.ImageExportFontStyle == fstBold || s.ImageExportFontStyle == fstBoldItalic);
  page.SetFontItalic(s.ImageExportFontStyle == fstItalic || s.ImageExportFontStyle == fstBoldItalic);
  page.SetLineSpacing(s.ImageExportLineSpacing);
  page.ColorBackground = s.ImageExportBackgroundColor;
  page.SetMarginTop(s.ImageExportMarginTop);
  page.SetMarginRight(s.ImageExportMarginRight);
  page.SetMarginLeft(s.ImageExportMarginLeft);
  page.SetMarginBottom(s.ImageExportMarginBottom);
  // The constructor put the write position at its own margins of 12; without this reset the text
  // would start there and not at the margins just set.
  page.ResetCursor();
  page.AddText(WithCrLf(text), 0, true);
  if (page.Failed()) {
    // A side of 40000 is reported as too large; when both sides are within kMaxImageSide, the
    // failure is put down to memory.
    if (page.Width() > kMaxImageSide || page.Height() > kMaxImageSide) {
      lastFailure_ = "the picture is too large: " + std::to_string(page.Width()) + " x " +
                     std::to_string(page.Height()) + " pixels, and an image is at most " +
                     std::to_string(kMaxImageSide) + " pixels wide and high";
    } else {
      lastFailure_ = "there is not enough memory for a picture of " + std::to_string(page.Width()) + " x " +
                     std::to_string(page.Height()) + " pixels";
    }
    return false;
  }
  if (!page.Encode(format, bytes)) {
    lastFailure_ = "the picture could not be encoded";
    return false;
  }
  return true;
}

void InstallImageExportRenderer() {
  // Static because only its address is handed over; a second call registers the same object.
  static TQtImageExportRenderer renderer;
  SetImageExportRenderer(&renderer);
}

}  // namespace orv
