// Counts the lines of a file that a search finds, as grep -c does:
//   regex_probe literal FILE TEXT   case-sensitive plain search (FindTextFirst)
//   regex_probe iword FILE WORD     case-insensitive whole-word search (FindTextFirst)
//   regex_probe regex FILE PATTERN  regular expression (TRegexEngineA over the whole file)
//   regex_probe gen FILE MIB        writes the benchmark text
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "corpus.h"
#include "textproc/regex.h"
#include "textproc/search.h"

namespace {

// The file mapped into memory, as grep reads it without copying into a fresh buffer.
std::string_view MapFile(const char* path) {
  const int fd = open(path, O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::cerr << "cannot read " << path << "\n";
    std::exit(2);
  }
  if (st.st_size == 0) return {};
  void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  close(fd);
  if (p == MAP_FAILED) {
    std::cerr << "cannot map " << path << "\n";
    std::exit(2);
  }
  return {static_cast<const char*>(p), static_cast<std::size_t>(st.st_size)};
}

// 0-based offset of the start of the line after the one holding byte offset at.
std::size_t NextLine(std::string_view text, std::size_t at) {
  const void* nl = std::memchr(text.data() + at, '\n', text.size() - at);
  return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : text.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: regex_probe literal|iword|regex FILE TEXT, or regex_probe gen FILE MIB\n";
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "gen") {
    const std::string text = orv::bench::MakeSearchCorpus(static_cast<std::size_t>(std::atol(argv[3])) << 20);
    std::ofstream(argv[2], std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return 0;
  }
  const std::string_view text = MapFile(argv[2]);
  const std::string search = argv[3];
  long lines = 0;
  if (mode == "literal") {
    std::size_t from = 0;
    while (from < text.size()) {
      std::int32_t pos = 0, len = 0;
      if (!orv::FindTextFirst(text, search, true, false, false, false, false, pos, len,
                              static_cast<std::int32_t>(from + 1)))
        break;
      ++lines;
      from = NextLine(text, static_cast<std::size_t>(pos - 1));
    }
  } else if (mode == "iword") {
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t next = NextLine(text, from);
      const std::string_view line(text.data() + from, next - from);
      std::int32_t pos = 0, len = 0;
      if (orv::FindTextFirst(line, search, false, false, true, true, false, pos, len)) ++lines;
      from = next;
    }
  } else if (mode == "regex") {
    orv::TRegexEngineA engine;
    engine.SetExpression(search);
    engine.SetInput(text);
    std::size_t from = 0;
    while (from < text.size() && engine.ExecPos(static_cast<std::int32_t>(from + 1))) {
      ++lines;
      from = NextLine(text, static_cast<std::size_t>(engine.GetMatchPos(0) - 1));
    }
    if (!engine.NoErrors()) {
      std::cerr << engine.ErrorMessage() << "\n";
      return 1;
    }
  } else {
    std::cerr << "unknown mode " << mode << "\n";
    return 2;
  }
  std::printf("%ld\n", lines);
  return 0;
}
