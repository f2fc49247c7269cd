// LIBS: textproc core platform
// Numbers of any length come as texts in any base: every text converts without a fault,
// the result holds only digits of the target base, a number taken through any base comes
// back the same, short numbers agree with 64-bit arithmetic, and the big number adds what
// the text says.
// Input: source base, target base, another base, then the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "textproc/numbases.h"

namespace {

bool IsDigitText(std::string_view text, std::int32_t base) {
  if (text.empty()) return false;
  for (char c : text) {
    const std::string digit = orv::DigitChar(orv::DigitValue(c));
    if (digit.size() != 1 || digit[0] != c || orv::DigitValue(c) >= base) return false;
  }
  return true;
}

std::string WithoutLeadingZeros(std::string text) {
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 1024) return 0;
  const std::uint8_t source = data[0];
  const std::int32_t target = static_cast<std::int8_t>(data[1]);
  const std::uint8_t other = static_cast<std::uint8_t>(2 + data[2] % 61);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

  const std::string converted = orv::ConvertNumberBase(text, source, target);
  (void)orv::StrToIntBase(text, source);
  if (target < 2 || target > 62) {
    fuzz::Check(converted.empty());
  } else {
    fuzz::Check(IsDigitText(converted, target));
  }
  if (source < 2 || source > 62) return 0;

  // Through any base and back: the number in its own base, without leading zeros.
  const std::string own = WithoutLeadingZeros(orv::ConvertNumberBase(text, source, source));
  fuzz::Check(IsDigitText(own, source));
  if (target >= 2 && target <= 62) {
    fuzz::Check(WithoutLeadingZeros(orv::ConvertNumberBase(converted, static_cast<std::uint8_t>(target), source)) ==
                own);
  }
  const std::string viaOther = orv::ConvertNumberBase(text, source, other);
  fuzz::Check(WithoutLeadingZeros(orv::ConvertNumberBase(viaOther, other, source)) == own);

  // Digits of the base only, and short enough: 64-bit arithmetic agrees.
  if (IsDigitText(text, source) && orv::ConvertNumberBase(text, source, 16).size() <= 16) {
    fuzz::Check(orv::StrToIntBase(text, source) == orv::StrToIntBase(viaOther, other));
  }

  // Loading the text twice adds it twice.
  orv::TBigNumber twice(other);
  twice.LoadFromText(text, source);
  twice.LoadFromText(text, source);
  orv::TBigNumber doubled(other);
  doubled.LoadFromText(text, source);
  doubled.MultiplySmall(2);
  fuzz::Check(WithoutLeadingZeros(twice.AsText()) == WithoutLeadingZeros(doubled.AsText()));
  return 0;
}
