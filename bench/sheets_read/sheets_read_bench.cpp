// Reading large XLSX and ODS sheets: 300,000 rows of 10 cells, five numbers (typed t="n" as
// other spreadsheet programs write them) and five texts (shared strings in the XLSX).
// Each load runs in a child process, so that its peak memory (PeakMB, the child's maximum
// resident set) is the reader's own and not hidden by the generation of the file; ChildCPUs
// is the child's user and system time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "documents/detail/spreadsheet_write.h"
#include "documents/ods.h"
#include "documents/xlsx.h"

namespace {

using namespace orv;

constexpr int kSheetRows = 300000;
constexpr int kSheetColumns = 10;

std::string ColumnLetter(int c) { return std::string(1, static_cast<char>('A' + c)); }

std::string BenchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/orvalis-sheets-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return ::mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

std::string TextCell(int r, int c) { return "item " + std::to_string(r) + " of column " + std::to_string(c); }

bool WriteXlsx(const std::string& path) {
  std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  std::string shared = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  int index = 0;
  for (int r = 0; r < kSheetRows; ++r) {
    const std::string row = std::to_string(r + 1);
    sheet += "<row r=\"" + row + "\" spans=\"1:10\">";
    for (int c = 0; c < kSheetColumns; ++c) {
      const std::string ref = ColumnLetter(c) + row;
      if (c % 2 == 0) {
        sheet += "<c r=\"" + ref + "\" s=\"0\" t=\"n\"><v>" + std::to_string(r * 10 + c) + ".5</v></c>";
      } else {
        sheet += "<c r=\"" + ref + "\" s=\"0\" t=\"s\"><v>" + std::to_string(index++) + "</v></c>";
        shared += "<si><t xml:space=\"preserve\">" + TextCell(r, c) + "</t></si>";
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  shared += "</sst>";
  std::string error;
  return spreadsheet_detail::WritePackage(
      path, {"xl", "xl/worksheets"},
      {{"xl/worksheets/sheet1.xml", std::move(sheet)}, {"xl/sharedStrings.xml", std::move(shared)}}, false, error);
}

bool WriteOds(const std::string& path) {
  std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"S\">";
  for (int r = 0; r < kSheetRows; ++r) {
    content += "<table:table-row>";
    for (int c = 0; c < kSheetColumns; ++c) {
      if (c % 2 == 0) {
        const std::string v = std::to_string(r * 10 + c) + ".5";
        content += "<table:table-cell office:value-type=\"float\" office:value=\"" + v + "\"><text:p>" + v +
                   "</text:p></table:table-cell>";
      } else {
        content += "<table:table-cell office:value-type=\"string\"><text:p>" + TextCell(r, c) +
                   "</text:p></table:table-cell>";
      }
    }
    // The empty rest of the row, as spreadsheet programs write it.
    content += "<table:table-cell table:number-columns-repeated=\"1014\"/></table:table-row>";
  }
  content += "</table:table></office:spreadsheet></office:body></office:document-content>";
  std::string error;
  return spreadsheet_detail::WritePackage(path, {}, {{"content.xml", std::move(content)}}, false, error);
}

// Runs check in a child; false when it returned false. peakMb and cpuSeconds are the child's.
template <typename Check>
bool RunInChild(Check&& check, double& peakMb, double& cpuSeconds) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ::_exit(check() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return false;
  peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Sheet>
void RunSheetRead(benchmark::State& state, bool (*write)(const std::string&), const char* name) {
  const std::string dir = BenchFolder();
  const std::string path = dir + "/" + name;
  if (dir.empty() || !write(path)) {
    state.SkipWithError("the sheet could not be written");
    return;
  }
  double peak = 0, cpu = 0;
  const auto load = [&] {
    Sheet sheet;
    return sheet.LoadFromFile(path) && sheet.GetRows().size() == kSheetRows &&
           sheet.GetRows().back().size() >= static_cast<std::size_t>(kSheetColumns) &&
           sheet.GetRows().back()[1] == TextCell(kSheetRows - 1, 1);
  };
  for (auto _ : state) {
    if (!RunInChild(load, peak, cpu)) {
      state.SkipWithError("the sheet did not read back");
      break;
    }
  }
  state.counters["PeakMB"] = peak;
  state.counters["ChildCPUs"] = cpu;  // user and system time of the load, robust on a busy machine
  state.counters["Cells"] = static_cast<double>(kSheetRows) * kSheetColumns;
  (void)std::system(("rm -rf '" + dir + "'").c_str());
}

void BM_XlsxRead300kRows(benchmark::State& state) { RunSheetRead<TDocXLSXMinimal>(state, WriteXlsx, "big.xlsx"); }
BENCHMARK(BM_XlsxRead300kRows)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_OdsRead300kRows(benchmark::State& state) { RunSheetRead<TDocODSMinimal>(state, WriteOds, "big.ods"); }
BENCHMARK(BM_OdsRead300kRows)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One inline-string cell of state.range(0) MiB: the load is linear in the cell's size (the
// scanner hands the text out in pieces, and the cell keeps its first 32767 characters).
void BM_XlsxLargeInlineCell(benchmark::State& state) {
  const std::string dir = BenchFolder();
  const std::string path = dir + "/cell.xlsx";
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  {
    std::string sheet = "<worksheet><sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>";
    sheet.append(size, 'x');
    sheet += "</t></is></c></row></sheetData></worksheet>";
    std::string error;
    if (dir.empty() ||
        !spreadsheet_detail::WritePackage(path, {"xl", "xl/worksheets"},
                                          {{"xl/worksheets/sheet1.xml", std::move(sheet)}}, false, error)) {
      state.SkipWithError("the sheet could not be written");
      return;
    }
  }
  double peak = 0, cpu = 0;
  const auto load = [&] {
    TDocXLSXMinimal sheet;
    return sheet.LoadFromFile(path) && sheet.GetRows().size() == 1 &&
           sheet.GetRows()[0][0].size() == static_cast<std::size_t>(kSpreadsheetMaxCellChars) &&
           !sheet.LastWarning.empty();
  };
  for (auto _ : state) {
    if (!RunInChild(load, peak, cpu)) {
      state.SkipWithError("the cell did not read back cut");
      break;
    }
  }
  state.counters["PeakMB"] = peak;
  state.counters["ChildCPUs"] = cpu;
  state.counters["CPUsPerGiB"] = cpu / (static_cast<double>(size) / (1 << 30));
  (void)std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_XlsxLargeInlineCell)->Arg(64)->Arg(256)->Arg(512)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Shared strings of state.range(0) MiB of "<si/>" (a 1 GiB part of them holds 215 million):
// refused at the sheet's cell limit, after 4,194,304 strings, with bounded memory.
void BM_XlsxEmptySharedStrings(benchmark::State& state) {
  const std::string dir = BenchFolder();
  const std::string path = dir + "/shared.xlsx";
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  {
    std::string shared = "<sst>";
    shared.reserve(size + 16);
    while (shared.size() < size) shared += "<si/>";
    shared += "</sst>";
    std::string error;
    if (dir.empty() || !spreadsheet_detail::WritePackage(
                           path, {"xl", "xl/worksheets"},
                           {{"xl/worksheets/sheet1.xml",
                             "<worksheet><sheetData><row><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"},
                            {"xl/sharedStrings.xml", std::move(shared)}},
                           false, error)) {
      state.SkipWithError("the sheet could not be written");
      return;
    }
  }
  double peak = 0, cpu = 0;
  const auto load = [&] {
    TDocXLSXMinimal sheet;
    return !sheet.LoadFromFile(path) && sheet.LastError.find("strings") != std::string::npos;
  };
  for (auto _ : state) {
    if (!RunInChild(load, peak, cpu)) {
      state.SkipWithError("the shared strings were not refused");
      break;
    }
  }
  state.counters["PeakMB"] = peak;
  state.counters["ChildCPUs"] = cpu;
  (void)std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_XlsxEmptySharedStrings)->Arg(1024)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
