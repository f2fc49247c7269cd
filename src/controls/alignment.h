// Horizontal alignment of a text in a column, an edit or a table cell.
#pragma once

#include <cstdint>

namespace orv {

enum TAlignment : std::int32_t { taLeftJustify, taRightJustify, taCenter };

}  // namespace orv
