#include "corpus.h"

#include <random>

namespace orv::bench {

std::string MakeSearchCorpus(std::size_t bytes, unsigned seed) {
  static const char* const kWords[] = {
      "the",     "of",       "and",    "to",     "in",      "is",     "was",      "for",     "that",   "with",
      "file",    "text",     "line",   "data",   "value",   "name",   "folder",   "list",    "search", "filter",
      "convert", "encoding", "page",   "byte",   "order",   "mark",   "break",    "window",  "setting", "option",
      "Orvalis", "Text",     "Files",  "Convert", "Unicode", "UTF-8",  "ASCII",    "number",  "2024",   "07",
      "caf\xC3\xA9", "na\xC3\xAFve", "\xC3\xBC" "ber", "stra\xC3\x9F" "e", "\xC3\xA9t\xC3\xA9", "\xD0\xB4\xD0\xB0",
      "word",    "words",    "sword",  "Word",   "WORD",    "wordy",  "keyword",  "wording", "foo",    "bar",
      "baz",     "qux",      "alpha",  "beta",   "gamma",   "delta",  "omega",    "zeta",    "needle", "hay"};
  constexpr std::size_t kCount = sizeof(kWords) / sizeof(kWords[0]);
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(bytes + 128);
  while (out.size() < bytes) {
    const int n = 6 + static_cast<int>(rng() % 9);
    for (int i = 0; i < n; ++i) {
      if (i) out.push_back(rng() % 17 == 0 ? ',' : ' ');
      // "needle" is rare: one line in about two hundred.
      std::size_t w = rng() % kCount;
      if (kWords[w][0] == 'n' && kWords[w][1] == 'e' && rng() % 16 != 0) w = 0;
      out += kWords[w];
    }
    out.push_back(rng() % 9 == 0 ? '.' : ' ');
    out.push_back('\n');
  }
  out.resize(bytes);
  return out;
}

}  // namespace orv::bench
