// names_file COUNT: COUNT generated file names (bench/textproc2/names.h), one per line, on
// standard output; the input of bench/compare/natsort.sh.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "names.h"

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
  if (count <= 0 || count > 100000000) {
    std::fprintf(stderr, "usage: names_file COUNT\n");
    return 2;
  }
  std::string out;
  for (const std::string& name : orv::bench::MakeFileNames(static_cast<std::size_t>(count))) {
    out += name;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
