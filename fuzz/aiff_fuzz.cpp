// LIBS: fileinfo textfiles core
// AIFF chunk walks on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/riff_aiff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TMediaInfoAIFF aiff;
  try {
    (void)aiff.ReadFromStream(stream);
  } catch (const orv::EStreamError&) {
  }
  return 0;
}
