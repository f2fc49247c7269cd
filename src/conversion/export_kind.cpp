#include "conversion/export_kind.h"

#include <atomic>

#include "core/paths.h"

namespace orv {

namespace {

std::string UpperExtension(std::string_view path) {
  std::string ext = ExtractFileExtNoDot(path);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

std::atomic<TImageExportRenderer*> gRenderer{nullptr};

}  // namespace

TOutputKind OutputKindFromExtension(std::string_view path, const TExportPermissions& allowed) {
  const std::string ext = UpperExtension(path);
  struct Entry {
    const char* ext;
    TOutputKind kind;
    bool TExportPermissions::*family;
  };
  static constexpr Entry kEntries[] = {
      {"XLSX", okXLSX, &TExportPermissions::AllowExportAsSpreadsheet},
      {"PNG", okImage, &TExportPermissions::AllowExportAsImage},
      {"ODT", okODT, &TExportPermissions::AllowExportAsDocument},
      {"ODS", okODS, &TExportPermissions::AllowExportAsSpreadsheet},
      {"JPG", okImage, &TExportPermissions::AllowExportAsImage},
      {"JPEG", okImage, &TExportPermissions::AllowExportAsImage},
      {"DOCX", okDOCX, &TExportPermissions::AllowExportAsDocument},
      {"BMP", okImage, &TExportPermissions::AllowExportAsImage},
  };
  for (const Entry& e : kEntries)
    if (ext == e.ext) return allowed.*e.family ? e.kind : okText;
  return okText;
}

bool ImageFormatFromExtension(std::string_view path, TImageFileFormat& format) {
  const std::string ext = UpperExtension(path);
  if (ext == "PNG") {
    format = TImageFileFormat::png;
  } else if (ext == "JPG" || ext == "JPEG") {
    format = TImageFileFormat::jpeg;
  } else if (ext == "BMP") {
    format = TImageFileFormat::bmp;
  } else {
    return false;
  }
  return true;
}

void SetImageExportRenderer(TImageExportRenderer* renderer) noexcept {
  gRenderer.store(renderer);
}
TImageExportRenderer* ImageExportRenderer() noexcept {
  return gRenderer.load();
}

}  // namespace orv
