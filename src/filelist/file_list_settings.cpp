/*
 * Stores the list's filters, switches, column layout, widths and sort settings in one INI section
 * and loads them back. Saving goes through a writer that can leave out defaults; loading goes
 * through a reader that chooses between a reset value and the current one when a key is missing.
 * Loading first records the values that name nothing, then takes over the settings, and applies
 * the columns last. Key names are spelled out separately for saving, loading and checking, so a
 * new key has to be added in each place or loading reports it as unknown.
 */
#include <sys/stat.h>

#include <algorithm>

#include "core/numbers.h"
#include "core/split.h"
#include "core/textshape.h"
#include "documents/ini_document.h"
#include "filelist/file_list.h"
#include "filesearch/filter_values.h"
#include "filesearch/text_filter.h"

namespace orv {
namespace {

// The options of a name or path filter with their key endings, in the order they are written.
struct TOptionKey {
  std::string_view suffix;
  bool TFileNameFilterOptions::*member;
};
// This table drives writing, reading and checking alike, so an option added here is covered by all
// three. The suffix is appended to the filter's own key: "filter_name" and "_start" give
// "filter_name_start".
constexpr TOptionKey kOptionKeys[] = {
    {"_matchcase", &TFileNameFilterOptions::MatchCase},
    {"_matchall", &TFileNameFilterOptions::MatchAll},
    {"_start", &TFileNameFilterOptions::Start},
    {"_end", &TFileNameFilterOptions::End},
    {"_words", &TFileNameFilterOptions::WholeWords},
    {"_words_front", &TFileNameFilterOptions::WholeWordsFront},
    {"_words_back", &TFileNameFilterOptions::WholeWordsBack},
    {"_diacritics", &TFileNameFilterOptions::IgnoreDiacritics},
    {"_regex", &TFileNameFilterOptions::IsRegex},
};

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes keys into one section and, with onlyChanged, passes over values equal to their default.
// Passing over leaves the document untouched: a key already there is neither changed nor removed.
// It keeps a reference and a view, so the document and the section name must outlive it.
class TSectionWriter {
 public:
  TSectionWriter(TDocINI& ini, std::string_view section, bool onlyChanged)
      : ini_(ini), section_(section), onlyChanged_(onlyChanged) {}
  // The caller decides what counts as the default, because for some texts it is the empty string,
  // for others a word such as "all", and for the start folder either of two values.
  void Text(std::string_view key, const std::string& value, bool isDefault) {
    if (!(onlyChanged_ && isDefault)) ini_.SetValue(section_, key, value);
  }
  void Bool(std::string_view key, bool value, bool defaultValue) {
    if (!(onlyChanged_ && value == defaultValue)) ini_.SetBool(section_, key, value);
  }

 private:
  TDocINI& ini_;
  std::string_view section_;
  bool onlyChanged_;
};

// Reads keys of one section and supplies the fallback for missing ones, so that each setting names
// its reset value and its current value in a single call. Like the writer it only refers to the
// document and the section name.
class TSectionReader {
 public:
  TSectionReader(const TDocINI& ini, std::string_view section, bool resetMissing)
      : ini_(ini), section_(section), resetMissing_(resetMissing) {}
  // The stored text; a missing key gives resetValue with resetMissing, else current.
  std::string Text(std::string_view key, std::string_view resetValue, std::string_view current) const {
    std::string value;
    if (ini_.TryGetValue(section_, key, value)) return value;
    return std::string(resetMissing_ ? resetValue : current);
  }
  // "1" or "0"; any other text and a missing key as Text would choose.
  bool Bool(std::string_view key, bool resetValue, bool current) const {
    return ini_.GetBool(section_, key, resetMissing_ ? resetValue : current);
  }
  bool Has(std::string_view key) const { return ini_.FindKey(section_, key) >= 0; }
  bool ResetMissing() const { return resetMissing_; }

