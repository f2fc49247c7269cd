#include "codepages/mac_bidi.h"

#include <array>

#include "codepages/generated/sbcs_mac_bidi.h"
#include "core/primitives.h"

namespace orv::sbcs {

namespace {

using detail::DirectionClass;

constexpr char kPop[] = "\xE2\x80\xAC";          // U+202C
constexpr char kLeftToRight[] = "\xE2\x80\xAD";  // U+202D
constexpr char kRightToLeft[] = "\xE2\x80\xAE";  // U+202E

// For each ASCII code point held a second time in the high half, that high byte (else 0).
constexpr std::array<std::uint8_t, 0x80> HighBytes(const char32_t (&cells)[256]) {
  std::array<std::uint8_t, 0x80> high{};
  for (int b = 0x80; b < 0x100; ++b)
    if (cells[b] < 0x80) high[cells[b]] = static_cast<std::uint8_t>(b);
  return high;
}
constexpr auto kHigh10005 = HighBytes(detail::kCodePoints10005);
constexpr auto kHigh10004 = HighBytes(detail::kCodePoints10004);

template <class Table>
std::string DecodeWithMarks(std::string_view bytes, const Table& table, const DirectionClass (&classes)[256]) {
  std::string out;
  if (bytes.empty()) return out;
  out.reserve(bytes.size() * 2);
  DirectionClass run = detail::kNeutral;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const DirectionClass c = classes[b];
    if (c != run) {
      if (run != detail::kNeutral) out += kPop;
      if (c == detail::kLeftToRight) out += kLeftToRight;
      if (c == detail::kRightToLeft) out += kRightToLeft;
      run = c;
    }
    const auto& cell = table.cells[b];
    out.append(cell.bytes, cell.size);
  }
  if (run != detail::kNeutral) out += kPop;
  return out;
}

}  // namespace

std::string Utf8ToMacBidiBytes(std::string_view text, BidiMapperFunction mapper) {
  const std::size_t n = text.size();
  if (n == 0) return {};
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::string out(n, '\0');  // every character takes at least one byte and gives at most one
  std::size_t k = 0;
  bool rightToLeft = false;
  for (std::size_t i = 0; i < n;) {
    const Utf8CodePoint cp = detail::ReadUtf8(in + i, n - i);
    i += cp.length;
    switch (cp.codePoint) {
      case 0x202C:
      case 0x202D:
        rightToLeft = false;
        continue;
      case 0x202E:
        rightToLeft = true;
        continue;
      default:
        break;
    }
    const std::int32_t byte = mapper(cp.codePoint, rightToLeft);
    if (byte >= 0 && byte <= 0xFF) out[k++] = static_cast<char>(byte);
  }
  out.resize(k);
  return out;
}

std::string Cp10005ToUtf8(std::string_view bytes) {
  return DecodeWithMarks(bytes, detail::kTable10005, detail::kDirection10005);
}

std::int32_t UnicodeCharToCp10005(std::uint32_t codePoint, bool rightToLeft) noexcept {
  if (rightToLeft && codePoint < 0x80 && kHigh10005[codePoint] != 0) return kHigh10005[codePoint];
  return detail::kMapper10005(codePoint);
}

std::string Utf8ToCp10005(std::string_view text) {
  std::string folded = ReplaceAll(text, "\xD7\xB2\xD6\xB7", "\xD7\xB2");        // U+05F2 U+05B7
  folded = ReplaceAll(folded, "\xEF\xA1\xAA\xD7\x9C\xD6\xB9", "\xEF\xA1\xAA");  // U+F86A U+05DC U+05B9
  folded = ReplaceAll(folded, "\xD6\xB8\xEF\xA1\xBF", "\xD7\x87");              // U+05B8 U+F87F
  return Utf8ToMacBidiBytes(folded, &UnicodeCharToCp10005);
}

std::string Cp10004ToUtf8(std::string_view bytes) {
  return DecodeWithMarks(bytes, detail::kTable10004, detail::kDirection10004);
}

std::int32_t UnicodeCharToCp10004(std::uint32_t codePoint, bool rightToLeft) noexcept {
  if (rightToLeft && codePoint < 0x80 && kHigh10004[codePoint] != 0) return kHigh10004[codePoint];
  return detail::kMapper10004(codePoint);
}

std::string Utf8ToCp10004(std::string_view text) {
  return Utf8ToMacBidiBytes(text, &UnicodeCharToCp10004);
}

}  // namespace orv::sbcs
