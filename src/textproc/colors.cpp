#include "textproc/colors.h"

namespace orv {
namespace {

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::uint32_t Channel(TColor color, int shift) noexcept { return (static_cast<std::uint32_t>(color) >> shift) & 0xFF; }

TColor MakeColor(std::uint32_t r, std::uint32_t g, std::uint32_t b) noexcept {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

}  // namespace

std::string ColorToHexStr(TColor color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(6, '0');
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t c = Channel(color, 8 * i);
    out[2 * i] = kDigits[c >> 4];
    out[2 * i + 1] = kDigits[c & 15];
  }
  return out;
}

TColor HexStrToColor(std::string_view text) noexcept {
  char digits[6] = {'0', '0', '0', '0', '0', '0'};
  int n = 0;
  for (char c : text) {
    if (c == '#') continue;
    if (n == 6) break;
    digits[n++] = c;
  }
  std::uint32_t channels[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = HexDigit(digits[2 * i]);
    const int lo = HexDigit(digits[2 * i + 1]);
    channels[i] = static_cast<std::uint32_t>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
  }
  return MakeColor(channels[0], channels[1], channels[2]);
}

TColor HexStrToColorDef(std::string_view text, TColor def) noexcept {
  if (text.size() == 7 && text[0] == '#')
    text.remove_prefix(1);
  else if (text.size() != 6)
    return def;
  for (char c : text)
    if (HexDigit(c) < 0) return def;
  return HexStrToColor(text);
}

TColor ContrastColor(TColor color) noexcept {
  // Exact in binary floating point: every weight is a sum of powers of two.
  const double l = 0.25 * Channel(color, 0) + 0.625 * Channel(color, 8) + 0.125 * Channel(color, 16);
  return l > 128 ? MakeColor(0, 0, 0) : MakeColor(255, 255, 255);
}

TColor ShiftColor(TColor color) noexcept {
  auto shift = [](std::uint32_t c) { return c > 50 ? c - 50 : c + 50; };
  return MakeColor(shift(Channel(color, 0)), shift(Channel(color, 8)), shift(Channel(color, 16)));
}

}  // namespace orv
