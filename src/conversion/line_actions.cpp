// The job's own line actions: editing lines, deleting lines, and the order and layout of lines.
#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_set>
#include <utility>

#include "conversion/morvel.h"
#include "conversion/text_actions_detail.h"
#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/split.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textfiles/detail/file_io.h"
#include "textproc/natsort.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace orv {

using textactions::OwnLines;
using textactions::PlainReplace;

namespace {

// Every index below count.
TIntArray AllIndexes(std::size_t count) {
  // The element type is int32, so the line count must fit it. A count of zero gives an empty list,
  // and the callers' loops then do nothing.
  TIntArray all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = static_cast<std::int32_t>(i);
  return all;
}

// The listed indexes that lie within the lines.
TIntArray WithinLines(const TIntArray& list, std::size_t count) {
  TIntArray within;
  for (const std::int32_t i : list)
    if (i >= 0 && static_cast<std::size_t>(i) < count) within.push_back(i);
  return within;
}

// Tests bytes, not characters: control characters count as blank like the space does, while a
// no-break space, being multi-byte UTF-8, does not. The cast matters because a signed char would
// make every byte from 128 up negative and so blank. An empty line passes too, so callers that
// treat empty lines differently must test for them first.
bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char ch) { return static_cast<unsigned char>(ch) <= 32; });
}

}  // namespace

// Switches the job to its line form and hands out the working array itself, so edits through the
// pointer take effect directly. Null means the switch failed, and each caller then leaves without
// editing. Callers test their settings first where they can, so that an action with nothing to do
// does not force the lines to be built.
TStrArray* TMorvelObj::EditableLines() {
  if (!SetRepresentation(repLines, false)) return nullptr;
  MaterializeLines();
  return &workingLines_;
}

// Picks the cheapest comparison that still honours the options. Start and end anchors go to the
// general filter, which takes every option; whole-line tests come next, then searches within the
// line. The order matters: the whole-line branch does not look at the anchors, and the last
// branches look at neither.
bool TMorvelObj::LineMatches(std::string_view line, std::string_view search, const TLineMatch& m) {
  if (m.MatchStartOfLine || m.MatchEndOfLine)
    return TextMatchesFilter(line, search, m.RegEx, m.CaseSensitive, m.IgnoreDiacritics, m.WholeWordsFront,
                             m.WholeWordsBack, m.MatchStartOfLine, m.MatchEndOfLine, m.MatchWholeLine);
  if (m.MatchWholeLine) {
    if (m.RegEx) return RegexMatchesWholeText(line, search, m.CaseSensitive, m.IgnoreDiacritics);
    // Ignoring diacritics needs the extended comparison even when case counts, so it is tested
    // before the two plain comparisons.
    if (m.IgnoreDiacritics) return TextEqualsEx(line, search, !m.CaseSensitive, true);
    if (m.CaseSensitive) return line == search;
    return utf8::LowerCase(line) == utf8::LowerCase(search);
  }
  if (m.RegEx) return RegexPosEx(line, search, m.CaseSensitive, m.IgnoreDiacritics, m.WholeWordsFront, m.WholeWordsBack) > 0;
  // Only a case-sensitive search without word or diacritics options may use the byte search below.
  // That search finds an empty text in every line, so a caller that wants an empty search to
  // choose nothing must check for it before calling.
  if (!m.CaseSensitive || m.WholeWordsFront || m.WholeWordsBack || m.IgnoreDiacritics)
    return TextContainsEx(line, search, !m.CaseSensitive, m.IgnoreDiacritics, m.WholeWordsFront, m.WholeWordsBack);
  return line.find(search) != std::string_view::npos;
}

// Returns a zero-based index. -1 stands both for no match and for lines that could not be had, so
// callers cannot tell the two apart. ApplyLinesDeleteLines uses it to find where its content cuts
// fall.
std::int32_t TMorvelObj::FindFirstMatchingLine(std::string_view search, const TLineMatch& m) {
  const TStrArray* lines = EditableLines();
  if (lines == nullptr) return -1;
  for (std::size_t i = 0; i < lines->size(); ++i)
    if (TextMatchesFilter((*lines)[i], search, m.RegEx, m.CaseSensitive, m.IgnoreDiacritics, m.WholeWordsFront,
                          m.WholeWordsBack, m.MatchStartOfLine, m.MatchEndOfLine, m.MatchWholeLine))
      return static_cast<std::int32_t>(i);
  return -1;
}

