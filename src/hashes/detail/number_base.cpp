#include "hashes/detail/number_base.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orv::hashes::detail {

std::string HexToBase(std::string_view hex, int base) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (base < 2 || base > 62) return {};
  std::vector<std::uint8_t> nibbles;
  nibbles.reserve(hex.size());
  for (char c : hex) {
    if (c >= '0' && c <= '9')
      nibbles.push_back(static_cast<std::uint8_t>(c - '0'));
    else if (c >= 'A' && c <= 'F')
      nibbles.push_back(static_cast<std::uint8_t>(c - 'A' + 10));
    else if (c >= 'a' && c <= 'f')
      nibbles.push_back(static_cast<std::uint8_t>(c - 'a' + 10));
    else
      return {};
  }
  // Repeated division of the base-16 digit string; each pass yields the lowest digit.
  std::string out;
  std::size_t start = 0;
  for (;;) {
    while (start < nibbles.size() && nibbles[start] == 0) ++start;
    if (start == nibbles.size()) break;
    unsigned remainder = 0;
    for (std::size_t i = start; i < nibbles.size(); ++i) {
      const unsigned value = remainder * 16 + nibbles[i];
      nibbles[i] = static_cast<std::uint8_t>(value / static_cast<unsigned>(base));
      remainder = value % static_cast<unsigned>(base);
    }
    out += kDigits[remainder];
  }
  if (out.empty()) return "0";
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace orv::hashes::detail
