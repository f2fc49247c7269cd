// LIBS: fileinfo textfiles core
// JPEG 2000 and JPEG XL box walks on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(data, size, ".jp2", {&orv::TImageInfo::ReadJPEG2000, &orv::TImageInfo::ReadJPEGXL});
}
