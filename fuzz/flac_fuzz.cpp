// LIBS: fileinfo textfiles core
// FLAC metadata, native and in Ogg, on any bytes, with every comment's text.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/flac.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TFlacTag tag;
  try {
    (void)tag.ReadFromStream(stream);
  } catch (const orv::EStreamError&) {
  }
  for (const auto& comment : tag.Comments) (void)comment->GetValueAsText();
  (void)tag.GetDuration();
  return 0;
}
