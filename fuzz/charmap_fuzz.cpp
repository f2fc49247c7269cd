// LIBS: charmap textfiles codepages textproc core i18n platform
// The character map takes any byte sequence as its level (the search and GoToByteSequence
// set it) and any text as a search: every level must give 256 consistent cells and every
// search must either move to a level or leave the map as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "charmap/charmap_model.h"
#include "codepages/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto ids = orv::CataloguedCodePageIds();
  const std::int32_t id = ids[(std::size_t(data[0]) << 8 | data[1]) % ids.size()];
  const std::size_t levelLength = data[2] % 7;
  data += 3;
  size -= 3;
  orv::CharMapModel map;
  map.SetCodePage(id);
  if (size >= levelLength + 1) {
    const orv::TByteArray bytes(data, data + levelLength + 1);
    if (!map.GoToByteSequence(bytes)) __builtin_trap();
    data += levelLength + 1;
    size -= levelLength + 1;
  }
  for (std::int32_t i = 0; i < 256; ++i) {
    const orv::TCharMapCell& cell = map.Cells()[static_cast<std::size_t>(i)];
    if (cell.Kind < 0 || cell.Kind > 3 || cell.Shade < 0 || cell.Shade > 7) __builtin_trap();
    if (i > map.MaxByte() && cell.Kind != orv::kCellUnassigned) __builtin_trap();
    if (cell.Kind == orv::kCellCharacter && cell.CodePointText.empty() && !cell.Text.empty()) __builtin_trap();
    if (cell.Kind != orv::kCellCharacter && !cell.CodePoints.empty()) __builtin_trap();
    if (cell.Kind >= orv::kCellSequenceStart && cell.Name.empty()) __builtin_trap();
    (void)map.GetCellDescription(i);
  }
  const orv::TByteArray before = map.SequencePrefix();
  const std::int32_t current = map.CurrentCell();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!map.SearchCharacter(input) && (map.SequencePrefix() != before || map.CurrentCell() != current))
    __builtin_trap();
  return 0;
}
