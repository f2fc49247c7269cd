#include "textproc/numbases.h"

#include <algorithm>
#include <vector>

namespace orv {
namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

char UpperAscii(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Replaces each digit, from the lowest, by value(digit) plus the carry from the digit before,
// kept below base; what is carried out of the top becomes new digits.
template <class Value>
void CarryDigits(TIntArray& digits, std::int64_t base, Value value) {
  std::int64_t carry = 0;
  for (std::int32_t& d : digits) {
    std::int64_t v = value(d) + carry;
    if (v >= base) {
      carry = v / base;
      v %= base;
    } else {
      carry = 0;
    }
    d = static_cast<std::int32_t>(v);
  }
  while (carry > 0) {
    digits.push_back(static_cast<std::int32_t>(carry % base));
    carry /= base;
  }
}

}  // namespace

std::int32_t DigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return 0;
}

std::string DigitChar(std::int32_t value) {
  if (value < 0 || value > 61) return {};
  return std::string(1, kAlphabet[value]);
}

std::uint64_t StrToIntBase(std::string_view text, std::uint8_t base) noexcept {
  const bool fold = base <= 36;
  std::uint64_t result = 0;
  std::uint64_t power = 1;
  for (std::size_t k = text.size(); k-- > 0;) {
    const std::int32_t d = DigitValue(fold ? UpperAscii(text[k]) : text[k]);
    if (d >= base) continue;
    result += static_cast<std::uint64_t>(d) * power;
    power *= base;
  }
  return result;
}

std::string ConvertNumberBase(std::string_view text, std::uint8_t sourceBase, std::int32_t targetBase) {
  if (targetBase < 2 || targetBase > 62) return {};
  TBigNumber number(static_cast<std::uint8_t>(targetBase));
  number.LoadFromText(text, sourceBase);
  return number.AsText();
}

TBigNumber::TBigNumber(std::uint8_t base) : base_(std::max<std::uint8_t>(base, 2)) {}

void TBigNumber::AddSmall(std::int32_t value) {
  if (Digits.empty())
    Digits.push_back(value);
  else
    Digits[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(Digits[0]) + static_cast<std::uint32_t>(value));
  if (AutoNormalize) Normalize();
}

void TBigNumber::AddDigits(const TIntArray& other) {
  if (Digits.size() < other.size()) Digits.resize(other.size(), 0);
  for (std::size_t k = 0; k < other.size(); ++k)
    Digits[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(Digits[k]) + static_cast<std::uint32_t>(other[k]));
  if (AutoNormalize) Normalize();
}

void TBigNumber::MultiplySmall(std::int32_t factor) {
  if (!AutoNormalize) {
    for (std::int32_t& d : Digits)
      d = static_cast<std::int32_t>(static_cast<std::uint32_t>(d) * static_cast<std::uint32_t>(factor));
    return;
  }
  // Multiplying and carrying in one pass in 64 bits gives the digits that a separate
  // normalisation would give, without the intermediate 32-bit products.
  CarryDigits(Digits, base_, [factor](std::int32_t d) { return static_cast<std::int64_t>(d) * factor; });
}

void TBigNumber::Normalize() {
  CarryDigits(Digits, base_, [](std::int32_t d) { return static_cast<std::int64_t>(d); });
}

void TBigNumber::LoadFromText(std::string_view text, std::uint8_t sourceBase) {
  std::string upper;
  if (sourceBase <= 36) {
    upper.assign(text);
    for (char& c : upper) c = UpperAscii(c);
    text = upper;
  }
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 0x21) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x21) text.remove_suffix(1);

  if (sourceBase == base_) {
    TIntArray digits(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) digits[k] = DigitValue(text[text.size() - 1 - k]);
    AddDigits(digits);
    return;
  }

  // The sum of value * sourceBase^position over all characters, built by Horner's rule a
  // chunk of characters at a time. Zero characters at the front add no digits, so the result
  // has no leading zeros, as the sum of the single terms would not.
  std::uint64_t chunkFactorLimit = 1;
  std::size_t chunkLen = 0;
  while (chunkLen < 8 && chunkFactorLimit * (sourceBase ? sourceBase : 1) <= (1u << 24)) {
    chunkFactorLimit *= sourceBase ? sourceBase : 1;
    ++chunkLen;
  }
  if (chunkLen == 0) chunkLen = 1;
  std::vector<std::uint64_t> acc;  // digits in base_, least significant first
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t n = std::min(chunkLen, text.size() - pos);
    std::uint64_t factor = 1, value = 0;
    for (std::size_t k = 0; k < n; ++k) {
      factor *= sourceBase;
      value = value * sourceBase + static_cast<std::uint64_t>(DigitValue(text[pos + k]));
    }
    pos += n;
    std::uint64_t carry = value;
    for (std::uint64_t& d : acc) {
      const std::uint64_t v = d * factor + carry;
      d = v % base_;
      carry = v / base_;
    }
    while (carry > 0) {
      acc.push_back(carry % base_);
      carry /= base_;
    }
  }
  TIntArray digits(acc.begin(), acc.end());
  AddDigits(digits);
}

std::string TBigNumber::AsText() const {
  if (Digits.empty()) return "0";
  std::string out;
  out.reserve(Digits.size());
  for (std::size_t k = Digits.size(); k-- > 0;) out += DigitChar(Digits[k]);
  return out;
}

}  // namespace orv