 private:
  const TDocINI& ini_;
  std::string_view section_;
  bool resetMissing_;
};

void WriteNameFilter(TSectionWriter& out, const TFileNameFilterObj& filter, const std::string& prefix) {
  // The filter text sits under the bare prefix and counts as default when empty; the options
  // follow under the prefix plus their suffix, each with false as default.
  out.Text(prefix, filter.FilterNameStr(), filter.FilterNameStr().empty());
  const TFileNameFilterOptions& options = filter.Options();
  for (const TOptionKey& k : kOptionKeys) out.Bool(prefix + std::string(k.suffix), options.*k.member, false);
}

// The levels come from the caller because only the path filter has a key for them; the name filter
// is handed back the levels it already has.
void ReadNameFilter(const TSectionReader& in, TFileNameFilterObj& filter, const std::string& prefix,
                    const std::string& levels) {
  const std::string text = in.Text(prefix, "", filter.FilterNameStr());
  // Starts from fresh options and fills them from the table, then sets text, options and levels in
  // one call, so the filter never holds new text with old options.
  TFileNameFilterOptions options;
  for (const TOptionKey& k : kOptionKeys) {
    options.*k.member = in.Bool(prefix + std::string(k.suffix), false, filter.Options().*k.member);
  }
  filter.SetFilter(text, options, levels);
}

// Each group is written only when the list allows that kind of setting, and LoadSortKeys tests the
// same two switches.
void WriteSortKeys(TSectionWriter& out, const TFileListView& list) {
  if (list.AllowColumnSortAlgoSettings) {
    // With onlyChanged the default is left out, and LoadSortKeys turns the missing key back into
    // natural. The defaults are spelled here, there and in ResetSettings, so they have to be
    // changed together.
    out.Text("sort_algorithm", SortTypeToStr(list.SortType), list.SortType == flvSortTypeNatural);
    out.Bool("sort_stable", list.SortStable, true);
    const std::string adjustments = SortTextAdjustmentsToStr(list.SortTextAdjustments);
    out.Text("sort_textadjustments", adjustments, adjustments == "c");
    out.Text("sort_spacechars", list.SortSpaceChars, list.SortSpaceChars == "_-.,;");
    out.Text("sort_ignorablewords", list.SortIgnorableWords, list.SortIgnorableWords == "the a an");
  }
  if (list.AllowColumnAutoSortSettings) {
    out.Text("sort_auto_column", ColumnTypeToKey(list.AutoSortColumn, list.AutoSortIndex),
             list.AutoSortColumn == flvColNone);
    out.Text("sort_auto_order", SortingOrderTypeToStr(list.AutoSortOrder), list.AutoSortOrder == soAscending);
  }
}

void LoadSortKeys(const TSectionReader& in, TFileListView& list) {
  if (list.AllowColumnSortAlgoSettings) {
    // The algorithm, the text adjustments and the automatic sort keys fall back to fixed values
    // when missing, whatever resetMissing says. The stable switch, the space characters and the
    // ignorable words keep the list's current values.
    list.SortType = StrToSortType(in.Text("sort_algorithm", "natural", "natural"));
    list.SortStable = in.Bool("sort_stable", list.SortStable, list.SortStable);
    list.SortTextAdjustments = StrToSortTextAdjustments(in.Text("sort_textadjustments", "c", "c"));
    list.SortSpaceChars = in.Text("sort_spacechars", list.SortSpaceChars, list.SortSpaceChars);
    list.SortIgnorableWords = in.Text("sort_ignorablewords", list.SortIgnorableWords, list.SortIgnorableWords);
  }
  if (list.AllowColumnAutoSortSettings) {
    TFileListViewColumnType kind = flvColNone;
    std::int32_t index = 0;
    const std::string column = in.Text("sort_auto_column", "none", "none");
    // For "none" the initial kind and index are taken over as they are. A key that names no column
    // leaves both the column and its index unchanged, so the pair stays consistent.
    if (column == "none" || KeyToColumnType(column, kind, index)) {
      list.AutoSortColumn = kind;
      list.AutoSortIndex = index;
    }
    list.AutoSortOrder = StrToSortingOrderType(in.Text("sort_auto_order", "asc", "asc"), soAscending);
    // Narrows the order to the three that are stored: whatever is neither descending nor keep
    // becomes ascending.
    if (list.AutoSortOrder != soDescending && list.AutoSortOrder != soKeep) list.AutoSortOrder = soAscending;
  }
}

// Every key the section holds.
constexpr std::string_view kFileListKeys[] = {
    "filter_name", "filter_path", "filter_path_level", "filter_size_min", "filter_size_max", "filter_date_created",
    "filter_date_modified", "filter_date_accessed", "filter_folderlevel", "filter_extension", "filter_filetype",
    "filter_enc", "filter_bom", "filter_lb", "onlytextfiles", "onlybinaryfiles", "subdirectories", "add_folders_type",
    "hiddenfiles", "filtersinglefiles", "initialdir_search", "msg_rejected", "columns", "columnwidths",
    "sort_algorithm", "sort_stable", "sort_textadjustments", "sort_spacechars", "sort_ignorablewords",
    "sort_auto_column", "sort_auto_order"};

// Why a stored value names nothing ("use 1 or 0"); empty when it names something, or when
// the key takes any text. Unknown keys give "unknown key".
std::string FileListValueProblem(std::string_view key, const std::string& value) {
  // The option keys are not in kFileListKeys, so they must be recognised before the lookup below.
  // "filter_path_start" leaves "_start" and is checked as a switch; "filter_path_level" leaves
  // "_level", matches no suffix and goes on to its own test.
  for (const std::string_view prefix : {"filter_name", "filter_path"}) {
    if (!key.starts_with(prefix)) continue;
    for (const TOptionKey& k : kOptionKeys)
      if (key.substr(prefix.size()) == k.suffix) return value == "0" || value == "1" ? "" : "use 1 or 0";
  }
  if (std::find(std::begin(kFileListKeys), std::end(kFileListKeys), key) == std::end(kFileListKeys))
    return "unknown key";
  for (const std::string_view flag : {"onlytextfiles", "onlybinaryfiles", "subdirectories", "hiddenfiles",
                                      "filtersinglefiles", "msg_rejected", "sort_stable"})
    if (key == flag) return value == "0" || value == "1" ? "" : "use 1 or 0";
  if (key == "filter_size_min" || key == "filter_size_max")
    return IsSizeFilterText(value) ? "" : "use a byte count such as 500, 10 kb or 2.5 MB";
  // The prefix test is enough here, because a key that merely begins this way was already turned
  // away as unknown.
  if (key.starts_with("filter_date_")) return IsDateFilterText(value) ? "" : "use a date, a range or a date pattern";
  if (key == "filter_folderlevel" || key == "filter_path_level")
    return IsLevelListText(value) ? "" : std::string(kLevelListHint);
  if (key == "filter_filetype") return UnknownFileTypes(value).empty() ? "" : "use all or file types such as text";
  if (key == "filter_enc") return UnknownEncodings(value).empty() ? "" : "use encodings such as utf8 or ansi";
  if (key == "filter_lb") return UnknownLineBreaks(value).empty() ? "" : "use line breaks such as crlf or lf";
  if (key == "filter_bom") return IsBomFilterText(value) ? "" : "use 1, 0 or all";
  if (key == "add_folders_type") {
    // Only receives the parsed value; the check is interested in whether parsing succeeds.
    TFileListViewAddFoldersType type = flvAddFoldersTypeAsk;
    return TryStrToAddFoldersType(value, type) ? "" : "use self, sub, both or ask";
  }
  if (key == "sort_algorithm") {
    // Only these exact spellings pass, so a different letter case is reported.
    return value == "alphabetical" || value == "natural" || value == "system" || value == "random"
               ? ""
               : "use alphabetical, natural, system or random";
  }
  if (key == "sort_auto_order") return value == "keep" || value == "asc" || value == "desc" ? "" : "use keep, asc or desc";
  if (key == "sort_auto_column") {
    TFileListViewColumnType kind = flvColNone;
    std::int32_t index = 0;
    return value == "none" || KeyToColumnType(value, kind, index) ? "" : "use none or a column key such as name";
  }
  // Known keys that get this far take any text, among them the filter texts, the column keys and
  // the sort character lists. Unusable parts of a column text are skipped when it is loaded.
  return {};
}

}  // namespace

std::string TFileListView::SettingsValueProblem(std::string_view key, const std::string& value) {
  return FileListValueProblem(key, value);
}

bool TFileListView::SettingsValueIsText(std::string_view key) noexcept {
  // Compares whole keys, so "filter_name" is text while its option keys, such as
  // "filter_name_start", are not.
  for (const std::string_view text : {"filter_name", "filter_path", "filter_extension", "initialdir_search",
                                      "sort_spacechars", "sort_ignorablewords", "columns", "columnwidths"})
    if (key == text) return true;
  return false;
}

// The three write flags select independent parts, with the sort keys belonging to the settings.
// Filters and switches that the list does not show are not written, and LoadFromINI skips them
// under the same conditions.
void TFileListView::SaveToINI(TDocINI& ini, bool writeColumns, bool writeWidths, bool writeSettings,
                              std::string_view section, bool onlyChanged) const {
  TSectionWriter out(ini, section, onlyChanged);
  if (writeSettings) {
    WriteNameFilter(out, nameFilter_, "filter_name");
    WriteNameFilter(out, pathFilter_, "filter_path");
    out.Text("filter_path_level", pathFilter_.FilterNamePathLevelStr(), pathFilter_.FilterNamePathLevelStr().empty());
    out.Text("filter_size_min", sizeFilter_.SizeMinStr(), sizeFilter_.SizeMinStr().empty());
    out.Text("filter_size_max", sizeFilter_.SizeMaxStr(), sizeFilter_.SizeMaxStr().empty());
    out.Text("filter_date_created", dateFilter_.DateCreatedStr(), dateFilter_.DateCreatedStr().empty());
    out.Text("filter_date_modified", dateFilter_.DateModifiedStr(), dateFilter_.DateModifiedStr().empty());
    out.Text("filter_date_accessed", dateFilter_.DateAccessedStr(), dateFilter_.DateAccessedStr().empty());
    out.Text("filter_folderlevel", pathFilter_.FilterFolderLevelStr(), pathFilter_.FilterFolderLevelStr().empty());
    // The extensions are joined with the same separator that LoadFromINI uses when it falls back
    // to the current ones.
    const std::string extensions = extensionFilter_.GetCurrentExtensionsStr("|");
    out.Text("filter_extension", extensions, extensions.empty());
    if (ShowFilterFileType) {
      out.Text("filter_filetype", extensionFilter_.FilterFileType(), extensionFilter_.FilterFileType() == "all");
    }
    if (ShowFilterTextFiles) {
      out.Text("filter_enc", textFilter_.FilterStrEncoding(), textFilter_.FilterStrEncoding() == "all");
      out.Text("filter_bom", textFilter_.FilterStrBOM(), textFilter_.FilterStrBOM() == "all");
      out.Text("filter_lb", textFilter_.FilterStrLineBreakType(), textFilter_.FilterStrLineBreakType() == "all");
    }
    // The default of this switch and the next belongs to the list rather than being fixed, so the
    // same value may be left out for one list and written for another.
    if (ShowFilterOptOnlyTextFiles) out.Bool("onlytextfiles", AddOnlyTextFiles, AddOnlyTextFilesDefault);
    if (ShowFilterOptOnlyBinaryFiles) out.Bool("onlybinaryfiles", AddOnlyBinaryFiles, AddOnlyBinaryFilesDefault);
    out.Bool("subdirectories", SearchSubDirectories, true);
    out.Text("add_folders_type", AddFoldersTypeToStr(AddFoldersType), AddFoldersType == flvAddFoldersTypeAsk);
    out.Bool("hiddenfiles", AddHiddenFiles, false);
    out.Bool("filtersinglefiles", ApplyFilterForSingleFiles, false);
    out.Text("initialdir_search", InitialDirSearch,
             InitialDirSearch.empty() || InitialDirSearch == InitialDirSearchDefault);
    out.Bool("msg_rejected", ShowMessageRejectedFiles, true);
  }
  if (writeColumns && AllowColumnCustomization) {
    // The layout is compared as text with the default layout. An empty layout writes nothing, even
    // when onlyChanged is off.
    const std::string layout = GetColumnLayoutText(false);
    if (!layout.empty()) out.Text("columns", layout, layout == GetColumnLayoutText(true));
  }
  if (writeWidths) {
    std::string widths;
    for (const TFileListViewColumnInfo& info : columnInfos_) {
      // Builds text such as "name=200", with "|" between columns. With onlyChanged each column is
      // judged on its own, so only altered widths appear; columns left out keep their width when
      // the text is loaded.
      if (!info.InUse || (onlyChanged && info.Width == info.DefaultWidth)) continue;
      if (!widths.empty()) widths += '|';
      widths += ColumnTypeToKey(info.ColType, info.Index) + "=" + std::to_string(info.Width);
    }
    // Goes straight to the document because the default test was already made for each column.
    if (!widths.empty()) ini.SetValue(section, "columnwidths", widths);
  }
  if (writeSettings) WriteSortKeys(out, *this);
}

// Loading does not stop at a bad value: the problems are collected for the caller while the
// settings are still taken over. Fallbacks use the list's present state, so with resetMissing off
// most missing keys leave their setting alone.
void TFileListView::LoadFromINI(const TDocINI& ini, std::string_view section, bool resetMissing, bool scaleWidths) {
  (void)scaleWidths;  // widths are kept in the view's device-independent pixels
  // Emptied on each load, so the list describes only the latest one.
  settingsLoadProblems_.clear();
  const std::string sectionName(section);
  // The filters drop a value that names nothing and the switches take their default for it:
  // it is listed, so that the caller can refuse the file.
  for (const TINISection& stored : ini.Sections) {
    // The walk goes on after a match, so a section name that occurs more than once is checked in
    // all its places.
    if (stored.Name != section) continue;
    for (const TINIKeyValue& pair : stored.Keys) {
      // The section holds the text in escaped form; the check needs the plain value. A problem
      // then reads like "[files] sort_stable=yes (use 1 or 0)".
      const std::string value = TDocINI::Unescaped(pair.Value);
      const std::string why = FileListValueProblem(pair.Key, value);
      if (!why.empty()) settingsLoadProblems_.push_back("[" + sectionName + "] " + pair.Key + "=" + value + " (" + why + ")");
    }
  }
  const TSectionReader in(ini, section, resetMissing);

  ReadNameFilter(in, nameFilter_, "filter_name", nameFilter_.FilterNamePathLevelStr());
  ReadNameFilter(in, pathFilter_, "filter_path",
                 in.Text("filter_path_level", "", pathFilter_.FilterNamePathLevelStr()));
  pathFilter_.SetFilterFolderLevelStr(in.Text("filter_folderlevel", "", pathFilter_.FilterFolderLevelStr()));
  (void)sizeFilter_.SetSizeStrs(in.Text("filter_size_min", "", sizeFilter_.SizeMinStr()),
                                in.Text("filter_size_max", "", sizeFilter_.SizeMaxStr()));
  dateFilter_.SetFilters(in.Text("filter_date_created", "", dateFilter_.DateCreatedStr()),
                         in.Text("filter_date_modified", "", dateFilter_.DateModifiedStr()),
                         in.Text("filter_date_accessed", "", dateFilter_.DateAccessedStr()));
  extensionFilter_.SetCurrentExtensions(in.Text("filter_extension", "", extensionFilter_.GetCurrentExtensionsStr("|")));
  if (ShowFilterFileType) {
    extensionFilter_.SetFilterFileType(in.Text("filter_filetype", "all", extensionFilter_.FilterFileType()));
  }
  if (ShowFilterTextFiles) {
    const std::string encodings = in.Text("filter_enc", "", textFilter_.FilterStrEncoding());
    const std::string bom = in.Text("filter_bom", "", textFilter_.FilterStrBOM());
    const std::string lineBreaks = in.Text("filter_lb", "", textFilter_.FilterStrLineBreakType());
    (void)textFilter_.SetFilters(encodings, bom, lineBreaks);
  }
  if (ShowFilterOptOnlyTextFiles)
    AddOnlyTextFiles = in.Bool("onlytextfiles", AddOnlyTextFilesDefault, AddOnlyTextFiles);
  if (ShowFilterOptOnlyBinaryFiles) {
    AddOnlyBinaryFiles = in.Bool("onlybinaryfiles", AddOnlyBinaryFilesDefault, AddOnlyBinaryFiles);
  }
  SearchSubDirectories = in.Bool("subdirectories", true, SearchSubDirectories);
  std::string foldersType;
  // Read without the section reader because both a missing key and an unknown word lead to asking,
  // independent of resetMissing.
  if (ini.TryGetValue(section, "add_folders_type", foldersType)) {
    if (!TryStrToAddFoldersType(foldersType, AddFoldersType)) AddFoldersType = flvAddFoldersTypeAsk;
  } else {
    AddFoldersType = flvAddFoldersTypeAsk;
  }
  AddHiddenFiles = in.Bool("hiddenfiles", false, AddHiddenFiles);
  ApplyFilterForSingleFiles = in.Bool("filtersinglefiles", false, ApplyFilterForSingleFiles);
  std::string folder;
  if (ini.TryGetValue(section, "initialdir_search", folder)) {
    // A stored folder is taken over only if it exists now; otherwise the current start folder
    // stays. A missing key clears it, but only with resetMissing.
    if (IsFolder(folder)) InitialDirSearch = folder;
  } else if (resetMissing) {
    InitialDirSearch.clear();
  }
  ShowMessageRejectedFiles = in.Bool("msg_rejected", true, ShowMessageRejectedFiles);
  // A missing key gives empty text, which the two loaders answer with false, so layout and widths
  // then stay as they are. The widths are loaded in a statement of their own so that they are read
  // even when the layout was.
  const bool layoutLoaded = AllowColumnCustomization && LoadColumnLayout(in.Text("columns", "", ""));
  const bool widthsLoaded = LoadColumnWidths(in.Text("columnwidths", "", ""));
  LoadSortKeys(in, *this);
  // Columns are applied once, after layout, widths and sort keys are all in place. If neither
  // column text gave anything, the columns are not applied again.
  if (layoutLoaded) {
    ApplyColumns(true, true, true);
  } else if (widthsLoaded) {
    ApplyColumns(false, true, false);
  }
}

// Only records the width; applying it to the columns is left to the caller. Zero is accepted, a
// negative width or an index outside the column records is refused.
bool TFileListView::SetColumnWidth(std::int32_t infoIndex, std::int32_t width) {
  if (infoIndex < 0 || infoIndex >= static_cast<std::int32_t>(columnInfos_.size()) || width < 0) return false;
  columnInfos_[static_cast<std::size_t>(infoIndex)].Width = width;
  return true;
}

// The order of the items in the text becomes the column order and the value their visibility. If
// the columns were name, A, B and the text is "B=1|name=0", the result is B shown, name hidden,
// then A as it was.
bool TFileListView::LoadColumnLayout(const std::string& text) {
  if (text.empty()) return false;
  TFileListViewColumnVisInfoArray layout;
  std::vector<bool> named(columnInfos_.size(), false);
  TStrArray items;
  (void)SplitString(items, "|", text);
  for (const std::string& item : items) {
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    std::int64_t value = 0;
    // The value has to be a whole number, and only 1 shows the column: "name=2" hides it, while
    // "name=x" is skipped and leaves the column to the loop at the end.
    if (!TryStrToInt64Strict(item.substr(equals + 1), value)) continue;
    TFileListViewColumnType kind = flvColNone;
    std::int32_t index = 0;
    if (!KeyToColumnType(item.substr(0, equals), kind, index)) continue;
    const std::int32_t info = FindColumn(kind, index, false);
    // The first mention of a column wins. Without this test a repeated key would put the same
    // column into the layout twice.
    if (info < 0 || !columnInfos_[static_cast<std::size_t>(info)].InUse || named[static_cast<std::size_t>(info)]) {
      continue;
    }
    named[static_cast<std::size_t>(info)] = true;
    layout.push_back({info, value == 1});
  }
  // Columns the text does not name follow in their previous order and visibility.
  for (const TFileListViewColumnVisInfoRec& rec : GetColumnLayout()) {
    if (!named[static_cast<std::size_t>(rec.InfoIndex)]) layout.push_back(rec);
  }
  // The layout is complete at this point, even when no item was usable; it then equals the
  // previous one, and the result is still true.
  SetColumns(false, true, layout);
  return true;
}

bool TFileListView::LoadColumnWidths(const std::string& text) {
  if (text.empty()) return false;
  bool any = false;
  TStrArray items;
  (void)SplitString(items, "|", text);
  for (const std::string& item : items) {
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    std::int64_t width = 0;
    // The bounds also guarantee that the later cast to 32 bits keeps the value.
    if (!TryStrToInt64Strict(item.substr(equals + 1), width) || width < 0 || width > 100000) continue;
    TFileListViewColumnType kind = flvColNone;
    std::int32_t index = 0;
    if (!KeyToColumnType(item.substr(0, equals), kind, index)) continue;
    // Unlike in the layout, a column that is not in use gets its width too, and of repeated keys
    // the last one counts.
    const std::int32_t info = FindColumn(kind, index, false);
    if (info < 0) continue;
    columnInfos_[static_cast<std::size_t>(info)].Width = static_cast<std::int32_t>(width);
    any = true;
  }
  // True only if at least one width was stored, which spares the caller applying columns for a
  // text without usable items.
  return any;
}

// The three flags reset independent groups, and the sort group respects the same two switches as
// saving and loading.
void TFileListView::ResetSettings(bool filters, bool columns, bool sorting) {
  if (sorting) {
    if (AllowColumnSortAlgoSettings) {
      SortType = flvSortTypeNatural;
      SortStable = true;
      SortTextAdjustments = flvSortTextAdjustmentIgnoreCase;
      SortSpaceChars = "_-.,;";
      SortIgnorableWords = "the a an";
    }
    if (AllowColumnAutoSortSettings) {
      AutoSortColumn = flvColNone;
      AutoSortIndex = 0;
      AutoSortOrder = soAscending;
    }
  }
  if (columns) {
    bool widthChanged = false;
    for (TFileListViewColumnInfo& info : columnInfos_) {
      // The comparison has to come before the assignment below, which makes the two widths equal.
      widthChanged = widthChanged || info.Width != info.DefaultWidth;
      info.Width = info.DefaultWidth;
    }
    // With customisation allowed the default layout and the widths are applied together. Otherwise
    // the columns are applied only if some width really differed.
    if (AllowColumnCustomization) {
      SetColumns(false, true, GetDefaultColumnLayout());
      ApplyColumns(true, true, true);
    } else if (widthChanged) {
      ApplyColumns(false, true, false);
    }
  }
  if (!filters) return;
  SearchSubDirectories = true;
  AddFoldersType = flvAddFoldersTypeAsk;
  AddHiddenFiles = false;
  ApplyFilterForSingleFiles = false;
  // This option and SaveBaseDir have no key in the section, so this reset covers more than a load
  // does.
  UpdateFileListAfterFilterChange = anaOptAsk;
  ShowMessageRejectedFiles = true;
  AddOnlyTextFiles = AddOnlyTextFilesDefault;
  AddOnlyBinaryFiles = AddOnlyBinaryFilesDefault;
  SaveBaseDir = false;
  currentBaseDir_.clear();
  extensionFilter_.RestoreStored();
  nameFilter_.RestoreStored();
  pathFilter_.RestoreStored();
  sizeFilter_.RestoreStored();
  dateFilter_.RestoreStored();
  textFilter_.RestoreStored();
  // Comes after the extension filter's RestoreStored, so "all" holds whatever type that call
  // leaves behind.
  if (ShowFilterFileType) extensionFilter_.SetFilterFileType("all");
}

}  // namespace orv
