// The core text and list routines in one include: list types, number texts, primitives,
// splitting, quoted fields and tables, list editing and sorting.
#pragma once

#include "core/arrays.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/quoted.h"
#include "core/sorting.h"
#include "core/split.h"
#include "core/types.h"
