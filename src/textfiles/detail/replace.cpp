#include "textfiles/detail/replace.h"

#include "codepages/coverage.h"

namespace orv::textfiles::detail {

// The coverage test judges every character where it stands (on the Lithuanian pages an accent
// fits after one letter and not after another; a stray byte is not the character it reads
// as) and replaces exactly what it lists there, so a replacement text is never searched again.
bool ReplaceUnstorable(std::int32_t codePage, std::string_view text, std::string_view replacement, std::string& out) {
  return ReplaceUnstorableChars(codePage, text, replacement, out);
}

}  // namespace orv::textfiles::detail
