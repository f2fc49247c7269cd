// The file-name filter and the folder-path filter of a file search (one class, two kinds).
//
// Filter language. Terms are joined by "|" (or) and ":" (and; binds tighter), e.g.
// "report:2023|invoice". A whole text starting with "-" (and longer than that) is
// inverted. A term may be
//   - quoted: "a|b" is one literal term (the quotes are removed; "" inside stands for ");
//   - negated: -abc matches names that do not contain abc;
//   - given its own options: <letters>term or <letters/l=levels>term, the letters r c a b e
//     w p q d of TFileNameFilterOptions (a prefix replaces all defaults; "<>" switches all
//     off); "\"<c>a|b\"" and "\"-<c>abc\"" put the prefix inside quotes.
// Surprises kept on purpose:
//   - the name filter tests the name WITHOUT its extension (report.txt is tested as
//     "report"; "*.txt" never matches: use the extension filter);
//   - the path filter tests the folder part of a path ("/home/me/" for /home/me/a.txt),
//     and a folder found by a search is judged by the folder that holds it;
//   - path levels count folder names from 0 (in /home/me/docs/a.txt home is level 0, docs
//     level 2), while the folder level of a file is the number of "/" in its path minus
//     one (a file in /home/ has folder level 1): the two are numbered one apart;
//   - a regular expression is one term: it is split at "|" and ":" like any other term
//     (quote it to keep "(?:x)" or "a|b" whole);
//   - "*" and "?" make a term a whole-name wildcard pattern only while no term has a
//     prefix; "?" stands for one byte of the UTF-8 name.
// In a path filter, start, end and match all refer to folder names: the term is anchored
// at "/" boundaries.
//
// Owned by the file list and by each file finder; one thread (the compiled regular
// expressions keep state while matching).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "filesearch/filter_terms.h"

namespace orv {

namespace filesearch_detail {
class CompiledRegex;
}

// Bits of TFileNameFilterFilterStrRec::TermOptions.
inline constexpr std::uint16_t kTermOwnOptions = 1;  // the term carries its own option set
inline constexpr std::uint16_t kTermMatchCase = 2;
inline constexpr std::uint16_t kTermIgnoreDiacritics = 4;
inline constexpr std::uint16_t kTermWordStart = 8;
inline constexpr std::uint16_t kTermWordEnd = 16;
inline constexpr std::uint16_t kTermStart = 32;
inline constexpr std::uint16_t kTermEnd = 64;
inline constexpr std::uint16_t kTermMatchAll = 128;
inline constexpr std::uint16_t kTermRegex = 256;

// One parsed term.
struct TFileNameFilterFilterStrRec {
  std::string TermText;       // after quotes, prefix, negation, folding and anchoring
  std::string TermTextLower;  // lower-case copy for plain matching without case
  bool TermNegated = false;
  std::uint16_t TermOptions = 0;  // 0: the filter's options apply
  TBooleanArray TermLevels;       // path levels the term looks at; empty: the filter's
  TStrArray WildcardMask;         // one mask when the term is a wildcard pattern of plain matching
};
// OR-groups of AND-ed terms.
using TFileNameFilterFilterStrArr = std::vector<std::vector<TFileNameFilterFilterStrRec>>;

class TFileNameFilterObj {
 public:
  static constexpr std::int32_t kFileNames = 0;
  static constexpr std::int32_t kFolderPaths = 1;
  // How terms are matched, decided when the filter is set.
  enum Mode : std::int32_t {
    kPlain = 1,    // literal or wildcard text
    kRegex = 2,    // compiled regular expressions
    kWords = 3,    // word options: searched with the text search
    kPerTerm = 4,  // at least one term has its own options
  };

  // kind 0 tests file names, kind 1 folder paths. The texts and options are the stored ones
  // that RestoreStored re-applies.
  explicit TFileNameFilterObj(std::int32_t kind, std::string_view text = {}, const TFileNameFilterOptions& options = {},
                              std::string_view pathLevels = {}, std::string_view folderLevels = {});
  ~TFileNameFilterObj();
  TFileNameFilterObj(const TFileNameFilterObj&) = delete;
  TFileNameFilterObj& operator=(const TFileNameFilterObj&) = delete;

  // Parses the text with these default options and default path levels ("1,3-5").
  void SetFilter(std::string_view text, const TFileNameFilterOptions& options, std::string_view pathLevels);
  void SetFilterNameStr(std::string_view text);
  // The folder levels files may come from ("1", "0-2"); empty: any.
  void SetFilterFolderLevelStr(std::string_view text);
  void Assign(const TFileNameFilterObj& other);
  void RestoreStored();

