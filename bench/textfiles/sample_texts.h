// Generated texts of the text file benchmarks.
#pragma once

#include <cstddef>
#include <random>
#include <string>

#include "platform/utf8.h"

namespace orv::bench {

// Western European prose of at least `size` bytes: words of ASCII letters in which a
// character is, one time in `oneIn`, an accented letter, a euro sign or a typographic
// quote; LF line ends.
inline std::string WesternText(std::size_t size, int oneIn) {
  std::mt19937 rng(1252);
  const char32_t special[] = {0xE9, 0xE8, 0xFC, 0xF6, 0xE4, 0xDF, 0xE7, 0xE0, 0x20AC, 0x201C, 0x201D, 0xC9};
  std::string s;
  s.reserve(size + 64);
  std::uniform_int_distribution<int> letter(0, 25), wordLength(1, 10), pick(0, oneIn - 1), sp(0, 11);
  int column = 0;
  while (s.size() < size) {
    for (int i = wordLength(rng); i > 0; --i) {
      if (pick(rng) == 0)
        utf8::Append(s, special[sp(rng)]);
      else
        s.push_back(static_cast<char>('a' + letter(rng)));
    }
    column += 8;
    s.push_back(column > 70 ? '\n' : ' ');
    if (column > 70) column = 0;
  }
  return s;
}

// Japanese text of at least `size` bytes with some ASCII, for 932.
inline std::string JapaneseText(std::size_t size) {
  std::mt19937 rng(932);
  const char32_t chars[] = {0x65E5, 0x672C, 0x8A9E, 0x306E, 0x30C6, 0x30AD, 0x30B9, 0x30C8, 0x3002, 0xFF71, 0x6587};
  std::string s;
  std::uniform_int_distribution<int> pick(0, 14);
  while (s.size() < size) {
    const int k = pick(rng);
    if (k < 11)
      utf8::Append(s, chars[k]);
    else
      s += k == 14 ? "\n" : "abc";
  }
  return s;
}

}  // namespace orv::bench
