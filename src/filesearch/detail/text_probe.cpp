#include "filesearch/detail/text_probe.h"

#include <sys/stat.h>

#include <string>

#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"
#include "textfiles/textinfo.h"

namespace orv::filesearch_detail {

std::int32_t LineBreakKeywordToId(std::string_view key, std::int32_t def) {
  return static_cast<std::int32_t>(LineBreakKeyToId(key, static_cast<LineBreakId>(def)));
}

bool ProbeTextFile(std::string_view path, std::int32_t& encoding, bool& bom, std::int32_t& lineBreak) {
  encoding = -1;
  bom = false;
  lineBreak = 1;
  // Only regular files are read: opening a FIFO or a device could block or never end.
  struct stat st {};
  if (stat(std::string(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  TTextInfo info;
  // A file that is not text is read too: it reports encoding 6 and line break 5.
  const bool read = info.ReadFile(path) || info.Encoding() == 6;
  encoding = read ? info.Encoding() : -1;
  bom = read && info.BOM();
  lineBreak = read ? static_cast<std::int32_t>(info.LineBreak()) : 1;
  return read;
}

bool IsBinaryFileForSearch(std::string_view path, std::int32_t codePage) {
  return IsBinaryFile(path, 10000, 100000, codePage);
}

}  // namespace orv::filesearch_detail
