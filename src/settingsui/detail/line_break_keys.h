// Line-break keywords of the line-break box (kind 28).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::detail {

// The id of a line-break keyword, trimmed and compared in ASCII lower case ("crlf" 1310,
// "lf" 10, ... "auto" 2, "keep" 3, "system" 4); def for any other text. Stand-in until the
// text file library offers it: callers in this library go through here only.
std::int32_t LineBreakKeyToId(std::string_view key, std::int32_t def);
// The keyword the box stores for an id; "unknown" for ids without one.
std::string LineBreakBoxKeyword(std::int32_t id);

}  // namespace orv::detail
