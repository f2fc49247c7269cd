// What a target is written as (text, image, XLSX, ODS, DOCX, ODT), and the settings and the
// renderer of image exports.
//
// The conversion library draws no pictures itself: a program that offers image exports
// sets a renderer (SetImageExportRenderer) once at start-up; without one an image export
// fails. The renderer is called on the thread that saves and must outlive every job.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/enums.h"

namespace orv {

enum TOutputKind : std::int32_t {
  okText = 1,
  okImage = 2,
  okXLSX = 3,
  okODS = 4,
  okDOCX = 5,
  okODT = 6,
};

// Which export families a job may write; every other target is text.
struct TExportPermissions {
  bool AllowExportAsImage = false;        // PNG, JPG, JPEG, BMP
  bool AllowExportAsSpreadsheet = false;  // XLSX, ODS
  bool AllowExportAsDocument = false;     // DOCX, ODT
};

// The kind of the target's extension (compared in ASCII upper case) when its family is
// allowed, else okText.
TOutputKind OutputKindFromExtension(std::string_view path, const TExportPermissions& allowed);

// Colours are 0xBBGGRR.
using TGraphicsColor = std::uint32_t;

struct TImageExportSettings {
  std::string ImageExportFontName = "Consolas";
  std::int32_t ImageExportFontSize = 15;
  TFontStyleType ImageExportFontStyle = fstRegular;
  TGraphicsColor ImageExportFontColor = 0x000000;
  TGraphicsColor ImageExportBackgroundColor = 0xFFFFFF;
  std::int32_t ImageExportLineSpacing = 0;
  std::int32_t ImageExportMarginTop = 15;
  std::int32_t ImageExportMarginLeft = 15;
  std::int32_t ImageExportMarginBottom = 15;
  std::int32_t ImageExportMarginRight = 15;
};

enum class TImageFileFormat : std::uint8_t { png, jpeg, bmp };

// The picture format of a path's extension (PNG; JPG or JPEG; BMP, in any case); false for
// any other.
[[nodiscard]] bool ImageFormatFromExtension(std::string_view path, TImageFileFormat& format);

// Draws text onto a picture and encodes it.
class TImageExportRenderer {
 public:
  virtual ~TImageExportRenderer() = default;
  // The text's lines (cut at CR LF, LF or CR) left-aligned on a page that grows to fit
  // them, encoded in the format. False, with bytes unspecified, when the picture cannot be
  // made (too large, no graphics available) or encoded.
  [[nodiscard]] virtual bool RenderText(const TImageExportSettings& settings, std::string_view text,
                                        TImageFileFormat format, std::string& bytes) = 0;
  // Why the last RenderText failed, in words for the user; empty when it did not say.
  virtual std::string LastFailure() const { return {}; }
};

// The process's renderer; nullptr (the default) switches image exports off.
void SetImageExportRenderer(TImageExportRenderer* renderer) noexcept;
TImageExportRenderer* ImageExportRenderer() noexcept;

}  // namespace orv
