// LIBS: textfiles
// The mark of a rewrite in place is read from a file's extended attribute, which another
// user may have written: any text either is no mark, or is one whose fields come back
// unchanged through the program's own form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "textfiles/detail/recovery_copies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orv::textfiles::detail::RewriteMark mark;
  if (!orv::textfiles::detail::ParseRewriteMark(text, mark)) return 0;
  fuzz::Check(!mark.copy.empty() && mark.copy.front() == '/' && mark.oldSize >= 0 && mark.newSize >= 0 &&
              mark.oldHash.size() == 64 && mark.newHash.size() == 64 && mark.birthNanoseconds < 1000000000u);
  orv::textfiles::detail::RewriteMark again;
  fuzz::Check(orv::textfiles::detail::ParseRewriteMark(orv::textfiles::detail::FormatRewriteMark(mark), again));
  fuzz::Check(again.inode == mark.inode && again.hasBirth == mark.hasBirth && again.birthSeconds == mark.birthSeconds &&
              again.birthNanoseconds == mark.birthNanoseconds && again.user == mark.user && again.oldSize == mark.oldSize &&
              again.oldHash == mark.oldHash && again.newSize == mark.newSize && again.newHash == mark.newHash &&
              again.copy == mark.copy);
  return 0;
}
