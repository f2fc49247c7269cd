// The job's own text actions on the whole text, the standard replacement they share, and the
// parsing of number-list settings.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "conversion/action_run_detail.h"
#include "conversion/morvel.h"
#include "conversion/text_actions_detail.h"
#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/split.h"
#include "core/textshape.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"
#include "textproc/case_modes.h"
#include "textproc/char_sets.h"
#include "textproc/folding.h"
#include "textproc/markup.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace orv {

// --- number lists ---------------------------------------------------------------------------

namespace {

// Each value once, at its first place.
void KeepFirstOccurrences(TIntArray& list) {
  // Whether a value is new is asked of the set, while the order comes from the walk over the list:
  // 3,1,3,2 becomes 3,1,2. Sorting to find repeats would lose the given order.
  std::unordered_set<std::int32_t> seen;
  seen.reserve(list.size());
  TIntArray kept;
  kept.reserve(list.size());
  for (const std::int32_t v : list)
    if (seen.insert(v).second) kept.push_back(v);
  list = std::move(kept);
}

}  // namespace

// Static and free of object state, so a text can be parsed without a list object. The -1 is the
// shift to 0-based: as Lines, "1,3-5;7" gives 0,2,3,4,6. The signed parser leaves negative numbers
// as they are, so as Positions "1,-1" gives 0,-1.
TIntArray TNumberList::Parse(std::string_view text, TNumberListKind kind) {
  TIntArray list;
  switch (kind) {
    case TNumberListKind::Lines:
      ParseIntRangeList(text, true, true, -1, list);
      break;
    case TNumberListKind::Ordered:
    // Both kinds parse in the given order; repeats are dropped afterwards by KeepFirstOccurrences,
    // which leaves that order alone.
    case TNumberListKind::OrderedUnique:
      ParseIntRangeList(text, false, false, -1, list);
      if (kind == TNumberListKind::OrderedUnique) KeepFirstOccurrences(list);
      break;
    case TNumberListKind::Positions:
    case TNumberListKind::PositionsUnique:
      ParseIntRangeListSigned(text, false, false, -1, 0, list);
      if (kind == TNumberListKind::PositionsUnique) KeepFirstOccurrences(list);
      break;
    case TNumberListKind::Columns:
      ParseIntRangeListSigned(text, true, true, -1, 0, list);
      break;
  }
  return list;
}

void TNumberList::Set(std::string_view text) {
  // The kind is fixed at construction, so equal text means an equal parse. A new object holds an
  // empty text and an empty list, which already match, so setting an empty text first changes
  // nothing.
  if (text == text_) return;
  text_ = text;
  list_ = Parse(text_, kind_);
}

// --- the standard replacement ---------------------------------------------------------------

namespace textactions {

// The replacement routine for prepared texts: the regular-expression engine only where an
// option needs it, else the byte-wise routines.
std::string PlainReplace(std::string_view subject, std::string_view search, std::string_view replacement,
                         const TSearchOptions& o, bool all) {
  // The regular-expression routine takes every option itself, so this test has to come before the
  // choice among the literal routines.
  if (o.RegEx)
    return RegexReplaceEx(subject, search, replacement, o.CaseSensitive, o.IgnoreDiacritics, o.WholeWordsFront,
                          o.WholeWordsBack, all);
  // A replacement of a single occurrence goes this way even without special options, because the
  // two routines below are given no such limit. What gets past this line replaces all occurrences
  // and differs in case handling only.
  if (o.WholeWordsFront || o.WholeWordsBack || o.IgnoreDiacritics || !all)
    return ReplaceTextCore(subject, search, replacement, o.CaseSensitive, o.IgnoreDiacritics, o.WholeWordsFront,
                           o.WholeWordsBack, all);
  if (o.CaseSensitive) return ReplaceAll(subject, search, replacement);
  return ReplaceAllEx(subject, search, replacement, false);
}

TStrArray OwnLines(std::string_view text) {
  TStrArray lines;
  (void)SplitTextByOwnLineBreak(lines, text);
  return lines;
}

}  // namespace textactions

