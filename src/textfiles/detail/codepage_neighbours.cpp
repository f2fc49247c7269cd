#include "textfiles/detail/codepage_neighbours.h"

#include "core/types.h"

#if __has_include("textfiles/detection.h")
#include "textfiles/detection.h"
#define ORV_HAVE_DETECTION 1
#endif

namespace orv {
// The coverage test of the code page subsystem.
bool CheckCodePageCoverage(std::int32_t codePage, std::string_view utf8Text, TStrArray& list, std::int32_t maxCount,
                           bool withCodes);
}  // namespace orv

namespace orv::textfiles::detail {

bool DetectCodePageAndBom(std::string_view fileName, std::int32_t& codePage, bool& hasBom) {
#if ORV_HAVE_DETECTION
  return DetectFileCodePageAndBom(fileName, codePage, hasBom);
#else
  codePage = 0;
  hasBom = false;
  return false;
#endif
}

bool CanStoreAll(std::int32_t codePage, std::string_view text) {
  TStrArray unstorable;
  return CheckCodePageCoverage(codePage, text, unstorable, 0, false);
}

}  // namespace orv::textfiles::detail
