// The main window with 100,000 entries, headless (offscreen): adding the files until the
// rows are shown, the reader hand-over through the window's event loop until every text
// column is filled, and the texts of one screen of rows (as the view asks for them when it
// paints) at the top and at the end of the list. The files are made once and removed at exit.
// Also the start-up of an empty window until it is shown, without and with the start picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/gui/main_window.h"
#include "app/gui/splash_screen.h"
#include "app/settings_obj.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"

namespace {

constexpr int kFiles = 100000;

struct Files {
  Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-mainwin-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    for (int f = 0; f < kFiles; ++f) {
      if (f % 5000 == 0) std::filesystem::create_directories(root + "/d" + std::to_string(f / 5000));
      const std::string path = root + "/d" + std::to_string(f / 5000) + "/file" + std::to_string(f) + ".txt";
      const std::string text = "line " + std::to_string(f) + "\r\nzweite Zeile \xC3\xA4\r\n";
      const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
      if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
      close(fd);
      paths.push_back(path);
    }
  }
  ~Files() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
  orv::TStrArray paths;
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_app_gui";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    orv::InitProgramTexts();
    orv::LoadLanguage(orv::kLangIdEN);
    return a;
  }();
  return *app;
}

std::unique_ptr<orv::TMainWindow> NewWindow() {
  auto window = std::make_unique<orv::TMainWindow>();
  window->Settings().SetPlaces({TheFiles().root + "/program", TheFiles().root + "/config"});
  window->Start({});
  window->resize(1212, 694);
  return window;
}

// Adding until the rows are shown; then the event loop until the readers are done.
void BM_AddAndRead(benchmark::State& state) {
  App();
  const Files& files = TheFiles();
  const auto count = static_cast<int>(state.range(0));
  const orv::TStrArray paths(files.paths.begin(), files.paths.begin() + count);
  double rowsShown = 0, filled = 0;
  for (auto _ : state) {
    auto window = NewWindow();
    QElapsedTimer clock;
    clock.start();
    window->FileList().AddFilesAndFolders(paths, {}, true);
    if (window->FileListWidget()->model()->rowCount() != count) state.SkipWithError("rows missing");
    rowsShown += clock.nsecsElapsed() / 1e9;
    orv::TFileListReaders& readers = window->FileListWidget()->Readers();
    while (!readers.IsReadingIdle() || readers.HasQueued()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    window->FileListWidget()->DrainReaders();
    filled += clock.nsecsElapsed() / 1e9;
    if (window->FileList().TextInfoOf(count - 1) == nullptr || !window->FileList().TextInfoOf(count - 1)->Read)
      state.SkipWithError("text facts missing");
  }
  state.counters["rows_shown_s"] = benchmark::Counter(rowsShown, benchmark::Counter::kAvgIterations);
  state.counters["columns_filled_s"] = benchmark::Counter(filled, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AddAndRead)->Arg(10000)->Arg(kFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

// The texts of 40 rows of every shown column, as one paint asks for them.
void BM_ScreenTexts(benchmark::State& state) {
  App();
  static std::unique_ptr<orv::TMainWindow> window = [] {
    auto w = NewWindow();
    w->FileList().AddFilesAndFolders(TheFiles().paths, {}, true);
    orv::TFileListReaders& readers = w->FileListWidget()->Readers();
    while (!readers.IsReadingIdle() || readers.HasQueued()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    w->FileListWidget()->DrainReaders();
    return w;
  }();
  QAbstractItemModel* model = window->FileListWidget()->model();
  const int first = state.range(0) == 0 ? 0 : kFiles - 40;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (int r = first; r < first + 40; ++r)
      for (int c = 0; c < model->columnCount(); ++c) bytes += model->data(model->index(r, c)).toString().size();
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ScreenTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Start-up to a shown window: the window with its objects, the start step without
// parameters (no settings file, English), shown and painted once.
void BM_StartToShownWindow(benchmark::State& state) {
  App();
  for (auto _ : state) {
    auto window = std::make_unique<orv::TMainWindow>();
    // Folders that do not exist: no settings or language file is read.
    window->Settings().SetPlaces({"/nonexistent/orvalis-bench/program/", "/nonexistent/orvalis-bench/config/"});
    window->Start({});
    window->show();
    while (!window->windowHandle()->isExposed()) QCoreApplication::processEvents();
    window->repaint();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same start with the start picture, as the program shows it: decoded (the first time),
// shown and painted before the window is built up, then raised above the shown window.
void BM_StartToShownWindowWithSplash(benchmark::State& state) {
  App();
  for (auto _ : state) {
    auto window = std::make_unique<orv::TMainWindow>();
    window->Settings().SetPlaces({"/nonexistent/orvalis-bench/program/", "/nonexistent/orvalis-bench/config/"});
    orv::TMainWindow& w = *window;
    window->OnStartSettingsLoaded = [&w] {
      if (orv::ShowSplash(w) == nullptr) std::abort();
    };
    window->Start({});
    window->show();
    if (orv::TSplashScreen* splash = orv::CurrentSplashScreen()) splash->raise();
    while (!window->windowHandle()->isExposed()) QCoreApplication::processEvents();
    window->repaint();
    state.PauseTiming();
    delete orv::CurrentSplashScreen();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToShownWindowWithSplash)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
