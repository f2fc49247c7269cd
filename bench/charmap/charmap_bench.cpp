// Opening the code page dialog and the character map: the first opening builds the dialog's
// rows, every later one takes them from the shared cache; a map builds the 256 cells of its
// code page on each change of page or level.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "charmap/charmap_model.h"
#include "charmap/codepage_combo_model.h"
#include "charmap/codepage_rows.h"
#include "charmap/unicode_names.h"
#include "i18n/lang.h"

namespace {

// Building the rows from the catalogue, as the first opening does.
void BM_DialogRowsFirstBuild(benchmark::State& state) {
  orv::LoadLanguage(0);
  const bool aliases = state.range(0) != 0;
  for (auto _ : state) {
    orv::TCodePageDialogCodePageInfoArr rows;
    orv::LoadCodePageInfos(orv::cpfAllCodePages, aliases, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_DialogRowsFirstBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A later opening: a new model on the shared rows, with its list filled once.
void BM_DialogModelSecondOpening(benchmark::State& state) {
  orv::LoadLanguage(0);
  { orv::CodePageDialogModel first; }  // the first opening builds the rows
  for (auto _ : state) {
    orv::CodePageDialogModel model;
    model.ApplyFilters();
    benchmark::DoNotOptimize(model.ListedRows().data());
  }
}
BENCHMARK(BM_DialogModelSecondOpening)->Unit(benchmark::kMicrosecond);

// A name pattern that backtracks without end, over every row: each match is cut by the
// regex engine's step bound.
void BM_DialogPathologicalPattern(benchmark::State& state) {
  orv::LoadLanguage(0);
  orv::CodePageDialogModel model;
  model.FilterNameIsRegEx = true;
  model.SetFilterName("^((.|.)*)*(.|.)*(.|.)*\\x01");
  for (auto _ : state) {
    model.ApplyFilters();
    benchmark::DoNotOptimize(model.ListedRows().data());
  }
}
BENCHMARK(BM_DialogPathologicalPattern)->Unit(benchmark::kMillisecond);

// The combo box items in the family order.
void BM_ComboFillItems(benchmark::State& state) {
  orv::LoadLanguage(0);
  orv::CodePageComboModel combo(true);
  for (auto _ : state) {
    combo.FillItems();
    benchmark::DoNotOptimize(combo.Items().data());
  }
}
BENCHMARK(BM_ComboFillItems)->Unit(benchmark::kMicrosecond);

// Opening a map on a page: the cells of level 0 with their names.
void BM_CharMapOpen(benchmark::State& state) {
  const auto page = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    orv::CharMapModel map;
    map.SetCodePage(page);
    benchmark::DoNotOptimize(map.Cells().data());
  }
}
BENCHMARK(BM_CharMapOpen)->Arg(1252)->Arg(65001)->Arg(932)->Unit(benchmark::kMicrosecond);

// All names of the table.
void BM_UnicodeNames(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t length = 0;
    for (std::int32_t cp = 0; cp <= 0xFFFF; ++cp) length += orv::GetUnicodeCharName(cp).size();
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_UnicodeNames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
