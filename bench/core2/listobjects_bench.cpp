// Counting texts with TIntStrArrayObj: the linear scan against the MurmurHash2 text index.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/hash.h"
#include "core/listobjects.h"

namespace {

std::vector<std::string> Words(int distinct) {
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(distinct) * 4);
  for (int round = 0; round < 4; ++round)
    for (int i = 0; i < distinct; ++i) words.push_back("section_name_" + std::to_string(i));
  return words;
}

void CountTexts(benchmark::State& state, bool useIndex) {
  const auto words = Words(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    orv::TIntStrArrayObj counts;
    if (useIndex) counts.EnableTextIndex(4096);
    for (const auto& w : words) counts.AddOrIncrement(w, 1);
    benchmark::DoNotOptimize(counts.Items.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}

void BM_CountTextsScan(benchmark::State& state) {
  CountTexts(state, false);
}
void BM_CountTextsIndex(benchmark::State& state) {
  CountTexts(state, true);
}
BENCHMARK(BM_CountTextsScan)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CountTextsIndex)->Arg(100)->Arg(1000)->Arg(10000);

void BM_MurmurHash2(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(orv::MurmurHash2(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MurmurHash2)->Arg(16)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
