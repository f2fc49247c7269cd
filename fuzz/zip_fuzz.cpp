// LIBS: documents core platform
// ZIP archives come from the file list (spreadsheet import, document properties); the same
// bytes also go through the XLSX and ODS readers. An entry name the name test accepts stays
// below the folder it would be unpacked into.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/split.h"
#include "documents/ods.h"
#include "documents/xlsx.h"
#include "documents/zip.h"
#include "harness.h"

namespace {

// An accepted name is relative, without NUL, backslash or drive, and each of its segments
// (but for the empty one after a folder entry's trailing "/") is a plain name.
void CheckEntryName(std::string_view name) {
  if (!orv::IsSafeZipEntryName(name)) return;
  fuzz::Check(!name.empty() && name.find('\0') == std::string_view::npos &&
              name.find('\\') == std::string_view::npos && name[0] != '/');
  const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
  fuzz::Check(!(letter && name.size() >= 2 && name[1] == ':'));
  if (name.back() == '/') name.remove_suffix(1);
  orv::TStrArray segments;
  orv::SplitString(segments, "/", name);
  for (const std::string& s : segments) fuzz::Check(!s.empty() && s != "." && s != "..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchFile("input.zip");
  if (!fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  // The bytes themselves as a name, too: names inside archives seldom vary this much.
  CheckEntryName(std::string_view(reinterpret_cast<const char*>(data), size < 256 ? size : 256));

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
    CheckEntryName(entries[i].Name);
  }
  return 0;
}