// The order is fixed, and each step works on what the steps before it left. Line numbers in a
// setting therefore mean the lines at that moment: after a line is added at the top, number 0 of
// the delete step is the added line. Numbering comes last, so neither the sort nor any text test
// sees the number prefixes.
void TMorvelObj::ApplyLineActions() {
  const TLineActionSettings& s = LineActions;
  if (s.ActionLinesDeleteInLines) ApplyLinesDeleteInLines();
  if (s.ActionLinesReplaceLines) ApplyLinesReplaceLines();
  if (s.ActionLinesReplaceInLines) ApplyLinesReplaceInLines();
  if (s.ActionLinesTrim) ApplyLinesTrim();
  if (s.ActionLinesInsert) ApplyLinesInsert();
  if (s.ActionLinesPrepend || s.ActionLinesAppend) ApplyLinesPrependAppend();
  if (s.ActionLinesAdd) ApplyLinesAdd();
  if (s.ActionLinesDeleteLines) ApplyLinesDeleteLines();
  if (s.ActionLinesWriting) ApplyLinesWriting();
  if (s.ActionLinesLineBreaks) ApplyLinesLineBreaks();
  if (s.ActionLinesCopy) ApplyLinesCopy();
  if (s.ActionLinesMove) ApplyLinesMove();
  if (s.ActionLinesSwap) ApplyLinesSwap();
  if (s.ActionLinesSort) ApplyLinesSort();
  if (s.ActionLinesLineNumbers) ApplyLinesLineNumbers();
}

// --- editing lines --------------------------------------------------------------------------

void TMorvelObj::ApplyLinesReplaceLines() {
  // Replaces whole lines, first by content and then by number. The content test thus sees the
  // lines before the numbered replacement, and a line chosen both ways ends with the numbered
  // replacement text.
  const TLineActionSettings& s = LineActions;
  const TLineChoice& numbers = s.LinesReplaceLinesLineNumbers;
  const TLineMatch& containing = s.LinesReplaceLinesContainingText;
  if (!numbers.On && !containing.On) return;
  // Leaves before the lines are fetched when no number, no all-lines switch and no search text
  // could choose a line.
  if (numbers.LineNumbers.List().empty() && !numbers.All && containing.SearchText.empty()) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  if (containing.On && !containing.SearchText.empty()) {
    const std::string search = Expanded(containing.SearchText);
    const std::string replacement = Expanded(s.LinesReplaceLinesContainingTextReplaceWith);
    for (std::string& line : *lines)
      if (LineMatches(line, search, containing)) line = replacement;
  }
  if (numbers.On) {
    const std::string replacement = Expanded(s.LinesReplaceLinesLineNumbersReplaceWith);
    const TIntArray chosen =
        numbers.All ? AllIndexes(lines->size()) : WithinLines(numbers.LineNumbers.List(), lines->size());
    for (const std::int32_t i : chosen) (*lines)[static_cast<std::size_t>(i)] = replacement;
  }
}

void TMorvelObj::ApplyLinesReplaceInLines() {
  const TLineActionSettings& s = LineActions;
  const TLineChoice& listed = s.LinesReplaceInLinesLines;
  const TLineMatch& containing = s.LinesReplaceInLinesContainingText;
  const TSearchOptions& o = s.LinesReplaceInLinesOptions;
  // An empty search text has nothing to replace, whichever lines are chosen.
  if ((!listed.On && !containing.On) || s.LinesReplaceInLinesSearchFor.empty()) return;
  if (listed.LineNumbers.List().empty() && !listed.All && containing.SearchText.empty()) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  // Code point notation is turned into text before placeholders are expanded, so expansion works
  // on the decoded text.
  std::string search =
      s.LinesReplaceInLinesCodePointsSearch ? CodePointsToString(s.LinesReplaceInLinesSearchFor) : s.LinesReplaceInLinesSearchFor;
  std::string replacement = s.LinesReplaceInLinesCodePointsReplace ? CodePointsToString(s.LinesReplaceInLinesReplaceWith)
                                                                   : s.LinesReplaceInLinesReplaceWith;
  // Match placeholders are resolved per line, with each line's own matches.
  const bool placeholder = ReferencesActive && o.RegEx && IsRegMatchTemplate(replacement);
  if (!placeholder) {
    search = Expanded(search);
    replacement = Expanded(replacement);
  }
  // Expansion can leave nothing of a search text that was not empty in the settings, hence the
  // second test.
  if (search.empty()) return;
  const auto replaceIn = [&](std::string& line) {
    line = placeholder ? ReplaceWithReferences(line, search, replacement, o.CaseSensitive, o.IgnoreDiacritics,
                                               o.WholeWordsFront, o.WholeWordsBack, false, false, false, true, false,
                                               false, true)
                       : PlainReplace(line, search, replacement, o, true);
  };
  // With all lines chosen, the content test could add no line, so it is skipped and no index list
  // is built.
  if (listed.On && listed.All) {
    for (std::string& line : *lines) replaceIn(line);
    return;
  }
  // The numbered lines come first, then the matching ones that are not among them. The whole
  // choice is made before the first replacement, so a replacement cannot make a line start or stop
  // matching.
  TIntArray chosen = listed.On ? WithinLines(listed.LineNumbers.List(), lines->size()) : TIntArray{};
  if (containing.On && !containing.SearchText.empty()) {
    const std::string test = Expanded(containing.SearchText);
    std::vector<std::uint8_t> taken(lines->size());
    for (const std::int32_t i : chosen) taken[static_cast<std::size_t>(i)] = 1;
    for (std::size_t i = 0; i < lines->size(); ++i)
      if (!taken[i] && LineMatches((*lines)[i], test, containing)) chosen.push_back(static_cast<std::int32_t>(i));
  }
  for (const std::int32_t i : chosen) replaceIn((*lines)[static_cast<std::size_t>(i)]);
}

