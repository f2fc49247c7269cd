// LIBS: fileinfo textfiles core
// The ISO base media reader on any bytes, with and without the item list, and the audio
// front-end's copy of its facts.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/audio_info.h"
#include "fileinfo/iso_media.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  for (bool metadata : {true, false}) {
    orv::TMediaInfoISOBMFF info;
    info.ReadMetaData = metadata;
    (void)info.ReadFromStream(stream);
  }
  orv::TAudioInfo audio;
  (void)audio.ReadFromStream("a.m4a", stream);
  return 0;
}
