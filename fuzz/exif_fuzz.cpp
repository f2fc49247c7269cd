// LIBS: fileinfo textfiles core
// Exif blocks on any bytes: both header forms, the whole directory chain, and the search
// for a block in JPEG segments.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/exif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  try {
    orv::TExifReader chain;
    chain.ReadOnlyFirstIFD = false;
    (void)chain.ReadFromStream(stream, 0);
    orv::TExifReader bare;
    bare.SkipExifHeader = true;
    bare.ReadOnlyFirstIFD = false;
    (void)bare.ReadFromStream(stream, 0);
    orv::TExifReader jpeg;
    (void)orv::ReadJpegExif(stream, jpeg);
  } catch (const orv::EStreamError&) {
  }
  return 0;
}
