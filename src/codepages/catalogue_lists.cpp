// The fixed orders and filters of the code page choosers, and the classification.
#include "codepages/catalogue.h"
#include "codepages/detail/catalogue_rows.h"
#include "codepages/generated/catalogue_orders.inc"

namespace orv {

using catalogue_detail::FindPage;

namespace {

bool HasFlag(std::int32_t codePage, std::uint8_t flag) noexcept {
  const auto* row = FindPage(codePage);
  return row != nullptr && (row->flags & flag) != 0;
}

}  // namespace

void GetCodePageIdList(bool byLanguage, TIntArray& list) {
  const auto& order = byLanguage ? catalogue_detail::kLanguageOrder : catalogue_detail::kFamilyOrder;
  list.assign(std::begin(order), std::end(order));
}

void GetFilteredCodePageIdList(bool byLanguage, TCodePageFilter filter, TIntArray& list) {
  GetCodePageIdList(byLanguage, list);
  if (filter == cpfAllCodePages) return;
  std::erase_if(list, [filter](std::int32_t id) { return !CodePageMatchesFilter(id, filter); });
}

TCodePageFilter CodePageFilterTypeFromInt(std::int32_t value) noexcept {
  return value >= 1 && value <= 5 ? static_cast<TCodePageFilter>(value) : cpfAllCodePages;
}

bool CodePageMatchesFilter(std::int32_t codePage, TCodePageFilter filter) noexcept {
  switch (filter) {
    case cpfOnly7BitCodePages:
      return IsSevenBitCodePage(codePage);
    case cpfOnly8BitCodePages:
      return IsEightBitCodePage(codePage);
    case cpfOnlySingleByteCodePages:
      return !IsMultiByteCodePage(codePage);
    case cpfOnlyMultiByteCodePages:
      return IsMultiByteCodePage(codePage);
    case cpfOnlyCodePagesSupportingAllChars:
      return IsUnicodeCodePage(codePage, true);
    case cpfAllCodePages:
      break;
  }
  return true;
}

bool IsMultiByteCodePage(std::int32_t codePage) noexcept {
  return HasFlag(codePage, catalogue_detail::kMultiByte);
}

bool IsSevenBitCodePage(std::int32_t codePage) noexcept {
  return HasFlag(codePage, catalogue_detail::kSevenBit);
}

bool IsEightBitCodePage(std::int32_t codePage) noexcept {
  return !IsMultiByteCodePage(codePage) && !IsSevenBitCodePage(codePage);
}

bool IsUnicodeCodePage(std::int32_t codePage, bool allCharsOnly) noexcept {
  const auto* row = FindPage(codePage);
  if (row == nullptr) return false;
  if ((row->flags & catalogue_detail::kUnicodeAllChars) != 0) return true;
  return !allCharsOnly && (row->flags & catalogue_detail::kUnicodePartial) != 0;
}

std::int32_t GetCodePageFamily(std::int32_t codePage) noexcept {
  const auto* row = FindPage(codePage);
  return row == nullptr ? kFamilyNone : row->family;
}

std::string GetCodePageFamilyName(std::int32_t family, std::string_view defaultName) {
  static constexpr std::string_view kNames[] = {"ISO 646", "ISO 8859", "Windows", "Mac", "DOS",
                                                "EBCDIC",  "KOI",      "NRCS",    "DEC", "National Standard",
                                                "Unicode", "Other"};
  static_assert(std::size(kNames) == kFamilyNone);
  if (family < 0 || family >= kFamilyNone) return std::string(defaultName);
  return std::string(kNames[family]);
}

std::int32_t GetCodePageAlphabet(std::int32_t codePage) noexcept {
  const auto* row = FindPage(codePage);
  return row == nullptr ? kAlphabetNone : row->alphabet;
}

std::int32_t GetCodePageByteLength(std::int32_t codePage) noexcept {
  const auto* row = FindPage(codePage);
  return row == nullptr ? kByteLengthNone : row->byteLength;
}

std::int32_t GetCodePageBase(std::int32_t codePage) noexcept {
  const auto* row = FindPage(codePage);
  return row == nullptr ? kBaseNone : row->base;
}

std::uint8_t GetCodePageRangeFlags(std::int32_t codePage) noexcept {
  const auto* row = FindPage(codePage);
  return row == nullptr ? 0 : row->rangeFlags;
}

void RangeFlagsToNames(std::uint8_t flags, TStrArray& names) {
  names.clear();
  static constexpr struct {
    std::uint8_t flag;
    std::string_view name;
  } kRanges[] = {
      {kRangeBasicLatin, "BLT"}, {kRangeEuro, "EUR"}, {kRangeCombining, "CDM"}, {kRangeBmp, "BMP"}, {kRangeAll, "ALL"}};
  for (const auto& range : kRanges) {
    if ((flags & range.flag) != 0) names.emplace_back(range.name);
  }
}

std::int64_t GetCodePageCharCount(std::int32_t codePage) noexcept {
  const auto* row = FindPage(codePage);
  return row == nullptr ? -1 : row->charCount;
}

}  // namespace orv
