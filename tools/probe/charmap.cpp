// orvalis-probe charmap: prints the cells of one level of a code page.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "charmap/charmap_model.h"

namespace orv::probe {

namespace {

// Hexadecimal byte pairs, blanks allowed between them ("E282", "E2 82").
bool ParsePrefix(std::string_view text, TByteArray& bytes) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  if (digits.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data() + i, digits.data() + i + 2, value, 16);
    if (ec != std::errc() || ptr != digits.data() + i + 2) return false;
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

void Field(const char* name, std::string_view value) {
  std::printf("%s=%.*s\n", name, static_cast<int>(value.size()), value.data());
}

}  // namespace

// charmap PAGE [PREFIX]: the page's name and class, then per cell of the level (after the
// prefix bytes) one Name=value line per field, cells separated by a blank line.
int RunCharMap(int argc, char** argv) {
  std::int32_t page = 0;
  TByteArray prefix;
  const std::string_view pageText = argc >= 1 ? argv[0] : "";
  const auto [ptr, ec] = std::from_chars(pageText.data(), pageText.data() + pageText.size(), page);
  if (argc < 1 || argc > 2 || ec != std::errc() || ptr != pageText.data() + pageText.size() || pageText.empty() ||
      (argc == 2 && !ParsePrefix(argv[1], prefix))) {
    std::fprintf(stderr, "usage: orvalis-probe charmap PAGE [PREFIX]   (PREFIX: hexadecimal bytes, e.g. E282)\n");
    return 2;
  }
  CharMapModel map;
  map.SetCodePage(page);
  if (!prefix.empty()) {
    prefix.push_back(0);
    (void)map.GoToByteSequence(prefix);
    map.ClearSelection();
  }
  Field("CodePage", std::to_string(map.CodePage()));
  Field("CodePageName", map.CodePageName());
  Field("ByteLengthClass", std::to_string(map.ByteLengthClass()));
  Field("MaxByte", std::to_string(map.MaxByte()));
  std::string prefixText = map.GetPrefixText(" ");
  if (!prefixText.empty()) prefixText.pop_back();
  Field("Prefix", prefixText);
  for (std::int32_t i = 0; i < 256; ++i) {
    const TCharMapCell& cell = map.Cells()[static_cast<std::size_t>(i)];
    std::printf("\n");
    Field("Bytes", map.GetByteSequenceText(i));
    Field("Kind", std::to_string(cell.Kind));
    Field("Shade", std::to_string(cell.Shade));
    Field("CodePoints", cell.CodePointText);
    Field("Display", cell.Kind == kCellCharacter ? cell.DisplayText : "");
    Field("Name", cell.Name);
    Field("Description", map.GetCellDescription(i));
  }
  return 0;
}

}  // namespace orv::probe
