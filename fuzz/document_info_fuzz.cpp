// LIBS: fileinfo documents textfiles core platform
// The document front-end on any bytes under each extension it dispatches on (RTF, HTML,
// OOXML, ODF, EPUB, PDF, compound files, none): it never throws and never crashes. The
// first byte picks the extension, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/document_info.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {"a.rtf", "a.html", "a.docx", "a.xlsx", "a.pptx", "a.odt",
                                       "a.ods", "a.odp",  "a.epub", "a.pdf",  "a.doc",  "a"};
  if (size == 0) return 0;
  const std::string path = fuzz::ScratchFile(kNames[data[0] % (sizeof kNames / sizeof *kNames)]);
  if (!fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1))) return 0;
  orv::TDocumentInfo info;
  (void)info.ReadFromFile(path);
  fuzz::Check(info.Error.empty() || info.Error.starts_with("Error ["));
  fuzz::ClearScratch();
  return 0;
}