void TMorvelObj::ApplyLinesDeleteInLines() {
  const TLineActionSettings& s = LineActions;
  const TLineChoice& listed = s.LinesDeleteInLinesLines;
  const TLineMatch& containing = s.LinesDeleteInLinesContainingText;
  if ((!listed.On && !containing.On) || s.LinesDeleteInLinesText.empty()) return;
  if (listed.LineNumbers.List().empty() && !listed.All && containing.SearchText.empty()) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  // As in ApplyLinesReplaceInLines, code points are decoded before expansion, and the result is
  // tested again because it may be empty.
  const std::string text = Expanded(s.LinesDeleteInLinesTextCodePoints ? CodePointsToString(s.LinesDeleteInLinesText)
                                                                       : s.LinesDeleteInLinesText);
  if (text.empty()) return;
  const auto remove = [&](std::string& line) { line = PlainReplace(line, text, {}, s.LinesDeleteInLinesTextOptions, true); };
  // The numbered lines are edited at once, so the content test further down sees them with the
  // text already removed. A line that matched only through the removed text is no longer chosen
  // there.
  if (listed.On) {
    const TIntArray chosen =
        listed.All ? AllIndexes(lines->size()) : WithinLines(listed.LineNumbers.List(), lines->size());
    for (const std::int32_t i : chosen) remove((*lines)[static_cast<std::size_t>(i)]);
  }
  // Independent of the numbers: a line chosen by both is processed twice.
  if (containing.On && !containing.SearchText.empty()) {
    const std::string test = Expanded(containing.SearchText);
    // An empty expanded test would match every line in the plain search of LineMatches and so
    // remove the text everywhere.
    if (!test.empty())
      for (std::string& line : *lines)
        if (LineMatches(line, test, containing)) remove(line);
  }
}

void TMorvelObj::ApplyLinesTrim() {
  // Trims in three rounds: by count, up to a text, then white space. Each round works on the
  // result of the one before, so a count also counts the white space that the last round would
  // have removed.
  const TLineActionSettings& s = LineActions;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  // Built anew for each edit, which is fine because trimming changes the content of lines but
  // never their number.
  const auto chosen = [&](const TNumberList& list, bool all) {
    return all ? AllIndexes(lines->size()) : WithinLines(list.List(), lines->size());
  };
  // The edit returns a new string that replaces the line, so it may take its argument by reference
  // and build the result from parts of it.
  const auto each = [&](const TNumberList& list, bool all, auto edit) {
    for (const std::int32_t i : chosen(list, all)) {
      std::string& line = (*lines)[static_cast<std::size_t>(i)];
      line = edit(line);
    }
  };
  // Left goes before right, so the right count applies to what the left cut kept: with 2 left and
  // 2 right, "abcdef" becomes "cdef" and then "cd".
  for (const bool left : {true, false}) {
    const auto& count = left ? s.LinesTrimNumberOfCharsLeft : s.LinesTrimNumberOfCharsRight;
    if (count.On && count.Val != 0)
      each(count.LineNumbers, count.LinesAll,
           [&](const std::string& line) { return textactions::TrimCount(line, left, count.Val); });
  }
  for (const bool left : {true, false}) {
    const auto& till = left ? s.LinesTrimTillTextLeft : s.LinesTrimTillTextRight;
    if (!till.On || till.Text.empty()) continue;
    // Only a text longer than 8 bytes goes through Expanded; a shorter one is searched for as it
    // stands.
    const std::string search = till.Text.size() > 8 ? Expanded(till.Text) : till.Text;
    each(till.LineNumbers, till.LinesAll, [&](const std::string& line) {
      return textactions::TrimTill(line, left, search, till.Options, till.Include);
    });
  }
  const auto& wsLeft = s.LinesTrimWhiteSpaceLeft;
  const auto& wsRight = s.LinesTrimWhiteSpaceRight;
  // When both sides apply to all lines, one pass does both and no index lists are built. Otherwise
  // each side goes by its own list, and a line in both is trimmed twice, once a side.
  if (wsLeft.On && wsRight.On && wsLeft.LinesAll && wsRight.LinesAll) {
    for (std::string& line : *lines) line = TrimSides(line, true, true);
    return;
  }
  if (wsLeft.On) each(wsLeft.LineNumbers, wsLeft.LinesAll, [](const std::string& l) { return TrimSides(l, true, false); });
  if (wsRight.On)
    each(wsRight.LineNumbers, wsRight.LinesAll, [](const std::string& l) { return TrimSides(l, false, true); });
}

