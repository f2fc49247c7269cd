// LIBS: fileinfo documents textfiles core
// PDF page scan, cross-reference chains (tables and streams), Info (decrypted when the file
// is encrypted) and XMP on any bytes:
// every read ends, within its limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/pdf_info.h"
#include "fileinfo/read_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TDocumentInfoPDF pdf;
  pdf.ReadFromStream(stream);
  return 0;
}
