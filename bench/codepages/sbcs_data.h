// Benchmark input in a page's bytes: either bytes drawn evenly from the cells that decode to
// something (a stress case: half of them non-ASCII on most pages, in no pattern), or text-like
// runs: words of 2-9 letters, one in ten of them a non-ASCII character of the page, between
// spaces and line breaks.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codepages/sbcs_pages.h"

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

}  // namespace orv::sbcs::bench
