// Number, Boolean and size-key texts.
//
// Integer texts have one syntax everywhere: leading spaces and tabs are skipped, then an
// optional sign (- or +), an optional base prefix ($, x, X, 0x, 0X hexadecimal; % binary;
// & octal) and at least one digit of that base. Nothing may follow, except that a NUL byte
// ends the text early; trailing blanks make the text invalid. Decimal values must fit the
// signed range of the target width; in the other bases every bit pattern of the width is
// accepted as two's complement ($FFFFFFFF is -1 as a 32-bit value). A text of 256 bytes or
// more is never an integer.
//
// Float texts: an optional sign, digits with at most one decimal point (at least one digit)
// and an optional exponent (E or e, optional sign, digits); or an optional sign followed by
// "Inf" in any letter case. NaN and thousands separators are never accepted. The readers
// here take "." and "," alike as the decimal point and never consult the user's locale.
//
// Everything here is stateless and may be called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// True when the text is not empty and is a 32-bit (IsIntegerStr) or 64-bit (IsInt64Str)
// integer by the integer syntax above.
bool IsIntegerStr(std::string_view text) noexcept;
bool IsInt64Str(std::string_view text) noexcept;

// True when every byte is 0-9, A-F or a-f; with allowHash the first byte may be "#" when the
// text has at least 2 bytes. False for the empty text.
bool IsHexStr(std::string_view text, bool allowHash) noexcept;

// Parses a 32-bit (64-bit) integer text; on failure value is 0 and the result false.
[[nodiscard]] bool TryStrToIntStrict(std::string_view text, std::int32_t& value) noexcept;
[[nodiscard]] bool TryStrToInt64Strict(std::string_view text, std::int64_t& value) noexcept;

// Trims bytes 0 to 32 at both ends and reads the rest as a float text with "." or "," as the
// decimal point. On failure value is 0 and the result false. A value too large for Extended
// fails; one too small to be represented reads as 0.
[[nodiscard]] bool TryStrToFloatAnySep(std::string_view text, Extended& value);

// TryStrToFloatAnySep's value when it succeeds. Otherwise, with allowFraction, a text
// "a/b" whose parts (each trimmed) are 32-bit integers with b not 0 gives a / b. In every
// other case the result is def.
Extended StrToFloatOrFraction(std::string_view text, bool allowFraction, Extended def);

inline std::int32_t BoolToInt(bool value) noexcept { return value ? 1 : 0; }
// "1" or "0": the form of Boolean settings values.
std::string BoolToStr01(bool value);

// Key texts "BestUnit", "Byte", "KB", "MB", "GB", "TB"; StrToSizeType compares exactly
// (case-sensitive) and gives def for any other text.
std::string SizeTypeToStr(TSizeType sizeType);
TSizeType StrToSizeType(std::string_view text, TSizeType def) noexcept;

// Rounds half away from zero in extended precision (2.5 -> 3, -2.5 -> -3). Values beyond
// the 32-bit range saturate to its bounds; NaN gives 0.
std::int32_t RoundHalfAwayFromZero(Extended value) noexcept;

// The bytes 0 to 9 of the text, in order.
std::string KeepDigits(std::string_view text);

}  // namespace orv
