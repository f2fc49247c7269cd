// Joins texts into one string with a single allocation (also keeps GCC 12's false
// -Wrestrict warnings on chains of operator+ out of release builds).
#pragma once

#include <string>
#include <string_view>

namespace orv::filesearch_detail {

template <typename... Parts>
std::string Concat(const Parts&... parts) {
  const std::string_view views[] = {std::string_view(parts)...};
  std::size_t size = 0;
  for (std::string_view v : views) size += v.size();
  std::string result;
  result.reserve(size);
  for (std::string_view v : views) result.append(v);
  return result;
}

}  // namespace orv::filesearch_detail
