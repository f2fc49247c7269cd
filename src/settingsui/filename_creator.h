// The output file-name pattern engine: the path a converted file is written to, made from
// the path of its source and three patterns (folder, name, extension), and the translation
// of patterns between the spellings of the interface languages.
//
// A pattern is text with placeholders between percent signs ("%name%", "%num%", "%date%",
// "%folder-1%" ...), in English, German, Spanish or French spelling (every spelling is
// accepted at any time), or one of the keep values ("<keep>", "<beibehalten>",
// "<preservar>", "<conserver>"), which take that part of the source path unchanged.
// Unknown placeholders, and placeholders whose source part is empty, stay as written. An
// empty pattern keeps that part of the source path as a keep value does: an empty folder is
// the source's folder, never the working folder. Each placeholder is filled once, from the
// pattern: the text it inserts (a name, a folder, a file's text) is never read as a
// placeholder again.
//
// Paths are POSIX paths ("/" only). The engine never leads a file outside what the user
// asked for by accident: a "." or ".." path segment that a placeholder produced (a word of a
// file name, a character range, an inserted name) is neutralised, its dots replaced; only
// segments typed literally in a pattern keep their meaning. A target without a usable file
// name (a name pattern that gave nothing, ".", "..", or a folder pattern that evaluated to
// nothing) is reported as invalid, the conversion's status "Invalid Filename".
//
// A name kept is given back as it is: with all three patterns kept the target is the
// source's own path, and a kept name and extension join to the source's name whatever its
// split ("f." is the name "f" and an empty extension after a dot, ".bashrc" an empty name
// and the extension "bashrc", "..." the name ".." and an empty extension).
//
// Date and time placeholders take one time stamp per run (BeginRun), so a run never spreads
// over two folders at midnight.
//
// Lifetime: one object per owner, reused for every file (Clear, set, GetFileName). It holds
// only texts; one thread uses it at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "i18n/languages.h"

namespace orv {

// The kind of a pattern, as passed to TFileNameCreatorObj::ReplacePlaceholders.
enum TFileNamePatternKind : std::int32_t {
  fnpFolder = 1,     // folder pattern: path mode, whole-folder placeholders
  fnpName = 2,       // name pattern
  fnpExtension = 3,  // extension pattern
};

// True when the whole pattern is one of the four keep values (letter case counting).
[[nodiscard]] bool IsKeepPlaceholder(std::string_view pattern) noexcept;

// The pattern in the spelling of the language (0 English, 1 German, 4 Spanish, 6 French;
// every other id as English): keep values and the placeholders that differ by language.
// A pattern with neither "<" nor "%" comes back unchanged.
std::string TranslateFileNamePlaceholders(std::string_view pattern, TLanguageId languageId);

class TFileNameCreatorObj {
 public:
  TFileNameCreatorObj() { Clear(); }

  // Empties the source, the patterns, the base folder and ContentText; FileNumber and
  // FileCount 1, KeepSubDirs off, ImageWidth and ImageHeight 0. The options and the run's
  // time stamp stay.
  void Clear();

  // The source path; splits it into FolderOld (no trailing "/"; "/" for a file in the root),
  // NameOld and ExtensionOld (no dot).
  void SetFileNameOld(std::string_view path);
  const std::string& FileNameOld() const noexcept { return fileNameOld_; }
  const std::string& FolderOld() const noexcept { return folderOld_; }
  const std::string& NameOld() const noexcept { return nameOld_; }
  const std::string& ExtensionOld() const noexcept { return extensionOld_; }

  // The patterns, stored without leading and trailing blanks and control characters.
  void SetFolderNew(std::string_view pattern);
  void SetNameNew(std::string_view pattern);
  void SetExtensionNew(std::string_view pattern);
  const std::string& FolderNew() const noexcept { return folderNew_; }
  const std::string& NameNew() const noexcept { return nameNew_; }
  const std::string& ExtensionNew() const noexcept { return extensionNew_; }

  // The folder below which KeepSubDirs reproduces sub-folders; a non-empty value is stored
  // with a trailing "/".
  void SetKeepSubDirsBaseDir(std::string_view folder);
  const std::string& KeepSubDirsBaseDir() const noexcept { return keepSubDirsBaseDir_; }

  // Starts a run: every date and time placeholder until the next BeginRun shows this time.
  void BeginRun(TDateTime now);
  void BeginRun() { BeginRun(Now()); }
  // The run's time stamp; taken from the clock when a date is first needed without a run
  // begun, and kept from then on.
  TDateTime RunDateTime();

  // The output path of the source (SetFileNameOld, then CreateFileName).
  [[nodiscard]] bool GetFileName(std::string_view sourcePath, std::string& target);
  // The output path of the current source. False when it has no usable file name (see the
  // top of this header); the path is still made, for display.
  [[nodiscard]] bool CreateFileName(std::string& target);

  // Fills the placeholders of one pattern of the kind, in place (the steps of CreateFileName
  // for one pattern, including the replacement of characters a file name cannot hold).
  void ReplacePlaceholders(std::string& pattern, TFileNamePatternKind kind);

  std::int32_t FileNumber = 1;  // number of the file within the run, from 1
  std::int32_t FileCount = 1;   // number of files in the run
  // The extension written is in lower case, whether it is kept ("<keep>", "%ext%") or
  // written out ("Dat" gives "dat"); only where the target is the source itself (its folder
  // and name, byte for byte) does the source's extension stay as it is (on a disk that
  // ignores case the two name one file).
  bool ExtensionAlwaysLowerCase = true;
  bool KeepSubDirs = false;  // reproduce the source's sub-folders below KeepSubDirsBaseDir
  bool RemoveDisallowedChars = true;
  std::string DisallowedCharReplacement = "_";
  bool FindNotExistingFileName = false;  // make the path unique: name-1.ext, name-2.ext ...
  std::string ContentText;               // text for "%text%", "%chars,A,B%", "%wordN%" ...
  std::int32_t ImageWidth = 0;           // for "%width%"
  std::int32_t ImageHeight = 0;          // for "%height%"

 private:
  // What the pattern as a whole decides about its placeholders.
  struct TPatternGates {
    bool num = false;        // "%num%" in lower case: "%num%" in any case is filled
    bool abs = false;        // likewise "%abs%"
    bool nameWords = false;  // "%name,wor": the word forms of the name are filled
    std::string_view wholeFolder;  // the whole-folder placeholder that opens a folder pattern
  };
  // The value of one placeholder token ("%" word "%"), nothing when it is none.
  std::optional<std::string> ReplaceToken(std::string_view token, TFileNamePatternKind kind,
                                          const TPatternGates& gates);
  std::optional<std::string> ReplaceNameOrExtensionToken(std::string_view token, const TPatternGates& gates);
  std::optional<std::string> ReplaceSingleFolderToken(std::string_view token);
  std::optional<std::string> ReplaceNumberOrContentToken(std::string_view token, const TPatternGates& gates);
  std::string MakeFolderPart();
  std::string NeutralDots(std::size_t count) const;

  std::string fileNameOld_, folderOld_, nameOld_, extensionOld_;
  std::string folderNew_, nameNew_, extensionNew_;
  std::string keepSubDirsBaseDir_;
  TDateTime runDateTime_ = 0;
  bool runBegun_ = false;
  bool lastFolderEmptied_ = false;  // the folder pattern evaluated to nothing
  bool sourceHasDot_ = false;       // the source's file name holds a dot (its extension may be empty)
};

}  // namespace orv
