// Numbering placeholders with many counter markers in one text, the parts of a split, and
// pictures of many lines: all should grow linearly with their input.
#include <benchmark/benchmark.h>

#include <string>

#include "conversion/join_split.h"
#include "conversion/numbering.h"
#ifdef ORVALIS_HAVE_IMAGEEXPORT
#include "imageexport/image_and_print.h"
#include "imageexport/image_export_renderer.h"
#endif

namespace {

// Lines of words with a counter marker in every line.
std::string Marked(std::int64_t markers) {
  std::string text;
  for (std::int64_t i = 0; i < markers; ++i) text += "item %0000numf% of the list, see %abs% files\n";
  return text;
}

void BM_CounterMarkers(benchmark::State& state) {
  const std::string text = Marked(state.range(0));
  for (auto _ : state) {
    orv::TNumberingSettings settings;
    std::string out = orv::ExpandNumberingPlaceholders(text, settings, "/tmp/a.txt", orv::TItemTextInfo{}, 0.0);
    benchmark::DoNotOptimize(out);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CounterMarkers)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SplitLines(benchmark::State& state) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += "a line of some forty characters or so.\n";
  orv::TFileSplitSettings s;
  s.FileSplitLineBreakActive = true;
  s.FileSplitLineBreakNumberOfLinebreaks = 100;
  orv::TLineBreakManagerObj lineBreaks(10, 10);
  lineBreaks.SetLineBreakOldFile(10);
  for (auto _ : state) {
    orv::TStrArray parts;
    orv::MakeSplitParts(text, s, lineBreaks, parts);
    benchmark::DoNotOptimize(parts);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SplitLines)->Arg(1 << 20)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond)->Complexity();

#ifdef ORVALIS_HAVE_IMAGEEXPORT
std::string Lines(std::int64_t n) {
  std::string text;
  for (std::int64_t i = 0; i < n; ++i) text += "line " + std::to_string(i) + " of a text drawn onto a picture\r\n";
  return text;
}

// The text in one call: the page is measured, then allocated once.
void BM_PictureOneCall(benchmark::State& state) {
  (void)orv::EnsureGuiApplication();
  const std::string text = Lines(state.range(0));
  for (auto _ : state) {
    orv::TImageAndPrintObj page(10, 10, 0xFFFFFF);
    page.AutoSize = true;
    page.SetFontSize(static_cast<std::int32_t>(state.range(1)));
    page.AddText(text, 0, true);
    benchmark::DoNotOptimize(page.Height());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PictureOneCall)
    ->Args({250, 15})
    ->Args({500, 15})
    ->Args({1000, 15})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// One call a line: the page grows with every line.
void BM_PictureCallPerLine(benchmark::State& state) {
  (void)orv::EnsureGuiApplication();
  for (auto _ : state) {
    orv::TImageAndPrintObj page(10, 10, 0xFFFFFF);
    page.AutoSize = true;
    page.SetFontSize(15);
    for (std::int64_t i = 0; i < state.range(0); ++i)
      page.AddText("line " + std::to_string(i) + " of a text drawn onto a picture", 0, true);
    benchmark::DoNotOptimize(page.Height());
  }
}
BENCHMARK(BM_PictureCallPerLine)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// The whole export: page, drawing and PNG encoding.
void BM_PictureExportPng(benchmark::State& state) {
  orv::TQtImageExportRenderer renderer;
  const std::string text = Lines(state.range(0));
  orv::TImageExportSettings settings;
  for (auto _ : state) {
    std::string bytes;
    benchmark::DoNotOptimize(renderer.RenderText(settings, text, orv::TImageFileFormat::png, bytes));
  }
}
BENCHMARK(BM_PictureExportPng)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
