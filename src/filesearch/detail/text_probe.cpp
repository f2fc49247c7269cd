#include "filesearch/detail/text_probe.h"

#include <string>

#include "core/paths.h"
#include "core/textshape.h"
#include "textfiles/textfile.h"

#if __has_include("textfiles/linebreaks.h")
#include "textfiles/linebreaks.h"
#define ORV_FILESEARCH_LINEBREAKS 1
#else
#define ORV_FILESEARCH_LINEBREAKS 0
#endif

namespace orv::filesearch_detail {

bool HaveTextProbe() {
  return false;
}

std::int32_t LineBreakKeywordToId(std::string_view key, std::int32_t def) {
#if ORV_FILESEARCH_LINEBREAKS
  return static_cast<std::int32_t>(LineBreakKeyToId(key, static_cast<LineBreakId>(def)));
#else
  // Stand-in until the line-break library is built.
  struct Entry {
    std::string_view key;
    std::int32_t id;
  };
  static constexpr Entry kKeys[] = {
      {"crlf", 1310}, {"lf", 10},    {"cr", 13},    {"nl", 21},     {"rnl", 6},  {"lf_ebcdic", 37},
      {"eol", 155},   {"gs", 29},    {"rs", 30},    {"us", 31},     {"ff", 12},  {"nel", 85},
      {"ls", 2028},   {"ps", 2029},  {"vt", 11},    {"tab", 9},     {"auto", 2}, {"keep", 3},
      {"system", 4},  {"binary", 5}, {"nochar", 7}, {"unknown", 1},
  };
  std::string k = TrimSides(key, true, true);
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  for (const Entry& e : kKeys)
    if (e.key == k) return e.id;
  return def;
#endif
}

bool ProbeTextFile(std::string_view, std::int32_t& encoding, bool& bom, std::int32_t& lineBreak) {
  encoding = -1;
  bom = false;
  lineBreak = 1;
  return false;
}

bool IsBinaryFileForSearch(std::string_view path) {
  return IsBinaryFile(path, 10000, 100000);
}

}  // namespace orv::filesearch_detail
