// Parsing code page names, as a folder search that filters on encodings or a settings file
// with many code page values does: 1,000,000 names per iteration.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "codepages/catalogue.h"

namespace {

constexpr int kParses = 1'000'000;

// Keys, ISO-style and display names, aliases (a good part of them unknown to the parser)
// and a few spellings with blanks, leading zeros and "WINDOWS".
std::vector<std::string> MixedNames() {
  std::vector<std::string> names;
  for (std::int32_t id : orv::CataloguedCodePageIds()) {
    names.push_back(orv::GetCodePageKey(id));
    names.push_back(orv::GetCodePageIsoName(id, true, true));
    names.push_back(orv::GetCodePageDisplayName(id, false, false));
    names.push_back(orv::GetCodePageDisplayName(id, true, false));
    for (auto& alias : orv::GetCodePageAliases(id)) names.push_back(std::move(alias));
  }
  for (const char* name : {" windows-1252 ", "CP00437", "IBM-01140", "utf-8", "Shift-JIS", "big5"}) {
    names.emplace_back(name);
  }
  return names;
}

void BM_CodePageNameToId_Mixed(benchmark::State& state) {
  const std::vector<std::string> names = MixedNames();
  for (auto _ : state) {
    std::int64_t sum = 0;
    std::size_t i = 0;
    for (int n = 0; n < kParses; ++n) {
      sum += orv::CodePageNameToId(names[i], -1);
      if (++i == names.size()) i = 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParses);
}
BENCHMARK(BM_CodePageNameToId_Mixed)->Unit(benchmark::kMillisecond);

// The short keys that settings files hold.
void BM_CodePageNameToId_Keys(benchmark::State& state) {
  std::vector<std::string> names;
  for (std::int32_t id : orv::CataloguedCodePageIds()) names.push_back(orv::GetCodePageKey(id));
  for (auto _ : state) {
    std::int64_t sum = 0;
    std::size_t i = 0;
    for (int n = 0; n < kParses; ++n) {
      sum += orv::CodePageNameToId(names[i], -1);
      if (++i == names.size()) i = 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParses);
}
BENCHMARK(BM_CodePageNameToId_Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
