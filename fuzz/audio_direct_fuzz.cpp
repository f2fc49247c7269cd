// LIBS: fileinfo textfiles core
// The readers the audio front-end runs itself (ADTS AAC, AC-3, MIDI), chosen by the first
// byte, with the signature test on the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fileinfo/audio_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {"a.aac", "a.ac3", "a.mid"};
  if (size == 0) return 0;
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data + 1, size - 1));
  (void)orv::DetectAudioFileFormat(stream);
  orv::TAudioInfo info;
  (void)info.ReadFromStream(kNames[data[0] % 3], stream);
  return 0;
}
