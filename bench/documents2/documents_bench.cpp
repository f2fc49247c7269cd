// Document tree, ZIP entries and the minimal sheets on generated data.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "documents/dom.h"
#include "documents/ods.h"
#include "documents/xlsx.h"
#include "documents/zip.h"

namespace {

using namespace orv;

// An HTML page of table rows, about size bytes.
std::string MakeHtml(std::size_t size) {
  std::string html = "<!DOCTYPE html><html><head><title>t</title></head><body><table>";
  for (int i = 0; html.size() < size; ++i) {
    html += "\n<tr class=\"r" + std::to_string(i % 7) + "\"><td>" + std::to_string(i) +
            "</td><td><a href=\"/files/" + std::to_string(i) + ".txt\">file &amp; name</a></td><td>caf\xC3\xA9</td></tr>";
  }
  return html + "</table></body></html>";
}

void BM_DomParse(benchmark::State& state) {
  const std::string html = MakeHtml(static_cast<std::size_t>(state.range(0)) << 20);
  TDocDOM doc;
  for (auto _ : state) {
    doc.LoadFromText(html);
    benchmark::DoNotOptimize(doc.Document->Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_DomParse)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_DomSerialize(benchmark::State& state) {
  const std::string html = MakeHtml(static_cast<std::size_t>(state.range(0)) << 20);
  TDocDOM doc;
  doc.LoadFromText(html);
  for (auto _ : state) benchmark::DoNotOptimize(doc.GetAsText());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_DomSerialize)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_DomCollect(benchmark::State& state) {
  const std::string html = MakeHtml(10 << 20);
  TDocDOM doc;
  doc.LoadFromText(html);
  const char* selectors[] = {"td", "tr.r3 > td", "table tr a", "[href*=7]"};
  const char* selector = selectors[state.range(0)];
  TStrArray list;
  for (auto _ : state) {
    doc.CollectInnerTexts(selector, true, true, list);
    benchmark::DoNotOptimize(list.size());
  }
  state.SetLabel(selector);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_DomCollect)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

std::string TempPath(const char* name) { return std::string("/tmp/orv-bench-") + std::to_string(::getpid()) + name; }

void BM_ZipExtract(benchmark::State& state) {
  const std::string folder = TempPath("-zip");
  const std::string part = folder + "/part.xml";
  const std::string archive = folder + ".zip";
  ::mkdir(folder.c_str(), 0777);
  {
    std::ofstream f(part, std::ios::binary);
    f << MakeHtml(static_cast<std::size_t>(state.range(0)) << 20);
  }
  ::unlink(archive.c_str());
  TZipperFilelist zipper(archive, {part});
  if (!zipper.Zip()) state.SkipWithError("zip failed");
  TZipFileExtractor extractor(archive);
  std::string content;
  for (auto _ : state) {
    if (extractor.ExtractToString("part.xml", content) != ZipReadStatus::Ok) state.SkipWithError("extract failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
  ::unlink(part.c_str());
  ::rmdir(folder.c_str());
  ::unlink(archive.c_str());
}
BENCHMARK(BM_ZipExtract)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

TStrArray2D MakeRows(int count) {
  TStrArray2D rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({"/home/user/documents/file " + std::to_string(i) + ".txt", std::to_string(i * 37), "UTF-8", "CRLF",
                    "caf\xC3\xA9 & co"});
  }
  return rows;
}

void BM_XlsxWriteRead(benchmark::State& state) {
  const std::string path = TempPath(".xlsx");
  TDocXLSXMinimal doc;
  doc.SetRows(MakeRows(static_cast<int>(state.range(0))));
  doc.DynamicColumnWidth = true;
  const bool write = state.range(1) != 0;
  if (!doc.SaveToFile(path)) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (write ? !doc.SaveToFile(path) : !doc.LoadFromFile(path)) state.SkipWithError("failed");
  }
  state.SetLabel(write ? "write" : "read");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  ::unlink(path.c_str());
}
BENCHMARK(BM_XlsxWriteRead)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

void BM_OdsWriteRead(benchmark::State& state) {
  const std::string path = TempPath(".ods");
  TDocODSMinimal doc;
  doc.SetRows(MakeRows(static_cast<int>(state.range(0))));
  const bool write = state.range(1) != 0;
  if (!doc.SaveToFile(path)) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (write ? !doc.SaveToFile(path) : !doc.LoadFromFile(path)) state.SkipWithError("failed");
  }
  state.SetLabel(write ? "write" : "read");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  ::unlink(path.c_str());
}
BENCHMARK(BM_OdsWriteRead)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
