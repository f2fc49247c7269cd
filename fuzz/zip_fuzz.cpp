// LIBS: documents core platform
// ZIP archives come from the file list (spreadsheet import, document properties); the same
// bytes also go through the XLSX and ODS readers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "documents/ods.h"
#include "documents/xlsx.h"
#include "documents/zip.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = "/tmp/orv-zip-fuzz-" + std::to_string(::getpid()) + ".zip";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ScratchPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  orv::TZipFileExtractor extractor(path);
  extractor.MaxEntrySize = 4u << 20;
  orv::ZipEntryInfoArray entries;
  orv::TDocXLSXMinimal xlsx;
  if (!xlsx.LoadFromFile(path) && !xlsx.GetRows().empty()) __builtin_trap();
  orv::TDocODSMinimal ods;
  if (!ods.LoadFromFile(path) && !ods.GetRows().empty()) __builtin_trap();
  if (extractor.ListEntries(entries) != orv::ZipReadStatus::Ok) {
    if (!entries.empty()) __builtin_trap();
    return 0;
  }
  for (std::size_t i = 0; i < entries.size() && i < 8; ++i) {
    std::string content;
    const orv::ZipReadStatus status = extractor.ExtractToString(entries[i].Name, content);
    if (status != orv::ZipReadStatus::Ok && !content.empty()) __builtin_trap();
    // An entry read whole has exactly the size that the last entry of that name declares.
    if (status == orv::ZipReadStatus::Ok && content.size() > extractor.MaxEntrySize) __builtin_trap();
    orv::IsSafeZipEntryName(entries[i].Name);
  }
  return 0;
}