using textactions::OwnLines;
using textactions::PlainReplace;

// The one route by which replace and delete change text. Search and replacement come by value
// because they are rewritten here: code points are decoded first, then references are expanded in
// the decoded text. The subject is only read; the result is a new string.
std::string TMorvelObj::ReplaceWithOptions(std::string_view subject, std::string search, std::string replacement,
                                           const TSearchOptions& o, bool searchAsCodePoints,
                                           bool replacementAsCodePoints, bool allOccurrences) {
  if (searchAsCodePoints) search = CodePointsToString(search);
  if (replacementAsCodePoints) replacement = CodePointsToString(replacement);
  // The search text is expanded before the regular-expression attempt, but the replacement is
  // handed to that attempt unexpanded. Only when the attempt reports false is the replacement
  // expanded and the ordinary route taken.
  if (ReferencesActive) {
    ExpandReferences(search);
    if (o.RegEx) {
      // The attempt edits a copy, so after a false result the ordinary route still starts from the
      // untouched subject.
      std::string text(subject);
      if (TryRegMatchReplace(text, search, replacement, o.CaseSensitive, o.IgnoreDiacritics, o.WholeWordsFront,
                             o.WholeWordsBack, false, false, false, true, allOccurrences))
        return text;
    }
    ExpandReferences(replacement);
  }
  // Tested after decoding and expansion, since either can leave nothing of a text that was not
  // empty in the settings. The subject then comes back unchanged.
  if (search.empty()) return std::string(subject);
  return PlainReplace(subject, search, replacement, o, allOccurrences);
}

// --- the actions ----------------------------------------------------------------------------

void TMorvelObj::ApplyTextActions() {
  // The order shapes the result: insert counts its positions before prepend and append lengthen
  // the text, and the counter runs after all three, so markers in the added pieces are numbered
  // too. Transliteration is not started here; it has its own method.
  const TTextActionSettings& s = TextActions;
  if (s.ActionTextReplace) ApplyTextReplace();
  if (s.ActionTextDelete) ApplyTextDelete();
  if (s.ActionTextTrim) ApplyTextTrim();
  if (s.ActionTextInsert) ApplyTextInsert();
  if (s.ActionTextPrepend) {
    // Expanded before the switch to text form, so a piece that expands to nothing neither asks for
    // the switch nor touches the text.
    const std::string piece = Expanded(s.TextPrependText);
    if (!piece.empty() && SetRepresentation(repText, false)) MutableWorkingText().insert(0, piece);
  }
  if (s.ActionTextAppend) {
    const std::string piece = Expanded(s.TextAppendText);
    if (!piece.empty() && SetRepresentation(repText, false)) MutableWorkingText() += piece;
  }
  if (s.ActionTextCounter) ApplyTextCounter();
  if (s.ActionTextRewrite) ApplyTextRewrite();
  if (s.ActionTextWriting) ApplyTextWriting();
}

