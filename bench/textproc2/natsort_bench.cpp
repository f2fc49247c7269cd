// Natural comparison and the range sort on 100,000 generated file names, in the three sorted
// orders, and the comparison alone on pairs of names.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "names.h"
#include "textproc/natsort.h"

namespace {

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = orv::bench::MakeFileNames(100000);
  return names;
}

void SortNames(benchmark::State& state, orv::TSortingAlgorithmType algorithm, bool ignoreCase) {
  for (auto _ : state) {
    state.PauseTiming();
    orv::TStrArray items = Names();
    state.ResumeTiming();
    const bool ok = orv::SortStrArrayRange(items, orv::soAscending, algorithm, ignoreCase, false, 0, 0, 0, "");
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100000);
}

void BM_SortNatural(benchmark::State& state) { SortNames(state, orv::saNatural, false); }
void BM_SortNaturalIgnoreCase(benchmark::State& state) { SortNames(state, orv::saNatural, true); }
void BM_SortSystem(benchmark::State& state) { SortNames(state, orv::saSystem, false); }
void BM_SortSystemIgnoreCase(benchmark::State& state) { SortNames(state, orv::saSystem, true); }
void BM_SortAlphabetical(benchmark::State& state) { SortNames(state, orv::saAlphabetical, false); }

void BM_NaturalCompare(benchmark::State& state) {
  const auto& names = Names();
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(orv::NaturalCompare(names[k], names[k + 1], false, false));
    k = (k + 1) % (names.size() - 1);
  }
}

BENCHMARK(BM_SortNatural)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNaturalIgnoreCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortSystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortSystemIgnoreCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAlphabetical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaturalCompare);

}  // namespace

BENCHMARK_MAIN();
