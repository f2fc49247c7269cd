// The action-list editor at scale (offscreen): a list of 10,000 actions switched from rows
// to text and back, and loaded into rows from its text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <string>

#include "conversion/action_list.h"
#include "i18n/lang.h"
#include "settingsui/widgets/action_list_editor.h"

namespace {

std::string ListText(int actions) {
  std::string text;
  for (int i = 0; i < actions; ++i) {
    switch (i % 4) {
      case 0: text += "REPLACE \"old " + std::to_string(i) + "\" new -cw\r\n"; break;
      case 1: text += "REPLACE_IN_LINES " + std::to_string(i % 50 + 1) + ",4 \"a\\nb\" x -c\r\n"; break;
      case 2: text += "DELETE_LINES SELECTED\r\n"; break;
      default: text += "REPLACE_IN_CELLS 1:ALL old new -cd\r\n"; break;
    }
  }
  return text;
}

void BM_SwitchRowsTextRows(benchmark::State& state) {
  orv::TMorvelActionList list;
  auto* editor = new orv::TSettingsContainerActionListEditorSpr;
  editor->Execute(0, 0, &list, "/nonexistent/", "al", 2, ListText(static_cast<int>(state.range(0))), {}, 0, 0);
  QApplication::processEvents();
  for (auto _ : state) {
    editor->SetDialogMode(1);
    QApplication::processEvents();
    editor->SetDialogMode(0);
    QApplication::processEvents();
  }
  state.counters["rows"] = editor->Rows().Count();
  editor->Command(12);
  QApplication::processEvents();
}
BENCHMARK(BM_SwitchRowsTextRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadRows(benchmark::State& state) {
  orv::TMorvelActionList list;
  const std::string text = ListText(static_cast<int>(state.range(0)));
  orv::TActionRows rows;
  for (auto _ : state) {
    orv::LoadActionListRows(rows, list, text, true);
    benchmark::DoNotOptimize(rows.Rows.data());
  }
}
BENCHMARK(BM_LoadRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RowsToText(benchmark::State& state) {
  orv::TMorvelActionList list;
  orv::TActionRows rows;
  orv::LoadActionListRows(rows, list, ListText(static_cast<int>(state.range(0))), true);
  for (auto _ : state) benchmark::DoNotOptimize(orv::ActionListRowsToText(rows, list, false));
}
BENCHMARK(BM_RowsToText)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));
  orv::LoadLanguage(orv::kLangIdEN);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
