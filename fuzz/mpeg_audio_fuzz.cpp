// LIBS: fileinfo textfiles core
// The MPEG frame search and the ID3v1 tag on any bytes; the first two bytes give the search's
// start.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/mpeg_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int64_t start = (data[0] << 8) | data[1];
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data + 2, size - 2));
  orv::TID3v1Tag v1;
  (void)v1.ReadFromStream(stream);
  (void)v1.GetGenreName();
  stream.Seek(start);
  orv::TMpegInfo info;
  (void)info.ReadFromStream(stream);
  return 0;
}
