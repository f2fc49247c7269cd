// The rows and filters of the code page dialog: one row per catalogued code page (or per
// alias) with its name, family, alphabet, region, byte length, base, ranges, character count
// and aliases, and the filter state that narrows them. The window shows ListedRows() and
// writes the filter state through the setters; ApplyFilters runs once per change of the
// state, never per paint. A name or region pattern given as regular expression runs in the
// step-bounded regex engine: a match that exceeds the bound counts as no match.
//
// Rows read interface texts (Lang) and belong to the GUI thread. The rows of one item
// filter and alias mode are built once per interface language and shared by every model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codepages/catalogue.h"
#include "core/types.h"

namespace orv {

struct TCodePageDialogCodePageInfoRec {
  std::int32_t Id = 0;
  std::string Name;
  std::int32_t Family = kFamilyNone;
  std::string FamilyName;
  std::int32_t Alphabet = kAlphabetNone;
  std::string AlphabetName;
  std::string Region;
  std::string RegionUpper;
  std::int32_t Base = kBaseNone;
  std::int32_t ByteLengthClass = kByteLengthNone;
  std::string BaseAndRanges;  // "ASCII/BLT-EUR"
  std::string Aliases;        // joined by ", "
  std::string SearchNames;    // upper case
  std::int64_t CharCount = -1;
};
using TCodePageDialogCodePageInfoArr = std::vector<TCodePageDialogCodePageInfoRec>;

// Builds the rows from the catalogue (family order; only the ids of itemFilter when it is
// not cpfAllCodePages). Reads Lang.
void LoadCodePageInfos(TCodePageFilter itemFilter, bool showAliasesIndividually, TCodePageDialogCodePageInfoArr& rows);
// The same rows, built once per interface language and shared.
std::shared_ptr<const TCodePageDialogCodePageInfoArr> SharedCodePageInfos(TCodePageFilter itemFilter,
                                                                          bool showAliasesIndividually);

// The family an alias row is listed under.
std::int32_t AliasRowFamily(std::int32_t codePageFamily, std::string_view alias);

// Filter keys of the classes; empty where a class has none.
std::string_view FamilyFilterKey(std::int32_t family);
std::string_view AlphabetFilterKey(std::int32_t alphabet);
std::string_view BaseFilterKey(std::int32_t base);
std::string_view ByteLengthFilterKey(std::int32_t byteLengthClass);
// "ASCII", "ASCII_MOD", "EBCDIC", "EBCDIC_MOD", "OTR"; empty for none.
std::string_view BaseName(std::int32_t base);
// "Single Byte (7 Bit)" ... "Multi Byte (Variable)", "Unknown" (reads Lang).
std::string ByteLengthClassCaption(std::int32_t byteLengthClass);

// Tags of the row menu's "show similar code pages" entries.
inline constexpr std::int32_t kSimilarFamily = 100;
inline constexpr std::int32_t kSimilarAlphabet = 101;
inline constexpr std::int32_t kSimilarRegion = 102;
inline constexpr std::int32_t kSimilarByteLength = 103;
inline constexpr std::int32_t kSimilarBase = 104;
inline constexpr std::int32_t kSimilarRanges = 105;

// The dialog's properties and filter state. Created per opening with the chooser's fixed
// item filter; the window copies the state into its controls and back.
class CodePageDialogModel {
 public:
  explicit CodePageDialogModel(TCodePageFilter itemFilter = cpfAllCodePages);

  TCodePageFilter ItemFilter() const noexcept { return itemFilter_; }
  std::int32_t CodePage = kCodePageUtf8;
  std::string CodePageAsIsoString() const;

  // Rows: rebuilt (from the shared cache) when the alias mode changes.
  bool ShowAliasesIndividually() const noexcept { return showAliasesIndividually_; }
  void SetShowAliasesIndividually(bool value);
  void LoadCodePageInfos();
  const TCodePageDialogCodePageInfoArr& Rows() const noexcept { return *rows_; }

  // Window layout carried between openings by the chooser.
  TIntArray LastWindowSizes;
  TIntArray LastColumnWidths;

  // Name and region search: text cut at "," and ";" into upper-cased terms.
  void SetFilterName(std::string_view text);
  const std::string& FilterNameStr() const noexcept { return filterNameStr_; }
  const TStrArray& FilterNameTerms() const noexcept { return filterNameTerms_; }
  bool FilterNameIsRegEx = false, FilterNameMatchStart = false, FilterNameMatchEnd = false;
  void SetFilterRegion(std::string_view text);
  const std::string& FilterRegionStr() const noexcept { return filterRegionStr_; }
  bool FilterRegionIsRegEx = false, FilterRegionMatchStart = false, FilterRegionMatchEnd = false;

