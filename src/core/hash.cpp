#include "core/hash.h"

namespace orv {

std::uint32_t MurmurHash2Seeded(std::string_view text, std::uint32_t seed) noexcept {
  constexpr std::uint32_t m = 0x5BD1E995;
  constexpr int r = 24;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t len = text.size();
  // The algorithm mixes a 32-bit length; longer texts hash their length modulo 2^32.
  std::uint32_t h = seed ^ static_cast<std::uint32_t>(len);
  while (len >= 4) {
    std::uint32_t k = std::uint32_t(data[0]) | (std::uint32_t(data[1]) << 8) | (std::uint32_t(data[2]) << 16) |
                      (std::uint32_t(data[3]) << 24);
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
    data += 4;
    len -= 4;
  }
  switch (len) {
    case 3:
      h ^= std::uint32_t(data[2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= std::uint32_t(data[1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= std::uint32_t(data[0]);
      h *= m;
      break;
    default:
      break;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

std::uint32_t MurmurHash2(std::string_view text) noexcept {
  return MurmurHash2Seeded(text, kMurmurHash2Seed);
}

}  // namespace orv