namespace {

// The listed lines and those that pass the test, ascending and each once.
TIntArray ChosenOrMatching(TMorvelObj& job, const TStrArray& lines, const TLineChoice& listed,
                           const TLineMatch& containing, std::string_view search) {
  std::vector<std::uint8_t> taken(lines.size());
  if (listed.On)
    for (const std::int32_t i : WithinLines(listed.LineNumbers.List(), lines.size())) taken[static_cast<std::size_t>(i)] = 1;
  // An empty search chooses no line by content, and callers pass an empty string when the content
  // test is off. Lines already flagged skip the test, which saves the comparison.
  if (containing.On && !search.empty())
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!taken[i] && job.LineMatches(lines[i], search, containing)) taken[i] = 1;
  TIntArray chosen;
  for (std::size_t i = 0; i < taken.size(); ++i)
    if (taken[i]) chosen.push_back(static_cast<std::int32_t>(i));
  return chosen;
}

}  // namespace

void TMorvelObj::ApplyLinesInsert() {
  const TLineActionSettings& s = LineActions;
  const TLineChoice& listed = s.LinesInsertLines;
  const TLineMatch& containing = s.LinesInsertLinesContainingText;
  // Position 0 means there is nothing to do, as does an empty text; both are settled before the
  // lines are fetched.
  if ((!listed.On && !containing.On) || s.LinesInsertText.empty() || s.LinesInsertPosition == 0) return;
  if (!listed.All && listed.LineNumbers.List().empty() && containing.SearchText.empty()) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  const std::string text = Expanded(s.LinesInsertText);
  // All lines takes precedence over the content test, whose search text is then not even expanded.
  // Otherwise the choice is complete before any insertion, so inserted text cannot affect which
  // lines match.
  const TIntArray chosen = listed.On && listed.All
                               ? AllIndexes(lines->size())
                               : ChosenOrMatching(*this, *lines, listed, containing,
                                                  containing.On ? Expanded(containing.SearchText) : std::string());
  for (const std::int32_t i : chosen)
    (void)InsertEveryNCharacters((*lines)[static_cast<std::size_t>(i)], text, s.LinesInsertPosition,
                                 s.LinesInsertRepeat);
}

void TMorvelObj::ApplyLinesPrependAppend() {
  const TLineActionSettings& s = LineActions;
  if (!s.LinesPrependLines.On && !s.LinesPrependLinesContainingText.On && !s.LinesAppendLines.On &&
      !s.LinesAppendLinesContainingText.On)
    return;
  // Leaves only when both texts are empty. One empty text is dealt with below, where its side is
  // skipped.
  if (s.LinesPrependText.empty() && s.LinesAppendText.empty()) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  const std::string prepend = Expanded(s.LinesPrependText);
  const std::string append = Expanded(s.LinesAppendText);
  // Lines are chosen when their side comes; the all-lines cases change the lines at once.
  const auto choose = [&](const TLineChoice& listed, const TLineMatch& containing, bool front,
                          const std::string& piece, TIntArray& chosen) {
    // Here chosen stays empty, so the loops at the end do not add the piece a second time.
    if (listed.On && listed.All) {
      for (std::string& line : *lines) line = front ? piece + line : line + piece;
      return;
    }
    chosen = ChosenOrMatching(*this, *lines, listed, containing,
                              containing.On ? Expanded(containing.SearchText) : std::string());
  };
  // Listed and matching lines of both sides are collected before either side is edited, so the
  // append test sees lines without the prepended text. Prepending to all lines is the exception,
  // since it edits at once: after "# " goes before every line, an append test for "#" matches them
  // all.
  TIntArray prependLines, appendLines;
  if (s.ActionLinesPrepend && !prepend.empty())
    choose(s.LinesPrependLines, s.LinesPrependLinesContainingText, true, prepend, prependLines);
  if (s.ActionLinesAppend && !append.empty())
    choose(s.LinesAppendLines, s.LinesAppendLinesContainingText, false, append, appendLines);
  for (const std::int32_t i : prependLines) (*lines)[static_cast<std::size_t>(i)].insert(0, prepend);
  for (const std::int32_t i : appendLines) (*lines)[static_cast<std::size_t>(i)] += append;
}

