// Reference placeholders: finding them, the reference-file cache, match placeholders in
// regular-expression replacements, and the job's edit handlers.
#include "conversion/references.h"

#include <sys/stat.h>

#include <unordered_set>
#include <utility>

#include "conversion/morvel.h"
#include "conversion/text_functions.h"
#include "core/codepoints.h"
#include "core/paths.h"
#include "core/primitives.h"
#include "core/sorting.h"
#include "platform/utf8.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/textfile.h"
#include "textproc/regex.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace orv {

namespace {

constexpr std::string_view kRefStart = "%ref:";

bool RefTextContains(std::string_view text, std::string_view part) noexcept {
  return text.find(part) != std::string_view::npos;
}

// Each placeholder: from "%ref:" to the nearest "%" after it.
void FindPlaceholders(std::string_view text, TStrArray& found) {
  // pos is always where the next search begins. For "%ref:a%-%ref:b%" the first round finds 0 to
  // 6, the second 8 to 14, and the third finds no start and returns.
  std::size_t pos = 0;
  for (;;) {
    const std::size_t start = text.find(kRefStart, pos);
    if (start == std::string_view::npos) return;
    // The search for the closing "%" begins past the five characters of the start mark, or the
    // opening "%" would be a candidate itself. A start mark with no "%" after it ends the scan, so
    // that piece is never listed.
    const std::size_t end = text.find('%', start + kRefStart.size());
    if (end == std::string_view::npos) return;
    found.emplace_back(text.substr(start, end - start + 1));
    // The closing "%" is used up and cannot open the next placeholder: "%ref:a%ref:b%" gives only
    // "%ref:a%", because the rest reads "ref:b%".
    pos = end + 1;
  }
}

// The joined template parts of one match; a group text after a literal that opens a
// "regmatch" command gets its ">" doubled so the pipeline reads it as text.
template <class Parts, class ToUtf8>
std::string JoinParts(const Parts& parts, ToUtf8 toUtf8) {
  std::string joined;
  bool afterRegmatch = false;
  for (const auto& part : parts) {
    std::string text = toUtf8(part.Text);
    if (part.Kind == kSubstitutePartGroup) {
      // Only literal parts change the flag, so several groups in a row after one "regmatch="
      // literal are all doubled: the parts "%ref:regmatch=", "a>b", "%" join to
      // "%ref:regmatch=a>>b%". Group text after any other literal goes in as matched.
      if (afterRegmatch && RefTextContains(text, ">")) text = ReplaceAll(text, ">", ">>");
    } else {
      afterRegmatch = RefTextContains(text, "%ref:regmatch=") || RefTextContains(text, ">regmatch=");
    }
    joined += text;
  }
  return joined;
}

}  // namespace

// "%ref:regmatch=$" has 15 characters, so a length of 16 asks for at least one more after the "$".
// These are plain substring tests; they check neither the closing "%" nor what follows the "$".
bool IsRegMatchTemplate(std::string_view tmpl) noexcept {
  return tmpl.size() >= 16 &&
         (RefTextContains(tmpl, "%ref:regmatch=$") || (RefTextContains(tmpl, ">regmatch=$") && RefTextContains(tmpl, kRefStart)));
}

// --- reference files ------------------------------------------------------------------------

std::int32_t TMorvelReferenceManager::IndexOf(std::string_view fileName) const {
  // The result is a position in Entries. It holds as long as entries are only appended, so code
  // that removes or reorders entries must rebuild index_ too.
  const auto it = index_.find(std::string(fileName));
  return it == index_.end() ? -1 : it->second;
}

bool TMorvelReferenceManager::ReadFile(std::string_view fileName, std::string& text) {
  text.clear();
  const std::string name(fileName);
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted. The type test has to
  // come before the load, since opening a FIFO can block until a writer appears.
  if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<std::int64_t>(st.st_size) > textfiles::detail::MaxLoadSize()) return false;
  // Counted before the load, so an attempt that does not end in Ok still adds one, while a file
  // turned down by the checks above adds nothing.
  ++reads_;
  return LoadTextFile(name, text) == TextFileStatus::Ok;
}

