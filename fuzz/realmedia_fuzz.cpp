// LIBS: fileinfo textfiles core
// The RealMedia reader on any bytes after the file header, with and without the content
// description, and the audio front-end's copy of its facts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fileinfo/audio_info.h"
#include "fileinfo/realmedia.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(".RMF\0\0\0\x12\0\0\0\0\0\0\0\0\0\x04", 18);
  bytes.append(reinterpret_cast<const char*>(data), size);
  orv::TMemoryReadStream stream(bytes);
  for (bool metadata : {true, false}) {
    orv::TMediaInfoRM info;
    info.ReadMetaData = metadata;
    (void)info.ReadFromStream(stream);
  }
  orv::TAudioInfo audio;
  (void)audio.ReadFromStream("a.ra", stream);
  return 0;
}
