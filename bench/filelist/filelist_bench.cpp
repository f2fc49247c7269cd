// The file list model with 100,000 entries, headless: adding the paths (one by one, and by a
// folder search of the tree), reading their text facts on the reader threads (drained in
// batches as a view would), and the cell texts of the shown columns, for every row and for
// one screen of rows at the end of the list; importing a list file of all paths and sorting
// it, and removing half of the entries. The files (a few lines of text each) are made once
// and removed at exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "filelist/file_list.h"
#include "filelist/file_list_readers.h"

namespace {

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 5000;

struct TreeHolder {
  TreeHolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    for (int d = 0; d < kFolders; ++d) {
      const std::string folder = root + "/d" + std::to_string(d);
      std::filesystem::create_directories(folder);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        const std::string path = folder + "/file" + std::to_string(f) + (f % 2 == 0 ? ".txt" : ".log");
        const std::string text = "line one " + std::to_string(f) + "\r\nline two\r\nline three\r\n";
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
        close(fd);
        paths.push_back(path);
      }
    }
  }
  ~TreeHolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
  std::vector<std::string> paths;
};

const TreeHolder& Tree() {
  static const TreeHolder holder;
  return holder;
}

// The columns a main window shows by default, text facts among them.
void ShowColumns(orv::TFileListView& list) {
  using namespace orv;
  list.ClearColumns();
  for (const TFileListViewColumnType kind :
       {flvColName, flvColExt, flvColType, flvColSize, flvColDate, flvColPath, flvColFolder, flvColNumbering,
        flvColTextEncoding, flvColTextBOM, flvColTextLineBreakType, flvColTextLineCount, flvColTextCharCount,
        flvColTextWordCount, flvColTextFirstChars, flvColStatus}) {
    (void)list.AddColumn(kind, true, 100);
  }
  list.ReadOutTextInfo = true;
}

void AddAll(orv::TFileListView& list) {
  for (const std::string& path : Tree().paths) (void)list.AddFile(path, false);
  list.FinishAdding();
}

void ReadAll(orv::TFileListView& list) {
  orv::TFileListReaders readers(list);
  readers.Start(false);
  while (!readers.IsReadingIdle() || readers.HasQueued()) {
    if (readers.Drain(1000) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void BM_Add100k(benchmark::State& state) {
  (void)Tree();
  for (auto _ : state) {
    orv::TFileListView list;
    ShowColumns(list);
    AddAll(list);
    if (list.GetFileCount() != kFolders * kFilesPerFolder) state.SkipWithError("not every file was added");
    state.PauseTiming();
    list.ClearAll();  // freeing is not adding
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_Add100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The folder search of the whole tree into the list: arg 0 refuses duplicates, arg 1 reads
// the exact dates of each entry.
void BM_SearchFolder100k(benchmark::State& state) {
  (void)Tree();
  for (auto _ : state) {
    orv::TFileListView list;
    ShowColumns(list);
    list.AllowDublicates = state.range(0) == 0;
    list.ReadOutDates = state.range(1) != 0;
    list.AddFolderContents(Tree().root, true, true);
    if (list.GetFileCount() != kFolders * kFilesPerFolder) state.SkipWithError("not every file was found");
    state.PauseTiming();
    list.ClearAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_SearchFolder100k)
    ->ArgNames({"refuseDups", "dates"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ReadTextFacts100k(benchmark::State& state) {
  (void)Tree();
  for (auto _ : state) {
    state.PauseTiming();
    orv::TFileListView list;
    ShowColumns(list);
    AddAll(list);
    state.ResumeTiming();
    ReadAll(list);
    state.PauseTiming();
    if (!list.TextInfoOf(list.GetFileCount() - 1)->Read) state.SkipWithError("not read");
    list.ClearAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_ReadTextFacts100k)->Unit(benchmark::kMillisecond)->Iterations(3);

const orv::TFileListView& ReadList() {
  static orv::TFileListView* list = [] {
    auto* l = new orv::TFileListView;
    ShowColumns(*l);
    AddAll(*l);
    ReadAll(*l);
    return l;
  }();
  return *list;
}

// Every cell of every row (what exporting the whole list costs).
void BM_CellTextsAllRows(benchmark::State& state) {
  const orv::TFileListView& list = ReadList();
  const auto places = static_cast<std::int32_t>(list.DisplayColumns.size());
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::int32_t row = 0; row < list.GetFileCount(); ++row) {
      for (std::int32_t place = 0; place < places; ++place) bytes += list.GetDisplayCellText(row, place).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * list.GetFileCount());
}
BENCHMARK(BM_CellTextsAllRows)->Unit(benchmark::kMillisecond);

// One screen (50 rows) at the end of the list: what a repaint costs.
void BM_CellTextsOneScreen(benchmark::State& state) {
  const orv::TFileListView& list = ReadList();
  const auto places = static_cast<std::int32_t>(list.DisplayColumns.size());
  const std::int32_t first = list.GetFileCount() - 50;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::int32_t row = first; row < first + 50; ++row) {
      for (std::int32_t place = 0; place < places; ++place) bytes += list.GetDisplayCellText(row, place).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_CellTextsOneScreen)->Unit(benchmark::kMicrosecond);

// The tree's paths as a list file, in an order that sorting must change (by file number).
const std::string& ListFile() {
  static const std::string file = [] {
    std::vector<std::string> paths = Tree().paths;
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
      return a.substr(a.rfind('/')) < b.substr(b.rfind('/'));
    });
    std::string text;
    for (const std::string& path : paths) text.append(path).append("\r\n");
    const std::string name = Tree().root + "/all.filelist";
    const int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    close(fd);
    return name;
  }();
  return file;
}

// Importing a 100,000-line list file and sorting it by name (natural, ignoring case, stable);
// argument 1 refuses duplicates, as the main window's list does.
void BM_ImportAndSort100k(benchmark::State& state) {
  (void)ListFile();
  for (auto _ : state) {
    orv::TFileListView list;
    list.AllowDublicates = state.range(0) == 0;
    if (!list.ImportFileList(ListFile(), true)) state.SkipWithError("not imported");
    list.SortColumn(orv::flvColName, 0, false);
    if (list.GetFileCount() != kFolders * kFilesPerFolder) state.SkipWithError("not every path was added");
    state.PauseTiming();
    list.ClearAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_ImportAndSort100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sorting alone, by name and by path, on the imported list.
void BM_Sort100k(benchmark::State& state) {
  orv::TFileListView list;
  (void)list.ImportFileList(ListFile(), true);
  const auto column = static_cast<orv::TFileListViewColumnType>(state.range(0));
  bool down = false;
  for (auto _ : state) {
    list.SortColumn(column, 0, down);
    down = !down;
  }
  state.SetItemsProcessed(state.iterations() * list.GetFileCount());
}
BENCHMARK(BM_Sort100k)->Arg(orv::flvColName)->Arg(orv::flvColPath)->Arg(orv::flvColSize)->Unit(benchmark::kMillisecond);

// Removing every other entry of n entries (by status) in one pass: linear in n.
void BM_RemoveHalf(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    orv::TFileListView list;
    for (std::size_t i = 0; i < count; ++i) (void)list.AddFile(Tree().paths[i], false);
    for (std::int64_t i = 0; i < list.GetFileCount(); i += 2) (void)list.SetItemStatus(i, orv::flvStatusModified);
    state.ResumeTiming();
    list.RemoveFilesByStatus(orv::flvStatusModified, true);
    state.PauseTiming();
    if (list.GetFileCount() != static_cast<std::int32_t>(count / 2)) state.SkipWithError("not half removed");
    list.ClearAll();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveHalf)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