// Call it only for a name that IndexOf reports as -1. emplace keeps an existing key, so a second
// call for a name would append another entry and count its bytes while lookups still lead to the
// first.
std::int32_t TMorvelReferenceManager::Add(std::string_view fileName) {
  std::string text;
  if (!ReadFile(fileName, text)) return -1;
  // The limit applies to the decoded text, not to the size on disk, and a total of exactly
  // MaxCachedBytes still fits. The size must be added before the text is moved into its entry.
  if (cachedBytes_ + static_cast<std::int64_t>(text.size()) > MaxCachedBytes) return -1;
  cachedBytes_ += static_cast<std::int64_t>(text.size());
  const auto index = static_cast<std::int32_t>(Entries.size());
  Entries.push_back({std::string(fileName), std::move(text)});
  index_.emplace(std::string(fileName), index);
  return index;
}

// A cached text is not compared with the disk again, so later changes to the file are not seen.
// Failures are not remembered: the next request for that name tries the file again.
std::string TMorvelReferenceManager::GetReferenceText(std::string_view fileName) {
  std::int32_t index = IndexOf(fileName);
  if (index < 0) {
    std::string text;
    if (!ReadFile(fileName, text)) return {};
    // Unlike Add, a text that does not fit is still handed to the caller; it just gets no entry,
    // and the count of cached bytes stays as it was.
    if (cachedBytes_ + static_cast<std::int64_t>(text.size()) > MaxCachedBytes) return text;
    cachedBytes_ += static_cast<std::int64_t>(text.size());
    index = static_cast<std::int32_t>(Entries.size());
    Entries.push_back({std::string(fileName), std::move(text)});
    index_.emplace(std::string(fileName), index);
  }
  return Entries[static_cast<std::size_t>(index)].Text;
}

// --- expansion ------------------------------------------------------------------------------

void TMorvelObj::ExpandReferences(std::string& text) {
  // The placeholders are listed before the first one is resolved, and each distinct one is passed
  // to ResolveReference once with the whole text. Text without "%ref:" returns at once and stays
  // untouched.
  if (!RefTextContains(text, kRefStart)) return;
  TStrArray found;
  FindPlaceholders(text, found);
  TStrArray distinct;
  // Short lists are compared pair by pair, at most 74 * 73 / 2 = 2701 comparisons, and keep the
  // order of first appearance. From 75 on the list is sorted so that equal placeholders become
  // neighbours, and they are then resolved in sorted order rather than text order.
  if (found.size() < 75) {
    for (std::string& p : found) {
      bool seen = false;
      for (const std::string& d : distinct) seen = seen || d == p;
      if (!seen) distinct.push_back(std::move(p));
    }
  } else {
    SortStrArray(found, true);
    for (std::string& p : found)
      if (distinct.empty() || distinct.back() != p) distinct.push_back(std::move(p));
  }
  for (const std::string& placeholder : distinct) ResolveReference(text, placeholder);
}

// The path is split at "/" before anything is resolved, so a placeholder has to lie within one
// segment. A leading or trailing "/" gives an empty segment and is kept.
void TMorvelObj::ExpandReferencesInPath(std::string& path) {
  if (!RefTextContains(path, kRefStart)) return;
  std::string result;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Only segments with a placeholder are cleaned; a ".." written directly in the path stays as
    // it is.
    if (RefTextContains(segment, kRefStart)) {
      ExpandReferences(segment);
      // A "/" that came in with the resolved text would add a folder level, so "b/c" must become
      // one name. The test for "." and ".." has to stay last, because it must judge the segment as
      // it will be used.
      segment = ReplaceAll(segment, "/", FileNameDisallowedCharReplacement);
      // The explicit length 1 is needed: a string_view built from "\0" alone would be empty.
      segment = ReplaceAll(segment, std::string_view("\0", 1), FileNameDisallowedCharReplacement);
      // Text taken from the file: its line breaks and tabs make no name.
      segment = BlankedNameText(segment);
      // A resolved segment never climbs out of the folder or stays in place.
      if (segment == "." || segment == "..") segment = "__";
    }
    result += segment;
    if (slash == std::string::npos) break;
    result += '/';
    start = slash + 1;
  }
  path = std::move(result);
}

// --- match placeholders ---------------------------------------------------------------------

