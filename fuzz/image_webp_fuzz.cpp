// LIBS: fileinfo textfiles core
// The WebP headers of the three kinds on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(data, size, ".webp", {&orv::TImageInfo::ReadWebP});
}
