// Horizontal alignment of a text in a column, an edit or a table cell: shared by the models
// (file list columns) and the controls that show them.
#pragma once

#include <cstdint>

namespace orv {

enum TAlignment : std::int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

}  // namespace orv