namespace {

// These overload pairs let the one loop below work on UTF-8 bytes and on UTF-16 units. The
// positions given to WholeWordAt are 1-based and count units of the text passed in.
std::string AsUtf8(std::string_view text) { return std::string(text); }
std::string AsUtf8(std::u16string_view text) { return utf8::FromUtf16(text); }
bool WholeWordAt(std::string_view text, std::int32_t pos, std::int32_t len, bool front, bool back) {
  return IsWholeWordAt(text, pos, len, front, back);
}
bool WholeWordAt(std::u16string_view text, std::int32_t pos, std::int32_t len, bool front, bool back) {
  return IsWholeWordAtWide(text, pos, len, front, back);
}

// Each match (the first alone without allOccurrences) replaced by the template with the
// match's groups put in and its placeholders resolved; a match that fails the whole-word
// test stays. The engine's subject and template are in its own units; the result is UTF-8.
// On an engine error (no pattern, too many steps) the subject comes back unchanged.
template <class Engine, class View, class Parts>
std::string RegMatchLoop(TMorvelObj& job, Engine& engine, std::string_view original, View subject, View tmpl,
                         bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences) {
  std::string result;
  std::size_t copy = 0;  // 0-based unit offset
  Parts parts;
  bool found = engine.ExecFirst(subject);
  while (found) {
    // The engine counts from 1, the views from 0. With subject "a1b2" and a pattern for one digit,
    // the first match has GetMatchPos 2, so pos is 1, "a" is copied and copy becomes 2; the second
    // has pos 3, so "b" is copied and copy becomes 4, leaving an empty tail.
    const auto pos = static_cast<std::size_t>(engine.GetMatchPos(0) - 1);
    const auto len = static_cast<std::size_t>(engine.GetMatchLen(0));
    result += AsUtf8(subject.substr(copy, pos - copy));
    if (WholeWordAt(subject, static_cast<std::int32_t>(pos + 1), static_cast<std::int32_t>(len), wholeWordsFront,
                    wholeWordsBack)) {
      engine.SubstituteParts(tmpl, parts);
      // The groups go in before the placeholders are resolved, so a pipeline works on the text of
      // this match. That is why the resolving is done anew for each match and cannot be moved out
      // of the loop.
      std::string joined = JoinParts(parts, [](const auto& t) { return AsUtf8(t); });
      job.ExpandReferences(joined);
      result += joined;
    } else {
      result += AsUtf8(subject.substr(pos, len));
    }
    copy = pos + len;
    // Without allOccurrences the first match ends the loop even when it failed the whole-word
    // test; no later match is tried in its place.
    if (!allOccurrences) break;
    found = engine.ExecNext();
  }
  // Checked after the loop because a false from ExecFirst or ExecNext may mean an error as well as
  // no further match. Whatever was built up to then is dropped, and original is returned since
  // subject may be UTF-16.
  if (!engine.NoErrors()) return std::string(original);
  result += AsUtf8(subject.substr(std::min(copy, subject.size())));
  return result;
}

}  // namespace

std::string TMorvelObj::RegMatchReplace8(std::string_view subject, std::string_view pattern, std::string_view tmpl,
                                         bool matchCase, bool wholeWordsFront, bool wholeWordsBack,
                                         bool allOccurrences) {
  if (!pattern.empty() && pattern.back() == '[') return std::string(subject);
  TRegexEngineA engine;
  engine.SetExpression(pattern);
  engine.SetModifier(1, !matchCase);
  return RegMatchLoop<TRegexEngineA, std::string_view, TSubstitutePartsArrA>(
      *this, engine, subject, subject, tmpl, wholeWordsFront, wholeWordsBack, allOccurrences);
}

std::string TMorvelObj::RegMatchReplaceWide(std::string_view subject, std::string_view pattern,
                                            std::string_view tmpl, bool matchCase, bool ignoreDiacritics,
                                            bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences) {
  if (!pattern.empty() && pattern.back() == '[') return std::string(subject);
  TRegexEngineW engine;
  engine.SetExpression(utf8::ToUtf16(pattern));
  engine.SetModifier(1, !matchCase);
  engine.SetModifier(7, ignoreDiacritics);
  // The loop takes views only, so both converted strings must stay alive in named variables until
  // it returns.
  const std::u16string wide = utf8::ToUtf16(subject);
  const std::u16string wideTemplate = utf8::ToUtf16(tmpl);
  return RegMatchLoop<TRegexEngineW, std::u16string_view, TSubstitutePartsArrW>(
      *this, engine, subject, wide, wideTemplate, wholeWordsFront, wholeWordsBack, allOccurrences);
}

