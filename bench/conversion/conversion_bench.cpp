// The conversion job as the inner loop of a run: 10,000 files of 4 KB and one file of
// 100 MB, windows-1252 to UTF-8 with LF to CRLF, beside the plain file I/O the same run needs
// (read every file, write it to a temporary file and rename it over the target).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "codepages/catalogue.h"
#include "conversion/morvel.h"

namespace {

constexpr int kFileCount = 10000;
constexpr std::size_t kSmallSize = 4096;
constexpr std::size_t kLargeSize = std::size_t{100} << 20;

// Western European prose as windows-1252 bytes: words of ASCII letters with about one accented
// letter, euro sign or typographic quote in 25 characters, LF line ends.
std::string WesternCp1252(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  const unsigned char special[] = {0xE9, 0xE8, 0xFC, 0xF6, 0xE4, 0xDF, 0xE7, 0xE0, 0x80, 0x93, 0x94, 0xC9};
  std::uniform_int_distribution<int> letter(0, 25), wordLength(1, 10), pick(0, 24), sp(0, 11);
  std::string s;
  s.reserve(size + 16);
  int column = 0;
  while (s.size() < size) {
    for (int i = wordLength(rng); i > 0; --i)
      s.push_back(pick(rng) == 0 ? static_cast<char>(special[sp(rng)]) : static_cast<char>('a' + letter(rng)));
    column += 8;
    s.push_back(column > 70 ? '\n' : ' ');
    if (column > 70) column = 0;
  }
  s.resize(size);
  return s;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The input files, made once per process in a fresh folder that is removed at exit.
struct Corpus {
  std::string folder;
  std::vector<std::string> small;
  std::string large;

  Corpus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-bench-conversion-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::filesystem::create_directory(folder + "/in");
    for (int i = 0; i < kFileCount; ++i) {
      small.push_back(folder + "/in/f" + std::to_string(i) + ".txt");
      WriteFile(small.back(), WesternCp1252(kSmallSize, static_cast<unsigned>(i)));
    }
    large = folder + "/large.txt";
    WriteFile(large, WesternCp1252(kLargeSize, 1252));
  }
  ~Corpus() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

void Configure(orv::TMorvelObj& job, bool detect) {
  job.CodePage().SetSourceCodePage(detect ? orv::kCodePageAuto : 1252);
  job.CodePage().SetTargetCodePage(65001);
  job.LineBreakType().Write().SetParamStr("crlf");
}

std::string OutFolder(const Corpus& corpus) {
  const std::string out = corpus.folder + "/out";
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  std::filesystem::create_directory(out);
  return out;
}

// What any conversion of a file costs at least: read it, write a temporary file, rename it.
bool CopyThroughTemporary(const std::string& from, const std::string& to, std::string& buffer) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  ::fstat(in, &st);
  buffer.resize(static_cast<std::size_t>(st.st_size));
  const bool read = ::read(in, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
  ::close(in);
  const std::string temp = to + ".tmp";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return false;
  const bool written = ::write(out, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
  ::close(out);
  return read && written && ::rename(temp.c_str(), to.c_str()) == 0;
}

// Converts every small file into a fresh folder (targets do not exist yet).
void BM_Job10000Files(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  orv::TMorvelObj job;
  Configure(job, state.range(0) != 0);
  std::vector<std::string> targets;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string out = OutFolder(corpus);
    targets.clear();
    for (int i = 0; i < kFileCount; ++i) targets.push_back(out + "/f" + std::to_string(i) + ".txt");
    state.ResumeTiming();
    for (int i = 0; i < kFileCount; ++i) {
      if (!job.LoadFile(corpus.small[static_cast<std::size_t>(i)]) ||
          job.SaveFile(targets[static_cast<std::size_t>(i)]) != orv::crWrittenWithChanges)
        state.SkipWithError("conversion failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFileCount);
  state.SetBytesProcessed(state.iterations() * kFileCount * static_cast<std::int64_t>(kSmallSize));
}
BENCHMARK(BM_Job10000Files)->ArgName("detect")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyIo10000Files(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  std::string buffer;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string out = OutFolder(corpus);
    state.ResumeTiming();
    for (int i = 0; i < kFileCount; ++i)
      if (!CopyThroughTemporary(corpus.small[static_cast<std::size_t>(i)], out + "/f" + std::to_string(i) + ".txt",
                                buffer))
        state.SkipWithError("copy failed");
  }
  state.SetItemsProcessed(state.iterations() * kFileCount);
  state.SetBytesProcessed(state.iterations() * kFileCount * static_cast<std::int64_t>(kSmallSize));
}
BENCHMARK(BM_CopyIo10000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Job100MB(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  orv::TMorvelObj job;
  Configure(job, state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string out = OutFolder(corpus) + "/large.txt";
    state.ResumeTiming();
    if (!job.LoadFile(corpus.large) || job.SaveFile(out) != orv::crWrittenWithChanges)
      state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeSize));
}
BENCHMARK(BM_Job100MB)->ArgName("detect")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyIo100MB(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  std::string buffer;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string out = OutFolder(corpus) + "/large.txt";
    state.ResumeTiming();
    if (!CopyThroughTemporary(corpus.large, out, buffer)) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeSize));
}
BENCHMARK(BM_CopyIo100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
