// LIBS: fileinfo textfiles core
// APE tags on any bytes, with every item's text.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/ape_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TAPEv2Tag tag;
  (void)tag.ReadFromStream(stream);
  for (const auto& frame : tag.Frames) (void)frame->GetAsText();
  return 0;
}
