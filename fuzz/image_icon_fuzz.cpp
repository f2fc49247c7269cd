// LIBS: fileinfo textfiles core
// The icon and cursor directory on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(data, size, ".ico", {&orv::TImageInfo::ReadIcon});
}