void TMorvelObj::ApplyTextReplace() {
  const TTextActionSettings& s = TextActions;
  if (s.TextReplaceSearchFor.empty() || !SetRepresentation(repText, false)) return;
  // Each call works on the result of the one before. With the pairs a to b and b to c, the text
  // "a" first becomes "b" and then "c", so the order of the lines in the settings matters.
  const auto replace = [&](const std::string& search, const std::string& replacement, bool all) {
    std::string& text = MutableWorkingText();
    text = ReplaceWithOptions(text, search, replacement, s.TextReplaceOptions, s.TextReplaceCodePointsSearch,
                              s.TextReplaceCodePointsReplace, all);
  };
  if (!s.TextReplaceLineWiseSearch && !s.TextReplaceLineWiseReplace) {
    replace(s.TextReplaceSearchFor, s.TextReplaceReplaceWith, true);
  } else if (!s.TextReplaceLineWiseReplace) {
    for (const std::string& search : OwnLines(s.TextReplaceSearchFor))
      if (!search.empty()) replace(search, s.TextReplaceReplaceWith, true);
  } else if (!s.TextReplaceLineWiseSearch) {
    // Successive occurrences take successive replacement lines.
    for (const std::string& replacement : OwnLines(s.TextReplaceReplaceWith))
      replace(s.TextReplaceSearchFor, replacement, false);
  } else {
    // Lines are paired by index, and surplus lines of the longer list go unused: searches a, b, c
    // with replacements 1, 2 leave c alone. An empty search line is skipped together with its
    // partner, so the later pairs stay aligned.
    const TStrArray searches = OwnLines(s.TextReplaceSearchFor);
    const TStrArray replacements = OwnLines(s.TextReplaceReplaceWith);
    for (std::size_t i = 0; i < std::min(searches.size(), replacements.size()); ++i)
      if (!searches[i].empty()) replace(searches[i], replacements[i], true);
  }
}

void TMorvelObj::ApplyTextDelete() {
  const TTextActionSettings& s = TextActions;
  if (s.TextDeleteText.empty() || !SetRepresentation(repText, false)) return;
  // Deleting is replacing by an empty text, so code points, references and search options work as
  // in a replacement.
  const auto remove = [&](const std::string& search) {
    std::string& text = MutableWorkingText();
    text = ReplaceWithOptions(text, search, std::string(), s.TextDeleteOptions, s.TextDeleteCodePoints, false, true);
  };
  switch (s.TextDeleteMode) {
    case 0:
      remove(s.TextDeleteText);
      break;
    case 1:
      // The lines are removed one after another, so one removal can create a match for the next:
      // with the lines "b" and "ac", the text "abc" becomes "ac" and then empty.
      for (const std::string& line : OwnLines(s.TextDeleteText))
        if (!line.empty()) remove(line);
      break;
    case 2: {
      TStrArray pieces;
      (void)SplitCharacters(pieces, s.TextDeleteText, true);
      for (const std::string& piece : pieces)
        if (!piece.empty()) remove(piece);
      break;
    }
    case 3: {
      std::string& text = MutableWorkingText();
      // Only the part before the first NUL character is scanned and kept. Without one, find
      // returns npos and substr takes the whole text.
      const std::size_t nul = text.find('\0');
      const std::string_view scanned = std::string_view(text).substr(0, nul);
      // This mode bypasses ReplaceWithOptions; of the search options, it uses only case and
      // diacritics.
      text = KeepCharsOfSet(scanned, s.TextDeleteText, !s.TextDeleteOptions.CaseSensitive,
                            s.TextDeleteOptions.IgnoreDiacritics);
      break;
    }
    default:
      break;
  }
}

namespace {

// Translates the settings into the option bits of the action-list code, so that trimming here and
// there shares one routine. The three Match... fields have no bit here and do not affect trimming.
actionrun::ItemOptions TrimOptions(const TSearchOptions& o, bool include) {
  TActionListOptionTypes set = 0;
  if (o.CaseSensitive) set |= OptionBit(alOptTypeCase);
  if (o.IgnoreDiacritics) set |= OptionBit(alOptTypeDiacritics);
  if (o.WholeWordsFront) set |= OptionBit(alOptTypeWordsFront);
  if (o.WholeWordsBack) set |= OptionBit(alOptTypeWordsBack);
  if (o.RegEx) set |= OptionBit(alOptTypeRegex);
  if (include) set |= OptionBit(alOptTypeInclude);
  return actionrun::ItemOptions(set);
}

}  // namespace

