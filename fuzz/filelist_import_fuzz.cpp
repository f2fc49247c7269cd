// LIBS: filelist
// List files come from anywhere: any bytes as a list file must import without a fault,
// add only paths that exist, and end (a list naming itself is read once).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "filelist/file_list.h"

namespace {

std::string ScratchFolder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/orvalis-fuzz-list-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string path = ScratchFolder() + "/input.filelist";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  orv::TFileListView list;
  // Folders named in the input must not start a search of the whole disk.
  list.AddFilesFromFolders = false;
  list.AddFolders = false;
  (void)list.ImportFileList(path, true);
  (void)list.AddFile(path, true);  // the list names itself at most once more
  for (const orv::TFileListViewItem& item : list.Items()) {
    if (access(item.Path.c_str(), F_OK) != 0 && item.Path != path) std::abort();
  }
  return 0;
}
