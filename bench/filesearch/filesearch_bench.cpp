// Cost of the filter tests per file name, and of a whole search of a generated tree of
// 20,000 files (one call of Execute per iteration, listings in the page cache).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "filesearch/file_finder.h"

namespace {

std::vector<std::string> Names() {
  static const char* kExtensions[] = {"txt", "log", "md", "c", "dat", "TXT", "jpeg", ""};
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    std::string name = "file" + std::to_string(100000 + i * 7919 % 90000) + (i % 3 == 0 ? "_report" : "_draft");
    const char* ext = kExtensions[i % 8];
    if (*ext) name += std::string(".") + ext;
    names.push_back(name);
  }
  return names;
}

void BM_ExtensionFilter(benchmark::State& state) {
  orv::TFileExtensionFilterObj filter("txt,log,csv");
  const std::vector<std::string> extensions = {"TXT", "LOG", "MD", "C", "DAT", "JPEG", "", "CSV"};
  for (auto _ : state)
    for (const std::string& extension : extensions) benchmark::DoNotOptimize(filter.IsFileAllowed(extension, false));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * extensions.size()));
}
BENCHMARK(BM_ExtensionFilter);

void BM_NameFilter(benchmark::State& state, const char* text, bool regex) {
  orv::TFileNameFilterOptions options;
  options.IsRegex = regex;
  orv::TFileNameFilterObj filter(orv::TFileNameFilterObj::kFileNames, text, options);
  const std::vector<std::string> names = Names();
  std::int64_t passed = 0;
  for (auto _ : state)
    for (const std::string& name : names) passed += filter.IsNameAllowed(name) ? 1 : 0;
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK_CAPTURE(BM_NameFilter, Plain, "report|123:draft", false);
BENCHMARK_CAPTURE(BM_NameFilter, Wildcard, "file*7_*", false);
BENCHMARK_CAPTURE(BM_NameFilter, Regex, "7_d[a-z]+$", true);

// A tree of 20 folders of 1,000 empty files, made once and removed at exit.
struct TreeHolder {
  TreeHolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    static const char* kExtensions[] = {"txt", "log", "md", "c", "dat"};
    for (int d = 0; d < 20; ++d) {
      const std::string folder = root + "/d" + std::to_string(d);
      std::filesystem::create_directories(folder);
      for (int f = 0; f < 1000; ++f) {
        const std::string path = folder + "/file" + std::to_string(f) + "." + kExtensions[f % 5];
        close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
      }
    }
  }
  ~TreeHolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
};

const std::string& Tree() {
  static const TreeHolder holder;
  return holder.root;
}

void BM_Finder(benchmark::State& state, const char* extensions, bool keepResults) {
  const std::string& root = Tree();
  for (auto _ : state) {
    orv::TFileFinderObj finder(root, true);
    finder.FileExtensionFilter.SetCurrentExtensions(extensions);
    finder.KeepResults = keepResults;
    if (!finder.Execute()) state.SkipWithError("tree missing");
    benchmark::DoNotOptimize(finder.Counts().FilesAdded);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 20000);
}
BENCHMARK_CAPTURE(BM_Finder, AllFilesWithRecords, "", true);
BENCHMARK_CAPTURE(BM_Finder, ExtensionTxtWithRecords, "txt", true);
BENCHMARK_CAPTURE(BM_Finder, ExtensionTxtCountOnly, "txt", false);

}  // namespace

BENCHMARK_MAIN();