  // The argument is a full path or a bare name. True when nothing is set, else Matches.
  [[nodiscard]] bool IsNameAllowed(std::string_view path);
  [[nodiscard]] bool IsPathAllowed(std::string_view path);
  // False, with LastTestUndecided set, when a regular-expression search of a term stopped at
  // its step or stack bound and the other terms do not settle the result without it.
  [[nodiscard]] bool Matches(std::string_view path);
  // The last Matches (IsNameAllowed, IsPathAllowed) could not tell whether the path passes:
  // its false is no verdict. The callers leave such a path out and say so.
  bool LastTestUndecided() const { return lastUndecided_; }

  std::int32_t FilterKind() const { return kind_; }
  const std::string& FilterNameStr() const { return text_; }
  // The options as given to the last parse; IsRegex is switched off when no term compiled.
  const TFileNameFilterOptions& Options() const { return options_; }
  bool FilterNameIsRegex() const { return options_.IsRegex; }
  bool FilterNameMatchCase() const { return options_.MatchCase; }
  bool FilterNameMatchAll() const { return options_.MatchAll; }
  bool FilterNameStart() const { return options_.Start; }
  bool FilterNameEnd() const { return options_.End; }
  bool FilterNameWholeWords() const { return options_.WholeWords; }
  bool FilterNameWholeWordsFront() const { return options_.WholeWordsFront; }
  bool FilterNameWholeWordsBack() const { return options_.WholeWordsBack; }
  bool FilterNameIgnoreDiacritics() const { return options_.IgnoreDiacritics; }
  const std::string& FilterNamePathLevelStr() const { return pathLevelText_; }
  const std::string& FilterFolderLevelStr() const { return folderLevelText_; }
  bool FilterInverse() const { return inverse_; }
  void SetFilterInverse(bool value) { inverse_ = value; }
  bool HasFilterName() const { return !filter_.empty(); }
  bool HasFilterFolderLevel() const { return !folderLevels_.empty(); }
  bool AllowAllNames() const { return allowAllNames_; }
  bool AllowAllPaths() const { return allowAllPaths_; }
  Mode MatchMode() const { return mode_; }
  const TFileNameFilterFilterStrArr& Filter() const { return filter_; }
  const TBooleanArray& DefaultPathLevels() const { return defaultLevels_; }
  const TIntArray& FolderLevels() const { return folderLevels_; }

 private:
  struct Options9 {
    bool r, c, a, b, e, w, p, q, d;
  };
  void AddTerm(std::string_view cell, std::vector<TFileNameFilterFilterStrRec>& group, bool& ownOptions);
  void CompileRegexes();
  void FreeRegexes();
  void UpdateAllowAll();
  [[nodiscard]] bool TermMatches(std::size_t group, std::size_t term, const std::string& text,
                                 const std::u16string& wide, std::string_view path, bool& abort);

  std::int32_t kind_;
  std::string text_;
  TFileNameFilterOptions options_;
  std::string pathLevelText_;
  std::string folderLevelText_;
  std::string storedText_;
  TFileNameFilterOptions storedOptions_;
  std::string storedPathLevels_;
  std::string storedFolderLevels_;

  // Effective options of terms without their own.
  bool effMatchAll_ = false, effStart_ = false, effEnd_ = false, effWordStart_ = false, effWordEnd_ = false;
  bool effWholeWords_ = false;

  TFileNameFilterFilterStrArr filter_;
  TBooleanArray defaultLevels_;
  TIntArray folderLevels_;
  std::vector<std::vector<std::unique_ptr<filesearch_detail::CompiledRegex>>> regexes_;
  Mode mode_ = kPlain;
  bool inverse_ = false;
  bool allowAllNames_ = true;
  bool allowAllPaths_ = true;
  bool lastUndecided_ = false;
};

// Helpers of the path filter, exposed for tests.
// Folder names of the path (one leading and trailing "/" removed, split at "/") at the
// selected levels, the others blank: "/a/b/c/" cut to level 1 gives "//b//". The path
// unchanged for empty levels or an empty path; empty when no name was kept.
std::string CutPathToLevels(const TBooleanArray& levels, std::string_view path);
// "1,3-5" as flags at 1, 3, 4, 5; numbers below 0 and above 4095 are ignored.
TBooleanArray ParsePathLevelList(std::string_view text);
// "/" put in front (before) and at the end (after) unless already there.
std::string AnchorPathTerm(std::string_view text, bool before, bool after);

}  // namespace orv
