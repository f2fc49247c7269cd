// Edits of the document tree on a generated XHTML table: about 100,000 cells per 10 MiB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "documents/dom.h"

namespace {

using namespace orv;

// An XHTML page of table rows of four cells (a number, a text, a link, a cell holding a
// script), about size bytes.
std::string MakeXhtml(std::size_t size) {
  std::string html =
      "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head>"
      "<body><table>";
  for (int i = 0; html.size() < size; ++i) {
    const std::string n = std::to_string(i);
    html += "\n<tr class=\"r" + std::to_string(i % 7) + "\"><td>" + n + "." + std::to_string(i % 100) +
            "</td><td>item " + n + " of the list, caf\xC3\xA9</td><td><a href=\"/f/" + n +
            ".txt\">file</a></td><td><script>f(" + n + ")</script>x</td></tr>";
  }
  return html + "</table></body></html>";
}

template <typename Edit>
void RunEdit(benchmark::State& state, Edit&& edit) {
  const std::string html = MakeXhtml(static_cast<std::size_t>(state.range(0)) << 20);
  TDocDOM doc;
  for (auto _ : state) {
    state.PauseTiming();
    doc.LoadFromText(html);
    state.ResumeTiming();
    edit(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}

void BM_ReplaceInInnerTextsAll(benchmark::State& state) {
  RunEdit(state, [](TDocDOM& d) {
    d.ReplaceInInnerTextsAll("item", "entry", true, false, false, false, false, false, false, false);
  });
}
void BM_ReplaceInInnerTextsSelectedTd(benchmark::State& state) {
  RunEdit(state, [](TDocDOM& d) {
    d.ReplaceInInnerTextsSelected("td", "item", "entry", true, false, false, false, false, false, false, false);
  });
}
void BM_FormatNumbersTd(benchmark::State& state) {
  RunEdit(state, [](TDocDOM& d) { d.FormatNumbersInnerTextsSelected("td", ".", "", "#,##0.00"); });
}
void BM_DeleteScripts(benchmark::State& state) {
  RunEdit(state, [](TDocDOM& d) { d.Document->DeleteElementsMatching("script"); });
}

// The peak memory of loading a page of state.range(0) MiB into the tree, in a child process
// (its maximum resident set, the page's text included): with state.range(1) 0 the tree is
// built, with 1 the bound is set to 1 GiB and a page past it is refused before its tree.
void BM_PageTreePeak(benchmark::State& state) {
  const std::string html = MakeXhtml(static_cast<std::size_t>(state.range(0)) << 20);
  const bool refuse = state.range(1) != 0;
  double peakMb = 0, cpu = 0;
  double estimateMb = static_cast<double>(DocumentTreeMemoryEstimate(html)) / (1 << 20);
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (refuse) SetDocumentTreeMemoryBound(std::uint64_t{1} << 30);
      TDocDOM doc;
      const bool loaded = doc.LoadFromText(html);
      ::_exit(loaded != refuse && (refuse || doc.Document->Count() > 0) ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the page was not loaded or refused as expected");
      break;
    }
    peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  state.counters["PeakMB"] = peakMb;
  state.counters["EstimateMB"] = estimateMb;
  state.counters["ChildCPUs"] = cpu;
}
BENCHMARK(BM_PageTreePeak)->Args({50, 0})->Args({200, 1})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK(BM_ReplaceInInnerTextsAll)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceInInnerTextsSelectedTd)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FormatNumbersTd)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteScripts)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