  // Key lists ("windows;dos" or "all"); writing one sets its all flag to (value == "all").
  void SetFilterFamily(std::string_view keys);
  void SetFilterAlphabets(std::string_view keys);
  void SetFilterByteLengths(std::string_view keys);
  void SetFilterBase(std::string_view keys);
  void SetFilterPositions(std::string_view keys);  // "open" and/or "full"
  // The window sets a section's all flag on exactly when every box of it is ticked.
  void SetFamilyAll(bool all) { filterFamilyAll_ = all; }
  void SetAlphabetsAll(bool all) { filterAlphabetsAll_ = all; }
  void SetByteLengthsAll(bool all) { filterByteLengthsAll_ = all; }
  void SetBaseAll(bool all) { filterBaseAll_ = all; }
  void SetPositionsAll(bool all) { filterPositionsAll_ = all; }
  const std::string& FilterFamily() const noexcept { return filterFamily_; }
  const std::string& FilterAlphabets() const noexcept { return filterAlphabets_; }
  const std::string& FilterByteLengths() const noexcept { return filterByteLengths_; }
  const std::string& FilterBase() const noexcept { return filterBase_; }
  const std::string& FilterPositions() const noexcept { return filterPositions_; }
  bool FilterFamilyAll() const noexcept { return filterFamilyAll_; }
  bool FilterAlphabetsAll() const noexcept { return filterAlphabetsAll_; }
  bool FilterByteLengthsAll() const noexcept { return filterByteLengthsAll_; }
  bool FilterBaseAll() const noexcept { return filterBaseAll_; }

  // Supported ranges ("blt;all", cut at ";") and language codes ("de;fr").
  void SetFilterSupportedRanges(std::string_view keys);
  const std::string& FilterSupportedRanges() const noexcept { return filterSupportedRanges_; }
  std::string FilterSupportedLanguages;

  // Supported characters: the yes and no fields, as text or as code point lists.
  std::string FilterCharsYesStr, FilterCharsNoStr;
  bool FilterCharsAsCodePoints = false;
  void UpdateSupportedCharacters();  // derives FilterCharsYes and FilterCharsNo (the hints)
  const std::string& FilterCharsYes() const noexcept { return filterCharsYes_; }
  const std::string& FilterCharsNo() const noexcept { return filterCharsNo_; }

  // Character count limits: texts that are no whole number mean no limit (-1).
  std::string FilterCharCountMinStr, FilterCharCountMaxStr;
  void ParseCharCountFilters();
  std::int64_t FilterCharCountMin() const noexcept { return filterCharCountMin_; }
  std::int64_t FilterCharCountMax() const noexcept { return filterCharCountMax_; }

  // Whether one row passes every filter.
  bool RowPasses(const TCodePageDialogCodePageInfoRec& row, std::string_view languageLetters) const;
  // Fills ListedRows with the indexes of the rows that pass (sorted by name when aliases are
  // listed individually).
  void ApplyFilters();
  const std::vector<std::int32_t>& ListedRows() const noexcept { return listed_; }
  // Orders the listed rows by a list column (0 name, 1 family, 2 alphabet, 3 region, 4 byte
  // length, 5 base and ranges, 6 characters, 7 aliases): the byte-length class and the
  // character count by number, the texts in natural order ignoring case. An unknown column
  // changes nothing.
  void SortListed(int column, bool ascending);
  std::string Heading() const;  // "Code Pages (12)"

  void ResetFilters();
  // Narrows one filter to the class of a listed row (its place in ListedRows, as the list
  // shows it filtered and sorted; tags kSimilarFamily ... kSimilarRanges) and refills the
  // list; false when nothing changed (no such row or tag, no ranges).
  bool ShowSimilarCodePages(std::int32_t tag, std::int32_t listedIndex);

  // The names for the clipboard: the selected listed row's name alone, else every listed
  // name followed by CR LF; empty for an empty list.
  std::string CopyNamesText(std::int32_t selectedListIndex) const;

 private:
  TCodePageFilter itemFilter_;
  bool showAliasesIndividually_ = true;
  std::shared_ptr<const TCodePageDialogCodePageInfoArr> rows_;
  std::vector<std::int32_t> listed_;
  std::string filterNameStr_, filterRegionStr_;
  TStrArray filterNameTerms_, filterRegionTerms_;
  std::string filterFamily_ = "all", filterAlphabets_ = "all", filterByteLengths_ = "all", filterBase_ = "all",
              filterPositions_ = "all";
  bool filterFamilyAll_ = true, filterAlphabetsAll_ = true, filterByteLengthsAll_ = true, filterBaseAll_ = true,
       filterPositionsAll_ = true;
  std::string filterSupportedRanges_;
  TStrArray filterSupportedRangesTerms_;
  std::string filterCharsYes_, filterCharsNo_;
  std::int64_t filterCharCountMin_ = -1, filterCharCountMax_ = -1;
};

}  // namespace orv
