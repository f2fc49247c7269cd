// The extension and file-type filter of a file search.
//
// Three lists of extensions, each entry upper case without dots and possibly holding the
// wildcards "*" (any run of bytes) and "?" (one byte): the general list (what the owner
// handles at all; empty means everything), the current list (what the user allows,
// restricted to the general list) and the black list (what is excluded). Extension texts
// are cut at ",", "/", ";" and "|"; a current text that starts with "-" is a black list
// ("-EXE,DLL"). On top of the lists, a set of file categories (file_categories.h) given as
// "all" or ids joined by ",".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/types.h"

namespace orv {

// Owned by the file list and by each file finder; one thread.
class TFileExtensionFilterObj {
 public:
  // The three texts are the stored ones RestoreStored re-applies; the file type starts as "all".
  TFileExtensionFilterObj(std::string_view current = {}, std::string_view general = {}, std::string_view black = {});

  void SetExtensions(std::string_view current, std::string_view general, std::string_view black);
  // Replaces the current and black lists; the general list stays.
  void SetCurrentExtensions(std::string_view text);
  // Adds the pieces of the text cut at the separator to the current list (emptied first
  // with clearFirst), each trimmed, upper case, without dots, restricted to the general list.
  void AddCurrentExtensions(std::string_view text, char separator, bool clearFirst);
  // "all", or category ids joined by ","; ids that are no category are dropped, so a text
  // without any (also the empty one) refuses every file.
  void SetFilterFileType(std::string_view text);
  const std::string& FilterFileType() const { return filterFileType_; }
  bool AllowAllFileTypes() const { return allowAllFileTypes_; }

  void Assign(const TFileExtensionFilterObj& other);
  // Re-applies the stored texts; the file type stays.
  void RestoreStored();

  // The extension (without its dot, upper case) against the lists and the categories; with
  // useGeneral the general list decides instead of the current one.
  [[nodiscard]] bool IsFileAllowed(std::string_view extension, bool useGeneral);
  // All three lists empty and the file type "all": callers skip the test.
  bool GetAllowAll() const { return allowAllFileTypes_ && allowAllExtensions_; }
  bool AllowAllExtensions() const { return allowAllExtensions_; }
  void SetAllowAllExtensions(bool value) { allowAllExtensions_ = value; }
  bool ContainsGeneralAllowedExtensions() const { return !general_.empty(); }
  bool ContainsCurrentAllowedExtensions() const { return !current_.empty(); }
  bool ContainsBlacklistedExtensions() const { return !black_.empty(); }

  const TStrArray& GeneralExtensions() const { return general_; }
  const TStrArray& CurrentExtensions() const { return current_; }
  const TStrArray& BlacklistedExtensions() const { return black_; }
  std::string GetGeneralExtensionsStr(std::string_view separator) const;
  std::string GetBlacklistedExtensionsStr(std::string_view separator) const;
  // The current entries joined; when there are none but a black list, "-" and the black
  // entries joined; else empty.
  std::string GetCurrentExtensionsStr(std::string_view separator) const;
  // True when the general list is empty, or the current list has as many entries and each
  // of them is in the general list.
  bool CurrentEqualsGeneral() const;

  // Filter string of a file-open dialog: one entry per open-dialog class of the general
  // list ("Images (*.png;*.jpg)|*.png;*.jpg"), then "All Files|*.*" when nothing is
  // filtered by extension; the entries joined by "|".
  std::string GetOpenDialogFilter() const;

  // Captions of the open-dialog entries; the owner replaces them with translated texts.
  std::string StrAllFiles = "All Files";
  std::string StrDocuments = "Documents";
  std::string StrFiles = "Files";
  std::string StrFonts = "Fonts";
  std::string StrImages = "Images";
  std::string StrVideos = "Videos";
  std::string StrAudioFiles = "Audio Files";
  std::string StrTextFiles = "Text Files";
  std::string StrArchives = "Archives";
  std::string StrOthers = "Others";
  std::string StrSpreadsheets = "Spreadsheets";
  std::string StrWebsites = "Websites";

 private:
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  using Lookup = std::unordered_set<std::string, StringHash, std::equal_to<>>;

  void ParseExtensionList(std::string_view text, TStrArray& list, bool restricted) const;
  void AddEntry(std::string_view piece, TStrArray& list, bool restricted) const;
  void RebuildLookup();
  bool CategoryAllowed(std::string_view extension);

  TStrArray general_, current_, black_;
  Lookup allowedLookup_, generalLookup_, blackLookup_;
  bool generalWildcards_ = false, currentWildcards_ = false, blackWildcards_ = false;
  bool allowAllExtensions_ = true;
  std::string storedCurrent_, storedGeneral_, storedBlack_;
  std::string filterFileType_ = "all";
  bool allowAllFileTypes_ = true;
  TIntArray categories_;
  std::unordered_map<std::string, bool, StringHash, std::equal_to<>> categoryCache_;
};

// "Images (*.png;*.jpg)|*.png;*.jpg" for the caption Images and the extensions PNG and
// JPG; "Caption (*.*)|*.*" without extensions.
std::string BuildOpenDialogFilterEntry(std::string_view caption, const TStrArray& extensions);

}  // namespace orv