namespace {

// Ignoring diacritics forces the wide engine, as RegMatchReplace8 has no parameter for it.
// Otherwise pattern and template are joined so that one test covers both along with the text.
bool UseWideEngine(bool ignoreDiacritics, std::string_view pattern, std::string_view tmpl, std::string_view text) {
  return ignoreDiacritics || !UseByteRegexEngine(std::string(pattern) + std::string(tmpl), text);
}

}  // namespace

// True means the text is final and the caller must stop; false means it should go on with an
// ordinary replacement. A text that fails the whole, start or end test also gives true, unchanged,
// and this is decided before the template is looked at.
bool TMorvelObj::TryRegMatchReplace(std::string& text, std::string_view pattern, std::string_view tmpl,
                                    bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack,
                                    bool wholeText, bool atStart, bool atEnd, bool isRegex, bool allOccurrences) {
  if ((wholeText || atStart || atEnd) &&
      !TextMatchesFilter(text, pattern, isRegex, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, atStart,
                         atEnd, wholeText))
    return true;
  if (!isRegex || !IsRegMatchTemplate(tmpl)) return false;
  text = UseWideEngine(ignoreDiacritics, pattern, tmpl, text)
             ? RegMatchReplaceWide(text, pattern, tmpl, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack,
                                   allOccurrences)
             : RegMatchReplace8(text, pattern, tmpl, matchCase, wholeWordsFront, wholeWordsBack, allOccurrences);
  return true;
}

std::string TMorvelObj::ReplaceWithReferences(std::string_view subject, std::string_view search,
                                              std::string_view replacement, bool matchCase, bool ignoreDiacritics,
                                              bool wholeWordsFront, bool wholeWordsBack, bool wholeText, bool atStart,
                                              bool atEnd, bool isRegex, bool searchAsCodePoints,
                                              bool replacementAsCodePoints, bool resolveReferences) {
  std::string s = searchAsCodePoints ? CodePointsToString(search) : std::string(search);
  std::string r = replacementAsCodePoints ? CodePointsToString(replacement) : std::string(replacement);
  // Captures s by reference, so it tests the search text as it stands at the call. It must run
  // after ExpandReferences(s), or the filter would compare with the raw placeholder.
  const auto filterFails = [&] {
    return (wholeText || atStart || atEnd) && !TextMatchesFilter(subject, s, isRegex, matchCase, ignoreDiacritics,
                                                                  wholeWordsFront, wholeWordsBack, atStart, atEnd,
                                                                  wholeText);
  };
  if (resolveReferences && ReferencesActive) {
    ExpandReferences(s);
    // r is tested while still unresolved: a match placeholder needs the groups of each match, so
    // such a template goes to the match loop as it is. Any other replacement is resolved once,
    // below, for all occurrences.
    if (isRegex && IsRegMatchTemplate(r)) {
      if (filterFails()) return std::string(subject);
      return UseWideEngine(ignoreDiacritics, s, r, subject)
                 ? RegMatchReplaceWide(subject, s, r, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack,
                                       true)
                 : RegMatchReplace8(subject, s, r, matchCase, wholeWordsFront, wholeWordsBack, true);
    }
    ExpandReferences(r);
  }
  if (filterFails()) return std::string(subject);
  // Despite its name, true when a whole-word or diacritics option is set. RegexReplaceAll,
  // ReplaceAll and ReplaceAllEx are given none of these options here, so such calls must go to the
  // Ex or Core functions.
  const bool plainOptions = wholeWordsFront || wholeWordsBack || ignoreDiacritics;
  if (wholeText) {
    // The filter has already accepted the subject as a whole, so the replacement is the entire
    // result. A regular expression must also pass RegexMatchesWholeText, or the subject comes back
    // unchanged.
    if (!isRegex) return r;
    return RegexMatchesWholeText(subject, s, matchCase, ignoreDiacritics)
               ? RegexReplaceEx(subject, s, r, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, true)
               : std::string(subject);
  }
  if (isRegex) {
    // atStart and atEnd have decided whether to replace at all; none of the calls from here on
    // receives them as a limit on which occurrences are replaced.
    if ((atStart || atEnd) && matchCase && !plainOptions) return RegexReplaceAll(subject, s, r);
    return RegexReplaceEx(subject, s, r, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, true);
  }
  if (plainOptions) return ReplaceTextCore(subject, s, r, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, true);
  return matchCase ? ReplaceAll(subject, s, r) : ReplaceAllEx(subject, s, r, false);
}

