// LIBS: fileinfo textfiles core
// WavPack headers (RIFF and block form) and the APE tag on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/lossless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TWavePackTag wv;
  try {
    (void)wv.ReadFromStream(stream);
  } catch (const orv::EStreamError&) {
  }
  return 0;
}
