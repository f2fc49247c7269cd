// The inner loops of the text file codec on texts in memory: UTF-8 to and from UTF-16LE,
// Windows-1252 to and from UTF-8, Shift-JIS (932) decoding and encoding, and detection.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/utf8.h"
#include "textfiles/detection.h"
#include "textfiles/platform_pages.h"
#include "textfiles/unicode_forms.h"

namespace {

constexpr std::size_t kSize = 16 << 20;

// Western European prose: words of ASCII letters with about one accented letter in 25
// characters, some euro signs and quotes, LF line ends.
const std::string& WesternText() {
  static const std::string text = [] {
    std::mt19937 rng(1252);
    const char32_t special[] = {0xE9, 0xE8, 0xFC, 0xF6, 0xE4, 0xDF, 0xE7, 0xE0, 0x20AC, 0x201C, 0x201D, 0xC9};
    std::string s;
    s.reserve(kSize + 64);
    std::uniform_int_distribution<int> letter(0, 25), wordLength(1, 10), pick(0, 24), sp(0, 11);
    int column = 0;
    while (s.size() < kSize) {
      for (int i = wordLength(rng); i > 0; --i) {
        if (pick(rng) == 0)
          orv::utf8::Append(s, special[sp(rng)]);
        else
          s.push_back(static_cast<char>('a' + letter(rng)));
      }
      column += 8;
      s.push_back(column > 70 ? '\n' : ' ');
      if (column > 70) column = 0;
    }
    return s;
  }();
  return text;
}

const std::string& JapaneseText() {
  static const std::string text = [] {
    std::mt19937 rng(932);
    const char32_t chars[] = {0x65E5, 0x672C, 0x8A9E, 0x306E, 0x30C6, 0x30AD, 0x30B9, 0x30C8, 0x3002, 0xFF71, 0x6587};
    std::string s;
    std::uniform_int_distribution<int> pick(0, 14);
    while (s.size() < kSize) {
      const int k = pick(rng);
      if (k < 11)
        orv::utf8::Append(s, chars[k]);
      else
        s += k == 14 ? "\n" : "abc";
    }
    return s;
  }();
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
