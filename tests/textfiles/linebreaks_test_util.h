// Hex views of lists for the line-break, CSV and statistics tests, on top of the codec
// tests' Hex of one text (one definition of it in this test program).
#pragma once

#include <string>

#include "core/types.h"
#include "textfiles/test_util.h"

namespace orv::test {

inline TStrArray Hex(const TStrArray& list) {
  TStrArray out;
  for (const std::string& s : list) out.push_back(Hex(std::string_view(s)));
  return out;
}

inline TStrArray2D Hex(const TStrArray2D& table) {
  TStrArray2D out;
  for (const TStrArray& row : table) out.push_back(Hex(row));
  return out;
}

}  // namespace orv::test
