// LIBS: fileinfo textfiles core
// The video front-end on any bytes, written under each extension it dispatches on (AVI,
// FLV and the other readers), then by signature alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/video_info.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const char* const kNames[] = {"v.avi", "v.flv", "v.ts", "v.mxf", "v.bin"};
  const char* name = kNames[size % 5];
  const std::string path = fuzz::ScratchFile(name);
  if (!fuzz::WriteFile(path, bytes)) return 0;
  orv::TVideoInfo info;
  (void)info.ReadFromFile(path);
  return 0;
}
