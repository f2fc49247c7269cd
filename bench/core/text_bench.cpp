// Throughput of the core text routines on 1, 10 and 100 MB texts. The cost must grow
// linearly: bytes per second stays flat across the sizes, and the fitted complexity is O(N).
//
// By default the program keeps freed memory inside the process (no mmap for large blocks, no
// trimming) and every benchmark makes one untimed call first, so the figures show the
// routines rather than the kernel's cost of handing out fresh pages, which is high on
// virtual machines. ORVALIS_BENCH_COLD=1 keeps the C library's default allocation policy.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "core/primitives.h"
#include "core/split.h"

namespace {

// Text of about `size` bytes: comma-separated words in LF lines, with some accented and
// upper-case letters and a U+2028 now and then, so every path sees matches and misses.
const std::string& Text(std::size_t size) {
  static std::map<std::size_t, std::string> cache;
  auto it = cache.find(size);
  if (it != cache.end()) return it->second;
  const char* words[] = {"alpha", "Beta", "gamma", "D\xC3\xA9lta", "abba", "\xC3\x89psilon", "zeta", "ABBA"};
  std::string text;
  text.reserve(size + 64);
  std::uint32_t state = 12345;
  std::size_t field = 0;
  while (text.size() < size) {
    state = state * 1664525u + 1013904223u;
    text += words[(state >> 16) % 8];
    ++field;
    if (field % 12 == 0)
      text += '\n';
    else if (field % 97 == 0)
      text += "\xE2\x80\xA8";
    else
      text += ',';
  }
  return cache.emplace(size, std::move(text)).first->second;
}

// One untimed call, so that the timed ones reuse memory the process already holds.
template <typename F>
void WarmUp(F call) {
  benchmark::DoNotOptimize(call());
}

void SetUp(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.SetComplexityN(static_cast<std::int64_t>(bytes));
}

void BM_ReplaceAll_Longer(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)));
  auto call = [&] { return orv::ReplaceAll(text, "ab", "xyz"); };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_ReplaceAll_SameLength(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)));
  auto call = [&] { return orv::ReplaceAll(text, "ab", "ba"); };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_ReplaceAll_Byte(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)));
  auto call = [&] { return orv::ReplaceAll(text, ",", ";"); };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_ReplaceAllEx_IgnoreCase(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)));
  auto call = [&] { return orv::ReplaceAllEx(text, "\xC3\xA9psilon", "eps", false); };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_ReplaceAllEx_CaseSensitive(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)));
  auto call = [&] { return orv::ReplaceAllEx(text, "abba", "x", true); };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_SplitString_Comma(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)));
  auto call = [&] {
    orv::TStrArray list;
    orv::SplitString(list, ",", text);
    return list.size();
  };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_SplitString_LineSeparator(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)));
  auto call = [&] {
    orv::TStrArray list;
    orv::SplitString(list, "\xE2\x80\xA8", text);
    return list.size();
  };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_SplitLines(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)));
  auto call = [&] {
    orv::TStrArray list;
    orv::SplitLines(list, text);
    return list.size();
  };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

constexpr std::int64_t kMB = 1 << 20;

#define ORV_TEXT_BENCH(fn) \
  BENCHMARK(fn)->Arg(kMB)->Arg(10 * kMB)->Arg(100 * kMB)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

ORV_TEXT_BENCH(BM_ReplaceAll_Longer);
ORV_TEXT_BENCH(BM_ReplaceAll_SameLength);
ORV_TEXT_BENCH(BM_ReplaceAll_Byte);
ORV_TEXT_BENCH(BM_ReplaceAllEx_IgnoreCase);
ORV_TEXT_BENCH(BM_ReplaceAllEx_CaseSensitive);
ORV_TEXT_BENCH(BM_SplitString_Comma);
ORV_TEXT_BENCH(BM_SplitString_LineSeparator);
ORV_TEXT_BENCH(BM_SplitLines);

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
