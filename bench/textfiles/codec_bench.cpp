// The inner loops of the text file codec on texts in memory: UTF-8 to and from UTF-16LE,
// the check of UTF-8 read for another form, Windows-1252 to and from UTF-8, Shift-JIS (932)
// decoding and encoding, and detection.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/utf8.h"
#include "sample_texts.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/detection.h"
#include "textfiles/platform_pages.h"
#include "textfiles/unicode_forms.h"

namespace {

constexpr std::size_t kSize = 16 << 20;

// Western European prose with about one accented letter, euro sign or quote in 25
// characters, and Japanese text with some ASCII.
const std::string& WesternText() {
  static const std::string text = orv::bench::WesternText(kSize, 25);
  return text;
}

const std::string& JapaneseText() {
  static const std::string text = orv::bench::JapaneseText(kSize);
  return text;
}

void Report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_Utf8ToUtf16Le(benchmark::State& state) {
  const std::string& text = WesternText();
  std::string out;
  out.reserve(2 * text.size() + 64);
  for (auto _ : state) {
    out.clear();
    orv::AppendUtf8AsUtf16Bytes(text, false, false, out);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, text.size());
}
BENCHMARK(BM_Utf8ToUtf16Le)->Unit(benchmark::kMillisecond);

// The check of UTF-8 read for another form (well-formed text: nothing is copied).
void CheckUtf8(benchmark::State& state, const std::string& sample) {
  std::string text = sample;
  for (auto _ : state) {
    std::size_t replaced = 0;
    orv::textfiles::detail::CheckUtf8Text(text, replaced);
    benchmark::DoNotOptimize(replaced);
  }
  Report(state, text.size());
}
void BM_CheckUtf8Western(benchmark::State& state) { CheckUtf8(state, WesternText()); }
BENCHMARK(BM_CheckUtf8Western)->Unit(benchmark::kMillisecond);
void BM_CheckUtf8Japanese(benchmark::State& state) { CheckUtf8(state, JapaneseText()); }
BENCHMARK(BM_CheckUtf8Japanese)->Unit(benchmark::kMillisecond);

void BM_Utf16LeToUtf8(benchmark::State& state) {
  std::string bytes;
  orv::AppendUtf8AsUtf16Bytes(WesternText(), false, false, bytes);
  for (auto _ : state) benchmark::DoNotOptimize(orv::Utf16BytesToUtf8(bytes, false, false));
  Report(state, bytes.size());
}
BENCHMARK(BM_Utf16LeToUtf8)->Unit(benchmark::kMillisecond);

void BM_Cp1252ToUtf8(benchmark::State& state) {
  const std::string bytes = orv::Utf8ToPlatformPage(1252, WesternText());
  for (auto _ : state) benchmark::DoNotOptimize(orv::PlatformPageToUtf8(1252, bytes));
  Report(state, bytes.size());
}
BENCHMARK(BM_Cp1252ToUtf8)->Unit(benchmark::kMillisecond);

void BM_Utf8ToCp1252(benchmark::State& state) {
  const std::string& text = WesternText();
  for (auto _ : state) benchmark::DoNotOptimize(orv::Utf8ToPlatformPage(1252, text));
  Report(state, text.size());
}
BENCHMARK(BM_Utf8ToCp1252)->Unit(benchmark::kMillisecond);

void BM_Cp932ToUtf8(benchmark::State& state) {
  const std::string bytes = orv::Utf8ToPlatformPage(932, JapaneseText());
  for (auto _ : state) benchmark::DoNotOptimize(orv::PlatformPageToUtf8(932, bytes));
  Report(state, bytes.size());
}
BENCHMARK(BM_Cp932ToUtf8)->Unit(benchmark::kMillisecond);

void BM_Utf8ToCp932(benchmark::State& state) {
  const std::string& text = JapaneseText();
  for (auto _ : state) benchmark::DoNotOptimize(orv::Utf8ToPlatformPage(932, text));
  Report(state, text.size());
}
BENCHMARK(BM_Utf8ToCp932)->Unit(benchmark::kMillisecond);

void BM_DetectUtf8(benchmark::State& state) {
  const std::string& text = WesternText();
  for (auto _ : state) benchmark::DoNotOptimize(orv::DetectBufferCodePage(text, true, 0));
  Report(state, text.size());
}
BENCHMARK(BM_DetectUtf8)->Unit(benchmark::kMillisecond);

void BM_DetectUtf16Le(benchmark::State& state) {
  std::string bytes;
  orv::AppendUtf8AsUtf16Bytes(WesternText(), false, false, bytes);
  for (auto _ : state) benchmark::DoNotOptimize(orv::DetectBufferCodePage(bytes, true, 0));
  Report(state, bytes.size());
}
BENCHMARK(BM_DetectUtf16Le)->Unit(benchmark::kMillisecond);

}  // namespace

// Freed memory stays in the process, so that every run after the first reuses touched pages
// and the figures show the converters rather than page faults (ORVALIS_BENCH_COLD=1: the C
// library's default policy).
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
