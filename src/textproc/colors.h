// Colour values as six-digit hexadecimal texts, and two derived colours.
//
// A colour is the 32-bit value of the GUI layer: red in bits 0-7, green in bits 8-15, blue
// in bits 16-23. Bits 24-31 (symbolic system colours) are ignored by every routine here.
// The text form is six upper-case hexadecimal digits, red first, without "#". Stateless;
// any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

using TColor = std::int32_t;

// "RRGGBB" of the three low bytes.
std::string ColorToHexStr(TColor color);
// Reads a text already known to be valid: every "#" removed, then two hexadecimal digits
// each for red, green and blue (either case). Invalid digits read as 0.
TColor HexStrToColor(std::string_view text) noexcept;
// The colour of "RRGGBB" or "#RRGGBB" (hexadecimal digits in either case, nothing trimmed);
// def for any other text.
TColor HexStrToColorDef(std::string_view text, TColor def) noexcept;
// Black when 0.25 R + 0.625 G + 0.125 B is above 128, else white.
TColor ContrastColor(TColor color) noexcept;
// Each channel above 50 lowered by 50, each other channel raised by 50; bits 24-31 are 0.
TColor ShiftColor(TColor color) noexcept;

}  // namespace orv
