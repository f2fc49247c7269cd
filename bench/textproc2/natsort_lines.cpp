// natsort_lines FILE: the lines of FILE (UTF-8, LF or CR LF) sorted in natural order with
// SortStrArrayRange, written to standard output one per line. Used by bench/compare/natsort.sh
// to time a whole process against sort -V. Exit code 2 for unusable arguments or an
// unreadable file.
#include <cstdio>
#include <string>

#include "core/split.h"
#include "textproc/natsort.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: natsort_lines FILE\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "natsort_lines: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  std::fclose(in);
  orv::TStrArray lines;
  orv::SplitLines(lines, text);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  (void)orv::SortStrArrayRange(lines, orv::soAscending, orv::saNatural, false, false, 0, 0, 0, "");
  std::string out;
  out.reserve(text.size() + 1);
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
