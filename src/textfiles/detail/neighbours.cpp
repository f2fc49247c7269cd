#include "textfiles/detail/neighbours.h"

#if __has_include("codepages/catalogue.h")
#include "codepages/catalogue.h"
#define ORV_HAVE_CATALOGUE 1
#endif

namespace orv {
#if ORV_HAVE_CATALOGUE
bool CheckCodePageCoverage(std::int32_t codePage, std::string_view utf8Text, TStrArray& list, std::int32_t maxCount,
                           bool withCodes);
#endif
}  // namespace orv

namespace orv::textfiles::detail {

bool IsFullRangeUnicodePage(std::int32_t codePage) noexcept {
#if ORV_HAVE_CATALOGUE
  return IsUnicodeCodePage(codePage, true);
#else
  switch (codePage) {
    case 100: case 101: case 102: case 1200: case 1201: case 1211: case 12000: case 12001: case 12010:
    case 12011: case 54936: case 65001: case 65002:
      return true;
    default:
      return false;
  }
#endif
}

bool CheckCoverage(std::int32_t codePage, std::string_view text, TStrArray& unstorable) {
  unstorable.clear();
#if ORV_HAVE_CATALOGUE
  return CheckCodePageCoverage(codePage, text, unstorable, -1, false);
#else
  return IsFullRangeUnicodePage(codePage);
#endif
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
