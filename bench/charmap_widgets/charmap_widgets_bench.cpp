// Opening the code page dialog and the character map window again: the rows and the cells
// are built once, so a later opening costs only its widgets (run with QT_QPA_PLATFORM=offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QGroupBox>

#include "charmap/widgets/char_map.h"
#include "charmap/widgets/codepage_dialog.h"
#include "i18n/lang.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_charmap_widgets";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
    orv::LoadLanguage(orv::kLangIdEN);
    return a;
  }();
  return *app;
}

// One opening of the code page dialog: the window with its list and sections, filled and
// painted once.
void BM_OpenCodePageDialog(benchmark::State& state) {
  App();
  for (auto _ : state) {
    orv::TCodePageDialogSpr dialog;
    orv::TCodePageDialogWindow window(dialog.Model(), false);
    window.CharMapSection()->setChecked(true);
    benchmark::DoNotOptimize(window.grab());
  }
}
BENCHMARK(BM_OpenCodePageDialog)->Unit(benchmark::kMillisecond);

// One opening of the character map window on UTF-8, painted once.
void BM_OpenCharMapWindow(benchmark::State& state) {
  App();
  for (auto _ : state) {
    orv::TCharMapDialog window(65001, true, true);
    benchmark::DoNotOptimize(window.grab());
  }
}
BENCHMARK(BM_OpenCharMapWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
