// orvalis-probe find: searches a folder with the file finder and prints the paths found.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "filesearch/file_finder.h"

namespace orv::probe {

// find DIR [--ext LIST] [--type IDS] [--name FILTER] [--path FILTER] [--regex] [--case]
//      [--size-min TEXT] [--size-max TEXT] [--modified TEXT] [--hidden] [--folders] [--flat]
//      [--count]: one path per line in the order found (or only the count of files with
// --count); the filter texts are those of the file search. Exit code 1, with a message on
// stderr, when a regular expression of the filters stopped at its step bound on some
// entries: they are missing from the result, which is therefore not the search's.
int RunFind(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe find DIR [options]\n");
    return 2;
  }
  TFileFinderObj finder(argv[0], true);
  TFileNameFilterOptions options;
  std::string name, path;
  bool countOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--ext" && hasValue) {
      finder.FileExtensionFilter.SetCurrentExtensions(argv[++i]);
    } else if (arg == "--type" && hasValue) {
      finder.FileExtensionFilter.SetFilterFileType(argv[++i]);
    } else if (arg == "--name" && hasValue) {
      name = argv[++i];
    } else if (arg == "--path" && hasValue) {
      path = argv[++i];
    } else if (arg == "--size-min" && hasValue) {
      finder.FileSizeFilter.SetSizeMinStr(argv[++i]);
    } else if (arg == "--size-max" && hasValue) {
      finder.FileSizeFilter.SetSizeMaxStr(argv[++i]);
    } else if (arg == "--modified" && hasValue) {
      finder.FileDateFilter.SetDateModifiedStr(argv[++i]);
    } else if (arg == "--regex") {
      options.IsRegex = true;
    } else if (arg == "--case") {
      options.MatchCase = true;
    } else if (arg == "--hidden") {
      finder.AddHiddenFiles = true;
    } else if (arg == "--folders") {
      finder.AddFolders = true;
    } else if (arg == "--flat") {
      finder.SearchSubDirectories = false;
    } else if (arg == "--count") {
      countOnly = true;
    } else {
      std::fprintf(stderr, "orvalis-probe find: unknown option: %s\n", argv[i]);
      return 2;
    }
  }
  finder.FileNameFilter.SetFilter(name, options, {});
  finder.FilePathFilter.SetFilter(path, options, {});
  finder.KeepResults = false;
  if (!countOnly) {
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    finder.OnAddItem = [](TFileFinderObj&, const std::string& found, const TFileFinderCounts&, bool) {
      std::fwrite(found.data(), 1, found.size(), stdout);
      std::fputc('\n', stdout);
    };
  }
  if (!finder.Execute()) {
    std::fprintf(stderr, "orvalis-probe find: not a folder: %s\n", argv[0]);
    return 2;
  }
  if (countOnly) std::printf("%lld\n", static_cast<long long>(finder.Counts().FilesAdded));
  std::fflush(stdout);
  if (const std::int64_t undecided = finder.Counts().FilterUndecided; undecided > 0) {
    std::fprintf(stderr,
                 "orvalis-probe find: a regular expression of the filters took too many steps on %lld entries and "
                 "was stopped: they are left out\n",
                 static_cast<long long>(undecided));
    return 1;
  }
  return 0;
}

}  // namespace orv::probe
