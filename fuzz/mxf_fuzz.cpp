// LIBS: fileinfo textfiles core
// MXF KLV walks on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/mxf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TMediaInfoMXF mxf;
  try {
    (void)mxf.ReadFromStream(stream);
  } catch (const orv::EStreamError&) {
  }
  return 0;
}
