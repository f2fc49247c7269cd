#include "filesearch/name_filter.h"

#include <algorithm>

#include "core/basic.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "filesearch/detail/text_matching.h"
#include "platform/utf8.h"
#include "textproc/regex.h"

namespace orv {

using filesearch_detail::CompiledRegex;
using filesearch_detail::FindFirst;
using filesearch_detail::FindLast;
using filesearch_detail::FindPos;
using filesearch_detail::FoldDiacritics;

namespace {

// Path levels beyond any real path are ignored (a path holds at most about 2048 names).
constexpr std::int32_t kMaxPathLevel = 4095;

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool WildcardMatches(std::string_view text, const TStrArray& mask) {
  return IndexOfWildcardMatch(text, false, true, mask) == 0;
}

// Letters of an option prefix switch the options on; the prefix replaces every default.
void ApplyLetters(std::string_view letters, bool& r, bool& c, bool& a, bool& b, bool& e, bool& w, bool& p, bool& q,
                  bool& d) {
  const auto has = [&](char letter) { return letters.find(letter) != std::string_view::npos; };
  r = has('r'), c = has('c'), a = has('a'), b = has('b'), e = has('e');
  w = has('w'), p = has('p'), q = has('q'), d = has('d');
}

}  // namespace

TBooleanArray ParsePathLevelList(std::string_view text) {
  TBooleanArray levels;
  if (text.empty()) return levels;
  TIntArray numbers;
  ParseIntRangeList(text, true, true, 0, numbers);
  for (std::int32_t n : numbers) {
    if (n < 0 || n > kMaxPathLevel) continue;
    if (levels.size() <= static_cast<std::size_t>(n)) levels.resize(static_cast<std::size_t>(n) + 1, 0);
    levels[static_cast<std::size_t>(n)] = 1;
  }
  return levels;
}

std::string CutPathToLevels(const TBooleanArray& levels, std::string_view path) {
  if (path.empty() || levels.empty()) return std::string(path);
  if (!path.empty() && path.front() == kPathDelimiter) path.remove_prefix(1);
  if (!path.empty() && path.back() == kPathDelimiter) path.remove_suffix(1);
  if (path.empty()) return {};
  std::string result(1, kPathDelimiter);
  bool kept = false;
  std::size_t level = 0;
  for (std::size_t start = 0;; ++level) {
    const std::size_t slash = path.find(kPathDelimiter, start);
    const std::string_view name = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (level < levels.size() && levels[level] != 0) {
      result += name;
      kept = true;
    }
    result += kPathDelimiter;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return kept ? result : std::string();
}

std::string AnchorPathTerm(std::string_view text, bool before, bool after) {
  std::string result(text);
  if (before && !result.starts_with(kPathDelimiter)) result.insert(result.begin(), kPathDelimiter);
  if (after && !result.ends_with(kPathDelimiter)) result += kPathDelimiter;
  return result;
}

TFileNameFilterObj::TFileNameFilterObj(std::int32_t kind, std::string_view text, const TFileNameFilterOptions& options,
                                       std::string_view pathLevels, std::string_view folderLevels)
    : kind_(kind == kFolderPaths ? kFolderPaths : kFileNames),
      storedText_(text),
      storedOptions_(options),
      storedPathLevels_(pathLevels),
      storedFolderLevels_(folderLevels) {
  SetFilter(text, options, pathLevels);
  SetFilterFolderLevelStr(folderLevels);
}

TFileNameFilterObj::~TFileNameFilterObj() = default;

void TFileNameFilterObj::SetFilterNameStr(std::string_view text) {
  SetFilter(text, options_, pathLevelText_);
}

void TFileNameFilterObj::SetFilterFolderLevelStr(std::string_view text) {
  folderLevelText_ = text;
  folderLevels_.clear();
  if (!text.empty()) ParseIntRangeListSigned(text, true, true, 0, 0, folderLevels_);
  UpdateAllowAll();
}

void TFileNameFilterObj::Assign(const TFileNameFilterObj& other) {
  SetFilter(other.text_, other.options_, other.pathLevelText_);
  SetFilterFolderLevelStr(other.folderLevelText_);
}

void TFileNameFilterObj::RestoreStored() {
  SetFilter(storedText_, storedOptions_, storedPathLevels_);
  SetFilterFolderLevelStr(storedFolderLevels_);
}

void TFileNameFilterObj::UpdateAllowAll() {
  const bool nothing = filter_.empty() && folderLevels_.empty();
  allowAllNames_ = kind_ == kFileNames ? nothing : true;
  allowAllPaths_ = kind_ == kFolderPaths ? nothing : true;
}

void TFileNameFilterObj::SetFilter(std::string_view text, const TFileNameFilterOptions& options,
                                   std::string_view pathLevels) {
  inverse_ = false;
  text_ = text;
  options_ = options;
  const bool p = options.WholeWordsFront, q = options.WholeWordsBack, w = options.WholeWords;
  effMatchAll_ = options.MatchAll;
  effStart_ = options.Start;
  effEnd_ = options.End;
  effWordStart_ = p;
  effWordEnd_ = q;
  if (p == q) {
    if (w) {
      effWordStart_ = effWordEnd_ = true;
      effWholeWords_ = true;
    } else {
      effWholeWords_ = p;
    }
  } else {
    effWholeWords_ = false;
  }
  filter_.clear();
  pathLevelText_ = pathLevels;
  defaultLevels_ = ParsePathLevelList(pathLevels);

  std::string_view rest = text;
  if (rest.size() > 1 && rest[0] == '-') {
    rest.remove_prefix(1);
    inverse_ = true;
  }
  while (!rest.empty() && (rest.front() == '|' || rest.front() == ':')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == '|' || rest.back() == ':')) rest.remove_suffix(1);

  bool ownOptions = false;
  if (!rest.empty()) {
    TStrArray2D rows;
    if (rest.find_first_of("|:\"") != std::string_view::npos)
      SplitTableOutsideQuotes(rows, rest, "|", ':', '"');
    else
      rows.push_back(TStrArray{std::string(rest)});
    for (const TStrArray& row : rows) {
      std::vector<TFileNameFilterFilterStrRec> group;
      for (const std::string& cell : row)
        if (!cell.empty()) AddTerm(cell, group, ownOptions);
      if (!group.empty()) filter_.push_back(std::move(group));
    }
  }

  const bool r = options.IsRegex, c = options.MatchCase, d = options.IgnoreDiacritics;
  if (kind_ == kFolderPaths) {
    if (effMatchAll_) {
      for (auto& group : filter_)
        for (auto& term : group)
          if (term.TermOptions == 0) term.TermText = AnchorPathTerm(term.TermText, true, true);
      effMatchAll_ = effStart_ = effEnd_ = effWordStart_ = effWordEnd_ = false;
    } else if (effStart_ != effEnd_) {
      for (auto& group : filter_)
        for (auto& term : group)
          if (term.TermOptions == 0) term.TermText = AnchorPathTerm(term.TermText, effStart_, effEnd_);
      const bool wordStart = (effWholeWords_ || effWordStart_) && effEnd_;
      const bool wordEnd = (effWholeWords_ || effWordEnd_) && effStart_;
      effWordStart_ = wordStart;
      effWordEnd_ = wordEnd;
      effStart_ = effEnd_ = false;
    } else if (effStart_ && effEnd_) {
      const std::uint16_t base =
          kTermOwnOptions | (c ? kTermMatchCase : 0) | (d ? kTermIgnoreDiacritics : 0) | (r ? kTermRegex : 0);
      for (auto& group : filter_) {
        const std::size_t existing = group.size();
        for (std::size_t i = 0; i < existing; ++i) {
          if (group[i].TermOptions != 0) continue;
          TFileNameFilterFilterStrRec appended;
          appended.TermText = AnchorPathTerm(group[i].TermText, false, true);
          appended.TermNegated = group[i].TermNegated;
          appended.TermOptions = base | (effWholeWords_ ? kTermWordStart : 0);
          group[i].TermText = AnchorPathTerm(group[i].TermText, true, false);
          group[i].TermOptions = base | (effWholeWords_ ? kTermWordEnd : 0);
          group.push_back(std::move(appended));
        }
      }
      ownOptions = true;
    }
  } else if (effMatchAll_) {
    effStart_ = effEnd_ = effWordStart_ = effWordEnd_ = false;
  }

  if (!r) {
    for (auto& group : filter_)
      for (auto& term : group) term.TermTextLower = utf8::LowerCase(term.TermText);
  }
  if (!filter_.empty() && r) {
    CompileRegexes();
  } else {
    FreeRegexes();
  }

  if (filter_.empty()) {
    mode_ = kPlain;
  } else if (ownOptions) {
    mode_ = kPerTerm;
  } else if ((effWordStart_ || effWordEnd_ || (options_.IsRegex && effEnd_)) && !effMatchAll_) {
    mode_ = kWords;
  } else if (options_.IsRegex) {
    mode_ = kRegex;
  } else {
    mode_ = kPlain;
  }
  if (mode_ == kPlain) {
    for (auto& group : filter_)
      for (auto& term : group)
        if (HasWildcard(term.TermText))
          term.WildcardMask = TStrArray{options_.MatchCase ? term.TermText : term.TermTextLower};
  }
  UpdateAllowAll();
}

void TFileNameFilterObj::AddTerm(std::string_view cell, std::vector<TFileNameFilterFilterStrRec>& group,
                                 bool& ownOptions) {
  const TFileNameFilterOptions& def = options_;
  bool r = def.IsRegex, c = def.MatchCase, a = def.MatchAll, b = def.Start, e = def.End;
  bool w = effWholeWords_, p = def.WholeWordsFront, q = def.WholeWordsBack, d = def.IgnoreDiacritics;
  bool negated = false;
  std::string term(cell);
  std::string levelText;
  bool literal = false;
  if (term.front() == '"' && term.back() == '"') {
    const bool prefixed =
        term.size() >= 3 && (term[1] == '<' || (term[1] == '-' && term.size() >= 4 && term[2] == '<'));
    term = term.size() >= 2 ? term.substr(1, term.size() - 2) : std::string();
    literal = !prefixed;
  }
  if (!literal) {
    if (!term.empty() && term[0] == '-') {
      term.erase(0, 1);
      negated = true;
      if (term.empty()) return;
    }
    const std::size_t close = term.find('>');
    if (!term.empty() && term[0] == '<' && close != std::string::npos) {
      const std::string prefix = term.substr(1, close - 1);
      term.erase(0, close + 1);
      std::string letters;
      const std::size_t slash = prefix.find('/');
      if (slash != std::string::npos) {
        const std::string first = TrimSides(std::string_view(prefix).substr(0, slash), true, true);
        const std::string second = TrimSides(std::string_view(prefix).substr(slash + 1), true, true);
        if (first.starts_with("l=")) {
          levelText = first.substr(2);
          letters = second;
        } else if (second.starts_with("l=")) {
          levelText = second.substr(2);
          letters = first;
        } else {
          letters = prefix;
        }
      } else if (prefix.starts_with("l=")) {
        levelText = prefix.substr(2);
      } else {
        letters = prefix;
      }
      ApplyLetters(letters, r, c, a, b, e, w, p, q, d);
      ownOptions = true;
    }
  }
  term = ReplaceAll(term, "\"\"", "\"");
  if (a) {
    b = e = w = p = q = false;
  } else if (p == q) {
    if (w)
      p = q = true;
    else
      w = p;
  } else {
    w = false;
  }
  bool split = false;
  if (kind_ == kFolderPaths) {
    split = b && e;
    if (split) ownOptions = true;
    if (ownOptions) {
      if (a) {
        term = AnchorPathTerm(term, true, true);
        a = false;
      } else if (b && !e) {
        term = AnchorPathTerm(term, true, false);
        p = (w || p) && e;
        q = (w || q) && b;
        b = e = false;
      } else if (e && !b) {
        term = AnchorPathTerm(term, false, true);
        p = (w || p) && e;
        q = (w || q) && b;
        b = e = false;
      } else if (b && e) {
        a = b = e = p = q = false;
      }
    }
  }
  std::uint16_t bits = 0;
  if (ownOptions) {
    bits = kTermOwnOptions | (a ? kTermMatchAll : 0) | (b ? kTermStart : 0) | (c ? kTermMatchCase : 0) |
           (d ? kTermIgnoreDiacritics : 0) | (e ? kTermEnd : 0) | (r ? kTermRegex : 0) | (p ? kTermWordStart : 0) |
           (q ? kTermWordEnd : 0);
  }
  if (d) term = FoldDiacritics(term);
  TFileNameFilterFilterStrRec rec;
  rec.TermNegated = negated;
  rec.TermOptions = bits;
  if (kind_ == kFolderPaths && !levelText.empty()) rec.TermLevels = ParsePathLevelList(levelText);
  if (split) {
    TFileNameFilterFilterStrRec second = rec;
    rec.TermText = AnchorPathTerm(term, true, false);
    second.TermText = AnchorPathTerm(term, false, true);
    if (w) {
      rec.TermOptions |= kTermWordEnd;
      second.TermOptions |= kTermWordStart;
    }
    group.push_back(std::move(rec));
    group.push_back(std::move(second));
  } else {
    rec.TermText = std::move(term);
    group.push_back(std::move(rec));
  }
}

void TFileNameFilterObj::CompileRegexes() {
  FreeRegexes();
  bool any = false;
  regexes_.resize(filter_.size());
  for (std::size_t g = 0; g < filter_.size(); ++g) {
    regexes_[g].resize(filter_[g].size());
    for (std::size_t t = 0; t < filter_[g].size(); ++t) {
      auto regex = std::make_unique<CompiledRegex>();
      if (regex->Compile(filter_[g][t].TermText, !options_.MatchCase)) {
        regexes_[g][t] = std::move(regex);
        any = true;
      }
    }
  }
  options_.IsRegex = any;
  if (!any) {
    FreeRegexes();
    for (auto& group : filter_)
      for (auto& term : group) term.TermTextLower = utf8::LowerCase(term.TermText);
  }
}

void TFileNameFilterObj::FreeRegexes() {
  regexes_.clear();
}

bool TFileNameFilterObj::IsNameAllowed(std::string_view path) {
  lastUndecided_ = false;
  return allowAllNames_ || Matches(path);
}

bool TFileNameFilterObj::IsPathAllowed(std::string_view path) {
  lastUndecided_ = false;
  return allowAllPaths_ || Matches(path);
}

bool TFileNameFilterObj::Matches(std::string_view path) {
  lastUndecided_ = false;
  if (!folderLevels_.empty() && !std::binary_search(folderLevels_.begin(), folderLevels_.end(), CountPathLevels(path)))
    return false;
  if (filter_.empty()) return !inverse_;

  std::string text;
  if (kind_ == kFileNames) {
    text = ExtractFileNameNoExt(path);
  } else {
    text = ExtractFolderWithoutDrive(path);
    if (!defaultLevels_.empty() && !text.empty()) {
      text = CutPathToLevels(defaultLevels_, text);
      if (text.empty()) return false;
    }
  }
  if (mode_ != kPerTerm && options_.IgnoreDiacritics) text = FoldDiacritics(text);
  std::u16string wide;
  if (mode_ == kPlain || mode_ == kRegex) {
    if (!options_.MatchCase) text = utf8::LowerCase(text);
    if (mode_ == kRegex) wide = utf8::ToUtf16(text);
  }

  // A term whose search stopped at a bound is neither true nor false: its group is then
  // undecided unless another of its terms fails, and the whole test unless a group matches.
  bool result = false;
  bool undecided = false;
  for (std::size_t g = 0; g < filter_.size() && !result; ++g) {
    bool groupMatches = true;
    bool groupUndecided = false;
    bool anyTested = false;
    for (std::size_t t = 0; t < filter_[g].size(); ++t) {
      if (mode_ == kRegex && !regexes_[g][t]) continue;  // a term without expression takes no part
      anyTested = true;
      bool abort = false;
      const std::uint64_t cutShortBefore = RegexSearchesCutShort();
      const bool matched = TermMatches(g, t, text, wide, path, abort);
      if (abort) return false;
      if (RegexSearchesCutShort() != cutShortBefore) {
        groupUndecided = true;
        continue;
      }
      if (matched == filter_[g][t].TermNegated) {
        groupMatches = false;
        break;
      }
    }
    if (groupMatches && anyTested) {
      if (groupUndecided) {
        undecided = true;
      } else {
        result = true;
      }
    }
  }
  if (undecided && !result) {
    lastUndecided_ = true;
    return false;
  }
  return inverse_ ? !result : result;
}

bool TFileNameFilterObj::TermMatches(std::size_t group, std::size_t index, const std::string& text,
                                     const std::u16string& wide, std::string_view path, bool& abort) {
  const TFileNameFilterFilterStrRec& term = filter_[group][index];
  std::int32_t pos = 0, len = 0;
  switch (mode_) {
    case kPlain: {
      const std::string& needle = options_.MatchCase ? term.TermText : term.TermTextLower;
      if (!term.WildcardMask.empty()) return WildcardMatches(text, term.WildcardMask);
      if (effMatchAll_) return text == needle;
      if (effStart_) {
        if (!text.starts_with(needle)) return false;
      } else if (text.find(needle) == std::string::npos) {
        return false;
      }
      return !effEnd_ || text.ends_with(needle);
    }
    case kRegex: {
      if (!regexes_[group][index]->Find(wide, pos, len)) return false;
      if (effMatchAll_) return pos == 1 && static_cast<std::size_t>(len) == wide.size();
      return !effStart_ || pos == 1;
    }
    case kWords: {
      pos = FindPos(text, term.TermText, options_.MatchCase, effWordStart_, effWordEnd_, options_.IsRegex);
      if (!(pos == 1 || (pos > 0 && !effStart_))) return false;
      if (!effEnd_) return true;
      return FindLast(text, term.TermText, options_.MatchCase, effWordStart_, effWordEnd_, options_.IsRegex, pos,
                      len) &&
             static_cast<std::size_t>(pos + len - 1) == text.size();
    }
    case kPerTerm:
      break;
  }
  bool a, b, c, d, e, r, p, q;
  if (term.TermOptions != 0) {
    const std::uint16_t o = term.TermOptions;
    a = o & kTermMatchAll, b = o & kTermStart, c = o & kTermMatchCase, d = o & kTermIgnoreDiacritics;
    e = o & kTermEnd, r = o & kTermRegex, p = o & kTermWordStart, q = o & kTermWordEnd;
  } else {
    a = effMatchAll_, b = effStart_, c = options_.MatchCase, d = options_.IgnoreDiacritics;
    e = effEnd_, r = options_.IsRegex, p = effWordStart_, q = effWordEnd_;
  }
  if (a) b = e = false;
  std::string own;
  const std::string* subject = &text;
  if (kind_ == kFolderPaths && !term.TermLevels.empty()) {
    own = CutPathToLevels(term.TermLevels, ExtractFolderWithoutDrive(path));
    if (own.empty()) {
      abort = true;
      return false;
    }
    subject = &own;
  }
  if (d) {
    own = FoldDiacritics(*subject);
    subject = &own;
  }
  if (!FindFirst(*subject, term.TermText, c, p, q, r, pos, len)) return false;
  if (a) return pos == 1 && static_cast<std::size_t>(len) == subject->size();
  if (!(pos == 1 || (pos > 0 && !b))) return false;
  if (!e) return true;
  return FindLast(*subject, term.TermText, c, p, q, r, pos, len) &&
         static_cast<std::size_t>(pos + len - 1) == subject->size();
}

}  // namespace orv
