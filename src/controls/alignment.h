// Horizontal alignment of a text in a column, an edit or a table cell (TAlignment, shared
// with the models in core/types.h).
#pragma once

#include "core/types.h"