void TMorvelObj::ApplyLinesWriting() {
  const TLineActionSettings& s = LineActions;
  // The steps run in table order on the same lines, so a later one overrides an earlier one where
  // both apply. With upper case and lower case both on for all lines, the result is lower case;
  // the first-letter step at the end can still raise its letter.
  const struct {
    const TLineChoice* choice;
    std::int32_t mode;
  } steps[] = {{&s.LinesWritingUpperCase, wtUpperCase},
               {&s.LinesWritingLowerCase, wtLowerCase},
               {&s.LinesWritingUpperCaseWords, wtUpperCaseWords},
               {&s.LinesWritingRandomCase, wtRandomCase},
               {&s.LinesWritingUpperCaseFirst, wtUpperCaseFirstLetter}};
  TStrArray* lines = nullptr;
  for (const auto& step : steps) {
    const TLineChoice& c = *step.choice;
    if (!c.On || (!c.All && c.LineNumbers.List().empty())) continue;
    // The lines are fetched by the first step that has something to do and then reused. If no step
    // has, the job keeps the form it is in.
    if (lines == nullptr && (lines = EditableLines()) == nullptr) return;
    const TIntArray chosen = c.All ? AllIndexes(lines->size()) : WithinLines(c.LineNumbers.List(), lines->size());
    for (const std::int32_t i : chosen) {
      std::string& line = (*lines)[static_cast<std::size_t>(i)];
      line = ChangeCaseByMode(line, step.mode);
    }
  }
}

// --- deleting lines -------------------------------------------------------------------------

void TMorvelObj::ApplyLinesDeleteLines() {
  const TLineActionSettings& s = LineActions;
  TStrArray* linesHolder = EditableLines();
  if (linesHolder == nullptr) return;
  TStrArray& lines = *linesHolder;
  // Stored mixed breaks run parallel to the lines. Every deletion below must therefore make the
  // matching change in breaks, or the lines that remain would get the breaks of others.
  const bool stored = lineBreaks_.HasStoredMixedLineBreaks();
  TStoredMixedLineBreaksObj& breaks = lineBreaks_.StoredMixedLineBreaks();
  // A function rather than a value, because each step below may shorten the lines.
  const auto count = [&] { return static_cast<std::int32_t>(lines.size()); };
  // Deletes the lines at the ascending indexes in one pass, their stored breaks too.
  const auto deleteIndexes = [&](const TIntArray& indexes) {
    // Callers must pass ascending indexes that lie within the lines. The same list goes to both
    // calls, so the breaks go by the positions the lines had before the deletion.
    if (indexes.empty()) return;
    (void)DeleteStrArrayItems(lines, indexes);
    if (stored) breaks.DeleteIndexes(indexes);
  };
  // Collects first and deletes afterwards, so indexes do not shift during the test and each line
  // is judged as it was at the start of the step.
  const auto deleteWhere = [&](auto test) {
    TIntArray doomed;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (test(lines[i])) doomed.push_back(static_cast<std::int32_t>(i));
    deleteIndexes(doomed);
  };

  const TIntArray& begin = s.LinesDeleteLinesLineNumbersBegin.List();
  const TIntArray& end = s.LinesDeleteLinesLineNumbersEnd.List();
  const std::int32_t after = s.LinesDeleteLinesLineNumbersAfter;
  if (s.LinesDeleteLinesLineNumbersOn && (!begin.empty() || !end.empty() || after > 0)) {
    // End numbers count from the last line before the cut below.
    TIntArray indexes = begin;
    for (const std::int32_t n : end)
      if (count() - 1 - n >= 0) indexes.push_back(count() - 1 - n);
    // A line can be named from both ends, so the merged list is sorted and freed of repeats for
    // deleteIndexes.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // A limit of count or more cuts nothing; resize would otherwise add empty lines.
    if (after > 0 && after < count()) {
      lines.resize(static_cast<std::size_t>(after));
      if (stored) breaks.Truncate(after);
    }
    deleteIndexes(WithinLines(indexes, lines.size()));
  }

  // The before cut runs first, so the after cut searches only the lines it left.
  for (const bool before : {true, false}) {
    const auto& cut = before ? s.LinesDeleteLinesContentBefore : s.LinesDeleteLinesContentAfter;
    if (!cut.Match.On || cut.Match.SearchText.empty()) continue;
    std::int32_t i = FindFirstMatchingLine(Expanded(cut.Match.SearchText), cut.Match);
    // For the before cut, i becomes the last line to delete; for the after cut, the first. With 5
    // lines and the match at index 2, before keeps 2 lines, or 3 with KeepLine; after keeps 2, or
    // 3 with KeepLine. A missing match, or a kept line at the very edge, leaves i out of range,
    // and nothing is cut.
    if (i != -1 && cut.KeepLine) i += before ? -1 : 1;
    if (i < 0 || i >= count()) continue;
    if (before) {
      lines.erase(lines.begin(), lines.begin() + i + 1);
      if (stored) breaks.DeleteFirst(i);
    } else {
      lines.resize(static_cast<std::size_t>(i));
      if (stored) breaks.Truncate(i);
    }
  }

  if (s.LinesDeleteLinesEmpty || s.LinesDeleteLinesWhitespace)
    deleteWhere([&](const std::string& line) {
      // An empty line obeys only its own switch. IsBlankLine is true for it too, so without the
      // split the whitespace switch alone would delete empty lines as well.
      return line.empty() ? s.LinesDeleteLinesEmpty : s.LinesDeleteLinesWhitespace && IsBlankLine(line);
    });

  // A negative bound is off. Both bounds are exclusive: more 80 keeps a line of 80 and deletes one
  // of 81, less 3 deletes 2 and keeps 3. The tests are joined by "or", so more 5 with less 10
  // deletes every line.
  const std::int32_t more = s.LinesDeleteLinesLengthMoreCharsThan, less = s.LinesDeleteLinesLengthLessCharsThan;
  if (s.LinesDeleteLinesLengthOn && (more >= 0 || less >= 0))
    deleteWhere([&](const std::string& line) {
      const auto length = static_cast<std::int64_t>(utf8::Length(line));
      return (more >= 0 && length > more) || (less >= 0 && length < less);
    });

  const TLineMatch& containing = s.LinesDeleteLinesContainingText;
  if (containing.On && !containing.SearchText.empty()) {
    // Each line of the expanded text is a search of its own, and one match is enough. In reverse,
    // the lines that match none of them are deleted.
    const TStrArray searches = OwnLines(Expanded(containing.SearchText));
    const bool reverse = s.LinesDeleteLinesContainingTextReverse;
    deleteWhere([&](const std::string& line) {
      return TextMatchesAnyFilter(line, containing.RegEx, containing.CaseSensitive, searches,
                                  containing.IgnoreDiacritics, containing.WholeWordsFront, containing.WholeWordsBack,
                                  containing.MatchStartOfLine, containing.MatchEndOfLine,
                                  containing.MatchWholeLine) != reverse;
    });
  }

  if (s.LinesDeleteLinesDouble) {
    // A hash set of the lines seen so far: the first of equal lines stays, in its place.
    std::unordered_set<std::string_view> seen;
    seen.reserve(lines.size());
    TIntArray doomed;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!seen.insert(lines[i]).second) doomed.push_back(static_cast<std::int32_t>(i));
    seen.clear();
    deleteIndexes(doomed);
  }
}

