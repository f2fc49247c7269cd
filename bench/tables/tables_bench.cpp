// Table operations on generated tables of 100,000 and 1,000,000 rows of 10 cells; the
// 1,000,000-row figures should stay within twelve times the 100,000-row ones.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>

#include <string>

#include "documents/csv_table.h"

namespace {

using namespace orv;

TStrArray2D MakeRows(std::int64_t count) {
  TStrArray2D rows(static_cast<std::size_t>(count));
  std::uint32_t seed = 12345;
  for (std::int64_t r = 0; r < count; ++r) {
    TStrArray& row = rows[static_cast<std::size_t>(r)];
    row.reserve(10);
    for (int c = 0; c < 10; ++c) {
      seed = seed * 1103515245u + 12345u;
      row.push_back(c == 2 ? "key" + std::to_string(seed % 100000) : "cell " + std::to_string(seed % 1000) + "\"x");
    }
  }
  return rows;
}

const TStrArray2D& Rows(std::int64_t count) {
  static const TStrArray2D small = MakeRows(100000);
  static const TStrArray2D large = MakeRows(1000000);
  return count == 100000 ? small : large;
}

template <typename Op>
void RunOnCopy(benchmark::State& state, Op op) {
  for (auto _ : state) {
    state.PauseTiming();
    TDocCSV csv;
    csv.Rows = Rows(state.range(0));
    state.ResumeTiming();
    op(csv);
    benchmark::DoNotOptimize(csv.Rows.data());
    state.PauseTiming();
    csv = TDocCSV();  // freeing is not part of the operation
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SelectAllInverted(benchmark::State& state) {
  RunOnCopy(state, [](TDocCSV& csv) {
    csv.SelectCellsByNumbers("ALL", true, 1, true);
    csv.SelectCellsByNumbers("1-5:ALL", true, 1, true);
  });
}
void BM_ReplaceInColumns(benchmark::State& state) {
  RunOnCopy(state, [](TDocCSV& csv) {
    (void)csv.ReplaceInColumns("cell", "c", true, false, false, false, false, false, false, false, {0, 3, 7});
  });
}
void BM_DeleteColumns(benchmark::State& state) {
  RunOnCopy(state, [](TDocCSV& csv) { (void)csv.DeleteColumns({1, 4, 8}); });
}
void BM_SortByColumn2(benchmark::State& state) {
  RunOnCopy(state, [](TDocCSV& csv) {
    (void)csv.SortTable(2, soAscending, saAlphabetical, false, false, 0, 0, {}, false, false, 0, "");
  });
}
void BM_Rotate90(benchmark::State& state) {
  RunOnCopy(state, [](TDocCSV& csv) { (void)csv.RotateTable(90); });
}
void BM_Html(benchmark::State& state) {
  RunOnCopy(state, [](TDocCSV& csv) {
    std::string text;
    csv.ToHTMLTable("\n", text);
    benchmark::DoNotOptimize(text.data());
  });
}
void BM_SqlInsert(benchmark::State& state) {
  RunOnCopy(state, [](TDocCSV& csv) {
    std::string text;
    csv.ToSQLInsert("t", 0, false, "\n", text);
    benchmark::DoNotOptimize(text.data());
  });
}

#define TABLE_BENCH(name) BENCHMARK(name)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4)
TABLE_BENCH(BM_SelectAllInverted);
TABLE_BENCH(BM_ReplaceInColumns);
TABLE_BENCH(BM_DeleteColumns);
TABLE_BENCH(BM_SortByColumn2);
TABLE_BENCH(BM_Rotate90);
TABLE_BENCH(BM_Html);
TABLE_BENCH(BM_SqlInsert);

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays in the process, as in the other benchmarks (ORVALIS_BENCH_COLD=1:
  // the C library's default, where every large result touches fresh pages).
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
