// LIBS: fileinfo textfiles core
// The portable pixmap, XPM and XBM text headers on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(data, size, ".pnm",
                           {&orv::TImageInfo::ReadPNM, &orv::TImageInfo::ReadXPM, &orv::TImageInfo::ReadXBM});
}