// --- order and layout -----------------------------------------------------------------------

void TMorvelObj::ApplyLinesAdd() {
  const TLineActionSettings& s = LineActions;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  const std::string text = s.LinesAddText.empty() ? std::string() : Expanded(s.LinesAddText);
  const TIntArray& positions = s.LinesAddPositions.List();
  // Without positions the text becomes the new last line.
  if (positions.empty()) {
    lines->push_back(text);
    return;
  }
  for (const std::int32_t p : positions) {
    // Negative positions count from the end: with 3 lines, -1 gives 3, behind the last line, and
    // -2 gives 2, before it. The size is read anew for each position, so later ones count the
    // lines already added: 0 and 2 on A, B, C give X, A, X, B, C. The sum is 64-bit so that it
    // cannot overflow.
    const std::int64_t at = p < 0 ? std::int64_t{p} + static_cast<std::int64_t>(lines->size()) + 1 : p;
    // Padding beyond the end stays within the expansion bound of list edits.
    if (at < 0 || at > static_cast<std::int64_t>(lines->size()) + kMaxListExpansion) continue;
    (void)InsertIntoStrArray(*lines, text, static_cast<std::int32_t>(at), true);
  }
}

void TMorvelObj::ApplyLinesLineBreaks() {
  const TLineActionSettings& s = LineActions;
  const bool insert = s.LinesLineBreaksInsert && s.LinesLineBreaksInsertAfter > 0;
  if (!s.LinesLineBreaksRemove && !insert) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  // Removal comes before wrapping, so with both on the text is reflowed: joined into one line and
  // then broken to the new width. Even without any lines, exactly one line is left here.
  if (s.LinesLineBreaksRemove) {
    std::string joined = JoinStrArray(*lines, s.LinesLineBreaksRemoveReplaceWithSpace ? " " : "");
    lines->assign(1, std::move(joined));
  }
  if (insert) {
    // Lines may be broken after a space or a hyphen. The result goes to a separate array because
    // WrapLines reads the old lines while it writes the new ones.
    TByteSet breakAfter;
    breakAfter.set(' ');
    breakAfter.set('-');
    TStrArray wrapped;
    WrapLines(s.LinesLineBreaksInsertAfter, breakAfter, *lines, wrapped);
    *lines = std::move(wrapped);
  }
}

