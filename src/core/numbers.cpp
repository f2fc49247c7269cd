#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/detail/text.h"
#include "core/primitives.h"
#include "core/textshape.h"

namespace orv {

namespace {

constexpr std::size_t kMaxIntegerTextSize = 256;

int DigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads an integer text of the given width (32 or 64 bits); false when it is not one.
bool ParseInteger(std::string_view text, unsigned bits, std::int64_t& value) noexcept {
  value = 0;
  if (text.empty() || text.size() >= kMaxIntegerTextSize) return false;
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < n) {
    char c = text[i];
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      ++i;
    } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      base = 16;
      i += 2;
    } else if (c == '%') {
      base = 2;
      ++i;
    } else if (c == '&') {
      base = 8;
      ++i;
    }
  }
  if (i >= n) return false;
  // Largest magnitude: the signed range for decimal, every bit pattern for the other bases.
  std::uint64_t limit;
  if (base == 10)
    limit = (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  else
    limit = bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << bits) - 1;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    int d = DigitValue(text[i]);
    if (d >= static_cast<int>(base)) return false;
    if (magnitude > (limit - static_cast<unsigned>(d)) / base) return false;
    magnitude = magnitude * base + static_cast<unsigned>(d);
  }
  // Two's complement of the width, then the sign, both with wrap-around.
  std::uint64_t bitsValue = negative ? (~magnitude + 1) : magnitude;
  if (bits == 32)
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bitsValue));
  else
    value = static_cast<std::int64_t>(bitsValue);
  return true;
}

bool IsAsciiDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Reads a float text whose decimal point is "."; the text is not trimmed.
bool ParseFloat(std::string_view text, Extended& value) noexcept {
  value = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string_view body = text.substr(i);
  if (EqualsIgnoreAsciiCase(body, "inf")) {
    value = negative ? -std::numeric_limits<Extended>::infinity() : std::numeric_limits<Extended>::infinity();
    return true;
  }
  // Validate the syntax first: from_chars would also take "nan", "infinity" and prefixes.
  std::size_t digits = 0;
  std::size_t intDigits = 0;
  std::size_t j = 0;
  bool point = false;
  for (; j < body.size(); ++j) {
    char c = body[j];
    if (IsAsciiDigit(c)) {
      ++digits;
      if (!point) ++intDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  std::int64_t exponent = 0;
  if (j < body.size()) {
    if (body[j] != 'e' && body[j] != 'E') return false;
    std::size_t k = j + 1;
    bool expNegative = false;
    if (k < body.size() && (body[k] == '-' || body[k] == '+')) expNegative = body[k++] == '-';
    if (k >= body.size()) return false;
    for (; k < body.size(); ++k) {
      if (!IsAsciiDigit(body[k])) return false;
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[k] - '0');
    }
    if (expNegative) exponent = -exponent;
  }
  Extended parsed = 0;
  auto result = std::from_chars(body.data(), body.data() + body.size(), parsed, std::chars_format::general);
  if (result.ptr != body.data() + body.size()) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // The decimal order of the leading non-zero digit tells underflow (reads as 0) from
    // overflow (not a number of this type).
    std::int64_t leading = 0;
    std::int64_t seen = 0;
    for (char c : body.substr(0, j)) {
      if (c == '.') continue;
      ++seen;
      if (c != '0') {
        leading = static_cast<std::int64_t>(intDigits) - seen;
        break;
      }
    }
    if (leading + exponent < 0) {
      value = negative ? -Extended{0} : Extended{0};
      return true;
    }
    return false;
  }
  if (result.ec != std::errc{}) return false;
  value = negative ? -parsed : parsed;
  return true;
}

}  // namespace

bool IsIntegerStr(std::string_view text) noexcept {
  std::int64_t v;
  return ParseInteger(text, 32, v);
}

bool IsInt64Str(std::string_view text) noexcept {
  std::int64_t v;
  return ParseInteger(text, 64, v);
}

bool IsHexStr(std::string_view text, bool allowHash) noexcept {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (DigitValue(text[i]) < 16) continue;
    if (allowHash && i == 0 && text[i] == '#' && text.size() >= 2) continue;
    return false;
  }
  return true;
}

bool TryStrToIntStrict(std::string_view text, std::int32_t& value) noexcept {
  std::int64_t v;
  bool ok = ParseInteger(text, 32, v);
  value = static_cast<std::int32_t>(v);
  return ok;
}

bool TryStrToInt64Strict(std::string_view text, std::int64_t& value) noexcept {
  return ParseInteger(text, 64, value);
}

bool TryStrToFloatAnySep(std::string_view text, Extended& value) {
  value = 0;
  std::string normalized(TrimBlanksView(text));
  if (normalized.empty()) return false;
  for (char& c : normalized)
    if (c == ',') c = '.';
  return ParseFloat(normalized, value);
}

Extended StrToFloatOrFraction(std::string_view text, bool allowFraction, Extended def) {
  Extended value;
  if (TryStrToFloatAnySep(text, value)) return value;
  if (!allowFraction) return def;
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return def;
  std::int32_t numerator, denominator;
  if (!TryStrToIntStrict(TrimBlanksView(text.substr(0, slash)), numerator)) return def;
  if (!TryStrToIntStrict(TrimBlanksView(text.substr(slash + 1)), denominator) || denominator == 0) return def;
  return static_cast<Extended>(numerator) / static_cast<Extended>(denominator);
}

std::string BoolToStr01(bool value) { return value ? "1" : "0"; }

namespace {
constexpr std::string_view kSizeTypeKeys[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
static_assert(std::size(kSizeTypeKeys) == sizeTypeTB + 1);
}  // namespace

std::string SizeTypeToStr(TSizeType sizeType) {
  auto index = static_cast<std::size_t>(sizeType);
  return index < std::size(kSizeTypeKeys) ? std::string(kSizeTypeKeys[index]) : std::string();
}

TSizeType StrToSizeType(std::string_view text, TSizeType def) noexcept {
  for (std::size_t i = 0; i < std::size(kSizeTypeKeys); ++i)
    if (text == kSizeTypeKeys[i]) return static_cast<TSizeType>(i);
  return def;
}

std::int32_t RoundHalfAwayFromZero(Extended value) noexcept {
  if (std::isnan(value)) return 0;
  Extended shifted = value >= 0 ? value + 0.5L : value - 0.5L;
  Extended truncated = std::trunc(shifted);
  if (truncated >= static_cast<Extended>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (truncated <= static_cast<Extended>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(truncated);
}

std::string KeepDigits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (IsAsciiDigit(c)) out.push_back(c);
  return out;
}

}  // namespace orv
