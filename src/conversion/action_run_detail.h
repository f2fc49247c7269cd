// Shared pieces of the action-list run (action_run*.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/action_list.h"
#include "core/enums.h"

namespace orv::actionrun {

// The option letters of an item as Booleans.
struct ItemOptions {
  explicit ItemOptions(TActionListOptionTypes set);
  bool c, d, front, back, r, u, b, e, a, f, i, x;
};

// A trim position keyword: what it trims and at which ends.
struct TrimKind {
  enum Kind : std::uint8_t { None, Whitespace, Chars, Count, Till } kind = None;
  bool left = false;
  bool right = false;
};
TrimKind PositionKind(std::string_view keyword);
// Whether the value suits the position (a number for the counts, a text for chars and
// till-text); count receives the number.
bool PositionPasses(const TrimKind& kind, std::string_view value, std::int32_t& count);
// One text trimmed at the position.
std::string TrimAtPosition(std::string_view text, const TrimKind& kind, std::string_view value, std::int32_t n,
                           const ItemOptions& o);
// The case mode of a name (wtKeep for any other name).
std::int32_t CaseMode(std::string_view name);
// The direction and algorithm of a sort keyword; false for any other keyword.
bool SortOrder(std::string_view name, TSortingOrderType& order, TSortingAlgorithmType& algorithm);
// 'm=r' with both halves trimmed integers.
bool ReadModulus(std::string_view text, std::int32_t& modulus, std::int32_t& remainder);

}  // namespace orv::actionrun