namespace textactions {

// Trims exactly one side: the flag and its negation fill the left and right fields. A count needs
// no search text, so an empty one and default options are passed.
std::string TrimCount(std::string_view text, bool left, std::int32_t n) {
  const actionrun::TrimKind kind{actionrun::TrimKind::Count, left, !left};
  return actionrun::TrimAtPosition(text, kind, {}, n, TrimOptions({}, false));
}

// The counterpart of TrimCount for a search text; the count is passed as 0, and include decides
// whether the found text stays.
std::string TrimTill(std::string_view text, bool left, std::string_view search, const TSearchOptions& o,
                     bool include) {
  const actionrun::TrimKind kind{actionrun::TrimKind::Till, left, !left};
  return actionrun::TrimAtPosition(text, kind, search, 0, TrimOptions(o, include));
}

}  // namespace textactions

using textactions::TrimCount;
using textactions::TrimTill;

void TMorvelObj::ApplyTextTrim() {
  const TTextActionSettings& s = TextActions;
  if (!SetRepresentation(repText, false)) return;
  // All steps below edit this one string, each seeing what the former left: "abcdef" with 2 off
  // the left and 1 off the right goes through "cdef" to "cde".
  std::string& text = MutableWorkingText();
  if (s.TextTrimNumberOfCharsLeft) text = TrimCount(text, true, s.TextTrimNumberOfCharsLeftVal);
  if (s.TextTrimNumberOfCharsRight) text = TrimCount(text, false, s.TextTrimNumberOfCharsRightVal);
  for (const bool left : {true, false}) {
    const TTextActionSettings::TillText& till = left ? s.TextTrimTillTextLeft : s.TextTrimTillTextRight;
    if (!till.On || till.Text.empty()) continue;
    // Only a text longer than 8 bytes goes through Expanded; one of 8 bytes or fewer is searched
    // for as it stands.
    const std::string search = till.Text.size() > 8 ? Expanded(till.Text) : till.Text;
    text = TrimTill(text, left, search, till.Options, till.Include);
  }
  if (s.TextTrimWhitespaceLeft || s.TextTrimWhitespaceRight)
    text = TrimSides(text, s.TextTrimWhitespaceLeft, s.TextTrimWhitespaceRight);
}

void TMorvelObj::ApplyTextInsert() {
  const TTextActionSettings& s = TextActions;
  // Position 0 names no place, as counting starts at 1 from the front and at -1 from the back, so
  // it means no insertion.
  if (s.TextInsertText.empty() || s.TextInsertPosition == 0 || !SetRepresentation(repText, false)) return;
  const std::string piece = Expanded(s.TextInsertText);
  (void)InsertEveryNCharacters(MutableWorkingText(), piece, s.TextInsertPosition, s.TextInsertRepeat);
}

void TMorvelObj::ApplyTextCounter() {
  const TTextActionSettings& s = TextActions;
  // A step of 0 would never count; a marker that is a number could be found in what is written.
  if (s.TextCounterSearchFor.empty() || IsIntegerStr(s.TextCounterSearchFor) || s.TextCounterIncrementSkip == 0)
    return;
  if (!SetRepresentation(repText, false)) return;
  const std::string marker = Expanded(s.TextCounterSearchFor);
  // Expansion can yield an empty marker. It would be found at every position without moving the
  // search forward, and the loop below would not end.
  if (marker.empty()) return;
  // A view into the working text, which therefore must not change until the last piece has been
  // copied from it; the result grows in a separate string.
  const std::string_view text = WorkingText();
  // One pass from left to right: the search goes on after each number written, so a marker
  // inside a written number is passed over.
  std::string out;
  // Held in 64 bits so that the addition below cannot overflow; the cast back to 32 bits then
  // brings the sum into range.
  std::int64_t counter = s.TextCounterStartVal;
  std::int64_t n = 1;
  std::size_t from = 0;
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, from)) {
    // Reserves at the first hit only, as each round writes a number and leaves the result
    // non-empty. A text without markers costs no allocation.
    if (out.empty()) out.reserve(text.size());
    out.append(text.substr(from, at - from));
    out += std::to_string(static_cast<std::int32_t>(counter));
    // The number advances after every so many markers: start 1, increment 1 and skip 2 write 1, 1,
    // 2, 2, 3.
    if (n % s.TextCounterIncrementSkip == 0) counter = static_cast<std::int32_t>(counter + s.TextCounterIncrement);
    ++n;
    from = at + marker.size();
  }
  // The marker is not empty, so any hit moves this past 0. Still 0 means nothing was found, and
  // the working text is left untouched.
  if (from == 0) return;
  out.append(text.substr(from));
  SetWorkingText(std::move(out));
}

