// LIBS: fileinfo textfiles core
// The DTS core header and DTS-HD chunk readers on any bytes (the first byte chooses one and
// its signature is put in front), and the audio front-end's copy of their facts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fileinfo/audio_info.h"
#include "fileinfo/dts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool hd = data[0] & 1;
  std::string bytes = hd ? std::string("DTSHDHDR\0\0\0\0", 12) : std::string("\x7F\xFE\x80\x01", 4);
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  orv::TMemoryReadStream stream(bytes);
  if (hd) {
    orv::TMediaInfoDTSHD info;
    (void)info.ReadFromStream(stream);
  } else {
    orv::TMediaInfoDTS info;
    (void)info.ReadFromStream(stream);
  }
  orv::TAudioInfo audio;
  (void)audio.ReadFromStream(hd ? "a.dtshd" : "a.dts", stream);
  return 0;
}
