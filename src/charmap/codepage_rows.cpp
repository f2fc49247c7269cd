/*
 * Turns the code page catalogue into table rows, filters and sorts them, and derives a new filter
 * from a chosen row. A row set is built once per language, item filter and alias mode and shared
 * read-only, while each model keeps just a list of indexes into it. Changing filter state leaves
 * that list as it was, so a caller first finishes its changes, then refreshes the derived
 * characters and count limits, and finally applies the filters. Class filters look up short fixed
 * keys in a key list, and the similar-row command produces such keys from a row's displayed texts.
 */
#include "charmap/codepage_rows.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

#include "core/arrays.h"
#include "core/codepoints.h"
#include "i18n/lang.h"
#include "platform/utf8.h"
#include "textfiles/codepage_settings.h"
#include "textproc/natsort.h"
#include "textproc/regex.h"
#include "textproc/search.h"

namespace orv {

namespace {

constexpr int kLangVariable = 410;
constexpr int kLangUnknown = 292;
constexpr int kLangOthers = 839;
constexpr int kLangCodePages = 401;

// Cut at any of the separators, empty pieces dropped, each piece upper-cased.
TStrArray UpperTerms(std::string_view text, std::string_view separators, bool dropEmpty) {
  TStrArray terms;
  std::size_t start = 0;
  // Running one step past the end closes the last piece: "a;b" gives "A" and "B". With dropEmpty
  // off, an empty text still gives one empty term.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && separators.find(text[i]) == std::string_view::npos) continue;
    const std::string_view piece = text.substr(start, i - start);
    if (!piece.empty() || !dropEmpty) terms.push_back(utf8::UpperCase(piece));
    start = i + 1;
  }
  return terms;
}

// A key list and its all flag, which is on exactly for "all".
void SetKeyList(std::string& list, bool& all, std::string_view keys) {
  list = keys;
  all = keys == "all";
}

// A plain substring search, which works on key lists because no key is part of another key of the
// same table; a new key has to keep that. An empty key is found in every list.
bool Contains(std::string_view list, std::string_view key) {
  return list.find(key) != std::string_view::npos;
}

// Returns a view into the caller's text, which must outlive the result.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// -1 for empty or unreadable texts.
std::int64_t ParseLimit(std::string_view text) {
  text = TrimBlanks(text);
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
  // +128 " gives 128. "12a" stops before its end and a number too large for 64 bits sets ec, so
  // both give -1, which RowPasses takes as no limit.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return -1;
  return value;
}

}  // namespace

// The family number is the index into the table, so the order of the keys must follow the
// numbering of the family constants: 2 gives "windows". A new key also needs the upper bound
// raised here and in RowPasses.
std::string_view FamilyFilterKey(std::int32_t family) {
  static constexpr std::string_view kKeys[] = {"iso646", "iso8859", "windows",  "mac",     "dos",   "ebcdic", "koi",
                                               "nrcs",   "dec",     "national", "unicode", "other", "unknown"};
  return family >= 0 && family <= 12 ? kKeys[family] : std::string_view();
}

std::string_view AlphabetFilterKey(std::int32_t alphabet) {
  static constexpr std::string_view kKeys[] = {"latin",    "cyrillic", "greek",   "hebrew", "arabic",
                                               "georgian", "armenian", "inuit",   "lao",    "thai",
                                               "japanese", "korean",   "chinese", "unicode"};
  return alphabet >= 0 && alphabet <= 13 ? kKeys[alphabet] : std::string_view();
}

std::string_view BaseFilterKey(std::int32_t base) {
  static constexpr std::string_view kKeys[] = {"aso", "asm", "ebo", "ebm", "otr"};
  return base >= 0 && base <= 4 ? kKeys[base] : std::string_view();
}

// ShowSimilarCodePages compares the part of a cell before the slash with these names, so the order
// must match BaseFilterKey: index 2 is "EBCDIC" here and "ebo" there.
std::string_view BaseName(std::int32_t base) {
  static constexpr std::string_view kNames[] = {"ASCII", "ASCII_MOD", "EBCDIC", "EBCDIC_MOD", "OTR"};
  return base >= 0 && base <= 4 ? kNames[base] : std::string_view();
}

std::string_view ByteLengthFilterKey(std::int32_t byteLengthClass) {
  static constexpr std::string_view kKeys[] = {"sb7", "sb8", "mb2", "mb4", "mbv"};
  return byteLengthClass >= 0 && byteLengthClass <= 4 ? kKeys[byteLengthClass] : std::string_view();
}

