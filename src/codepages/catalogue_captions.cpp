// Captions and descriptions of code pages: fixed texts joined with interface texts, which
// are read from Lang at every call so that they follow the interface language.
#include "codepages/generated/catalogue_captions.inc"

#include <algorithm>

#include "codepages/catalogue.h"
#include "codepages/detail/catalogue_rows.h"
#include "i18n/lang.h"

namespace orv {
namespace {

using catalogue_detail::kCaptions;
using catalogue_detail::kDescriptions;
using catalogue_detail::SegmentRange;

template <typename Row, std::size_t N>
constexpr bool SortedById(const Row (&rows)[N]) {
  for (std::size_t i = 1; i < N; ++i) {
    if (rows[i - 1].id >= rows[i].id) return false;
  }
  return true;
}
static_assert(SortedById(kCaptions) && SortedById(kDescriptions), "binary search needs ascending ids");

template <typename Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], std::int32_t id) {
  const Row* row = std::lower_bound(rows, rows + N, id, [](const Row& r, std::int32_t value) { return r.id < value; });
  return row != rows + N && row->id == id ? row : nullptr;
}

std::string Join(SegmentRange range) {
  std::string text;
  for (std::size_t i = range.begin; i < range.begin + range.count; ++i) {
    const auto& segment = catalogue_detail::kTextSegments[i];
    if (segment.lang > 0) {
      text += Lang(segment.lang);
    } else {
      text += segment.text;
    }
  }
  return text;
}

}  // namespace

std::string GetAlphabetName(std::int32_t alphabet, std::string_view defaultName) {
  switch (alphabet) {
    case 0:
      return Lang(564);
    case 1:
      return Lang(566);
    case 2:
      return Lang(565);
    case 3:
      return Lang(568);
    case 4:
      return Lang(569);
    case 5:
      return Lang(567);
    case 6:
      return Lang(576);
    case 7:
      return "Inuit";
    case 8:
      return "Lao";
    case 9:
      return Lang(577);
    case 10:
      return Lang(589);
    case 11:
      return Lang(590);
    case 12:
      return Lang(591);
    case kAlphabetUnicode:
      return "Unicode";
    default:
      return std::string(defaultName);
  }
}

std::string GetCodePageCaption(std::int32_t codePage, bool detailed, bool languageFirst) {
  if (!detailed) {
    // The short display names of 3 and 4 are "AUTO" and "KEEP".
    return GetCodePageDisplayName(codePage, false, false);
  }
  if (codePage >= 0) {
    if (const auto* row = FindRow(kCaptions, codePage)) {
      return Join(languageFirst ? row->languageFirst : row->nameFirst);
    }
  }
  return GetCodePageDisplayName(codePage, true, false);
}

std::string GetCodePageDescription(std::int32_t codePage) {
  const auto* row = FindRow(kDescriptions, codePage);
  return row == nullptr ? Lang(292) : Join(row->segments);
}

std::string GetCodePageDetails(std::int32_t codePage) {
  const std::int32_t alphabet = GetCodePageAlphabet(codePage);
  if (alphabet == kAlphabetUnicode) return "Unicode";
  std::string details = GetAlphabetName(alphabet, "");
  const std::string description = GetCodePageDescription(codePage);
  if (details == description) return details;
  if (!details.empty() && !description.empty()) details += ", ";
  details += description;
  return details;
}

}  // namespace orv
