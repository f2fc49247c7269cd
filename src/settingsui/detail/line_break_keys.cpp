#include "settingsui/detail/line_break_keys.h"

#include "core/textshape.h"

namespace orv::detail {
namespace {

struct TKeyword {
  std::int32_t id;
  std::string_view key;
};

constexpr TKeyword kKeywords[] = {
    {2, "auto"}, {3, "keep"},       {4, "system"}, {5, "binary"}, {6, "rnl"},     {7, "nochar"}, {9, "tab"},
    {10, "lf"},  {11, "vt"},        {12, "ff"},    {13, "cr"},    {21, "nl"},     {29, "gs"},    {30, "rs"},
    {31, "us"},  {37, "lf_ebcdic"}, {85, "nel"},   {155, "eol"},  {1310, "crlf"}, {2028, "ls"},  {2029, "ps"},
};

}  // namespace

std::int32_t LineBreakKeyToId(std::string_view key, std::int32_t def) {
  std::string lower = TrimSides(key, true, true);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "unknown") return 1;
  for (const TKeyword& k : kKeywords)
    if (lower == k.key) return k.id;
  return def;
}

std::string LineBreakBoxKeyword(std::int32_t id) {
  for (const TKeyword& k : kKeywords)
    if (k.id == id) return std::string(k.key);
  return "unknown";
}

}  // namespace orv::detail
