// SHA-1 and SHA-256 block functions on the x86 SHA extensions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv::hashes::detail {

// True when the processor offers the SHA extensions, SSSE3 and SSE4.1.
bool CpuHasShaExtensions() noexcept;
// Only to be called when CpuHasShaExtensions() is true.
void Sha1BlocksShaNi(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks) noexcept;
void Sha256BlocksShaNi(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks) noexcept;

}  // namespace orv::hashes::detail