// --- edit handlers --------------------------------------------------------------------------

bool TMorvelObj::ApplyTextFunction(std::string& text, std::string_view keyword) {
  if (!IsTextFunction(keyword)) return false;
  // The orv:: is needed because the member of the same name hides the free function inside this
  // class.
  return orv::ApplyTextFunction(text, keyword, LineBreakType().GetWriteChars());
}

void TMorvelObj::ReplaceInEditText(const TEditReplaceSettings& settings, std::string& content) {
  std::string s = settings.CodePointsSearch ? CodePointsToString(settings.SearchFor) : settings.SearchFor;
  std::string r = settings.CodePointsReplace ? CodePointsToString(settings.ReplaceWith) : settings.ReplaceWith;
  const bool matchCase = settings.CaseSensitive;
  // The search text is resolved first, since TryRegMatchReplace needs the final pattern. The
  // replacement is resolved only after that call has declined, because its match placeholders must
  // still be there for the match loop.
  if (ReferencesActive) {
    ExpandReferences(s);
    if (settings.RegEx &&
        TryRegMatchReplace(content, s, r, matchCase, settings.IgnoreDiacritics, settings.WholeWordsFront,
                           settings.WholeWordsBack, settings.MatchAll, settings.MatchStart, settings.MatchEnd, true,
                           true))
      return;
    ExpandReferences(r);
  }
  // The order of the branches matters: only ReplaceText takes the start, end and whole-text
  // settings, so they are tested first. The later branches go from the calls with more options to
  // the plain ones, and the last two rely on no whole-word or diacritics setting being on.
  if (settings.MatchStart || settings.MatchEnd || settings.MatchAll) {
    content = ReplaceText(content, s, r, matchCase, settings.IgnoreDiacritics, settings.RegEx, settings.MatchStart,
                          settings.MatchEnd, settings.MatchAll, settings.WholeWordsFront, settings.WholeWordsBack, true);
  } else if (settings.RegEx) {
    content = RegexReplaceEx(content, s, r, matchCase, settings.IgnoreDiacritics, settings.WholeWordsFront,
                             settings.WholeWordsBack, true);
  } else if (settings.WholeWordsFront || settings.WholeWordsBack || settings.IgnoreDiacritics) {
    content = ReplaceTextCore(content, s, r, matchCase, settings.IgnoreDiacritics, settings.WholeWordsFront,
                              settings.WholeWordsBack, true);
  } else if (matchCase) {
    content = ReplaceAll(content, s, r);
  } else {
    content = ReplaceAllEx(content, s, r, false);
  }
}

// The id picks the settings block, and content is edited in place. An id without a case leaves it
// unchanged.
void TMorvelObj::EditCSVCellCallback(std::int32_t callBackId, std::string& content) {
  switch (callBackId) {
    case 110:
      ReplaceInEditText(CSVReplaceInFields, content);
      break;
    case 111:
      ReplaceInEditText(EditReplaceSettings, content);
      break;
    // The result is ignored: a keyword that is no text function leaves the cell as it was.
    case 112:
      (void)ApplyTextFunction(content, EditTextFunction);
      break;
    default:
      break;
  }
}

void TMorvelObj::EditDOMNodeCallback(std::int32_t callBackId, std::string& content) {
  switch (callBackId) {
    case 210:
      ReplaceInEditText(XMLReplaceInInnerText, content);
      break;
    case 220: {
      // Works on a copy, so the job's own settings keep their whole-word flags. With both off, a
      // search for "b" also applies inside a longer tag name such as "tab".
      TEditReplaceSettings tagNames = XMLReplaceInTagNames;
      tagNames.WholeWordsFront = tagNames.WholeWordsBack = false;
      ReplaceInEditText(tagNames, content);
      break;
    }
    case 211:
    case 221:
    case 230:
    case 240:
      ReplaceInEditText(EditReplaceSettings, content);
      break;
    case 250:
    case 251:
      (void)ApplyTextFunction(content, EditTextFunction);
      break;
    default:
      break;
  }
}

}  // namespace orv