void TMorvelObj::ApplyLinesCopy() {
  const TLineActionSettings& s = LineActions;
  const TIntArray& sources = s.LinesCopyLineNumbers.List();
  const TIntArray& targets = s.LinesCopyInsertionPositions.List();
  // A copy needs both a source and a place to go; with either list empty nothing changes.
  if (sources.empty() || targets.empty()) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  (void)InsertStrArrayItemCopies(*lines, sources, targets);
  if (lineBreaks_.HasStoredMixedLineBreaks()) lineBreaks_.StoredMixedLineBreaks().MoveIndexes(targets, sources);
}

void TMorvelObj::ApplyLinesMove() {
  const TLineActionSettings& s = LineActions;
  const TIntArray& moved = s.LinesMoveLineNumbers.List();
  if (moved.empty() || s.LinesMovePosition == 0) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  // A positive position counts from 1 and becomes an index, so 3 gives 2. A negative one is passed
  // on as it is, and 0 has already been turned away.
  const std::int32_t target = s.LinesMovePosition > 0 ? s.LinesMovePosition - 1 : s.LinesMovePosition;
  (void)MoveStrArrayItems(*lines, target, true, moved);
}

void TMorvelObj::ApplyLinesSwap() {
  const TLineActionSettings& s = LineActions;
  // A swap needs lines on both sides, so one empty list ends the action before the lines are
  // fetched.
  if (s.LinesSwapLineNumbers1.List().empty() || s.LinesSwapLineNumbers2.List().empty()) return;
  TStrArray* lines = EditableLines();
  if (lines == nullptr) return;
  (void)ExchangeStrArrayItems(*lines, s.LinesSwapLineNumbers1.List(), s.LinesSwapLineNumbers2.List());
}

void TMorvelObj::ApplyLinesSort() {
  const TLineActionSettings& s = LineActions;
  if (s.LinesSortDirection == soKeep) return;
  TStrArray* linesHolder = EditableLines();
  if (linesHolder == nullptr) return;
  TStrArray& lines = *linesHolder;
  const auto count = static_cast<std::int32_t>(lines.size());

  std::int32_t keyStart = 1;
  std::string keyText;
  if (s.LinesSortFromActive) {
    const std::string from = Expanded(s.LinesSortFrom);
    const std::string_view trimmed = TrimBlanksView(from);
    // A whole number, blanks around it allowed, is the place where the sort key starts: " 5 "
    // gives keyStart 5. Anything else is kept untrimmed as keyText, and keyStart is set back to 1
    // in case the failed conversion changed it.
    if (!TryStrToIntStrict(trimmed, keyStart) || trimmed.empty()) {
      keyStart = 1;
      keyText = from;
    }
  }

  // The lines to sort: a range, or a list sorted among its own places.
  std::int32_t start = 0, end = 0;
  TIntArray listed;
  if (s.LinesSortLineLimitationActive && !s.LinesSortLineLimitation.empty()) {
    const std::string& limit = s.LinesSortLineLimitation;
    std::int32_t n = 0, a = 0, b = 0;
    if (IsIntegerStr(limit) && TryStrToIntStrict(limit, n)) {
      // A single number sorts from that line to the end: "5" gives start 4 and leaves end at 0.
      start = n - 1;
    } else if (TrySplitIntPair(limit, "-", a, b)) {
      // "3-7" and "7-3" both give 2 to 6. A range of one line has nothing to sort, and "0-1" would
      // give end 0, which would be read as all the lines, so both leave here.
      if (a == b) return;
      start = std::min(a, b) - 1;
      end = std::max(a, b) - 1;
      if (end <= 0) return;
    } else {
      listed = TNumberList::Parse(limit, TNumberListKind::Columns);
    }
  }

  const bool random = s.LinesSortAlgorithm == saRandom;
  // Shuffling needs no key and no comparison, so the direction, case and white space settings have
  // no effect on it.
  if (random) {
    TIntArray positions;
    if (!listed.empty()) {
      positions = WithinLines(listed, lines.size());
    } else if (start < count) {
      // A limit of "0" gives start -1, which is raised to the first line; an end beyond the text
      // is lowered to the last line.
      const std::int32_t from = std::max(start, 0);
      const std::int32_t to = end == 0 || end >= count ? count - 1 : end;
      for (std::int32_t i = from; i <= to; ++i) positions.push_back(i);
    }
    // A Fisher-Yates shuffle over the places in positions: each round swaps the last open place
    // with a random one up to and including itself, then closes it. Lines at other places stay
    // put. With no place or only one, the loop does not run.
    for (std::size_t k = positions.size(); k > 1; --k) {
      const auto j = static_cast<std::size_t>(random_() % k);
      std::swap(lines[static_cast<std::size_t>(positions[k - 1])], lines[static_cast<std::size_t>(positions[j])]);
    }
    return;
  }
  const bool ignoreCase = s.LinesSortIgnoreCase, trim = s.LinesSortIgnoreWhitespace;
  // A list sorts its lines among their own places, and the lines between them do not move. Without
  // a list, the range from start to end is sorted.
  if (!listed.empty())
    (void)SortSelectedLines(lines, s.LinesSortDirection, s.LinesSortAlgorithm, listed, ignoreCase, trim, keyStart,
                            keyText);
  else
    (void)SortStrArrayRange(lines, s.LinesSortDirection, s.LinesSortAlgorithm, ignoreCase, trim, start, end, keyStart,
                            keyText);
}

