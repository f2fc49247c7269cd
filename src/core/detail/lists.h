// Helpers for routines that append to a list while reading a text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv::detail {

// A text argument that may view an element of the list being appended to. Appending can
// move the elements; a short element keeps its bytes inside the list's own storage, so such
// a text is copied first. (Longer elements keep their buffers when the list grows.)
class StableText {
 public:
  StableText(const TStrArray& list, std::string_view text) : view_(text) {
    const auto* begin = reinterpret_cast<const char*>(list.data());
    const auto* end = reinterpret_cast<const char*>(list.data() + list.capacity());
    std::less_equal<const char*> le;
    if (!text.empty() && list.capacity() > 0 && le(begin, text.data()) && !le(end, text.data())) {
      copy_.assign(text);
      view_ = copy_;
    }
  }
  StableText(const StableText&) = delete;
  StableText& operator=(const StableText&) = delete;
  std::string_view view() const noexcept { return view_; }

 private:
  std::string copy_;
  std::string_view view_;
};

}  // namespace orv::detail