// ShowSimilarCodePages reads the class back from this caption by looking for "single" and the
// digits 7, 8, 2 and 4. Rewording a caption means adapting that code too.
std::string ByteLengthClassCaption(std::int32_t byteLengthClass) {
  switch (byteLengthClass) {
    case kByteLength7Bit:
      return "Single Byte (7 Bit)";
    case kByteLength8Bit:
      return "Single Byte (8 Bit)";
    case kByteLengthTwo:
      return "Multi Byte (2 Byte)";
    case kByteLengthFour:
      return "Multi Byte (4 Byte)";
    case kByteLengthVariable:
      return "Multi Byte (" + Lang(kLangVariable) + ")";
    default:
      return Lang(kLangUnknown);
  }
}

// Tests the rules of the code page's own family first, then two prefixes that apply across
// families, and otherwise keeps the family. The comparisons are case-sensitive. For example,
// "WIN-1252" on an ISO 8859 page meets no rule of that family and then moves to Windows.
std::int32_t AliasRowFamily(std::int32_t family, std::string_view alias) {
  auto startsWithAny = [&](std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return alias.starts_with(p); });
  };
  if (family == kFamilyIso646) {
    if (startsWithAny({"BS-", "CSA ", "DIN ", "GB/T ", "I.S. ", "JIS ", "JUS ", "MSZ ", "NC ", "NF Z ", "NS ", "SEN ",
                       "SFS-", "UNI "}))
      return kFamilyNationalStandard;
    // The order decides when two rules fit: an ISO 646 alias that starts with "NRCS" and ends with
    // "DEC" is filed under NRCS.
    if (alias.starts_with("NRCS")) return kFamilyNrcs;
    if (alias.ends_with("DEC")) return kFamilyDec;
    if (alias.starts_with("INIS-")) return kFamilyOther;
  } else if (family == kFamilyIso8859) {
    if (startsWithAny({"SI-", "SR-", "TS-"})) return kFamilyNationalStandard;
  } else if (family == kFamilyWindows || family == kFamilyDos) {
    if (startsWithAny({"LST", "RST"})) return kFamilyNationalStandard;
  } else if (family == kFamilyNrcs) {
    if (alias.ends_with("DEC")) return kFamilyDec;
  } else if (family == kFamilyNationalStandard) {
    if (alias.starts_with("DEC")) return kFamilyDec;
  }
  if (family != kFamilyWindows && alias.starts_with("WIN-")) return kFamilyWindows;
  if (family != kFamilyIso646 && alias.starts_with("ISO-646-")) return kFamilyIso646;
  return family;
}

void LoadCodePageInfos(TCodePageFilter itemFilter, bool showAliasesIndividually, TCodePageDialogCodePageInfoArr& rows) {
  TIntArray ids;
  if (itemFilter != cpfAllCodePages) {
    GetFilteredCodePageIdList(false, itemFilter, ids);
  } else {
    GetCodePageIdList(false, ids);
  }
  rows.clear();
  // The factor 4 is just an estimate of names per code page; the vector grows if there are more.
  rows.reserve(ids.size() * (showAliasesIndividually ? 4 : 1));
  TStrArray rangeNames;
  for (const std::int32_t id : ids) {
    TCodePageDialogCodePageInfoRec row;
    row.Id = id;
    row.Region = GetCodePageDescription(id);
    row.RegionUpper = utf8::UpperCase(row.Region);
    row.Family = GetCodePageFamily(id);
    row.FamilyName = GetCodePageFamilyName(row.Family, Lang(kLangOthers));
    row.Alphabet = GetCodePageAlphabet(id);
    row.AlphabetName = GetAlphabetName(row.Alphabet, "Unknown");
    row.ByteLengthClass = GetCodePageByteLength(id);
    const TStrArray aliases = GetCodePageAliases(id);
    row.Aliases = JoinStrArray(aliases, ", ");
    row.Base = GetCodePageBase(id);
    row.BaseAndRanges = std::string(BaseName(row.Base));
    RangeFlagsToNames(GetCodePageRangeFlags(id), rangeNames);
    if (!rangeNames.empty()) row.BaseAndRanges += "/" + JoinStrArray(rangeNames, "-");
    row.CharCount = GetCodePageCharCount(id);
    row.Name = aliases.empty() ? GetCodePageIsoName(id, true, true) : aliases[0];
    if (id == kCodePageWinAnsi) row.Region = row.AlphabetName = Lang(kLangVariable);
    // With one row per name, a search must hit that very name; with one row per code page, the
    // joined list lets a search find the row through any of its aliases.
    row.SearchNames = utf8::UpperCase(showAliasesIndividually ? row.Name : row.Aliases);
    rows.push_back(row);
    if (!showAliasesIndividually) continue;
    // Starts at 1 because the first alias already serves as the name of the main row.
    for (std::size_t k = 1; k < aliases.size(); ++k) {
      const std::string& alias = aliases[k];
      if (alias.empty() || alias == row.Name) continue;
      // The copy keeps the id, character count and full alias list of the code page; name, search
      // text and family are the parts that differ.
      TCodePageDialogCodePageInfoRec aliasRow = row;
      aliasRow.Name = alias;
      aliasRow.SearchNames = utf8::UpperCase(alias);
      aliasRow.Family = AliasRowFamily(row.Family, alias);
      aliasRow.FamilyName = GetCodePageFamilyName(aliasRow.Family, "Unknown");
      rows.push_back(std::move(aliasRow));
    }
  }
}

