// Action lists and reference placeholders: parsing list texts of 10,000 and 100,000 lines
// (the time should grow linearly), creating a job with its nine lists, resolving a text
// with 80 placeholders (each distinct one once), and match placeholders over 10 MB with
// 100,000 numbers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "conversion/action_list.h"
#include "conversion/morvel.h"

namespace {

using namespace orv;

std::string MakeList(std::int64_t lines) {
  static const char* kLines[] = {
      "REPLACE \"some text\" other cw",       "SELECT_LINES CONTAINING_TEXT error c",
      "DELETE_LINES SELECTED",                "REPLACE_CELLS \"2 : 1-3\" x",
      "# a comment line with words",          "TRIM_LINES ALL TILL_TEXT \"::\" ci",
      "COPY_LINES 1,3-4,-1 7",                "CALC_IN_CELLS ALL MUL 1/4",
      "REPLACE_IN_ATTRIBUTEVALUES \"a:href\" http https c",
  };
  std::string text;
  for (std::int64_t i = 0; i < lines; ++i) {
    text += kLines[i % 9];
    text += "\r\n";
  }
  return text;
}

void BM_ParseList(benchmark::State& state) {
  const std::string text = MakeList(state.range(0));
  TMorvelActionList list;
  for (auto _ : state) benchmark::DoNotOptimize(list.LoadFromText(text, true));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_CreateJob(benchmark::State& state) {
  for (auto _ : state) {
    TMorvelObj job;
    benchmark::DoNotOptimize(&job);
  }
}
BENCHMARK(BM_CreateJob);

// A job holding the text, loaded from a temporary file.
class LoadedJob {
 public:
  explicit LoadedJob(const std::string& text) {
    char name[] = "/tmp/orvalis-actions-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    path_ = name;
    if (fd >= 0) {
      (void)!::write(fd, text.data(), text.size());
      ::close(fd);
    }
    (void)job.LoadFile(path_);
    job.ReferencesActive = true;
  }
  ~LoadedJob() { std::remove(path_.c_str()); }
  TMorvelObj job;

 private:
  std::string path_;
};

void BM_Expand80Placeholders(benchmark::State& state) {
  std::string document;
  for (int i = 0; i < 2000; ++i) document += "line " + std::to_string(i) + " with some words in it\n";
  LoadedJob loaded(document);
  std::string text;
  for (int i = 0; i < 80; ++i)
    text += "<%ref:file=self>line=" + std::to_string(i % 40 + 1) + ">words=2,1>inc=" + std::to_string(i % 3) + "%>";
  for (auto _ : state) {
    std::string copy = text;
    loaded.job.ExpandReferences(copy);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_Expand80Placeholders)->Unit(benchmark::kMicrosecond);

void BM_RegMatchInc(benchmark::State& state) {
  std::string text;
  for (int i = 0; text.size() < 10000000; ++i)
    text += "alpha beta gamma delta epsilon zeta theta kappa lambda mu nu xi omicron pi " + std::to_string(i * 7) +
            (i % 4 == 3 ? "\n" : " ");
  LoadedJob loaded("x");
  for (auto _ : state) {
    std::string out = loaded.job.ReplaceWithReferences(text, "(\\d+)", "%ref:regmatch=$1>inc=1%", true, false, false,
                                                       false, false, false, false, true, false, false, true);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RegMatchInc)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
