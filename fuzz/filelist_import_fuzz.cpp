// LIBS: filelist
// List files come from anywhere: any bytes as a list file must import without a fault,
// add only paths that exist, and end (a list naming itself is read once). The list is read
// in the scratch folder; lists with lines that could name anything outside it are not run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/split.h"
#include "core/textshape.h"
#include "filelist/file_list.h"
#include "harness.h"
#include "textfiles/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string path = fuzz::ScratchFile("input.filelist");
  if (!fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  // The lines as the import reads them: cut at CR, LF or CR LF, taken as they stand (checked
  // trimmed too, to be safe).
  orv::TStrArray lines;
  orv::TByteSet lineBreaks;
  lineBreaks.set('\r');
  lineBreaks.set('\n');
  (void)orv::SplitStringByCharSet(lines, lineBreaks, orv::LoadTextFile(path));
  for (const std::string& line : lines) {
    if (fuzz::MayLeave(line) || fuzz::MayLeave(orv::TrimSides(line, true, true))) return 0;
  }
  static const bool made = [] {
    (void)::mkdir(fuzz::ScratchFile("sub").c_str(), 0700);
    return fuzz::WriteFile(fuzz::ScratchFile("a.txt"), "a\r\n") && fuzz::WriteFile(fuzz::ScratchFile("sub/b.txt"), "b");
  }();
  (void)made;
  const fuzz::InFolder inScratch(fuzz::ScratchFolder());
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
