// Code point lists ("13,10", "#2028", quoted text) as the characters they stand for.
#pragma once

#include <string>
#include <string_view>

#if __has_include("core/codepoints.h")
#include "core/codepoints.h"
#endif

namespace orv::docsep::detail {

inline std::string CodePointsText(std::string_view list) {
#if __has_include("core/codepoints.h")
  return CodePointsToString(list);
#else
  return std::string(list);
#endif
}

}  // namespace orv::docsep::detail
