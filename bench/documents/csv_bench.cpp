// Loading and saving CSV files of 1, 10 and 50 MB through the CSV table: the file read,
// separator detection, splitting into rows, writing back as text with quoting and the file
// write (a temporary file renamed over the target). The cost must grow linearly: bytes per
// second stays flat across the sizes, and the fitted complexity is O(N).
//
// As in the core benchmark, freed memory stays in the process (ORVALIS_BENCH_COLD=1 keeps
// the C library's default policy) and each benchmark makes one untimed call first.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "documents/csv_table.h"
#include "textfiles/textfile.h"

namespace {

// A fresh folder for the files, removed at exit.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/orvalis-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return pattern;
  }();
  return folder;
}

// A semicolon-separated file of about `size` bytes with CR LF lines: names, numbers, dates,
// accented words, and fields that need quotes (separators, doubled quotes, line breaks).
const std::string& CsvFile(std::size_t size) {
  static std::map<std::size_t, std::string> cache;
  auto it = cache.find(size);
  if (it != cache.end()) return it->second;
  const char* words[] = {"alpha",
                         "Beta",
                         "gamma",
                         "D\xC3\xA9lta",
                         "\"a; b\"",
                         "\"say \"\"hi\"\"\"",
                         "\"two\r\nlines\"",
                         "12.50",
                         "2024-06-11",
                         "\xE4\xB8\xAD\xE6\x96\x87",
                         "",
                         "zeta"};
  std::string text = "id;name;amount;date;note;city;code;flag\r\n";
  text.reserve(size + 256);
  std::uint32_t state = 12345;
  std::uint64_t row = 0;
  while (text.size() < size) {
    text += std::to_string(++row);
    for (int field = 1; field < 8; ++field) {
      state = state * 1664525u + 1013904223u;
      text += ';';
      text += words[(state >> 16) % std::size(words)];
    }
    text += "\r\n";
  }
  std::string path = Folder() + "/table-" + std::to_string(size) + ".csv";
  if (!orv::WriteTextFile(text, path, 65001, false, false, orv::kNoReplacement)) std::abort();
  return cache.emplace(size, std::move(path)).first->second;
}

void SetUp(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.SetComplexityN(static_cast<std::int64_t>(bytes));
}

std::size_t FileSize(const std::string& path) {
  return static_cast<std::size_t>(std::filesystem::file_size(path));
}

// Load with detection of line break, separator and quote, as the file-list import does.
void BM_CsvLoadFromFile(benchmark::State& state) {
  const std::string& path = CsvFile(static_cast<std::size_t>(state.range(0)));
  auto call = [&] {
    orv::TDocCSV csv;
    if (!csv.LoadFromFile(path)) std::abort();
    return csv.GetLineCount();
  };
  benchmark::DoNotOptimize(call());
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, FileSize(path));
}

// The loaded table written back as text with the detected separators and saved atomically.
void BM_CsvSaveToFile(benchmark::State& state) {
  const std::string& path = CsvFile(static_cast<std::size_t>(state.range(0)));
  orv::TDocCSV csv;
  if (!csv.LoadFromFile(path)) std::abort();
  const std::string out = path + ".out";
  auto call = [&] {
    std::string text;
    csv.SaveToText(text);
    if (!orv::WriteTextFile(text, out, 65001, false, false, orv::kNoReplacement)) std::abort();
    return text.size();
  };
  benchmark::DoNotOptimize(call());
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, FileSize(path));
}

// Both, as one round trip.
void BM_CsvLoadAndSave(benchmark::State& state) {
  const std::string& path = CsvFile(static_cast<std::size_t>(state.range(0)));
  const std::string out = path + ".out";
  auto call = [&] {
    orv::TDocCSV csv;
    if (!csv.LoadFromFile(path)) std::abort();
    std::string text;
    csv.SaveToText(text);
    if (!orv::WriteTextFile(text, out, 65001, false, false, orv::kNoReplacement)) std::abort();
    return text.size();
  };
  benchmark::DoNotOptimize(call());
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, FileSize(path));
}

constexpr std::int64_t kMB = 1 << 20;

#define ORV_CSV_BENCH(fn) \
  BENCHMARK(fn)->Arg(kMB)->Arg(10 * kMB)->Arg(50 * kMB)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

ORV_CSV_BENCH(BM_CsvLoadFromFile);
ORV_CSV_BENCH(BM_CsvSaveToFile);
ORV_CSV_BENCH(BM_CsvLoadAndSave);

}  // namespace

int main(int argc, char** argv) {
  const char* cold = std::getenv("ORVALIS_BENCH_COLD");
  if (!cold || std::string(cold) != "1") {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
