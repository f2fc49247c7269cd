// LIBS: fileinfo textfiles core
// The ASF header reader on any bytes after the header GUID, and the audio front-end's copy
// of its facts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fileinfo/asf.h"
#include "fileinfo/audio_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  std::vector<std::uint8_t> bytes(kGuid, kGuid + 16);
  bytes.insert(bytes.end(), data, data + size);
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  orv::TMediaInfoASF info;
  (void)info.ReadFromStream(stream);
  orv::TAudioInfo audio;
  (void)audio.ReadFromStream("a.wma", stream);
  return 0;
}
