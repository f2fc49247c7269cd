// The picture readers called one by one on an input written to a scratch file, without
// the front-end's catch-all: only stream errors and zero fractions may leave a reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fileinfo/image_info.h"
#include "fileinfo/read_stream.h"
#include "harness.h"

namespace fuzz {

using PictureReader = bool (orv::TImageInfo::*)(const std::string&);

inline int ReadPicture(const std::uint8_t* data, std::size_t size, std::string_view extension,
                       std::initializer_list<PictureReader> readers) {
  static const std::string path = ScratchFile(std::string("picture") + std::string(extension));
  if (!WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  for (const PictureReader reader : readers) {
    orv::TImageInfo info;
    try {
      (void)(info.*reader)(path);
    } catch (const orv::EStreamError&) {
    } catch (const orv::EDivByZero&) {
    }
  }
  return 0;
}

}  // namespace fuzz
