// LIBS: fileinfo textfiles core
// The audio facts front-end on any bytes: the first byte picks the file name's extension,
// so that every reader and the signature fallback are reached.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fileinfo/audio_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {"a.mp3", "a.mp2", "a.aac", "a.ac3", "a.flac", "a.wav",
                                       "a.ogg", "Band - Song.xyz", "a.mid", "a"};
  if (size == 0) return 0;
  const std::string name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data + 1, size - 1));
  orv::TAudioInfo info;
  info.RemoveLineBreaks = (data[0] & 0x80) != 0;
  (void)info.ReadFromStream(name, stream);
  (void)info.GetTrackNumber();
  (void)info.Duration();
  return 0;
}