std::shared_ptr<const TCodePageDialogCodePageInfoArr> SharedCodePageInfos(TCodePageFilter itemFilter,
                                                                          bool showAliasesIndividually) {
  // Keyed by everything the rows depend on; a language change gives new rows.
  using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t, bool>;
  // The cache and every model share ownership, so dropping an entry below does not invalidate rows
  // that an open model still uses. There is no lock, which is why calls must stay on one thread.
  static std::map<Key, std::shared_ptr<const TCodePageDialogCodePageInfoArr>> cache;
  const Key key{static_cast<std::int32_t>(CurrentLanguageId()), LangLength(), itemFilter, showAliasesIndividually};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // Rows of another language are never asked for again until that language returns.
  std::erase_if(cache, [&](const auto& entry) {
    return std::get<0>(entry.first) != std::get<0>(key) || std::get<1>(entry.first) != std::get<1>(key);
  });
  auto rows = std::make_shared<TCodePageDialogCodePageInfoArr>();
  LoadCodePageInfos(itemFilter, showAliasesIndividually, *rows);
  cache.emplace(key, rows);
  return rows;
}

// The rows are loaded here but the list stays empty until ApplyFilters runs.
CodePageDialogModel::CodePageDialogModel(TCodePageFilter itemFilter) : itemFilter_(itemFilter) {
  LoadCodePageInfos();
}

std::string CodePageDialogModel::CodePageAsIsoString() const {
  return GetCodePageIsoName(CodePage, true, true);
}

void CodePageDialogModel::SetShowAliasesIndividually(bool value) {
  if (value == showAliasesIndividually_) return;
  showAliasesIndividually_ = value;
  // This also empties the list, so ApplyFilters has to follow before anything is shown.
  LoadCodePageInfos();
}

void CodePageDialogModel::LoadCodePageInfos() {
  rows_ = SharedCodePageInfos(itemFilter_, showAliasesIndividually_);
  // The entries are indexes into the previous row set and could point to other rows, or past the
  // end, in the new one.
  listed_.clear();
}

void CodePageDialogModel::SetFilterName(std::string_view text) {
  filterNameStr_ = text;
  // The raw text is kept beside the terms because RowPasses uses it to tell whether the filter is
  // active.
  filterNameTerms_ = UpperTerms(text, ",;", true);
}

void CodePageDialogModel::SetFilterRegion(std::string_view text) {
  filterRegionStr_ = text;
  filterRegionTerms_ = UpperTerms(text, ",;", true);
}

void CodePageDialogModel::SetFilterFamily(std::string_view keys) {
  SetKeyList(filterFamily_, filterFamilyAll_, keys);
}

void CodePageDialogModel::SetFilterAlphabets(std::string_view keys) {
  SetKeyList(filterAlphabets_, filterAlphabetsAll_, keys);
}

void CodePageDialogModel::SetFilterByteLengths(std::string_view keys) {
  if (keys != filterByteLengths_) SetKeyList(filterByteLengths_, filterByteLengthsAll_, keys);
}

void CodePageDialogModel::SetFilterBase(std::string_view keys) {
  if (keys != filterBase_) SetKeyList(filterBase_, filterBaseAll_, keys);
}

