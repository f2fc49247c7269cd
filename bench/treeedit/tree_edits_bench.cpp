// Edits of the document tree on a generated XHTML table: about 100,000 cells per 10 MiB.
#include <benchmark/benchmark.h>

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

BENCHMARK(BM_ReplaceInInnerTextsAll)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceInInnerTextsSelectedTd)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FormatNumbersTd)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteScripts)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
