// Throughput of decoding and encoding in memory, one call per buffer, per page family:
// ISO-8859-3 (high half), EBCDIC 037 (full table) and CP858 (DOS), and GB18030. Arguments: page, buffer
// size, data (0: bytes drawn evenly from the page's cells, 1: text-like words; sbcs_data.h).
// The encoders get the UTF-8 text those bytes decode to. Bytes processed count input bytes.
#include <benchmark/benchmark.h>

#include "codepages/gb18030.h"
#include "codepages/sbcs_pages.h"
#include "sbcs_data.h"

namespace {

using orv::sbcs::FindSbcsPage;

void BM_Decode(benchmark::State& state) {
  const auto* page = FindSbcsPage(static_cast<std::int32_t>(state.range(0)));
  const std::string bytes = orv::sbcs::bench::MakePageBytes(*page, static_cast<std::size_t>(state.range(1)), 1,
                                                            static_cast<orv::sbcs::bench::DataKind>(state.range(2)));
  for (auto _ : state) {
    std::string text = page->decoder(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
}

void BM_Encode(benchmark::State& state) {
  const auto* page = FindSbcsPage(static_cast<std::int32_t>(state.range(0)));
  const std::string text = page->decoder(orv::sbcs::bench::MakePageBytes(
      *page, static_cast<std::size_t>(state.range(1)), 1, static_cast<orv::sbcs::bench::DataKind>(state.range(2))));
  for (auto _ : state) {
    std::string bytes = page->encoder(text);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void Pages(benchmark::internal::Benchmark* b) {
  for (std::int64_t page : {28593, 20037, 858})
    for (std::int64_t size : {4 << 10, 16 << 20})
      for (std::int64_t kind : {0, 1}) b->Args({page, size, kind});
}

// GB18030 (sbcs_data.h): arguments buffer size in bytes of GB18030 and data (0: code points
// from the whole BMP and beyond, 1: Chinese text).
void BM_Gb18030Decode(benchmark::State& state) {
  const std::string bytes = orv::sbcs::bench::MakeGb18030Bytes(static_cast<std::size_t>(state.range(0)), 1,
                                                               static_cast<orv::sbcs::bench::DataKind>(state.range(1)));
  for (auto _ : state) {
    std::string text = orv::sbcs::Gb18030ToUtf8(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_Gb18030Encode(benchmark::State& state) {
  const std::string text = orv::sbcs::Gb18030ToUtf8(orv::sbcs::bench::MakeGb18030Bytes(
      static_cast<std::size_t>(state.range(0)), 1, static_cast<orv::sbcs::bench::DataKind>(state.range(1))));
  for (auto _ : state) {
    std::string bytes = orv::sbcs::Utf8ToGb18030(text);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void Gb18030Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t size : {4 << 10, 16 << 20})
    for (std::int64_t kind : {0, 1}) b->Args({size, kind});
}

}  // namespace

BENCHMARK(BM_Decode)->Apply(Pages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode)->Apply(Pages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gb18030Decode)->Apply(Gb18030Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gb18030Encode)->Apply(Gb18030Sizes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