void CodePageDialogModel::SetFilterPositions(std::string_view keys) {
  SetKeyList(filterPositions_, filterPositionsAll_, keys);
}

void CodePageDialogModel::SetFilterSupportedRanges(std::string_view keys) {
  if (keys == filterSupportedRanges_) return;
  filterSupportedRanges_ = keys;
  // An empty text is handled apart because UpperTerms keeps empty pieces here and would return one
  // empty term instead of none.
  filterSupportedRangesTerms_ = keys.empty() ? TStrArray() : UpperTerms(keys, ";", false);
}

// RowPasses reads the derived strings, not the public fields, so this has to run after a change of
// either field or of the code point mode and before ApplyFilters.
void CodePageDialogModel::UpdateSupportedCharacters() {
  if (FilterCharsAsCodePoints) {
    filterCharsYes_ = CodePointsToString(FilterCharsYesStr);
    filterCharsNo_ = CodePointsToString(FilterCharsNoStr);
  } else {
    filterCharsYes_ = FilterCharsYesStr;
    filterCharsNo_ = FilterCharsNoStr;
  }
}

// Like the supported characters, the limits take effect only once this has run after a text
// change.
void CodePageDialogModel::ParseCharCountFilters() {
  filterCharCountMin_ = ParseLimit(FilterCharCountMinStr);
  filterCharCountMax_ = ParseLimit(FilterCharCountMaxStr);
}

// The filters combine with "and": the first one that fails rejects the row. languageLetters must
// hold the letters of FilterSupportedLanguages and is ignored when that is empty.
bool CodePageDialogModel::RowPasses(const TCodePageDialogCodePageInfoRec& row, std::string_view languageLetters) const {
  // A class outside 0 to 4 has no key and passes this test. With the all flag off and an empty
  // list, every row with a class inside the range is dropped.
  if (!filterByteLengthsAll_ && row.ByteLengthClass >= 0 && row.ByteLengthClass <= 4 &&
      !Contains(filterByteLengths_, ByteLengthFilterKey(row.ByteLengthClass)))
    return false;
  if (!filterFamilyAll_ && row.Family >= 0 && row.Family <= 12 && !Contains(filterFamily_, FamilyFilterKey(row.Family)))
    return false;
  if (!filterAlphabetsAll_) {
    // Once this filter is active, a row without an alphabet is rejected, while other values
    // outside the table pass. The base filter below works the same way.
    if (row.Alphabet == kAlphabetNone) return false;
    if (row.Alphabet >= 0 && row.Alphabet <= 13 && !Contains(filterAlphabets_, AlphabetFilterKey(row.Alphabet)))
      return false;
  }
  if (!filterBaseAll_) {
    if (row.Base == kBaseNone) return false;
    if (row.Base >= 0 && row.Base <= 4 && !Contains(filterBase_, BaseFilterKey(row.Base))) return false;
  }
  // Both limits are inclusive: a minimum of 128 keeps a row with exactly 128 characters.
  if (filterCharCountMin_ != -1 && row.CharCount < filterCharCountMin_) return false;
  if (filterCharCountMax_ != -1 && row.CharCount > filterCharCountMax_) return false;
  if (!filterPositionsAll_) {
    // A row counts as full when its cell contains "ALL" or its character count reaches the figure
    // for its class. An 8-bit page with 256 characters is full, one with 255 is open unless marked
    // "ALL". UTF-7 is recognised by its id because its class has no fixed count.
    const bool full = Contains(row.BaseAndRanges, "ALL") ||
                      (row.ByteLengthClass == kByteLength7Bit && row.CharCount == 128) ||
                      (row.ByteLengthClass == kByteLength8Bit && row.CharCount == 256) ||
                      (row.ByteLengthClass == kByteLengthTwo && row.CharCount == 65535) ||
                      (row.ByteLengthClass == kByteLengthVariable && row.Id == kCodePageUtf7);
    if (!Contains(filterPositions_, full ? "full" : "open")) return false;
  }
  // A regular expression stopped at its step bound has not told whether the text matches:
  // such a row stays listed rather than being left out as if it did not match.
  const auto matches = [](const std::string& text, bool isRegex, const TStrArray& terms, bool start, bool end) {
    // Read before the search so that only a stop during this one search counts. The comparison
    // after || is evaluated only when the search reported no match.
    const std::uint64_t cutShortBefore = RegexSearchesCutShort();
    return TextMatchesAnyFilter(text, isRegex, false, terms, false, false, false, start, end, false) ||
           RegexSearchesCutShort() != cutShortBefore;
  };
  if (!filterNameStr_.empty() &&
      !matches(row.SearchNames, FilterNameIsRegEx, filterNameTerms_, FilterNameMatchStart, FilterNameMatchEnd))
    return false;
  if (!filterRegionStr_.empty() &&
      !matches(row.RegionUpper, FilterRegionIsRegEx, filterRegionTerms_, FilterRegionMatchStart, FilterRegionMatchEnd))
    return false;
  if (!filterSupportedRanges_.empty() &&
      !TextMatchesAllFilters(row.BaseAndRanges, false, false, filterSupportedRangesTerms_, false, false, false, false,
                             false, false))
    return false;
  if (!filterCharsYes_.empty() && !CanStoreText(row.Id, filterCharsYes_)) return false;
  if (!filterCharsNo_.empty() && CanStoreText(row.Id, filterCharsNo_)) return false;
  if (!FilterSupportedLanguages.empty() && !CanStoreText(row.Id, languageLetters)) return false;
  return true;
}

