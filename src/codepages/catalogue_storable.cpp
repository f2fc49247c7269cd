// Whether a text fits a code page, answered by the coverage test.
#include "codepages/catalogue.h"

namespace orv {

// The coverage test: true when every character of utf8Text can be stored in the code page;
// list receives the characters that cannot (each once, at most maxCount of them unless
// maxCount is 0, with their U+ codes when withCodes is on).
bool CheckCodePageCoverage(std::int32_t codePage, std::string_view utf8Text, TStrArray& list, std::int32_t maxCount,
                           bool withCodes);

bool CanStoreText(std::int32_t codePage, std::string_view text) {
  TStrArray unstorable;
  return CheckCodePageCoverage(codePage, text, unstorable, 0, false);
}

}  // namespace orv
