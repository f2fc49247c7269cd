// LIBS: fileinfo textfiles core
// The Matroska reader on any bytes, with and without the tags, and the audio front-end's
// copy of its facts.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/audio_info.h"
#include "fileinfo/matroska.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  for (bool metadata : {true, false}) {
    orv::TMediaInfoMatroska info;
    info.ReadMetaData = metadata;
    (void)info.ReadFromStream(stream);
  }
  orv::TAudioInfo audio;
  (void)audio.ReadFromStream("a.mka", stream);
  return 0;
}
