// List files: export of the listed paths and import of paths from list files.
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "core/paths.h"
#include "core/textshape.h"
#include "filelist/file_list.h"
#include "platform/utf8.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

// Extensions whose files are tables, web pages or playlists rather than lines of paths.
constexpr std::array<std::string_view, 10> kStructuredListExtensions = {"XLSX", "TSV", "ODS",  "M3U8", "M3U",
                                                                         "HTML", "HTM", "EMP", "DIF",  "CSV"};

// Removes the innermost list file from the import stack when its reading ends.
class ImportStackEntry {
 public:
  ImportStackEntry(std::vector<std::pair<std::uint64_t, std::uint64_t>>& stack, std::pair<std::uint64_t, std::uint64_t> key)
      : stack_(stack) {
    stack_.push_back(key);
  }
  ~ImportStackEntry() { stack_.pop_back(); }
  ImportStackEntry(const ImportStackEntry&) = delete;
  ImportStackEntry& operator=(const ImportStackEntry&) = delete;

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>>& stack_;
};

}  // namespace

bool TFileListView::ExportFileList(std::string_view fileName) const {
  std::string text;
  for (const TFileListViewItem& item : items_) text.append(item.Path).append("\r\n");
  return WriteTextFile(text, fileName, 65001, false, false, "?");
}

bool TFileListView::ImportFileLists(const TStrArray& fileNames, bool refresh) {
  bool ok = true;
  for (const std::string& fileName : fileNames) {
    if (!ImportFileList(fileName, false)) {
      ok = false;
      break;
    }
  }
  if (refresh && !fileNames.empty()) FinishAdding();
  return ok;
}

bool TFileListView::ImportFileList(std::string_view fileName, bool refresh) {
  const std::string extension = utf8::UpperCase(ExtractFileExtNoDot(fileName));
  const bool structured =
      std::find(kStructuredListExtensions.begin(), kStructuredListExtensions.end(), extension) !=
      kStructuredListExtensions.end();
  const bool ok = !structured && ImportLines(std::string(fileName));
  if (refresh) FinishAdding();
  return ok;
}

bool TFileListView::ImportLines(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::pair<std::uint64_t, std::uint64_t> key{static_cast<std::uint64_t>(st.st_dev),
                                                    static_cast<std::uint64_t>(st.st_ino)};
  // A list that is being read already (it names itself, or lists name each other in a
  // loop) is not read again.
  if (std::find(importing_.begin(), importing_.end(), key) != importing_.end()) return true;
  ImportStackEntry entry(importing_, key);
  TStrArray lines;
  (void)SplitTextByOwnLineBreak(lines, LoadTextFile(fileName));
  for (const std::string& line : lines) {
    const std::string path = TrimSides(line, true, true);
    if (path.empty()) continue;
    (void)AddFile(path, false);  // reports a line that names nothing
  }
  return true;
}

}  // namespace orv
