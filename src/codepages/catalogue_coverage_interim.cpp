// Interim coverage test until the per-page repertoires exist: only the Unicode forms that
// store every character are known to fit; every other page reports that it cannot store the
// text and lists nothing. The coverage test replaces this file.
#include "codepages/catalogue.h"

namespace orv {

bool CheckCodePageCoverage(std::int32_t codePage, std::string_view /*utf8Text*/, TStrArray& list,
                           std::int32_t /*maxCount*/, bool /*withCodes*/) {
  list.clear();
  return IsUnicodeCodePage(codePage, true);
}

}  // namespace orv
