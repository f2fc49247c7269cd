// LIBS: fileinfo textfiles core
// The BMP, GIF, TGA and PSD headers (and the GIF frame scan) on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadPicture(
      data, size, ".bmp",
      {&orv::TImageInfo::ReadBMP, &orv::TImageInfo::ReadGIF, &orv::TImageInfo::ReadTGA, &orv::TImageInfo::ReadPSD});
}
