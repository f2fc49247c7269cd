// LIBS: fileinfo textfiles core
// TIFF directories, their sub-directories and the directory chain on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(data, size, ".tif", {&orv::TImageInfo::ReadTIFF});
}