void TMorvelObj::ApplyTextRewrite() {
  const TTextActionSettings& s = TextActions;
  if (!SetRepresentation(repText, false)) return;
  std::string& text = MutableWorkingText();
  // The converter reads a view of the text and its result is assigned afterwards, so each step
  // takes the output of the step before. Moving a call below changes results when several switches
  // are on.
  const auto apply = [&](bool on, auto&& convert) {
    if (on) text = convert(std::string_view(text));
  };
  // Decoding comes first, so that the later steps see characters and not their numbers.
  apply(s.TextRewriteCodePointsToString, [](std::string_view t) { return CodePointsToString(t); });
  apply(s.TextRewriteUrlDecode, [](std::string_view t) { return UrlDecode(t, 65001); });
  apply(s.TextRewriteNamedCharsEncode, [](std::string_view t) { return HtmlEntitiesEncode(t); });
  apply(s.TextRewriteSeparateCamelCase, [](std::string_view t) { return SeparateCamelCase(t, " "); });
  apply(s.TextRewriteDiacriticsToAlternative, [](std::string_view t) { return ReplaceUmlauts(t, true); });
  apply(s.TextRewriteDiacriticsToLetters, [](std::string_view t) { return RemoveDiacritics(t); });
  apply(s.TextRewriteXMLSyntaxCharsEncode, [](std::string_view t) {
    // The ampersand goes first; done later, it would hit the entities just written and turn "&lt;"
    // into "&amp;lt;".
    std::string r = ReplaceAll(t, "&", "&amp;");
    for (const auto& [from, to] : {std::pair{"<", "&lt;"}, {">", "&gt;"}, {"'", "&apos;"}, {"\"", "&quot;"}})
      r = ReplaceAll(r, from, to);
    return r;
  });
  apply(s.TextRewriteXMLSyntaxCharsDecode, [](std::string_view t) {
    std::string r(t);
    if (r.find('&') == std::string::npos) return r;
    // "&amp;" last, so that "&amp;lt;" becomes "&lt;" and not "<".
    for (const auto& [from, to] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""}, {"&amp;", "&"}})
      r = ReplaceAll(r, from, to);
    return r;
  });
  apply(s.TextRewriteUrlEncode, [](std::string_view t) { return UrlEncode(t); });
  apply(s.TextRewriteNamedCharsDecode, [](std::string_view t) { return HtmlEntitiesDecode(t); });
  if (s.TextRewriteInsertLineBreaksAfterBreakingHTMLTags) {
    const std::string lineBreak = lineBreaks_.GetWriteChars();
    text = AddBreaksAfterHtmlBlockTags(text, lineBreak);
  }
  // Runs after the line breaks were added, which needs the tags, and before the two linking steps,
  // whose new link tags it would otherwise strip.
  apply(s.TextRewriteRemoveTags, [](std::string_view t) { return StripHtmlTags(t); });
  apply(s.TextRewriteHTMLLinkWebsites, [](std::string_view t) { return AutoLinkUrls(t); });
  apply(s.TextRewriteHTMLLinkEMailAdresses, [](std::string_view t) { return AutoLinkEmails(t); });
  apply(s.TextRewriteUrlCreate, [](std::string_view t) { return TextToSlug(t, false); });
  // Tabs or line breaks need the general routine, which handles spaces in the same call if asked;
  // spaces alone take the simpler one.
  if (s.TextRewriteRemoveDoubleTabs || s.TextRewriteRemoveDoubleLineBreaks)
    text = CollapseWhitespaceRuns(text, s.TextRewriteRemoveDoubleLineBreaks, s.TextRewriteRemoveDoubleSpaces,
                                  s.TextRewriteRemoveDoubleTabs);
  else if (s.TextRewriteRemoveDoubleSpaces)
    text = CollapseSpaces(text);
  // The number lists come last, because the steps above look for characters that are no longer
  // there once the text is a list of code points.
  apply(s.TextRewriteStringToCodePointsDEC,
        [](std::string_view t) { return StringToCodePointList(t, false, false, false, false, " ", ""); });
  apply(s.TextRewriteStringToCodePointsHEX,
        [](std::string_view t) { return StringToCodePointList(t, true, false, false, false, " ", "#"); });
}

