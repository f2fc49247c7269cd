// Generated file names for the natural-sort benchmarks: photo, document, music and log
// names with numbers of varying width, version numbers and a few leading zeros, in a
// fixed pseudo-random order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::bench {

inline std::vector<std::string> MakeFileNames(std::size_t count, std::uint32_t seed = 20240521u) {
  static const char* const kStems[] = {"IMG_",   "DSC",        "report-",  "Track ", "invoice_",
                                       "scan",   "Kapitel ",   "log.",     "file",   "Episode S0",
                                       "backup", "photo (", "notes v", "data_2023-",   "chapter-"};
  static const char* const kExts[] = {".jpg", ".txt", ".mp3", ".log", ".docx", ".csv", "", ".tar.gz"};
  std::vector<std::string> names;
  names.reserve(count);
  std::uint32_t state = seed;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (std::size_t k = 0; k < count; ++k) {
    std::string name = kStems[next() % 15];
    const std::uint32_t width = next() % 6;
    std::uint32_t number = next() % 100000;
    if (width < 2) number %= 100;
    std::string digits = std::to_string(number);
    if (next() % 10 == 0) digits = "0" + digits;
    name += digits;
    if (next() % 3 == 0) {
      name += '.';
      name += std::to_string(next() % 20);
      name += '.';
      name += std::to_string(next() % 200);
    }
    if (next() % 4 == 0) {
      name += "_part";
      name += std::to_string(next() % 12);
    }
    name += kExts[next() % 8];
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace orv::bench
