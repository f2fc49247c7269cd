// Throughput of line-break detection, counting and conversion and of the text statistics on
// 1, 10 and 100 MB texts. Each is linear: bytes per second stays flat across the sizes.
//
// As in the core benchmarks, freed memory stays in the process (no mmap for large blocks, no
// trimming) and every benchmark makes one untimed call first, so the figures show the
// routines rather than the kernel's cost of fresh pages. ORVALIS_BENCH_COLD=1 keeps the C
// library's default allocation policy.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "core/primitives.h"
#include "textfiles/linebreaks.h"
#include "textfiles/linebreaks_settings.h"
#include "textfiles/textinfo.h"

namespace {

// Text of about `size` bytes: lines of 3 to 17 words (about 60 bytes), some of them with
// accented letters, ended by the given line break.
const std::string& Text(std::size_t size, const std::string& lineBreak) {
  static std::map<std::pair<std::size_t, std::string>, std::string> cache;
  auto key = std::make_pair(size, lineBreak);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const char* words[] = {"alpha", "Beta", "gamma", "D\xC3\xA9lta", "line", "\xC3\x89psilon", "zeta", "break"};
  std::string text;
  text.reserve(size + 128);
  std::uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t count = 3 + (state >> 20) % 15;
    for (std::uint32_t w = 0; w < count; ++w) {
      state = state * 1664525u + 1013904223u;
      if (w > 0) text += ' ';
      text += words[(state >> 16) % 8];
    }
    text += lineBreak;
  }
  return cache.emplace(key, std::move(text)).first->second;
}

template <typename F>
void WarmUp(F call) {
  benchmark::DoNotOptimize(call());
}

void SetUp(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.SetComplexityN(static_cast<std::int64_t>(bytes));
}

void BM_Detect_Lf(benchmark::State& state) {
  // The worst case of the detection: no CR anywhere, so the whole text is scanned for one.
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\n");
  for (auto _ : state) benchmark::DoNotOptimize(orv::DetectLineBreakInText(text));
  SetUp(state, text.size());
}

void BM_Detect_Cr(benchmark::State& state) {
  // Every CR is looked at to see whether an LF follows it.
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\r");
  for (auto _ : state) benchmark::DoNotOptimize(orv::DetectLineBreakInText(text));
  SetUp(state, text.size());
}

void BM_CountLineBreaks_CrLf(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\r\n");
  for (auto _ : state) benchmark::DoNotOptimize(orv::CountLineBreaks(text, orv::kLineBreakCrLf));
  SetUp(state, text.size());
}

void BM_CountLineBreaks_Lf(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\n");
  for (auto _ : state) benchmark::DoNotOptimize(orv::CountLineBreaks(text, orv::kLineBreakLf));
  SetUp(state, text.size());
}

void BM_Convert_LfToCrLf(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\n");
  auto call = [&] { return orv::ConvertLineBreaks(text, "\n", "\r\n"); };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_Convert_CrLfToLf(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\r\n");
  auto call = [&] { return orv::ConvertLineBreaks(text, "\r\n", "\n"); };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_ReplaceAll_LfToCrLf(benchmark::State& state) {
  // The general replace routine of the core on the same job, for comparison.
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\n");
  auto call = [&] { return orv::ReplaceAll(text, "\n", "\r\n"); };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_Stream_LfToCrLf(benchmark::State& state) {
  // 1 MiB pieces through the converter into one output buffer that is reused.
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\n");
  std::string out;
  out.reserve(2 << 20);
  auto call = [&] {
    orv::TLineBreakConverter converter("\n", "\r\n");
    std::size_t written = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += 1 << 20) {
      out.clear();
      converter.Feed(std::string_view(text).substr(pos, 1 << 20), out);
      written += out.size();
    }
    out.clear();
    converter.Finish(out);
    return written + out.size();
  };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_Manager_LfToCrLf(benchmark::State& state) {
  // The conversion as the engine asks for it: detection, then the manager's one pass.
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\n");
  auto call = [&] {
    orv::TLineBreakManagerObj manager(orv::kLineBreakAuto, orv::kLineBreakCrLf);
    manager.SetLineBreakOldFile(orv::DetectLineBreakInText(text));
    std::string result;
    benchmark::DoNotOptimize(manager.ConvertText(text, result));
    return result;
  };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_Manager_ExplodeImplode(benchmark::State& state) {
  // The same through the list of lines, as line actions need it.
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\n");
  auto call = [&] {
    orv::TLineBreakManagerObj manager(orv::kLineBreakLf, orv::kLineBreakCrLf);
    orv::TStrArray lines;
    manager.Explode(lines, text, 1);
    std::string result;
    manager.Implode(result, lines);
    return result;
  };
  WarmUp(call);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  SetUp(state, text.size());
}

void BM_TextInfo_Statistics(benchmark::State& state) {
  // Line break, lines, characters, words and first characters of a decoded text.
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), "\r\n");
  for (auto _ : state) {
    orv::TTextInfo info({}, true);
    benchmark::DoNotOptimize(info.ReadText(text));
    benchmark::DoNotOptimize(info.Words());
  }
  SetUp(state, text.size());
}

constexpr std::int64_t kMiB = 1 << 20;

#define ORV_SIZES \
  ->Arg(kMiB)->Arg(10 * kMiB)->Arg(100 * kMiB)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Detect_Lf) ORV_SIZES;
BENCHMARK(BM_Detect_Cr) ORV_SIZES;
BENCHMARK(BM_CountLineBreaks_CrLf) ORV_SIZES;
BENCHMARK(BM_CountLineBreaks_Lf) ORV_SIZES;
BENCHMARK(BM_Convert_LfToCrLf) ORV_SIZES;
BENCHMARK(BM_Convert_CrLfToLf) ORV_SIZES;
BENCHMARK(BM_ReplaceAll_LfToCrLf) ORV_SIZES;
BENCHMARK(BM_Stream_LfToCrLf) ORV_SIZES;
BENCHMARK(BM_Manager_LfToCrLf) ORV_SIZES;
BENCHMARK(BM_Manager_ExplodeImplode) ORV_SIZES;
BENCHMARK(BM_TextInfo_Statistics) ORV_SIZES;
#undef ORV_SIZES

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("ORVALIS_BENCH_COLD") == nullptr) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
