// The list view at scale (offscreen): filling and sorting 100,000 rows, and painting one
// screen of rows, which should cost the same at 100 and at 100,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QPixmap>
#include <QScrollBar>
#include <string>

#include "controls/virtual_list_view.h"

namespace {

using orv::TVirtualListView;

void AddColumns(TVirtualListView& view) {
  view.AddColumn(orv::vlvColCustomStr, 0, "Name", 260, 0, orv::taLeftJustify, orv::vlvEditNone, orv::vlvFormatDefault,
                 {});
  view.AddColumn(orv::vlvColCustomStr, 1, "Folder", 260, 1, orv::taLeftJustify, orv::vlvEditNone, orv::vlvFormatDefault,
                 {});
  view.AddColumn(orv::vlvColCustomInt, 0, "Size", 100, 2, orv::taRightJustify, orv::vlvEditNone, orv::vlvFormatFileSize,
                 {});
}

// Names in a scrambled order with mixed case and numbers, as a folder search gives them.
void Fill(TVirtualListView& view, int rows) {
  view.BeginUpdate();
  std::uint32_t x = 12345;
  for (int i = 0; i < rows; ++i) {
    x = x * 1664525u + 1013904223u;
    const std::string name = ((x >> 28) & 1 ? "Report_" : "report_") + std::to_string(x % 100000) + ".txt";
    view.AddItem(i, false, {name, "/home/user/documents/" + std::to_string(x % 97)},
                 {static_cast<std::int32_t>(x % 5000000)});
  }
  view.EndUpdate();
}

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    TVirtualListView view;
    AddColumns(view);
    Fill(view, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(view.GetItemCount());
  }
}
BENCHMARK(BM_Fill)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
  TVirtualListView view;
  AddColumns(view);
  Fill(view, 100000);
  const orv::TVirtualListViewItems original = view.VirtualItems;
  const auto type = state.range(0) == 2 ? orv::vlvColCustomInt : orv::vlvColCustomStr;
  view.SortType = state.range(0) == 1 ? orv::vlvSortTypeSystem : orv::vlvSortTypeNatural;
  for (auto _ : state) {
    state.PauseTiming();
    view.VirtualItems = original;
    state.ResumeTiming();
    view.SortByColumn(type, 0);
  }
  state.SetLabel(state.range(0) == 2 ? "integer column" : state.range(0) == 1 ? "text, system order" : "text, natural");
}
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PaintScreen(benchmark::State& state) {
  TVirtualListView view;
  view.resize(800, 600);
  AddColumns(view);
  Fill(view, static_cast<int>(state.range(0)));
  view.show();
  QApplication::processEvents();
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
  QPixmap pixmap(view.viewport()->size());
  for (auto _ : state) {
    view.viewport()->render(&pixmap);
    benchmark::DoNotOptimize(pixmap.cacheKey());
  }
}
BENCHMARK(BM_PaintScreen)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));
  {
    // Styles and fonts load with the first widget; keep that out of the first benchmark.
    TVirtualListView warmUp;
    warmUp.show();
    QApplication::processEvents();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
