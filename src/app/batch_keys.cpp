#include "app/batch_keys.h"

#include <algorithm>

#include "core/textshape.h"
#include "filelist/file_list_types.h"
#include "filesearch/filter_values.h"
#include "filesearch/name_filter.h"

namespace orv {
namespace {

struct DefaultKey {
  std::string_view key;
  std::string_view value;  // "-" stands for the empty value
};

constexpr std::array<DefaultKey, 37> kDefaultKeys = {{
    {"save", "-"},
    {"save-folder", "keep"},
    {"save-name", "keep"},
    {"save-ext", "keep"},
    {"save-format", "keep"},
    {"search-subdirs", "1"},
    {"keep-subdirs", "0"},
    {"filter-ext", "-"},
    {"filter-name", "-"},
    {"filter-name-matchcase", "0"},
    {"filter-name-matchall", "0"},
    {"filter-name-start", "0"},
    {"filter-name-end", "0"},
    {"filter-name-words", "0"},
    {"filter-name-diacritics", "0"},
    {"filter-name-regex", "0"},
    {"filter-path", "-"},
    {"filter-path-matchcase", "0"},
    {"filter-path-matchall", "0"},
    {"filter-path-start", "0"},
    {"filter-path-end", "0"},
    {"filter-path-words", "0"},
    {"filter-path-diacritics", "0"},
    {"filter-path-regex", "0"},
    {"filter-path-level", "-"},
    {"filter-size-min", "-"},
    {"filter-size-max", "-"},
    {"filter-date-created", "-"},
    {"filter-date-modified", "-"},
    {"filter-date-accessed", "-"},
    {"filter-folderlevel", "-"},
    {"filter-enc", "-"},
    {"filter-bom", "-"},
    {"filter-lb", "-"},
    {"filter-hiddenfiles", "0"},
    {"filter-onlytextfiles", "0"},
    {"filter-onlybinaryfiles", "0"},
}};
// After the list above: "openfile", "delfile" and "add-folders-type".
constexpr std::array<DefaultKey, 3> kDefaultKeysTail = {{{"openfile", "0"}, {"delfile", "0"}, {"add-folders-type", "self"}}};

constexpr std::array<std::string_view, 5> kExtraKeys = {"filter-type", "add-files", "add-folders", "date", "info"};

std::string Quoted(std::string_view key, std::string_view value) {
  return std::string(key) + "=\"" + std::string(value) + "\"";
}

// Keys that take "1" or "0".
constexpr std::array<std::string_view, 21> kSwitchKeys = {
    "search-subdirs",          "keep-subdirs",           "filter-name-matchcase", "filter-name-matchall",
    "filter-name-start",       "filter-name-end",        "filter-name-diacritics", "filter-name-regex",
    "filter-path-matchcase",   "filter-path-matchall",   "filter-path-start",     "filter-path-end",
    "filter-path-diacritics",  "filter-path-regex",      "filter-hiddenfiles",    "filter-onlytextfiles",
    "filter-onlybinaryfiles",  "openfile",               "delfile",               "add-files",
    "add-folders"};

// Why a value of the key names nothing, with the values it may take; empty when it is one
// of them (or the key takes any text).
std::string ValueProblem(std::string_view key, const std::string& value) {
  if (std::find(kSwitchKeys.begin(), kSwitchKeys.end(), key) != kSwitchKeys.end()) {
    return value == "0" || value == "1" ? "" : "use 1 or 0";
  }
  if (key == "filter-name-words" || key == "filter-path-words") {
    return value == "0" || value == "1" || value == "front" || value == "back" ? "" : "use 1, 0, front or back";
  }
  if (key == "date") return value == "keep" || value == "auto" ? "" : "use keep or auto";
  if (key == "filter-size-min" || key == "filter-size-max") {
    return IsSizeFilterText(value) ? "" : "use a byte count such as 500, 10 kb or 2.5 MB";
  }
  if (key == "filter-date-created" || key == "filter-date-modified" || key == "filter-date-accessed") {
    return IsDateFilterText(value) ? "" : "use a date, a range or a date pattern";
  }
  if (key == "filter-folderlevel" || key == "filter-path-level") {
    return IsLevelListText(value) ? "" : "use levels such as 1, 0-2 or -1";
  }
  if (key == "filter-bom") return IsBomFilterText(value) ? "" : "use 1, 0 or all";
  return {};
}

}  // namespace

const std::array<TBatchConversionKey, 6> kBatchConversionKeys = {{
    {"lb-read", 0, 1, "auto"},
    {"lb", 0, 2, "keep"},
    {"enc-read", 1, 4, "auto"},
    {"enc", 1, 5, "keep"},
    {"enc-repl", 1, 7, "?"},
    {"bom", 1, 6, "keep"},
}};

void FillDefaultBatchKeys(TKeyValueArrayObj& list) {
  for (const DefaultKey& k : kDefaultKeys) list.Add(k.key, k.value == "-" ? std::string_view() : k.value);
  for (const DefaultKey& k : kDefaultKeysTail) list.Add(k.key, k.value);
}

bool IsKnownBatchKey(std::string_view key) {
  const auto is = [key](const auto& entry) { return entry.key == key; };
  if (std::any_of(kDefaultKeys.begin(), kDefaultKeys.end(), is)) return true;
  if (std::any_of(kDefaultKeysTail.begin(), kDefaultKeysTail.end(), is)) return true;
  if (std::find(kExtraKeys.begin(), kExtraKeys.end(), key) != kExtraKeys.end()) return true;
  return std::any_of(kBatchConversionKeys.begin(), kBatchConversionKeys.end(),
                     [key](const TBatchConversionKey& k) { return k.Key == key; });
}

std::string BatchParameterValue(std::string_view key, std::string_view value) {
  if (key == "enc-repl" || key == "info") return std::string(value);
  return TrimSides(value, true, true);
}

std::string BatchBomValue(std::string_view value) {
  if (value == "0") return "no";
  if (value == "1") return "yes";
  return std::string(value);
}

bool CheckBatchKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs, TStrArray& errors) {
  const std::size_t before = errors.size();
  for (const TKeyValueArrayObjItem& given : explicitPairs.Items) {
    const TKeyValueArrayObjItem pair{given.Key, working.GetValue(given.Key, given.Value)};
    if (!IsKnownBatchKey(pair.Key)) {
      errors.push_back("unknown key " + Quoted(pair.Key, pair.Value));
      continue;
    }
    const std::string value = TrimSides(pair.Value, true, true);
    if (pair.Key == "filter-enc") {
      for (const std::string& piece : UnknownEncodings(value))
        errors.push_back("unknown encoding \"" + piece + "\" in " + Quoted(pair.Key, pair.Value));
    } else if (pair.Key == "filter-lb") {
      for (const std::string& piece : UnknownLineBreaks(value))
        errors.push_back("unknown line break \"" + piece + "\" in " + Quoted(pair.Key, pair.Value));
    } else if (!ValueProblem(pair.Key, value).empty()) {
      errors.push_back("invalid value " + Quoted(pair.Key, pair.Value) + " (" + ValueProblem(pair.Key, value) + ")");
    } else if (pair.Key == "add-folders-type") {
      TFileListViewAddFoldersType type = flvAddFoldersTypeAsk;
      if (!TryStrToAddFoldersType(value, type)) {
        errors.push_back("invalid value " + Quoted(pair.Key, pair.Value) + " (use self, sub, both or ask)");
      }
    }
  }
  // Values that name nothing only together with another key, or only for the filters.
  const std::string types = TrimSides(working.GetValue("filter-type", ""), true, true);
  if (explicitPairs.HasKey("filter-type")) {
    for (const std::string& id : UnknownFileTypes(types))
      errors.push_back("unknown file type \"" + id + "\" in " + Quoted("filter-type", types));
  }
  for (const std::string prefix : {"filter-name", "filter-path"}) {
    const std::string text = TrimSides(working.GetValue(prefix, ""), true, true);
    if (text.empty() || working.GetValue(prefix + "-regex", "") != "1") continue;
    TFileNameFilterObj probe(prefix == "filter-name" ? TFileNameFilterObj::kFileNames : TFileNameFilterObj::kFolderPaths);
    TFileNameFilterOptions options;
    options.IsRegex = true;
    probe.SetFilter(text, options, "");
    if (!probe.FilterNameIsRegex()) {
      errors.push_back("invalid regular expression " + Quoted(prefix, text) + " (with " + prefix + "-regex=1)");
    }
  }
  return errors.size() == before;
}

}  // namespace orv
