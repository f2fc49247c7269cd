// Byte-level helpers shared by the core text routines.
#pragma once

#include <cstring>
#include <string_view>

namespace orv::detail {

inline constexpr std::size_t npos = std::string_view::npos;

// First byte offset at or after from where needle occurs in text, npos when none; an empty
// needle is never found. Linear in the text length (memchr and glibc's two-way memmem).
inline std::size_t FindBytes(std::string_view text, std::string_view needle, std::size_t from = 0) noexcept {
  if (needle.empty() || from > text.size() || text.size() - from < needle.size()) return npos;
  const char* base = text.data();
  const void* hit;
  if (needle.size() == 1)
    hit = std::memchr(base + from, needle[0], text.size() - from);
  else
    hit = ::memmem(base + from, text.size() - from, needle.data(), needle.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : npos;
}

inline bool Contains(std::string_view text, std::string_view needle) noexcept {
  return FindBytes(text, needle) != npos;
}

// True when needle's bytes stand in text at pos (wholly inside the text).
inline bool MatchesAt(std::string_view text, std::size_t pos, std::string_view needle) noexcept {
  return !needle.empty() && pos <= text.size() && text.size() - pos >= needle.size() &&
         std::memcmp(text.data() + pos, needle.data(), needle.size()) == 0;
}

}  // namespace orv::detail