void TMorvelObj::ApplyLinesLineNumbers() {
  const TLineActionSettings& s = LineActions;
  if (!SetRepresentation(repLines, false)) return;
  // At least 1, since the interval is a divisor below; 0 or a negative setting numbers every line.
  const std::int64_t interval = std::max(s.LinesLineNumbersInterval, 1);
  // The string holds the characters a prefix can be made of: digits, the minus of a negative start
  // value, and the blank.
  if (MayEditDeferredLines("0123456789- ")) {
    // Numbered in one pass over the text of the lines.
    if (linesNone_) return;
    const std::string_view lines = DeferredLinesText();
    const std::string_view cut = linesCutChars_;
    const std::size_t count = CountLineBreaks(lines, cut) + 1;
    // The width comes from the number of lines, not from the highest number shown. With 12 lines
    // and start 1 the prefixes run from " 1 " to "12 "; with start 100 the numbers are wider than
    // the column and go in unpadded.
    const std::size_t width = std::to_string(count).size();
    std::string text;
    textfiles::detail::ReserveLarge(text, lines.size() + cut.size() + count * (width + 1));
    // Room for any 64-bit value, whose longest form is 20 characters with the sign. to_chars
    // writes no terminator, so the length comes from the end pointer.
    char number[24];
    std::size_t start = 0;
    for (std::size_t k = 1; k <= count; ++k) {
      if (static_cast<std::int64_t>(k) % interval != 0) {
        text.append(width + 1, ' ');
      } else {
        const std::int64_t value = static_cast<std::int64_t>(k) - 1 + s.LinesLineNumbersStart;
        const char* end = std::to_chars(number, number + sizeof number, value).ptr;
        const auto digits = static_cast<std::size_t>(end - number);
        if (digits < width) text.append(width - digits, ' ');
        text.append(number, digits);
        text += ' ';
      }
      // The last line has no break to search for and runs to the end of the text. With "\n" as the
      // break, "a\nb" gives a line from 0 to 1, then start 2 and a line from 2 to 3, so start 1
      // yields "1 a\n2 b".
      const std::size_t at = k < count ? FindLineBreak(lines, cut, start) : lines.size();
      text.append(lines.data() + start, at - start);
      if (k < count) text += cut;
      start = at + cut.size();
    }
    // The loop writes breaks only between lines, so one that closed the text is put back here.
    if (linesFinalBreak_) text += cut;
    // The old text is replaced only now, because the views used in the loop may point into it.
    SetDeferredLines(std::move(text), linesFinalBreak_, false);
    return;
  }
  TStrArray* lines = EditableLines();
  if (lines == nullptr || lines->empty()) return;
  // Same layout as in the one-pass branch, applied to separate strings. The two must be kept in
  // step, or the result would depend on the form the lines happen to be in.
  const std::size_t width = std::to_string(lines->size()).size();
  const std::string blank(width + 1, ' ');
  for (std::size_t k = 1; k <= lines->size(); ++k) {
    std::string& line = (*lines)[k - 1];
    if (static_cast<std::int64_t>(k) % interval != 0) {
      line.insert(0, blank);
      continue;
    }
    std::string number = std::to_string(static_cast<std::int64_t>(k) - 1 + s.LinesLineNumbersStart);
    // A number wider than the column is left whole; the size test also keeps the unsigned
    // subtraction from wrapping.
    if (number.size() < width) number.insert(0, width - number.size(), ' ');
    number += ' ';
    line.insert(0, number);
  }
}

}  // namespace orv