void CodePageDialogModel::ApplyFilters() {
  // Collected once for the whole pass, as the letters are the same for each row.
  std::string letters;
  if (!FilterSupportedLanguages.empty()) GetLanguageLetters(FilterSupportedLanguages, letters);
  listed_.clear();
  const TCodePageDialogCodePageInfoArr& rows = *rows_;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (RowPasses(rows[i], letters)) listed_.push_back(static_cast<std::int32_t>(i));
  // Without individual aliases the rows stay in catalogue order.
  if (showAliasesIndividually_) SortListed(0, true);
}

void CodePageDialogModel::SortListed(int column, bool ascending) {
  const TCodePageDialogCodePageInfoArr& rows = *rows_;
  if (column == 4 || column == 6) {
    const auto key = [&](std::int32_t i) {
      const TCodePageDialogCodePageInfoRec& row = rows[static_cast<std::size_t>(i)];
      return column == 4 ? static_cast<std::int64_t>(row.ByteLengthClass) : row.CharCount;
    };
    // Descending order swaps the operands instead of reversing the result, so rows with equal
    // values keep their previous relative order in both directions.
    std::stable_sort(listed_.begin(), listed_.end(),
                     [&](std::int32_t a, std::int32_t b) { return ascending ? key(a) < key(b) : key(b) < key(a); });
    return;
  }
  // Guards the cells array below, which has exactly eight entries.
  if (column < 0 || column > 7) return;
  TIntStrArray items;
  items.reserve(listed_.size());
  for (const std::int32_t i : listed_) {
    const TCodePageDialogCodePageInfoRec& row = rows[static_cast<std::size_t>(i)];
    // Entries 4 and 6 are placeholders that keep the column numbers aligned; those two columns
    // have already returned above.
    const std::string* const cells[] = {&row.Name, &row.FamilyName,    &row.AlphabetName, &row.Region,
                                        &row.Name, &row.BaseAndRanges, &row.Name,         &row.Aliases};
    // The row index travels with its text, so sorting the texts also yields the new order of the
    // indexes.
    items.push_back({i, *cells[column]});
  }
  // Natural order ("WIN-1026" before "WIN-10000"), letters together whatever their case.
  SortIntStrArrayNatural(items, true, true);
  if (!ascending) std::reverse(items.begin(), items.end());
  for (std::size_t k = 0; k < items.size(); ++k) listed_[k] = items[k].Int;
}

// Counts listed rows, so a code page shown under three separate names adds three.
std::string CodePageDialogModel::Heading() const {
  return Lang(kLangCodePages) + " (" + std::to_string(listed_.size()) + ")";
}

void CodePageDialogModel::ResetFilters() {
  SetFilterName("");
  SetFilterRegion("");
  FilterNameIsRegEx = FilterNameMatchStart = FilterNameMatchEnd = false;
  FilterRegionIsRegEx = FilterRegionMatchStart = FilterRegionMatchEnd = false;
  SetFilterFamily("all");
  SetFilterAlphabets("all");
  SetFilterByteLengths("all");
  SetFilterBase("all");
  SetFilterPositions("all");
  SetFilterSupportedRanges("");
  FilterSupportedLanguages.clear();
  FilterCharsYesStr.clear();
  FilterCharsNoStr.clear();
  FilterCharsAsCodePoints = false;
  // The fields were just cleared; without this call and the parsing below, the old characters and
  // limits would still filter. ApplyFilters comes last so that it sees the complete state.
  UpdateSupportedCharacters();
  FilterCharCountMinStr.clear();
  FilterCharCountMaxStr.clear();
  ParseCharCountFilters();
  ApplyFilters();
}

