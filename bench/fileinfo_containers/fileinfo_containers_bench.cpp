// The container readers on large files: 1 GiB of random bytes named .mp4 (in the page
// cache after the first run) and a fragmented MP4 of 5,000 moof/mdat pairs, with the peak
// memory growth of each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fileinfo/audio_info.h"
#include "fileinfo/iso_media.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / ("orv-containers-bench-" + std::to_string(::getpid()));

struct Cleanup {
  ~Cleanup() {
    std::error_code ignored;
    fs::remove_all(kFolder, ignored);
  }
} cleanup;

double MaxRssMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Box(std::string_view type, std::string_view payload) {
  return Be32(static_cast<std::uint32_t>(8 + payload.size())) + std::string(type) + std::string(payload);
}

std::string RandomMp4() {
  fs::create_directories(kFolder);
  const fs::path path = kFolder / "random.mp4";
  if (!fs::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 rng(37);
    std::vector<std::uint64_t> block(1 << 17);
    for (int i = 0; i < 1024; ++i) {  // 1024 blocks of 1 MiB
      for (auto& v : block) v = rng();
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
  }
  return path.string();
}

std::string FragmentedMp4() {
  fs::create_directories(kFolder);
  const fs::path path = kFolder / "fragmented.mp4";
  if (!fs::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    std::string mvhd(100, '\0');
    mvhd.replace(12, 4, Be32(1000));
    mvhd.replace(16, 4, Be32(200000));
    out << Box("ftyp", "iso5\0\0\0\0iso5dash") << Box("moov", Box("mvhd", mvhd) + Box("mvex", std::string(32, '\0')));
    const std::string moof = Box("moof", Box("mfhd", std::string(8, '\0')) + Box("traf", std::string(200, '\0')));
    const std::string mdat = Box("mdat", std::string(8000, '\x55'));
    for (int i = 0; i < 5000; ++i) out << moof << mdat;
  }
  return path.string();
}

void BM_RandomBytesNamedMp4(benchmark::State& state) {
  const std::string path = RandomMp4();
  const double before = MaxRssMiB();
  for (auto _ : state) {
    orv::TAudioInfo info;
    benchmark::DoNotOptimize(info.ReadFromFile(path));
  }
  state.counters["maxrss_growth_MiB"] = MaxRssMiB() - before;
}
BENCHMARK(BM_RandomBytesNamedMp4)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FragmentedMp4(benchmark::State& state) {
  const std::string path = FragmentedMp4();
  const double before = MaxRssMiB();
  for (auto _ : state) {
    orv::TMediaInfoISOBMFF info;
    benchmark::DoNotOptimize(info.ReadFromFile(path));
  }
  state.counters["maxrss_growth_MiB"] = MaxRssMiB() - before;
}
BENCHMARK(BM_FragmentedMp4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
