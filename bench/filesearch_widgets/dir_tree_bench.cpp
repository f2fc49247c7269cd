// Opening a folder with many sub-folders in the folder tree: one directory read, the rows
// made, the first screen painted; the sub-folders themselves are not read (run with
// QT_QPA_PLATFORM=offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "filesearch/widgets/dir_tree_view.h"

namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_filesearch_widgets";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
    return a;
  }();
  return *app;
}

// A fresh folder (removed at exit) holding count sub-folders, each with one sub-folder of
// its own, so that every row shows an expander.
class TWideFolder {
 public:
  explicit TWideFolder(int count) {
    std::string pattern = (fs::temp_directory_path() / "orv-dirtree-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    for (int i = 0; i < count; ++i) fs::create_directories(fs::path(root_) / ("folder" + std::to_string(i)) / "sub");
  }
  ~TWideFolder() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// Shows the folder as the tree's only top node and opens it.
QModelIndex OpenFolder(orv::TDirTreeView& view, const std::string& root) {
  view.resize(400, 600);
  view.Model()->SetRoots({root});
  const QModelIndex top = view.Model()->index(0, 0);
  view.expand(top);
  QCoreApplication::processEvents();
  return top;
}

void BM_ExpandWideFolder(benchmark::State& state) {
  App();
  const TWideFolder folder(static_cast<int>(state.range(0)));
  if (folder.Root().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    orv::TDirTreeView view;
    const QModelIndex top = OpenFolder(view, folder.Root());
    benchmark::DoNotOptimize(view.viewport()->grab());
    if (view.Model()->rowCount(top) != state.range(0)) state.SkipWithError("rows missing");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExpandWideFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Scrolling to the end of the opened folder and painting that screen.
void BM_ScrollWideFolder(benchmark::State& state) {
  App();
  const TWideFolder folder(static_cast<int>(state.range(0)));
  orv::TDirTreeView view;
  const QModelIndex top = OpenFolder(view, folder.Root());
  bool end = false;
  for (auto _ : state) {
    end = !end;
    view.scrollTo(view.Model()->index(end ? view.Model()->rowCount(top) - 1 : 0, 0, top));
    benchmark::DoNotOptimize(view.viewport()->grab());
  }
}
BENCHMARK(BM_ScrollWideFolder)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
