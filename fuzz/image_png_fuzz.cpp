// LIBS: fileinfo textfiles core
// The PNG chunk walk and the MNG and JNG headers on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(data, size, ".png",
                           {&orv::TImageInfo::ReadPNG, &orv::TImageInfo::ReadMNG, &orv::TImageInfo::ReadJNG});
}
