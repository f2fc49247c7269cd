// Whole non-negative numbers written in bases 2 to 62.
//
// The digit alphabet is 0-9, A-Z, a-z with the values 0 to 61. Readers fold ASCII letters
// to upper case in bases up to 36 (a and A are both 10 there); in bases 37 to 62 case
// matters. Every other character reads as the digit 0: there is no sign and no fraction.
// Stateless functions; a TBigNumber belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// 0-9 for "0"-"9", 10-35 for "A"-"Z", 36-61 for "a"-"z", 0 for every other byte.
std::int32_t DigitValue(char c) noexcept;
// The digit of a value 0 to 61; the empty text for any other value.
std::string DigitChar(std::int32_t value);

// The text read in base, last character first: a character whose value is not below base
// is skipped and takes no position; every other character adds value * base^position.
// Arithmetic wraps at 2^64. The empty text gives 0.
std::uint64_t StrToIntBase(std::string_view text, std::uint8_t base) noexcept;

// The number written in text (base sourceBase, blanks and control bytes trimmed at both ends)
// rewritten in targetBase, of any length. Characters are not checked against sourceBase:
// each takes its position with its alphabet value. "0" for a text without value; leading
// zeros are kept only when both bases are equal. A targetBase outside 2 to 62 gives the
// empty text.
std::string ConvertNumberBase(std::string_view text, std::uint8_t sourceBase, std::int32_t targetBase);

// A non-negative whole number of any size held as digits of one base.
class TBigNumber {
 public:
  // An empty number (value 0) in base (values below 2 are taken as 2), AutoNormalize on.
  explicit TBigNumber(std::uint8_t base);

  // The digits, least significant first; empty means 0. After normalisation every digit is
  // below Base(); zeros at the top end stay where they were loaded.
  TIntArray Digits;
  // Whether every addition and multiplication ends with Normalize().
  bool AutoNormalize = true;

  std::uint8_t Base() const noexcept { return base_; }

  // Adds value to the least significant digit (a number without digits gets the digit value).
  void AddSmall(std::int32_t value);
  // Adds other digit by digit (least significant first, same base); grows to its length first.
  void AddDigits(const TIntArray& other);
  // Multiplies every digit by factor.
  void MultiplySmall(std::int32_t factor);
  // Carries until every digit lies below Base() (negative digits are left as they are).
  void Normalize();
  // Adds the number written in text in sourceBase (see ConvertNumberBase).
  void LoadFromText(std::string_view text, std::uint8_t sourceBase);
  // The digits most significant first; "0" when there are none.
  std::string AsText() const;
  TIntArray GetDigits() const { return Digits; }

 private:
  std::uint8_t base_;
};

}  // namespace orv
