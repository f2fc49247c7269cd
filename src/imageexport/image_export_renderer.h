// The image export renderer of the program: TImageAndPrintObj in pixel mode on a 10 by 10
// page that grows with the text. Installing it makes the conversion library's image exports
// work. The first export of a process without a Qt application creates an offscreen
// QGuiApplication (so batch mode needs no display); in a process whose application is not
// a QGuiApplication an export fails.
#pragma once

#include "conversion/export_kind.h"

namespace orv {

class TQtImageExportRenderer : public TImageExportRenderer {
 public:
  [[nodiscard]] bool RenderText(const TImageExportSettings& settings, std::string_view text, TImageFileFormat format,
                                std::string& bytes) override;
  std::string LastFailure() const override { return lastFailure_; }

 private:
  std::string lastFailure_;
};

// Sets a process-wide TQtImageExportRenderer as the conversion library's renderer.
void InstallImageExportRenderer();

// True when a QGuiApplication exists, after creating an offscreen one when no application
// exists yet (on the calling thread, for the life of the process).
[[nodiscard]] bool EnsureGuiApplication();

}  // namespace orv
