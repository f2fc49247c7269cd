// Hashes of texts shared by several subsystems.
//
// Stateless; may be called from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// Seed of the program's text hash.
inline constexpr std::uint32_t kMurmurHash2Seed = 0x9747B28C;

// The published 32-bit MurmurHash2 of the bytes of the text (the byte length is the
// length) with the fixed seed 0x9747B28C. Blocks are read little-endian whatever the host.
std::uint32_t MurmurHash2(std::string_view text) noexcept;

// The same algorithm with a seed of the caller's choice.
std::uint32_t MurmurHash2Seeded(std::string_view text, std::uint32_t seed) noexcept;

}  // namespace orv