// Replaces one filter and leaves the others active, so the new list can still be narrowed by them.
// The early false returns happen before any filter or the list is changed.
bool CodePageDialogModel::ShowSimilarCodePages(std::int32_t tag, std::int32_t listedIndex) {
  if (listedIndex < 0 || static_cast<std::size_t>(listedIndex) >= listed_.size()) return false;
  // The reference points into the shared rows, not into the list, so it stays valid while the
  // setters run.
  const TCodePageDialogCodePageInfoRec& row = (*rows_)[static_cast<std::size_t>(listed_[listedIndex])];
  switch (tag) {
    case kSimilarFamily: {
      std::string key;
      for (char c : utf8::LowerCase(row.FamilyName))
        if (c != ' ') key += c;
      // Reduces a displayed name to its key: "National Standard" becomes "nationalstandard" and
      // then "national". The 8 is the length of the removed word.
      for (std::size_t p; (p = key.find("standard")) != std::string::npos;) key.erase(p, 8);
      SetFilterFamily(key);
      break;
    }
    case kSimilarAlphabet: {
      // Maps an interface text back to its fixed key, since the displayed name can depend on the
      // language. A name not found here, such as one for Inuit or Lao, falls back to its
      // lower-case form.
      static constexpr std::pair<int, std::string_view> kNames[] = {
          {564, "latin"},  {566, "cyrillic"}, {565, "greek"},    {577, "thai"},    {569, "arabic"},  {589, "japanese"},
          {568, "hebrew"}, {590, "korean"},   {567, "georgian"}, {591, "chinese"}, {576, "armenian"}};
      std::string key = utf8::LowerCase(row.AlphabetName);
      for (const auto& [id, name] : kNames)
        if (Lang(id) == row.AlphabetName) {
          key = name;
          break;
        }
      SetFilterAlphabets(key);
      break;
    }
    case kSimilarRegion:
      SetFilterRegion(row.Region);
      break;
    case kSimilarByteLength: {
      const std::string text = utf8::LowerCase(ByteLengthClassCaption(row.ByteLengthClass));
      std::string key;
      if (Contains(text, "single")) {
        key = Contains(text, "7") ? "sb7" : Contains(text, "8") ? "sb8" : "";
      } else {
        key = Contains(text, "2") ? "mb2" : Contains(text, "4") ? "mb4" : "mbv";
      }
      SetFilterByteLengths(key);
      break;
    }
    case kSimilarBase: {
      // "ASCII/BLT-EUR" gives "ASCII" and so the key "aso"; a cell without a slash is used whole.
      const std::string_view cell = row.BaseAndRanges;
      const std::string_view base = TrimBlanks(cell.substr(0, cell.find('/')));
      std::string_view key;
      for (std::int32_t b = 0; b <= 4; ++b)
        if (base == BaseName(b)) key = BaseFilterKey(b);
      SetFilterBase(key);
      break;
    }
    case kSimilarRanges: {
      // "ASCII/BLT-EUR" becomes "blt-eur" and then "blt;eur", the separator that
      // SetFilterSupportedRanges cuts at.
      const std::size_t slash = row.BaseAndRanges.find('/');
      if (slash == std::string::npos) return false;
      std::string keys = utf8::LowerCase(TrimBlanks(std::string_view(row.BaseAndRanges).substr(slash + 1)));
      std::replace(keys.begin(), keys.end(), '-', ';');
      SetFilterSupportedRanges(keys);
      break;
    }
    default:
      return false;
  }
  ApplyFilters();
  return true;
}

std::string CodePageDialogModel::CopyNamesText(std::int32_t selectedListIndex) const {
  if (listed_.empty()) return {};
  const TCodePageDialogCodePageInfoArr& rows = *rows_;
  // An index outside the list, such as -1, means no selection and leads to the copy of all names
  // below.
  if (selectedListIndex >= 0 && static_cast<std::size_t>(selectedListIndex) < listed_.size())
    return rows[listed_[selectedListIndex]].Name;
  std::string text;
  for (std::int32_t i : listed_) text += rows[i].Name + "\r\n";
  return text;
}

}  // namespace orv
