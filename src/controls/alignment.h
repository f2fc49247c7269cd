// Horizontal alignment of a text in a column, an edit or a table cell (shared with the models).
#pragma once

#include "core/alignment.h"
