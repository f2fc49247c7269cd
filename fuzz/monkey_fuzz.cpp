// LIBS: fileinfo textfiles core
// Monkey's Audio headers and the APE tag on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/lossless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TMonkeysAudioTag ape;
  try {
    (void)ape.ReadFromStream(stream);
  } catch (const orv::EStreamError&) {
  }
  return 0;
}
