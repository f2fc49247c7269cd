// LIBS: fileinfo textfiles core
// Apple icon entries, listed by a table of contents or walked, on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(data, size, ".icns", {&orv::TImageInfo::ReadICNS});
}
