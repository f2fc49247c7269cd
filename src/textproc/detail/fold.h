// Diacritic fold of single code points.
#pragma once

#include <cstdint>

#include "textproc/generated/fold_table.inc"

namespace orv::detail {

// The ASCII base letter a code point folds to, 0 when it does not fold.
inline std::uint32_t FoldBase(char32_t cp) {
  if (cp < 0x80 || cp > 0xFFFF) return 0;
  return kFoldBlocks[kFoldStage1[cp >> 8]][cp & 0xFF];
}

}  // namespace orv::detail
