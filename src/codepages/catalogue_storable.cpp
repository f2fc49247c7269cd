// Whether a text fits a code page, answered by the coverage test.
#include "codepages/catalogue.h"
#include "codepages/coverage.h"

namespace orv {

bool CanStoreText(std::int32_t codePage, std::string_view text) {
  TStrArray unstorable;
  return CheckCodePageCoverage(codePage, text, unstorable, 0, false);
}

}  // namespace orv
