// Benchmark input in a page's bytes: either bytes drawn evenly from the cells that decode to
// something (a stress case: half of them non-ASCII on most pages, in no pattern), or text-like
// runs: words of 2-9 letters, one in ten of them a non-ASCII character of the page, between
// spaces and line breaks.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codepages/gb18030.h"
#include "codepages/sbcs_pages.h"
#include "platform/utf8.h"

namespace orv::sbcs::bench {

enum class DataKind { kRandomCells, kText };

inline std::string MakePageBytes(const SbcsPage& page, std::size_t size, std::uint32_t seed,
                                 DataKind kind = DataKind::kRandomCells) {
  std::vector<char> cells, letters, others;
  char space = ' ', newline = '\n';
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const std::string text = page.decoder(std::string(1, byte));
    if (text.empty()) continue;
    cells.push_back(byte);
    const auto first = static_cast<unsigned char>(text[0]);
    if (text.size() == 1 && ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) letters.push_back(byte);
    if (text == " ") space = byte;
    if (text == "\n") newline = byte;
    if (first >= 0xC2 && text != "\xC2\x80" && !(first == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0))
      others.push_back(byte);  // a graphic character from U+00A0 up
  }
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(size);
  if (kind == DataKind::kRandomCells) {
    while (out.size() < size) out.push_back(cells[rng() % cells.size()]);
    return out;
  }
  int words = 0;
  while (out.size() < size) {
    const int length = 2 + static_cast<int>(rng() % 8);
    for (int c = 0; c < length; ++c)
      out.push_back(rng() % 10 == 0 && !others.empty() ? others[rng() % others.size()]
                                                       : letters[rng() % letters.size()]);
    out.push_back(++words % 12 == 0 ? newline : space);
  }
  out.resize(size);
  return out;
}

// Code points whose GB18030 codes differ between editions and converters (glibc's iconv
// follows the 2005 standard there, the tables here the older private-use assignments).
inline bool GbCodeDiffers(char32_t cp) {
  return cp == 0x1E3F || (cp >= 0x9FB4 && cp <= 0x9FBB) || (cp >= 0xE000 && cp <= 0xF8FF) ||
         (cp >= 0xFE10 && cp <= 0xFE19) || cp == 0x20087 || cp == 0x20089 || cp == 0x200CC || cp == 0x215D7 ||
         cp == 0x2298F || cp == 0x241FE;
}

// GB18030 benchmark input of about `size` bytes, made from UTF-8 text and encoded:
//  - kText: Chinese prose: CJK ideographs (U+4E00-U+9FA5, two bytes each; some far more
//    frequent than others, as in real text) with full-width commas and full stops, one
//    character in twelve an ASCII letter or digit, line breaks, one character in 200 outside
//    the two-byte table (four bytes);
//  - kRandomCells: code points drawn evenly from the whole BMP (most of them four-byte
//    codes), one in ten ASCII and one in ten from the supplementary planes.
inline std::string MakeGb18030Bytes(std::size_t size, std::uint32_t seed, DataKind kind) {
  std::mt19937 rng(seed);
  std::string bytes;
  bytes.reserve(size + 64);
  std::string text;
  while (bytes.size() < size) {
    text.clear();
    for (int n = 0; n < 4096; ++n) {
      if (kind == DataKind::kText) {
        const std::uint32_t r = rng() % 1000;
        if (r < 5)
          utf8::Append(text, r < 3 ? 0x00C0 + rng() % 0x40 : 0x1F600 + rng() % 0x40);
        else if (r < 90)
          text.push_back(static_cast<char>(r < 60 ? 'a' + rng() % 26 : '0' + rng() % 10));
        else if (r < 130)
          utf8::Append(text, r < 120 ? 0xFF0C : 0x3002);
        else if (r < 140)
          text.push_back('\n');
        else {
          // Frequencies fall off as in real text: half the ideographs come from the first
          // eighth of the range.
          const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
          utf8::Append(text, 0x4E00 + static_cast<char32_t>(u * u * u * (0x9FA6 - 0x4E00)));
        }
        continue;
      }
      const std::uint32_t r = rng() % 10;
      char32_t cp = r == 0 ? 0x20 + rng() % 0x5F : r == 1 ? 0x10000 + rng() % 0x100000 : 0x80 + rng() % 0xFF80;
      if ((cp >= 0xD800 && cp <= 0xDFFF) || GbCodeDiffers(cp)) cp = 0x4E00;
      utf8::Append(text, cp);
      if (rng() % 40 == 0) text.push_back('\n');
    }
    bytes += Utf8ToGb18030(text);
  }
  return bytes;
}

}  // namespace orv::sbcs::bench
