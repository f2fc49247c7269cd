// Volume facts and shell attributes: the volume reader on many files of one mount (with the
// device facts shared as the list's reader shares them, and without), and the attribute
// reader on shortcuts and rated pictures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileinfo/attribute_info.h"
#include "fileinfo/volume_info.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / ("orv-attributes-bench-" + std::to_string(::getpid()));

struct Cleanup {
  ~Cleanup() {
    std::error_code ignored;
    fs::remove_all(kFolder, ignored);
  }
} cleanup;

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::vector<std::string>& Files() {
  static const std::vector<std::string> files = [] {
    fs::create_directories(kFolder);
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) {
      const fs::path path = kFolder / ("f" + std::to_string(i) + ".txt");
      Write(path, "x");
      names.push_back(path.string());
    }
    return names;
  }();
  return files;
}

// Ten thousand files: the volume facts of each, the device facts shared or read each time.
void BM_VolumeFactsOfTenThousandFiles(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  const std::vector<std::string>& files = Files();
  std::int64_t deviceReads = 0;
  for (auto _ : state) {
    auto cache = shared ? std::make_shared<orv::TVolumeFactsCache>() : nullptr;
    for (const std::string& file : files) {
      orv::TVolumeInfo info;
      info.Cache = cache;
      benchmark::DoNotOptimize(info.ReadFromPath(file));
    }
    deviceReads = cache ? cache->Reads() : static_cast<std::int64_t>(files.size());
  }
  state.counters["device_reads"] = static_cast<double>(deviceReads);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(BM_VolumeFactsOfTenThousandFiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

std::string ShortcutBytes() {
  std::string b;
  const auto put32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(0x4C);
  b += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
  put32(0x2);  // link info only
  b += std::string(0x4C - 24, '\0');
  const std::string path = "C:\\Users\\someone\\Documents\\report.txt";
  put32(static_cast<std::uint32_t>(0x1C + path.size() + 2));
  put32(0x1C);
  put32(1);
  put32(0);  // no volume ID
  put32(0x1C);
  put32(0);
  put32(static_cast<std::uint32_t>(0x1C + path.size() + 1));
  b += path;
  b += '\0';
  b += '\0';
  put32(0);
  return b;
}

void BM_AttributesOfShortcutsAndPictures(benchmark::State& state) {
  static const std::vector<std::string> files = [] {
    fs::create_directories(kFolder);
    std::vector<std::string> names;
    const std::string xmp = "<x:xmpmeta><rdf:Description xmp:Rating='4'/></x:xmpmeta>";
    std::string jpeg("\xFF\xD8\xFF\xE1", 4);
    const std::size_t length = 2 + 29 + xmp.size();
    jpeg += static_cast<char>(length >> 8);
    jpeg += static_cast<char>(length & 0xFF);
    jpeg += std::string("http://ns.adobe.com/xap/1.0/\0", 29) + xmp + std::string("\xFF\xDA\x00\x02", 4);
    jpeg += std::string(100000, '\x55');
    for (int i = 0; i < 500; ++i) {
      names.push_back((kFolder / ("s" + std::to_string(i) + ".lnk")).string());
      Write(names.back(), ShortcutBytes());
      names.push_back((kFolder / ("p" + std::to_string(i) + ".jpg")).string());
      Write(names.back(), jpeg);
    }
    return names;
  }();
  orv::TAttributeInfo info;
  for (auto _ : state) {
    for (const std::string& file : files) {
      (void)info.ReadFromFile(file);
      benchmark::DoNotOptimize(info.Rating);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(BM_AttributesOfShortcutsAndPictures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
