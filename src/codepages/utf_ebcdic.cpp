#include "codepages/utf_ebcdic.h"

#include <cstdint>

#include "codepages/detail/sbcs_handwritten.h"
#include "codepages/generated/sbcs_utf_ebcdic.h"
#include "codepages/sbcs.h"

namespace orv::sbcs {

namespace {

constexpr char kSignature[] = "\xDD\x73\x66\x73";

bool IsTrailing(std::uint8_t i8) {
  return i8 >= 0xA0 && i8 <= 0xBF;
}

// The length of the I8 form of a value.
std::size_t ShortestLength(std::uint32_t value) {
  return value < 0xA0 ? 1 : value < 0x400 ? 2 : value < 0x4000 ? 3 : value < 0x40000 ? 4 : 5;
}

}  // namespace

std::string UtfEbcdicToUtf8(std::string_view bytes, std::size_t* replaced) {
  std::size_t i = bytes.size() >= 4 && bytes.substr(0, 4) == kSignature ? 4 : 0;
  const std::size_t n = bytes.size();
  if (i >= n) return {};
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  // A byte gives at most two bytes of UTF-8 (a code point up to U+009F), or three (U+FFFD);
  // a sequence of n bytes gives at most n, or three.
  std::string out(3 * (n - i), '\0');
  std::size_t k = 0;
  // Malformed data: "?", or U+FFFD counted in replaced when it is given.
  const auto malformed = [&] {
    if (replaced == nullptr) {
      out[k++] = '?';
      return;
    }
    k += detail::PutUtf8(out.data() + k, 0xFFFD);
    ++*replaced;
  };
  while (i < n) {
    const std::uint8_t c = detail::kEbcdicToI8[in[i]];
    if (c < 0xA0) {
      k += detail::PutUtf8(out.data() + k, c);
      ++i;
      continue;
    }
    if (c < 0xC0 || c >= 0xFA) {
      malformed();
      ++i;
      continue;
    }
    const std::size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 5;
    std::uint32_t value = c & (c < 0xE0 ? 0x1F : c < 0xF0 ? 0x0F : c < 0xF8 ? 0x07 : 0x01);
    std::size_t j = 1;
    for (; j < length && i + j < n; ++j) {
      const std::uint8_t t = detail::kEbcdicToI8[in[i + j]];
      if (!IsTrailing(t)) break;
      value = value << 5 | (t & 0x1F);
    }
    if (j < length) {
      // Broken by a byte that is no trailing byte (decoding goes on there) or by the end.
      malformed();
      i += j;
      continue;
    }
    i += length;
    if (value >= 0xD800 && value <= 0xDFFF)
      malformed();
    else if (replaced != nullptr && length > ShortestLength(value))
      malformed();  // an over-long form (of zero too) is no character in a file
    else if (value != 0 && value <= 0x10FFFF)
      k += detail::PutUtf8(out.data() + k, value);
    else if (replaced != nullptr)
      malformed();  // a value above U+10FFFF
  }
  out.resize(k);
  return out;
}

std::string Utf8ToUtfEbcdic(std::string_view text, bool signature) {
  const std::size_t n = text.size();
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  // A code point of n bytes takes at most n + 1 bytes (U+0400-U+07FF: 2 -> 3), a byte read
  // alone at most two (0x80-0xFF -> U+0080-U+00FF).
  std::string out(2 * n + 4, '\0');
  std::size_t k = 0;
  if (signature) {
    for (const char ch : std::string_view(kSignature)) out[k++] = ch;
  }
  for (std::size_t i = 0; i < n;) {
    const Utf8CodePoint cp = detail::ReadUtf8(in + i, n - i);
    i += cp.length;
    const std::uint32_t v = cp.codePoint;
    if (v < 0xA0) {
      out[k++] = static_cast<char>(detail::kI8ToEbcdic[v]);
      continue;
    }
    const int trailing = v < 0x400 ? 1 : v < 0x4000 ? 2 : v < 0x40000 ? 3 : 4;
    constexpr std::uint8_t kLeadBase[5] = {0, 0xC0, 0xE0, 0xF0, 0xF8};
    out[k++] = static_cast<char>(detail::kI8ToEbcdic[kLeadBase[trailing] + (v >> (5 * trailing))]);
    for (int t = trailing - 1; t >= 0; --t)
      out[k++] = static_cast<char>(detail::kI8ToEbcdic[0xA0 + ((v >> (5 * t)) & 0x1F)]);
  }
  out.resize(k);
  return out;
}

std::string Cp1211ToUtf8(std::string_view bytes) {
  return UtfEbcdicToUtf8(bytes);
}

std::string Utf8ToCp1211(std::string_view text) {
  return Utf8ToUtfEbcdic(text, false);
}

}  // namespace orv::sbcs
