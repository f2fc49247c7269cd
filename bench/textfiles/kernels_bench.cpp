// The vector kernels of the converters at each processor level (the benchmark's argument:
// 0 portable, 1 SSE2, 2 AVX2, 3 AVX-512; levels the machine lacks are skipped), on 1 MiB of
// text in memory: single-byte page 1252 to and from UTF-8 with a quarter of the characters
// non-ASCII, Shift-JIS (932) decoding, UTF-8 to and from UTF-16LE, the well-formed test of
// UTF-8, the CR LF search and the line-break detection in a text without line breaks, and LF
// replaced by CR LF.
#include <benchmark/benchmark.h>

#include <string>

#include "core/text_kernels.h"
#include "platform/utf8.h"
#include "sample_texts.h"
#include "textfiles/detail/table_pages.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/linebreaks.h"
#include "textfiles/platform_pages.h"
#include "textfiles/unicode_forms.h"

namespace {

namespace k = orv::kernels;
constexpr std::size_t kSize = 1 << 20;

// Western European text in which about every fourth character is non-ASCII, cut between
// characters, and Japanese text.
const std::string& MixedText() {
  static const std::string text = [] {
    const std::string s = orv::bench::WesternText(kSize, 4);
    return s.substr(0, orv::textfiles::detail::SafeUtf8Cut(s, kSize));
  }();
  return text;
}

const std::string& JapaneseText() {
  static const std::string text = orv::bench::JapaneseText(kSize);
  return text;
}

bool SetLevel(benchmark::State& state) {
  const auto level = static_cast<k::Isa>(state.range(0));
  if (k::UseIsa(level) != level) {
    state.SkipWithError("level not available on this machine");
    return false;
  }
  state.SetLabel(std::string(k::IsaName(level)));
  return true;
}

void Report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_Cp1252ToUtf8(benchmark::State& state) {
  if (!SetLevel(state)) return;
  const auto* page = orv::textfiles::detail::FindTablePage(1252);
  const std::string bytes = orv::Utf8ToPlatformPage(1252, MixedText());
  std::string out(3 * bytes.size() + k::kKernelSlack, '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        k::BytesToUtf8(page->toUtf8, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data()));
  }
  Report(state, bytes.size());
}

void BM_Utf8ToCp1252(benchmark::State& state) {
  if (!SetLevel(state)) return;
  const auto* page = orv::textfiles::detail::FindTablePage(1252);
  const std::string& text = MixedText();
  std::string out(text.size(), '\0');
  for (auto _ : state) benchmark::DoNotOptimize(k::Utf8ToBytes(page->toByte, text, out.data()));
  Report(state, text.size());
}

// The length of the well-formed part of UTF-8 (all of it): the check of UTF-8 that is read
// for another form.
void WellFormed(benchmark::State& state, const std::string& text) {
  if (!SetLevel(state)) return;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (auto _ : state) benchmark::DoNotOptimize(k::Utf8WellFormedLength(p, text.size()));
  Report(state, text.size());
}
void BM_Utf8WellFormedMixed(benchmark::State& state) { WellFormed(state, MixedText()); }
void BM_Utf8WellFormedJapanese(benchmark::State& state) { WellFormed(state, JapaneseText()); }

void BM_Cp932ToUtf8(benchmark::State& state) {
  if (!SetLevel(state)) return;
  const std::string bytes = orv::Utf8ToPlatformPage(932, JapaneseText());
  for (auto _ : state) benchmark::DoNotOptimize(orv::PlatformPageToUtf8(932, bytes));
  Report(state, bytes.size());
}

void BM_Utf8ToUtf16Le(benchmark::State& state) {
  if (!SetLevel(state)) return;
  const std::string& text = MixedText();
  std::string out(2 * text.size(), '\0');
  for (auto _ : state) benchmark::DoNotOptimize(k::Utf8ToUtf16(text, false, false, out.data()));
  Report(state, text.size());
}

void BM_Utf16LeToUtf8(benchmark::State& state) {
  if (!SetLevel(state)) return;
  std::string units;
  orv::AppendUtf8AsUtf16Bytes(MixedText(), false, false, units);
  std::string out(3 * units.size() / 2 + k::kKernelSlack, '\0');
  const std::size_t n = units.size() / 2;
  for (auto _ : state) {
    char* w = out.data();
    benchmark::DoNotOptimize(
        k::Utf16ToUtf8(reinterpret_cast<const unsigned char*>(units.data()), n, n, false, false, w));
  }
  Report(state, units.size());
}

void BM_FindCrLf(benchmark::State& state) {
  if (!SetLevel(state)) return;
  std::string text = MixedText();
  for (char& c : text)
    if (c == '\n') c = ' ';  // a text without line breaks: the whole text is searched
  for (auto _ : state)
    benchmark::DoNotOptimize(k::FindByteOrPair(text.data(), text.data() + text.size(), '\r', '\n', true));
  Report(state, text.size());
}

void BM_DetectLineBreakNone(benchmark::State& state) {
  if (!SetLevel(state)) return;
  std::string text = MixedText();
  for (char& c : text)
    if (c == '\n') c = ' ';  // no line break: every kind is looked for through the whole text
  for (auto _ : state) benchmark::DoNotOptimize(orv::DetectLineBreakInText(text));
  Report(state, text.size());
}

void BM_ReplaceLfWithCrLf(benchmark::State& state) {
  if (!SetLevel(state)) return;
  const std::string& text = MixedText();  // lines of about 72 bytes
  std::string out(2 * text.size() + k::kKernelSlack, '\0');
  const char* end = text.data() + text.size();
  for (auto _ : state) {
    char* w = out.data();
    std::int64_t count = 0;
    benchmark::DoNotOptimize(k::ReplaceSeparators(text.data(), end, end, "\n", "\r\n", w, count));
  }
  Report(state, text.size());
}

#define LEVELS DenseRange(0, 3)
BENCHMARK(BM_Cp1252ToUtf8)->LEVELS;
BENCHMARK(BM_Utf8ToCp1252)->LEVELS;
BENCHMARK(BM_Cp932ToUtf8)->LEVELS;
BENCHMARK(BM_Utf8ToUtf16Le)->LEVELS;
BENCHMARK(BM_Utf8WellFormedMixed)->LEVELS;
BENCHMARK(BM_Utf8WellFormedJapanese)->LEVELS;
BENCHMARK(BM_Utf16LeToUtf8)->LEVELS;
BENCHMARK(BM_FindCrLf)->LEVELS;
BENCHMARK(BM_DetectLineBreakNone)->LEVELS;
BENCHMARK(BM_ReplaceLfWithCrLf)->LEVELS;

}  // namespace

BENCHMARK_MAIN();
