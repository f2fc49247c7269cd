// Replacement of the characters that a code page cannot store, where they stand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::textfiles::detail {

// Puts replacement in place of every character of text that codePage cannot store, as the
// coverage test judges it, and returns true with the result in out; false (out untouched)
// when nothing needs replacing.
bool ReplaceUnstorable(std::int32_t codePage, std::string_view text, std::string_view replacement, std::string& out);

}  // namespace orv::textfiles::detail
