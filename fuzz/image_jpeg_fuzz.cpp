// LIBS: fileinfo textfiles core
// The JPEG marker walk with its JFIF and Exif segments on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(data, size, ".jpg", {&orv::TImageInfo::ReadJPEG});
}