void TMorvelObj::ApplyTextWriting() {
  const TTextActionSettings& s = TextActions;
  if (s.TextWritingType != wtKeep && SetRepresentation(repText, false)) {
    std::string& text = MutableWorkingText();
    text = ChangeCaseByMode(text, s.TextWritingType);
  }
  // Runs after the case change, which could otherwise undo the capital, and also when the mode is
  // wtKeep. The two upper-case modes are left out, as they already raise the first letter.
  if (s.TextWritingFirstLetterUppercase && s.TextWritingType != wtUpperCase &&
      s.TextWritingType != wtUpperCaseWords && SetRepresentation(repText, false)) {
    std::string& text = MutableWorkingText();
    text = UpperCaseFirstChar(text);
  }
}

void TMorvelObj::ApplyTextTransliteration() {
  const TTextActionSettings& s = TextActions;
  // Checks its own switch, since ApplyTextActions does not call it. The value -1 stops here,
  // before the cache is consulted.
  if (!s.ActionTextTransliteration || s.TextTransliteration == -1) return;
  TTransliterationCache& cache = transliteration_;
  const std::int32_t id = s.TextTransliteration;
  const bool reverse = s.TextTransliterationReverse;
  // The rule file counts only for table 0, so changing its name while a built-in table is chosen
  // causes no rebuild. The file is compared by name, not by content.
  const bool stale = !cache.Built || id != cache.RulesId || reverse != cache.RulesReverse ||
                     (id == 0 && s.TextTransliterationCustomRulesFile != cache.RulesFile);
  if (stale) {
    if (id != 0) {
      cache.Rules = GetBuiltinTransliteration(id, reverse);
      cache.RulesFile.clear();
    } else {
      cache.Rules = LoadTransliterationFile(s.TextTransliterationCustomRulesFile, reverse, [](const std::string& f) {
        std::string text;
        // A file that did not load cleanly counts as empty, so no partly read rules reach the
        // loader.
        if (LoadTextFile(f, text) != TextFileStatus::Ok) text.clear();
        return text;
      });
      cache.RulesFile = s.TextTransliterationCustomRulesFile;
    }
    // The key is written after the rules are built. If building throws, the old key and the old
    // rules still belong together.
    cache.RulesId = id;
    cache.RulesReverse = reverse;
    cache.Built = true;
  }
  if (!SetRepresentation(repText, false)) return;
  std::string& text = MutableWorkingText();
  // These four switches are not part of the cache key because they are passed anew on each run.
  // All are plain bools, with replace before remove, so a swapped pair would compile unnoticed.
  text = ApplyTransliteration(text, cache.Rules, s.TextTransliterationGenerateMissingLowercaseLetters,
                              s.TextTransliterationGenerateMissingUppercaseLetters,
                              s.TextTransliterationReplaceDiacritics, s.TextTransliterationRemoveDiacritics);
}

}  // namespace orv
