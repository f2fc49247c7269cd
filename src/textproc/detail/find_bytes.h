// Fast byte-string search.
#pragma once

#include <cstddef>
#include <string_view>

namespace orv::detail {

// 0-based offset of the first occurrence of needle in hay at or after from; npos when
// there is none or the needle is empty.
std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from);

// The same, comparing ASCII letters without regard to case; lowerNeedle is in lower case.
std::size_t FindBytesAsciiNoCase(std::string_view hay, std::string_view lowerNeedle, std::size_t from);

}  // namespace orv::detail
