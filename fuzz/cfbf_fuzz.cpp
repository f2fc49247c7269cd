// LIBS: fileinfo textfiles core
// Compound file headers, FAT chains, directory trees and property sets on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/cfbf_reader.h"
#include "fileinfo/read_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TCFBFReader reader;
  if (reader.OpenStream(stream)) (void)reader.ReadMetaInformation();
  return 0;
}
