// LIBS: fileinfo documents textfiles core platform
// The stored-rating readers on any bytes: each container walk ends and gives 0 to 99.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/attribute_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  using Reader = std::int32_t (*)(orv::TReadStream&);
  for (Reader reader : {&orv::JpegRating, &orv::TiffRating, &orv::IsoMediaRating, &orv::Id3v2Rating, &orv::AsfRating,
                        &orv::AviRating}) {
    const std::int32_t rating = reader(stream);
    if (rating < 0 || rating > 99) __builtin_trap();
  }
  const std::int32_t xmp = orv::XmpRating({reinterpret_cast<const char*>(data), size});
  if (xmp < 0 || xmp > 99) __builtin_trap();
  return 0;
}
