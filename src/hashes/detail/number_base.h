// Writing a hexadecimal number in another base (2 to 62).
#pragma once

#include <string>
#include <string_view>

namespace orv::hashes::detail {

// The non-negative number written in hexadecimal (either case) as digits of base 2 to 62
// ("0"-"9", "A"-"Z", "a"-"z"), without leading zeros; "0" for a text without digits. Empty
// for a base outside 2 to 62 or a text with a character that is no hexadecimal digit.
std::string HexToBase(std::string_view hex, int base);

}  // namespace orv::hashes::detail
