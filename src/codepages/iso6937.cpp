#include "codepages/iso6937.h"

#include <array>

#include "codepages/generated/sbcs_iso6937.h"

namespace orv::sbcs {

namespace {

constexpr unsigned kFirstPrefix = 0xC1;
constexpr unsigned kLastPrefix = 0xCF;
constexpr char32_t kFirstPaired = 0x00A8;  // code points of pairs lie in U+00A8-U+02DD
constexpr char32_t kLastPaired = 0x02DD;

// Prefix and base byte to code point (0: no pair).
constexpr auto kCompose = [] {
  std::array<std::array<char16_t, 128>, kLastPrefix - kFirstPrefix + 1> t{};
  for (const detail::PrefixPair& p : detail::kPrefixPairs) t[p.prefix - kFirstPrefix][p.base] = p.codePoint;
  return t;
}();

// Code point (from U+00A8) to prefix << 8 | base (0: no pair).
constexpr auto kDecompose = [] {
  std::array<std::uint16_t, kLastPaired - kFirstPaired + 1> t{};
  for (const detail::PrefixPair& p : detail::kPrefixPairs)
    t[p.codePoint - kFirstPaired] = static_cast<std::uint16_t>(p.prefix << 8 | p.base);
  return t;
}();

bool IsPrefix(unsigned b) {
  return b >= kFirstPrefix && b <= kLastPrefix;
}

}  // namespace

std::string Iso6937BytesToUtf8(std::string_view bytes, const DecodeTable& table, std::size_t* replaced) {
  const std::size_t n = bytes.size();
  if (n == 0) return {};
  // No cell or pair gives more than three bytes, and U+FFFD has three.
  std::string out(n * 3, '\0');
  std::size_t k = 0;
  unsigned pending = 0;
  const auto undefined = [&] {
    out[k++] = '\xEF';
    out[k++] = '\xBF';
    out[k++] = '\xBD';
    ++*replaced;
  };
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (IsPrefix(b)) {
      if (pending != 0 && replaced != nullptr) undefined();
      pending = b;
      continue;
    }
    if (pending != 0) {
      const char16_t cp = b < 0x80 ? kCompose[pending - kFirstPrefix][b] : 0;
      pending = 0;
      if (cp != 0) {
        out[k++] = static_cast<char>(0xC0 | (cp >> 6));
        out[k++] = static_cast<char>(0x80 | (cp & 0x3F));
        continue;
      }
      if (replaced != nullptr) undefined();
    }
    const DecodeCell& cell = table.cells[b];
    if (cell.size == 0 && replaced != nullptr) undefined();
    for (std::uint8_t j = 0; j < cell.size; ++j) out[k++] = cell.bytes[j];
  }
  if (pending != 0 && replaced != nullptr) undefined();
  out.resize(k);
  return out;
}

std::string Utf8ToIso6937Bytes(std::string_view text, MapperFunction mapper) {
  const std::size_t n = text.size();
  if (n == 0) return {};
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::string out(n, '\0');
  std::size_t k = 0;
  for (std::size_t i = 0; i < n;) {
    // A pair takes two bytes; only a malformed byte read alone makes two of one.
    if (out.size() - k < 2) out.resize(out.size() * 2);
    if (in[i] <= 0x22) {
      out[k++] = static_cast<char>(in[i++]);
      continue;
    }
    const Utf8CodePoint cp = detail::ReadUtf8(in + i, n - i);
    i += cp.length;
    if (cp.codePoint >= kFirstPaired && cp.codePoint <= kLastPaired) {
      const std::uint16_t pair = kDecompose[cp.codePoint - kFirstPaired];
      if (pair != 0) {
        out[k++] = static_cast<char>(pair >> 8);
        out[k++] = static_cast<char>(pair & 0xFF);
        continue;
      }
    }
    const std::int32_t byte = mapper(cp.codePoint);
    if (byte >= 0 && byte <= 0xFF) out[k++] = static_cast<char>(byte);
  }
  out.resize(k);
  return out;
}

#define ORV_ISO6937_PAGE(N, DECODER)                                  \
  std::string Cp##N##ToUtf8(std::string_view bytes) {                 \
    return DECODER(bytes, detail::kTable##N);                         \
  }                                                                   \
  std::int32_t UnicodeCharToCp##N(std::uint32_t codePoint) noexcept { \
    return detail::kMapper##N(codePoint);                             \
  }                                                                   \
  std::string Utf8ToCp##N(std::string_view text) {                    \
    return Utf8ToIso6937Bytes(text, &UnicodeCharToCp##N);             \
  }

ORV_ISO6937_PAGE(20269, Iso6937BytesToUtf8)
ORV_ISO6937_PAGE(20261, Iso6937BytesToUtf8)
ORV_ISO6937_PAGE(99, Iso6937BytesToUtf8)
ORV_ISO6937_PAGE(617, SevenBitTableToUtf8)

#undef ORV_ISO6937_PAGE

bool Iso6937PageToUtf8Replacing(std::int32_t id, std::string_view bytes, std::string& out, std::size_t& replaced) {
  const DecodeTable* table = id == 20269 ? &detail::kTable20269
                             : id == 20261 ? &detail::kTable20261
                             : id == 99    ? &detail::kTable99
                                           : nullptr;
  if (table == nullptr) return false;
  out += Iso6937BytesToUtf8(bytes, *table, &replaced);
  return true;
}

}  // namespace orv::sbcs
