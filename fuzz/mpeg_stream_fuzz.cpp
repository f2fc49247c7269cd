// LIBS: fileinfo textfiles core
// MPEG program and transport stream scans on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/mpeg_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TMediaInfoMPG mpg;
  try {
    (void)mpg.ReadFromStream(stream);
  } catch (const orv::EStreamError&) {
  }
  return 0;
}
