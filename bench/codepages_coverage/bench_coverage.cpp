// Throughput of the coverage test on 100 MiB of text, beside the encoder of the same page on
// the same text (the single-byte subsystem's, or the text file codec's for 1252, 932 and
// 936). Arguments: page, share of non-ASCII letters in percent. 776 takes letters with
// combining accents; 20106 (ISO 646 German) does not store all of ASCII.
//
// The text is words of 2-9 letters between spaces and line breaks; each letter is, with the
// given share, drawn from the page's storable code points from U+00A0 up, otherwise an ASCII
// letter. The whole text fits the page, so the test reads all of it (the case of every
// conversion that loses nothing). BM_Lossy lists the distinct characters of a Chinese text
// that a Western page cannot store, without a limit and with the limit of 15 of the
// question to the user.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "codepages/coverage.h"
#include "codepages/sbcs_pages.h"
#include "textfiles/dispatch.h"

namespace {

constexpr std::size_t kSize = 100u << 20;

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string MakeText(std::int32_t page, int percentNonAscii, std::uint32_t first = 0xA0, std::uint32_t last = 0xFFFF) {
  std::vector<std::uint32_t> letters;
  for (std::uint32_t cp = 'a'; cp <= 'z'; ++cp) letters.push_back(cp);
  std::vector<std::uint32_t> others;
  for (std::uint32_t cp = first; cp <= last; ++cp)
    if (orv::IsCodePointStorable(page, cp)) others.push_back(cp);
  std::mt19937 rng(7);
  std::string out;
  out.reserve(kSize + 16);
  int words = 0;
  while (out.size() < kSize) {
    const int length = 2 + static_cast<int>(rng() % 8);
    for (int c = 0; c < length; ++c)
      AppendUtf8(out, static_cast<int>(rng() % 100) < percentNonAscii && !others.empty()
                          ? others[rng() % others.size()]
                          : letters[rng() % letters.size()]);
    out.push_back(++words % 12 == 0 ? '\n' : ' ');
  }
  return out;
}

const std::string& Text(std::int32_t page, int percent) {
  static std::int32_t cachedPage = -1;
  static int cachedPercent = -1;
  static std::string text;
  if (page != cachedPage || percent != cachedPercent) {
    text = MakeText(page, percent);
    cachedPage = page;
    cachedPercent = percent;
  }
  return text;
}

void BM_Coverage(benchmark::State& state) {
  const auto page = static_cast<std::int32_t>(state.range(0));
  const std::string& text = Text(page, static_cast<int>(state.range(1)));
  orv::TStrArray list;
  for (auto _ : state) {
    const bool fits = orv::CheckCodePageCoverage(page, text, list, -1, false);
    benchmark::DoNotOptimize(fits);
    if (!fits) state.SkipWithError("the text should fit the page");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// The page's encoder: the single-byte subsystem's, or the text file codec's own tables.
void BM_Encode(benchmark::State& state) {
  const auto page = static_cast<std::int32_t>(state.range(0));
  const std::string& text = Text(page, static_cast<int>(state.range(1)));
  const orv::sbcs::SbcsPage* row = orv::sbcs::FindSbcsPage(page);
  if (row != nullptr && row->Available()) {
    for (auto _ : state) {
      std::string bytes = row->encoder(text);
      benchmark::DoNotOptimize(bytes.data());
    }
  } else {
    for (auto _ : state) {
      orv::TByteArray bytes = orv::EncodeTextToBytes(text, page, false);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_Lossy(benchmark::State& state) {
  static const std::string text = MakeText(936, 50, 0x4E00, 0x9FA5);
  const auto maxCount = static_cast<std::int32_t>(state.range(0));
  orv::TStrArray list;
  for (auto _ : state) {
    const bool fits = orv::CheckCodePageCoverage(28593, text, list, maxCount, maxCount >= 0);
    benchmark::DoNotOptimize(fits);
  }
  state.counters["listed"] = static_cast<double>(list.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void Pages(benchmark::internal::Benchmark* b) {
  for (std::int64_t page : {28593, 858, 20037, 28595, 1252, 932, 936, 776, 20106})
    for (std::int64_t percent : {10, 90}) b->Args({page, percent});
}

}  // namespace

BENCHMARK(BM_Coverage)->Apply(Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Apply(Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lossy)->Arg(-1)->Arg(15)->Unit(benchmark::kMillisecond);

// Freed memory stays in the process, so that the encoders' 100 MB outputs reuse touched
// pages and the figures show the converters rather than page faults (ORVALIS_BENCH_COLD=1:
// the C library's default policy).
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
