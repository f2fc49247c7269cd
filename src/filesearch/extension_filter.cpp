#include "filesearch/extension_filter.h"

#include <algorithm>

#include "core/arrays.h"
#include "core/basic.h"
#include "core/textshape.h"
#include "filesearch/detail/concat.h"
#include "filesearch/file_categories.h"
#include "platform/utf8.h"

namespace orv {
namespace {

// Distinct extensions remembered per file type before the cache starts over.
constexpr std::size_t kMaxCachedCategories = 4096;

TByteSet ExtensionSeparators() {
  TByteSet set;
  for (char c : std::string_view(",/;|")) set.set(static_cast<unsigned char>(c));
  return set;
}

bool HasWildcards(const TStrArray& list) {
  return std::any_of(list.begin(), list.end(),
                     [](const std::string& entry) { return entry.find_first_of("*?") != std::string::npos; });
}

bool MatchesAnyPattern(std::string_view extension, const TStrArray& list) {
  return IndexOfWildcardMatch(extension, false, true, list) >= 0;
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return result;
}

}  // namespace

std::string BuildOpenDialogFilterEntry(std::string_view caption, const TStrArray& extensions) {
  if (extensions.empty()) return std::string(caption) + " (*.*)|*.*";
  std::string patterns;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    if (i > 0) patterns += ';';
    patterns += "*.";
    patterns += AsciiLower(extensions[i]);
  }
  return filesearch_detail::Concat(caption, " (", patterns, ")|", patterns);
}

TFileExtensionFilterObj::TFileExtensionFilterObj(std::string_view current, std::string_view general,
                                                 std::string_view black)
    : storedCurrent_(current), storedGeneral_(general), storedBlack_(black) {
  SetExtensions(current, general, black);
}

void TFileExtensionFilterObj::AddEntry(std::string_view piece, TStrArray& list, bool restricted) const {
  std::string entry = utf8::UpperCase(TrimSides(piece, true, true));
  entry.erase(std::remove(entry.begin(), entry.end(), '.'), entry.end());
  if (entry.empty()) return;
  if (restricted && !general_.empty() && std::find(general_.begin(), general_.end(), entry) == general_.end()) return;
  list.push_back(std::move(entry));
}

void TFileExtensionFilterObj::ParseExtensionList(std::string_view text, TStrArray& list, bool restricted) const {
  const std::string trimmed = TrimSides(text, true, true);
  if (trimmed.empty()) return;
  static const TByteSet separators = ExtensionSeparators();
  TStrArray pieces;
  SplitStringByCharSet(pieces, separators, trimmed);
  for (const std::string& piece : pieces) AddEntry(piece, list, restricted);
}

void TFileExtensionFilterObj::SetExtensions(std::string_view current, std::string_view general,
                                            std::string_view black) {
  general_.clear();
  current_.clear();
  black_.clear();
  if (current.size() > 1 && current[0] == '-') {
    black = current.substr(1);
    current = {};
  }
  ParseExtensionList(general, general_, false);
  ParseExtensionList(current, current_, true);
  ParseExtensionList(black, black_, false);
  RebuildLookup();
}

void TFileExtensionFilterObj::SetCurrentExtensions(std::string_view text) {
  current_.clear();
  black_.clear();
  if (text.size() > 1 && text[0] == '-')
    ParseExtensionList(text.substr(1), black_, false);
  else
    ParseExtensionList(text, current_, true);
  RebuildLookup();
}

void TFileExtensionFilterObj::AddCurrentExtensions(std::string_view text, char separator, bool clearFirst) {
  if (clearFirst) current_.clear();
  TStrArray pieces;
  SplitStringByChar(pieces, separator, text);
  for (const std::string& piece : pieces) AddEntry(piece, current_, true);
  RebuildLookup();
}

void TFileExtensionFilterObj::RebuildLookup() {
  allowedLookup_.clear();
  generalLookup_.clear();
  blackLookup_.clear();
  if (!general_.empty()) {
    allowedLookup_.insert(current_.empty() ? general_.begin() : current_.begin(),
                          current_.empty() ? general_.end() : current_.end());
    generalLookup_.insert(general_.begin(), general_.end());
  } else {
    allowedLookup_.insert(current_.begin(), current_.end());
  }
  blackLookup_.insert(black_.begin(), black_.end());
  allowAllExtensions_ = general_.empty() && current_.empty() && black_.empty();
  generalWildcards_ = HasWildcards(general_);
  currentWildcards_ = HasWildcards(current_);
  blackWildcards_ = HasWildcards(black_);
}

