// LIBS: fileinfo textfiles core
// Ogg streams on any bytes: codec headers, comments, granule and Theora scans.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/ogg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TMediaInfoOGG ogg;
  (void)ogg.ReadFromStream(stream);
  for (const auto& frame : ogg.TagFrames) (void)frame->GetAsText();
  (void)ogg.GetVideoWidth();
  (void)ogg.GetFrameRate();
  return 0;
}
