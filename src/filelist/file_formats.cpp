/*
 * Tells whether an extension belongs to the supported audio or video formats, and gives category
 * names in the interface language. Both extension tests go through Contains, which upper-cases
 * into a local buffer and searches a sorted table fixed at compile time. Both name functions go
 * through CategoryName, which picks a text id and falls back to the built-in caption when there is
 * no id or no loaded language.
 */
#include "filelist/file_formats.h"

#include <algorithm>
#include <array>

#include "filesearch/file_categories.h"
#include "i18n/lang.h"

namespace orv {
namespace {

// Sorted for binary search (ASCII order).
constexpr std::array<std::string_view, 27> kAudioExtensions = {
    "AAC", "AC3",  "AIF", "AIFC", "AIFF", "APE", "BWF",  "DTS",  "DTSHD", "FLAC", "M4A", "M4B", "MKA", "MP2",
    "MP3", "OGA",  "OGG", "OPUS", "RA",   "RF64", "RMA", "SPEEX", "SPX",  "WAV",  "WAVE", "WMA", "WV"};
constexpr std::array<std::string_view, 29> kVideoExtensions = {
    "3G2",  "3GP", "3GPP", "3GV", "AVI",  "DIVX", "F4V", "FLV", "M2T", "M2TS", "M4V", "MKV", "MOV", "MP4", "MP4V",
    "MPEG", "MPG", "MXF",  "OGV", "QT",   "RM",   "RMV", "RMVB", "RV", "TS",   "TSA", "VOB", "WEBM", "WMV"};

// Binary search misses entries in an unsorted table without any error, so a new extension put in
// the wrong place stops the build here.
static_assert(std::is_sorted(kAudioExtensions.begin(), kAudioExtensions.end()));
static_assert(std::is_sorted(kVideoExtensions.begin(), kVideoExtensions.end()));

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& table, std::string_view extension) noexcept {
  // The longest table entries have five characters, so an extension of more than eight cannot
  // match and is turned away before it would overrun the buffer. Upper-casing here also avoids an
  // allocation, which keeps the function noexcept.
  char buffer[8];
  if (extension.empty() || extension.size() > sizeof buffer) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const char c = extension[i];
    buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return std::binary_search(table.begin(), table.end(), std::string_view(buffer, extension.size()));
}

struct CategoryTexts {
  std::int32_t singular;  // text id, or -1 for a fixed English text
  std::int32_t plural;
};
// Categories 0 to 13; 11 and 12 have fixed names in every language.
constexpr std::array<CategoryTexts, 14> kCategoryTexts = {{{307, 309},
                                                           {737, 740},
                                                           {761, 762},
                                                           {904, 905},
                                                           {921, 922},
                                                           {755, 756},
                                                           {757, 758},
                                                           {750, 745},
                                                           {767, 768},
                                                           {446, 447},
                                                           {759, 760},
                                                           {-1, -1},
                                                           {-1, -1},
                                                           {839, 839}}};

// The range test comes before the table access, so a number outside 0 to 13 gives an empty string.
// Category 13 has the same text id twice and reads alike in singular and plural.
std::string CategoryName(std::int32_t category, bool plural) {
  if (category < 0 || category >= static_cast<std::int32_t>(kCategoryTexts.size())) return {};
  const CategoryTexts& texts = kCategoryTexts[static_cast<std::size_t>(category)];
  const std::int32_t id = plural ? texts.plural : texts.singular;
  // The negative id must be caught before Lang is called; LangLength() is 0 until a language is
  // loaded.
  if (id < 0 || LangLength() == 0) return GetFileCategoryCaption(category, plural);
  return Lang(id);
}

}  // namespace

bool IsReadableAudioExtension(std::string_view extension) noexcept {
  return Contains(kAudioExtensions, extension);
}

bool IsReadableVideoExtension(std::string_view extension) noexcept {
  return Contains(kVideoExtensions, extension);
}

std::string FileCategoryNameSingular(std::int32_t category) {
  return CategoryName(category, false);
}

std::string FileCategoryNamePlural(std::int32_t category) {
  return CategoryName(category, true);
}

}  // namespace orv