void TFileExtensionFilterObj::SetFilterFileType(std::string_view text) {
  if (text == filterFileType_) return;
  filterFileType_ = text;
  allowAllFileTypes_ = text == "all";
  categories_.clear();
  categoryCache_.clear();
  if (!allowAllFileTypes_) categories_ = ParseFileCategoryList(text, ',');
}

void TFileExtensionFilterObj::Assign(const TFileExtensionFilterObj& other) {
  SetExtensions(other.GetCurrentExtensionsStr(","), other.GetGeneralExtensionsStr(","),
                other.GetBlacklistedExtensionsStr(","));
  SetFilterFileType(other.filterFileType_);
}

void TFileExtensionFilterObj::RestoreStored() {
  SetExtensions(storedCurrent_, storedGeneral_, storedBlack_);
}

bool TFileExtensionFilterObj::CategoryAllowed(std::string_view extension) {
  const auto cached = categoryCache_.find(extension);
  if (cached != categoryCache_.end()) return cached->second;
  const std::int32_t category = GetFileCategoryByExtension(extension);
  const bool allowed = std::find(categories_.begin(), categories_.end(), category) != categories_.end();
  if (categoryCache_.size() >= kMaxCachedCategories) categoryCache_.clear();
  categoryCache_.emplace(std::string(extension), allowed);
  return allowed;
}

bool TFileExtensionFilterObj::IsFileAllowed(std::string_view extension, bool useGeneral) {
  bool result = true;
  if (!allowAllExtensions_ && (!current_.empty() || !general_.empty())) {
    if (useGeneral) {
      if (!general_.empty())
        result = generalLookup_.contains(extension) || (generalWildcards_ && MatchesAnyPattern(extension, general_));
    } else {
      result = allowedLookup_.contains(extension) || (currentWildcards_ && MatchesAnyPattern(extension, current_));
    }
  }
  if (!allowAllExtensions_ && result && !black_.empty())
    result = !blackLookup_.contains(extension) && !(blackWildcards_ && MatchesAnyPattern(extension, black_));
  if (result && !allowAllFileTypes_) result = CategoryAllowed(extension);
  return result;
}

std::string TFileExtensionFilterObj::GetGeneralExtensionsStr(std::string_view separator) const {
  return JoinStrArray(general_, separator);
}

std::string TFileExtensionFilterObj::GetBlacklistedExtensionsStr(std::string_view separator) const {
  return JoinStrArray(black_, separator);
}

std::string TFileExtensionFilterObj::GetCurrentExtensionsStr(std::string_view separator) const {
  if (!current_.empty()) return JoinStrArray(current_, separator);
  if (!black_.empty()) return filesearch_detail::Concat("-", JoinStrArray(black_, separator));
  return {};
}

bool TFileExtensionFilterObj::CurrentEqualsGeneral() const {
  if (general_.empty()) return true;
  if (current_.size() != general_.size()) return false;
  return std::all_of(current_.begin(), current_.end(), [&](const std::string& entry) {
    return std::find(general_.begin(), general_.end(), entry) != general_.end();
  });
}

std::string TFileExtensionFilterObj::GetOpenDialogFilter() const {
  // Groups in the order of the first extension of each class, extensions in list order.
  std::vector<std::int32_t> classOrder;
  std::vector<TStrArray> groups;
  for (const std::string& extension : general_) {
    const std::int32_t dialogClass = GetOpenDialogClass(extension);
    const auto found = std::find(classOrder.begin(), classOrder.end(), dialogClass);
    if (found == classOrder.end()) {
      classOrder.push_back(dialogClass);
      groups.push_back(TStrArray{extension});
    } else {
      groups[static_cast<std::size_t>(found - classOrder.begin())].push_back(extension);
    }
  }
  const std::string* captions[] = {&StrTextFiles,    &StrImages,   &StrAudioFiles, &StrVideos, &StrDocuments,
                                   &StrSpreadsheets, &StrWebsites, &StrFonts,      &StrFiles};
  TStrArray entries;
  for (std::size_t i = 0; i < groups.size(); ++i)
    entries.push_back(BuildOpenDialogFilterEntry(*captions[classOrder[i]], groups[i]));
  if (allowAllExtensions_) entries.push_back(StrAllFiles + "|*.*");
  return JoinStrArray(entries, "|");
}

}  // namespace orv
