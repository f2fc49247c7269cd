// Tables for the tests of the CSV table operations.
#pragma once

#include <utility>

#include "common/test_util.h"
#include "documents/csv_table.h"

namespace orv::test {

// A table holding the rows as they are, with no text read.
inline TDocCSV Table(TStrArray2D rows) {
  TDocCSV csv;
  csv.Rows = std::move(rows);
  return csv;
}

}  // namespace orv::test
