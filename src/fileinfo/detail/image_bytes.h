// Unsigned numbers from byte buffers, as the picture readers take them.
#pragma once

#include <cstdint>

namespace orv::image_bytes {

inline std::uint16_t BE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
inline std::uint32_t BE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
inline std::uint16_t LE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }
inline std::uint32_t LE32(const std::uint8_t* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Samples a pixel of a PNG colour type has (grey 1, RGB 3, palette 1, grey and alpha 2,
// RGBA 4); 0 for a type PNG does not define.
inline std::int32_t PngChannels(std::uint8_t colorType) {
  static constexpr std::int32_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  return colorType < 7 ? kChannels[colorType] : 0;
}

}  // namespace orv::image_bytes
