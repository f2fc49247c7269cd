#include "textfiles/detail/neighbours.h"

#include "codepages/catalogue.h"

namespace orv {
// The coverage test (codepages); until it has a header of its own it is declared here.
bool CheckCodePageCoverage(std::int32_t codePage, std::string_view utf8Text, TStrArray& list, std::int32_t maxCount,
                           bool withCodes);
}  // namespace orv

namespace orv::textfiles::detail {

bool IsFullRangeUnicodePage(std::int32_t codePage) noexcept { return IsUnicodeCodePage(codePage, true); }

bool CheckCoverage(std::int32_t codePage, std::string_view text, TStrArray& unstorable) {
  unstorable.clear();
  return CheckCodePageCoverage(codePage, text, unstorable, -1, false);
}

bool CoverageAvailable() {
  TStrArray list;
  CheckCoverage(0, "\xC3\xA9", list);
  return !list.empty();
}

bool HasSingleByteConverter(std::int32_t /*codePage*/) noexcept { return false; }
bool SingleByteToUtf8(std::int32_t, std::string_view, std::string&) { return false; }
bool Utf8ToSingleByte(std::int32_t, std::string_view, std::string&) { return false; }
bool UtfEbcdicToUtf8(std::string_view, std::string&) { return false; }
bool Utf8ToUtfEbcdic(std::string_view, bool, std::string&) { return false; }
bool Gb18030ToUtf8(std::string_view, std::string&) { return false; }
bool Utf8ToGb18030(std::string_view, std::string&) { return false; }

}  // namespace orv::textfiles::detail
