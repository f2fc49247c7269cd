// LIBS: fileinfo textfiles core
// The picture readers on any bytes: the file is read under each extension that picks a
// reader, and under one that leaves the choice to the signature.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/image_info.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchFile("picture");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* ext : {".jpg", ".png", ".mng", ".jng", ".bmp", ".gif", ".tga", ".psd", ".webp", ".tif", ".ico",
                          ".icns", ".jp2", ".jxl", ".heic", ".pgm", ".xpm", ".xbm", ".dat"}) {
    const std::string name = path + ext;
    if (!fuzz::WriteFile(name, bytes)) continue;
    orv::TImageInfo info;
    (void)info.ReadFromFile(name);
  }
  return 0;
}
