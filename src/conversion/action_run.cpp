// Running action lists on the job's content: the applier, the text actions, the line filters
// and line actions.
#include <algorithm>
#include <utility>

#include "conversion/action_run_detail.h"
#include "conversion/morvel.h"
#include "conversion/text_functions.h"
#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textfiles/detail/file_io.h"
#include "textproc/folding.h"
#include "textproc/case_modes.h"
#include "textproc/natsort.h"
#include "textproc/placeholders_text.h"
#include "textproc/regex.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace orv {

namespace actionrun {

// Runs configured action lists over a job's content. ApplyActionList walks the items in order,
// switches the content to the representation an item asks for and passes the item on as a text,
// line, cell or tree action. The line filters build up LineIndexes, which later line actions of
// the same list can use as their scope, so the order of items matters. Filters, and the prepend,
// append and delete line actions, can work on deferred lines directly in the text; the other line
// actions have the lines materialized first. Small keyword lookups turn item parameters into trim
// kinds, case modes and sort orders.
ItemOptions::ItemOptions(TActionListOptionTypes set)
    : c(HasOption(set, alOptTypeCase)),
      d(HasOption(set, alOptTypeDiacritics)),
      front(HasOption(set, alOptTypeWords) || HasOption(set, alOptTypeWordsFront)),
      back(HasOption(set, alOptTypeWords) || HasOption(set, alOptTypeWordsBack)),
      r(HasOption(set, alOptTypeRegex)),
      u(HasOption(set, alOptTypeCodePoints)),
      b(HasOption(set, alOptTypeMatchBegin)),
      e(HasOption(set, alOptTypeMatchEnd)),
      a(HasOption(set, alOptTypeMatchAll)),
      f(HasOption(set, alOptTypeRepeat)),
      i(HasOption(set, alOptTypeInclude)),
      x(HasOption(set, alOptTypeExclude)) {}

TrimKind PositionKind(std::string_view keyword) {
  // The two flags stand for the left and the right side. A keyword without a side suffix sets
  // both, which counting and till-text trims treat as a case of its own.
  static constexpr struct {
    std::string_view name;
    TrimKind kind;
  } kKinds[] = {
      {"WHITESPACE", {TrimKind::Whitespace, true, true}},
      {"WHITESPACE_LEFT", {TrimKind::Whitespace, true, false}},
      {"WHITESPACE_RIGHT", {TrimKind::Whitespace, false, true}},
      {"CHARS", {TrimKind::Chars, true, true}},
      {"CHARS_LEFT", {TrimKind::Chars, true, false}},
      {"CHARS_RIGHT", {TrimKind::Chars, false, true}},
      {"NUMBER_OF_CHARS", {TrimKind::Count, true, true}},
      {"NUMBER_OF_CHARS_LEFT", {TrimKind::Count, true, false}},
      {"NUMBER_OF_CHARS_RIGHT", {TrimKind::Count, false, true}},
      {"TILL_TEXT", {TrimKind::Till, true, true}},
      {"TILL_TEXT_LEFT", {TrimKind::Till, true, false}},
      {"TILL_TEXT_RIGHT", {TrimKind::Till, false, true}},
  };
  for (const auto& k : kKinds)
    if (k.name == keyword) return k.kind;
  // An unlisted keyword gives a value-initialized TrimKind and no error, so the defaults of that
  // type decide what the callers go on to do.
  return {};
}

// Checks the parameter a trim kind needs before any text is touched. Counting needs a strict
// integer, Chars and Till need a non-empty value, and the other kinds accept anything. The count
// is reset first, so it is 0 for each kind that has no number. Callers pass the raw parameter,
// before references are expanded.
bool PositionPasses(const TrimKind& kind, std::string_view value, std::int32_t& count) {
  count = 0;
  if (kind.kind == TrimKind::Count) return IsIntegerStr(value) && TryStrToIntStrict(value, count);
  if (kind.kind == TrimKind::Chars || kind.kind == TrimKind::Till) return !value.empty();
  return true;
}

// For counting, the sign of n picks the meaning: zero or more removes that many characters from
// the chosen side, below zero keeps that many there and drops the rest.
std::string TrimAtPosition(std::string_view text, const TrimKind& kind, std::string_view value, std::int32_t n,
                           const ItemOptions& o) {
  switch (kind.kind) {
    case TrimKind::Whitespace:
      return TrimSides(text, kind.left, kind.right);
    case TrimKind::Chars:
      return TrimChars(text, value, kind.left, kind.right);
    case TrimKind::Count: {
      const auto length = static_cast<std::int64_t>(utf8::Length(text));
      // Widened before the negation, because the smallest 32-bit value has no positive counterpart
      // in 32 bits.
      const std::int64_t k = n < 0 ? -std::int64_t{n} : n;
      std::int64_t from = 0, keep = length;
      if (kind.left && kind.right) {
        // Removes n from both ends: with 10 characters and n = 2, from is 2 and keep is 6. With n
        // = 5 the two cuts meet and nothing is left.
        if (n >= 0) {
          from = k;
          keep = 2 * k >= length ? 0 : length - 2 * k;
        } else if (k < length) {
          // Keeps the middle k characters. For length 10 and n = -3 this gives from 3 and keep 3,
          // so three go on the left and four on the right. If k reaches the length, the initial
          // values stand and the whole text stays.
          from = (length - k) / 2;
          keep = k;
        }
      } else if (kind.left) {
        if (n >= 0) {
          // Clamped so that a count beyond the length gives keep 0, not a start past the end.
          from = std::min(k, length);
          keep = length - from;
        } else if (k < length) {
          // n = -3 on 10 characters starts at 7 and keeps the last three.
          from = length - k;
          keep = k;
        }
      } else if (n >= 0) {
        // A cut on the right moves only keep; from stays 0.
        keep = k >= length ? 0 : length - k;
      } else if (k < length) {
        keep = k;
      }
      // Start and size are in the characters utf8::Length counts, not in bytes, so they have to go
      // through utf8::Copy and not through substr.
      return keep <= 0 ? std::string()
                       : std::string(utf8::Copy(text, static_cast<std::size_t>(from), static_cast<std::size_t>(keep)));
    }
    case TrimKind::Till: {
      // The find functions report a 1-based position and a length that are used directly as byte
      // offsets. Text without a match comes back unchanged from the one-sided cuts.
      std::int32_t pos = 0, len = 0;
      if (kind.left && kind.right)
        return TextBetweenFirstAndLast(text, value, o.i, o.c, o.d, o.front, o.back, o.r);
      if (kind.left) {
        if (!FindTextFirst(text, value, o.c, o.d, o.front, o.back, o.r, pos, len, 1)) return std::string(text);
        // In "a=b" with "=" the match has pos 2 and len 1. Without the include option the cut
        // starts at offset 2 and gives "b"; with it, at offset 1, giving "=b".
        return std::string(text.substr(static_cast<std::size_t>(o.i ? pos - 1 : pos - 1 + len)));
      }
      if (!FindTextLast(text, value, o.c, o.d, o.front, o.back, o.r, pos, len)) return std::string(text);
      // The mirror case on "a=b": one byte is kept without the include option, giving "a", and two
      // with it, giving "a=".
      return std::string(text.substr(0, static_cast<std::size_t>(o.i ? pos + len - 1 : pos - 1)));
    }
    default:
      return std::string(text);
  }
}

// Every unknown name maps to wtKeep, which the callers take as a reason to leave the content
// alone.
std::int32_t CaseMode(std::string_view name) {
  if (name == "UPPERCASE") return wtUpperCase;
  if (name == "LOWERCASE") return wtLowerCase;
  if (name == "UPPERCASE_WORDS") return wtUpperCaseWords;
  if (name == "UPPERCASE_FIRST") return wtUpperCaseFirstLetter;
  if (name == "RANDOMCASE") return wtRandomCase;
  return wtKeep;
}

// Writes order and algorithm only when the name is found; on false the caller's values stay as
// they were. RANDOM carries soKeep because SortLines shuffles for saRandom and does not look at
// the order.
bool SortOrder(std::string_view name, TSortingOrderType& order, TSortingAlgorithmType& algorithm) {
  static constexpr struct {
    std::string_view name;
    TSortingOrderType order;
    TSortingAlgorithmType algorithm;
  } kOrders[] = {
      {"UP", soAscending, saAlphabetical},    {"UP_NATURAL", soAscending, saNatural},
      {"UP_SYSTEM", soAscending, saSystem},   {"DOWN", soDescending, saAlphabetical},
      {"DOWN_NATURAL", soDescending, saNatural}, {"DOWN_SYSTEM", soDescending, saSystem},
      {"RANDOM", soKeep, saRandom},
  };
  for (const auto& o : kOrders)
    if (o.name == name) {
      order = o.order;
      algorithm = o.algorithm;
      return true;
    }
  return false;
}

// Splits at the first equals sign, so "3 = 1" gives modulus 3 and remainder 1. On false the
// outputs must not be used, as the modulus may already have been written. A modulus of 0 is
// accepted here and has to be refused by the caller before dividing.
bool ReadModulus(std::string_view text, std::int32_t& modulus, std::int32_t& remainder) {
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  return TryStrToIntStrict(TrimBlanksView(text.substr(0, eq)), modulus) &&
         TryStrToIntStrict(TrimBlanksView(text.substr(eq + 1)), remainder);
}

}  // namespace actionrun

using namespace actionrun;

namespace {

// 1-based numbers of a list, clamped to 1..count before they are expanded, as 0-based
// indexes ascending and each once.
TIntArray ClampedIndexes(std::string_view text, std::int32_t count) {
  TIntIntArray ranges;
  TIntArray indexes;
  // A list that cannot be parsed counts as an empty one; callers get no separate error.
  if (!ParseIntRangeIntervals(text, ranges)) return indexes;
  // One mark per line makes the result ascending and free of duplicates, however the ranges
  // overlap. The max keeps a negative count from turning into a huge size.
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(std::max(count, 0)));
  for (const auto& range : ranges) {
    // With count 4, a range of 2 to 9 becomes 2 to 4 and yields indexes 1, 2 and 3. Clamping first
    // bounds the work by the number of lines, and a range whose end lies before its start adds
    // nothing.
    const std::int64_t from = std::max<std::int64_t>(range.Int1, 1);
    const std::int64_t to = std::min<std::int64_t>(range.Int2, count);
    for (std::int64_t n = from; n <= to; ++n) seen[static_cast<std::size_t>(n - 1)] = 1;
  }
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (seen[i]) indexes.push_back(static_cast<std::int32_t>(i));
  return indexes;
}

// True for an empty line, so filters that want content test for emptiness themselves. The cast to
// unsigned char matters: where char is signed, UTF-8 bytes from 0x80 up would be negative and pass
// a test such as "at most 32".
bool AllBytes(std::string_view line, bool (*test)(unsigned char)) {
  for (const char ch : line)
    if (!test(static_cast<unsigned char>(ch))) return false;
  return true;
}

}  // namespace

// Random casing and shuffling draw from this one generator. Repeating a result therefore takes the
// same seed and the same sequence of draws before it.
void TMorvelObj::SeedRandom(std::uint64_t seed) { random_.seed(seed); }

std::string TMorvelObj::ChangeCaseByMode(std::string_view text, std::int32_t mode) {
  switch (mode) {
    case wtUpperCase:
      return utf8::UpperCase(text);
    case wtLowerCase:
      return utf8::LowerCase(text);
    case wtRandomCase: {
      std::string out;
      out.reserve(text.size());
      // Each well-formed code point uses up one random draw, even if it has no case, so adding a
      // character shifts the outcome for those after it. Malformed input is copied through without
      // a draw.
      for (std::size_t pos = 0; pos < text.size();) {
        const utf8::CodePoint cp = utf8::Decode(text, pos);
        if (!cp.wellFormed) {
          out += text[pos];
        } else {
          const char32_t changed = (random_() & 1) != 0 ? utf8::ToUpper(cp.value) : utf8::ToLower(cp.value);
          utf8::Append(out, changed);
        }
        pos += cp.size;
      }
      return out;
    }
    case wtUpperCaseWords:
    case wtUpperCaseFirstLetter:
      return ChangeCase(text, static_cast<TWritingType>(mode));
    // Any other mode, wtKeep included, returns the text unchanged.
    default:
      return std::string(text);
  }
}

// Only stores the settings; nothing is searched or replaced here. The order of the flags differs
// from that of ReplaceText, where the regex and match flags come before the whole-word flags. As
// they are all bool, a mix-up would still compile.
void TMorvelObj::SetEditHandlerReplacement(std::string_view search, std::string_view replacement, bool matchCase,
                                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack,
                                           bool isRegex, bool searchAsCodePoints, bool replacementAsCodePoints,
                                           bool matchStart, bool matchEnd, bool matchAll) {
  TEditReplaceSettings& s = EditReplaceSettings;
  s.SearchFor = search;
  s.ReplaceWith = replacement;
  s.CaseSensitive = matchCase;
  s.IgnoreDiacritics = ignoreDiacritics;
  s.WholeWordsFront = wholeWordsFront;
  s.WholeWordsBack = wholeWordsBack;
  s.RegEx = isRegex;
  s.CodePointsSearch = searchAsCodePoints;
  s.CodePointsReplace = replacementAsCodePoints;
  s.MatchStart = matchStart;
  s.MatchEnd = matchEnd;
  s.MatchAll = matchAll;
}

// A list counts as runnable as soon as it is active and has an item, even if that item is just a
// comment.
bool TMorvelObj::HasRunnableActionLists() const noexcept {
  for (const TMorvelActionList* list : {&ActionListText, &ActionListLines, &ActionListCSV, &ActionListXML,
                                        &ActionListGeneral1, &ActionListGeneral2, &ActionListGeneral3,
                                        &ActionListBatch})
    if (list->Active && list->Count() > 0) return true;
  return false;
}

void TMorvelObj::ApplyActionList(const TMorvelActionList& list) {
  // Each list starts without selected lines or cells. Within the list the selection carries over
  // from item to item, which is how a filter affects the actions behind it.
  LineIndexes.clear();
  docCSV_.ClearSelection();
  const std::int32_t comment = list.IndexOfCommentAction();
  for (std::size_t i = 0; i < list.Items().size(); ++i) {
    const TActionListActionRecord& item = list.Items()[i];
    // Tested before the switch of representation, so that a comment does not convert the content.
    if (item.ActionIndex == comment) continue;
    // The clamp keeps an out-of-range mode from wrapping in the cast, where 257 would become 1. If
    // the content cannot be brought into the wanted form, the item is skipped and the list goes
    // on.
    if (!SetRepresentation(static_cast<std::uint8_t>(std::clamp(item.Mode, 0, 255)), false)) continue;
    // Guards the index into the action definitions below.
    if (item.ActionIndex < 0 || item.ActionIndex > 78) continue;
    const std::string& keyword = list.ActionDefinitions()[static_cast<std::size_t>(item.ActionIndex)].Keyword;
    // RunActions reports the first item whose search stopped at its bound.
    const std::uint64_t cutShortBefore = RegexSearchesCutShort();
    switch (item.Mode) {
      case repText:
        ApplyTextItem(keyword, item);
        break;
      case repLines:
        ApplyLineItem(keyword, item);
        break;
      case repCSV:
        ApplyCellItem(keyword, item);
        break;
      case repDOM:
        ApplyTreeItem(keyword, item);
        break;
      default:
        break;
    }
    // Only the first affected item is kept: once the text is set, later ones do not overwrite it.
    // The number is the 1-based place in the list, with comments and skipped items counted.
    if (cutShortItem_.empty() && RegexSearchesCutShort() != cutShortBefore)
      cutShortItem_ = "action " + std::to_string(i + 1) + " (" + keyword + ")";
  }
}

std::string TMorvelObj::Expanded(std::string_view text) {
  // ExpandReferences changes its argument in place, so it works on a copy and the item keeps its
  // unexpanded parameter.
  std::string result(text);
  if (ReferencesActive) ExpandReferences(result);
  return result;
}

// --- text actions ---------------------------------------------------------------------------

void TMorvelObj::ApplyTextItem(std::string_view keyword, const TActionListActionRecord& item) {
  const ItemOptions o(item.OptionTypes);
  if (keyword == "REPLACE" || keyword == "DELETE") {
    // An empty search returns before the text is touched.
    if (item.Param1.empty()) return;
    const bool replace = keyword == "REPLACE";
    std::string search = o.u ? CodePointsToString(item.Param1) : item.Param1;
    std::string replacement = !replace ? std::string() : o.u ? CodePointsToString(item.Param2) : item.Param2;
    if (ReferencesActive) {
      ExpandReferences(search);
      std::string& text = MutableWorkingText();
      // The regex attempt gets the replacement while its references are still unexpanded. If it
      // returns true, the text has been dealt with. Otherwise the replacement is expanded once for
      // the whole text and the ordinary replacement below runs.
      if (o.r && TryRegMatchReplace(text, search, replacement, o.c, o.d, o.front, o.back, o.a, o.b, o.e, true, true))
        return;
      if (replace) ExpandReferences(replacement);
    }
    // Replaced from where the text stands (the loaded text is not copied first).
    SetWorkingText(ReplaceText(WorkingText(), search, replacement, o.c, o.d, o.r, o.b, o.e, o.a, o.front, o.back, true));
  } else if (keyword == "TRIM") {
    const TrimKind kind = PositionKind(item.Param1);
    std::int32_t n = 0;
    if (!PositionPasses(kind, item.Param2, n)) return;
    // A value of up to 8 bytes is used as it stands, without looking for references.
    const std::string value = item.Param2.size() > 8 ? Expanded(item.Param2) : item.Param2;
    std::string& text = MutableWorkingText();
    text = TrimAtPosition(text, kind, value, n, o);
  } else if (keyword == "PREPEND" || keyword == "APPEND") {
    const std::string piece = Expanded(item.Param1);
    if (piece.empty()) return;
    std::string& text = MutableWorkingText();
    text = keyword == "PREPEND" ? piece + text : text + piece;
  } else if (keyword == "INSERT") {
    const std::string piece = Expanded(item.Param1);
    // Tested after expansion, since a reference may leave an empty piece. An interval of 0 means
    // no insertion.
    if (piece.empty() || item.Param2Int == 0) return;
    (void)InsertEveryNCharacters(MutableWorkingText(), piece, item.Param2Int, o.f);
  } else if (keyword == "REWRITE") {
    if (item.Param1.empty() || !IsTextFunction(item.Param1)) return;
    (void)ApplyTextFunction(MutableWorkingText(), item.Param1);
  } else if (keyword == "WRITE") {
    const std::int32_t mode = CaseMode(item.Param1);
    // Leaves before MutableWorkingText is asked for, so an unknown mode does not touch the text.
    if (mode == wtKeep) return;
    std::string& text = MutableWorkingText();
    text = ChangeCaseByMode(text, mode);
  }
}

// --- line filters ---------------------------------------------------------------------------

bool TMorvelObj::SelectLines(std::string_view filter, std::string_view argument, bool matchCase,
                             bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                             bool codePoints, bool matchStart, bool matchEnd, bool matchAll) {
  // Adds to the selection already made; lines picked earlier keep their places.
  return FilterLines(true, filter, argument,
                     {matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, codePoints, matchStart,
                      matchEnd, matchAll});
}

bool TMorvelObj::DeselectLines(std::string_view filter, std::string_view argument, bool matchCase,
                               bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                               bool codePoints, bool matchStart, bool matchEnd, bool matchAll) {
  // With nothing selected there is nothing to take away, so this succeeds without looking at the
  // filter. Even an empty filter name, which FilterLines refuses, gives true here.
  if (LineIndexes.empty()) return true;
  return FilterLines(false, filter, argument,
                     {matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, codePoints, matchStart,
                      matchEnd, matchAll});
}

namespace {

// The lines a filter reads, in order: from the lines holder, or found in the text of deferred
// lines as they are asked for (asking for an earlier line starts the search again).
class FilterLineSequence {
 public:
  // Holds a pointer and views only. The list or text has to outlive the object and stay unchanged
  // while a filter reads it, and count has to agree with the number of breaks in the text.
  FilterLineSequence(const TStrArray* list, std::string_view text, std::string_view cut, std::size_t count)
      : list_(list), text_(text), cut_(cut), count_(count) {}
  std::size_t size() const noexcept { return count_; }
  // Reading the lines in ascending order scans the text once in total; each step back starts over
  // from the beginning. The index has to be below size(). The cursor is changed inside a const
  // method, so one object must not be read from several threads.
  std::string_view operator[](std::size_t i) const {
    if (list_ != nullptr) return (*list_)[i];
    // Asking for the same line again returns the last view without a search.
    if (i + 1 == next_) return last_;
    if (i + 1 < next_) next_ = 0, pos_ = 0;
    while (next_ <= i) {
      // The last line runs to the end of the text and needs no search. In "a\nb" with count 2, the
      // first line ends at offset 1 and the second takes the rest from offset 2.
      const std::size_t at = next_ + 1 < count_ ? TMorvelObj::FindLineBreak(text_, cut_, pos_) : text_.size();
      last_ = text_.substr(pos_, at - pos_);
      pos_ = at + cut_.size();
      ++next_;
    }
    return last_;
  }

 private:
  const TStrArray* list_;
  std::string_view text_, cut_;
  std::size_t count_;
  mutable std::size_t next_ = 0, pos_ = 0;  // the line after the last one found, where it starts
  mutable std::string_view last_;
};

}  // namespace

bool TMorvelObj::FilterLines(bool select, std::string_view filter, std::string_view argument,
                             const FilterFlags& flags) {
  // False means that the filter could not be run. An argument that is missing or unreadable mostly
  // returns true further down and leaves the selection as it was.
  if (filter.empty() || !SetRepresentation(repLines, false)) return false;
  // Read-only: deferred lines are looked at where they stand in the text, one after another.
  const std::string_view deferredText = linesDeferred_ ? DeferredLinesText() : std::string_view();
  // Two breaks make three lines. An empty text still counts as one empty line, which is why
  // linesNone_ is needed to say that there are no lines at all.
  const FilterLineSequence lines(
      linesDeferred_ ? nullptr : &workingLines_, deferredText, linesCutChars_,
      !linesDeferred_ ? workingLines_.size() : linesNone_ ? 0 : CountLineBreaks(deferredText, linesCutChars_) + 1);
  const auto count = static_cast<std::int32_t>(lines.size());
  // The branches below only mark which lines pass; the selection itself is changed in one place at
  // the end.
  std::vector<std::uint8_t> passes(lines.size());
  const auto passWhere = [&](auto test) {
    for (std::size_t i = 0; i < lines.size(); ++i) passes[i] = test(lines[i], static_cast<std::int32_t>(i)) ? 1 : 0;
  };
  std::int32_t n = 0;
  const bool hasInt = TryStrToIntStrict(argument, n);

  if (filter == "ALL") {
    // Selecting all rebuilds the list in ascending order, dropping any earlier order. Deselecting
    // all just leaves it empty.
    LineIndexes.clear();
    if (select)
      for (std::int32_t i = 0; i < count; ++i) LineIndexes.push_back(i);
    return true;
  }
  if (filter == "WITH_NUMBER_OF_CHARS" || filter == "WITH_MORE_CHARS_THAN" || filter == "WITH_LESS_CHARS_THAN") {
    if (!hasInt) return true;
    const int sign = filter == "WITH_NUMBER_OF_CHARS" ? 0 : filter == "WITH_MORE_CHARS_THAN" ? 1 : -1;
    passWhere([&](std::string_view line, std::int32_t) {
      const auto length = static_cast<std::int64_t>(utf8::Length(line));
      return sign == 0 ? length == n : sign > 0 ? length > n : length < n;
    });
  } else if (filter == "WITH_LINENUMBERS_SMALLER_THAN") {
    if (!hasInt) return true;
    // A negative limit is refused, while 0 is valid and matches no line.
    if (n < 0) return false;
    passWhere([&](std::string_view, std::int32_t i) { return i + 1 < n; });
  } else if (filter == "WITH_LINENUMBERS_GREATER_THAN") {
    if (!hasInt) return true;
    // A negative limit acts like 0, so every line passes.
    const std::int32_t limit = std::max(n, 0);
    passWhere([&](std::string_view, std::int32_t i) { return i + 1 > limit; });
  } else if (filter == "WITH_LINENUMBERS_MOD") {
    std::int32_t m = 0, r = 0;
    // A modulus of 0 selects nothing.
    if (!ReadModulus(argument, m, r) || m == 0) return true;
    passWhere([&](std::string_view, std::int32_t i) { return (std::int64_t{i} + 1) % m == r; });
  } else if (filter == "WITH_LINENUMBERS" || filter == "WITH_LINENUMBERS_NOT" ||
             filter == "WITH_LINENUMBERS_FROM_BEHIND") {
    if (argument.empty()) return true;
    const TIntArray listed = ClampedIndexes(argument, count);
    if (filter == "WITH_LINENUMBERS_FROM_BEHIND") {
      // Counts from the end: with 10 lines, number 2 arrives as k = 1 and marks index 8, the last
      // line but one.
      for (const std::int32_t k : listed) passes[static_cast<std::size_t>(count - 1 - k)] = 1;
    } else {
      for (const std::int32_t k : listed) passes[static_cast<std::size_t>(k)] = 1;
      // Inverts the marks, so a list without any number in the range of lines passes every line.
      if (filter == "WITH_LINENUMBERS_NOT")
        for (auto& p : passes) p = p ? 0 : 1;
    }
  } else if (filter == "STARTING_WITH_TEXT" || filter == "NOT_STARTING_WITH_TEXT" || filter == "MATCHING_TEXT" ||
             filter == "NOT_MATCHING_TEXT" || filter == "CONTAINING_TEXT" || filter == "NOT_CONTAINING_TEXT") {
    if (argument.empty()) return true;
    const std::string search = flags.u ? CodePointsToString(argument) : std::string(argument);
    // The prefix is cut off so that one matcher serves both forms; the result is inverted per line
    // at the end of the loop.
    const bool negate = filter.substr(0, 4) == "NOT_";
    const std::string_view test = negate ? filter.substr(4) : filter;
    const auto& f = flags;
    const auto matches = [&](std::string_view line, std::string_view s) {
      if (test == "STARTING_WITH_TEXT") {
        // A regex counts as a start only if its match is reported at position 1.
        if (f.r) return RegexPosEx(line, s, f.c, f.d, f.front, f.back) == 1;
        // The plain byte comparison after this is enough only for a case-sensitive search without
        // diacritics or whole-word options.
        if (!f.c || f.front || f.back || f.d) return TextStartsWithEx(line, s, !f.c, f.d, f.front, f.back);
        return line.substr(0, s.size()) == s;
      }
      const auto whole = [&] {
        if (f.r) return RegexMatchesWholeText(line, s, f.c, f.d);
        // Both sides go through the same folding on copies, so that the final comparison can be a
        // plain one.
        std::string a(line), b(s);
        if (f.d) {
          a = RemoveDiacritics(a);
          b = RemoveDiacritics(b);
        }
        if (!f.c) {
          a = utf8::LowerCase(a);
          b = utf8::LowerCase(b);
        }
        return a == b;
      };
      // Decided before the begin, end and match-all flags, which therefore have no effect on
      // MATCHING_TEXT.
      if (test == "MATCHING_TEXT") return whole();
      if (f.b || f.e) return TextMatchesFilter(line, s, f.r, f.c, f.d, f.front, f.back, f.b, f.e, f.a);
      // With match-all, a containing filter asks for the whole line to equal the search.
      if (f.a) {
        if (!f.r && f.d) return TextEqualsEx(line, s, !f.c, true);
        return whole();
      }
      if (f.r) return RegexPosEx(line, s, f.c, f.d, f.front, f.back) > 0;
      if (!f.c || f.front || f.back || f.d) return TextContainsEx(line, s, !f.c, f.d, f.front, f.back);
      return line.find(s) != std::string_view::npos;
    };
    // A search with references is expanded afresh for each line, starting from the unexpanded
    // text. A search without them skips that copy.
    const bool withReferences = ReferencesActive && search.find("%ref:") != std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      bool pass = false;
      if (withReferences) {
        std::string s = search;
        ExpandReferences(s);
        pass = matches(lines[i], s);
      } else {
        pass = matches(lines[i], search);
      }
      passes[i] = pass != negate ? 1 : 0;
    }
  } else if (filter == "CONTAINING_WHITESPACE" || filter == "CONTAINING_NO_WHITESPACE") {
    const bool want = filter == "CONTAINING_WHITESPACE";
    passWhere([&](std::string_view line, std::int32_t) {
      // Only space and tab count here, whereas the filters for lines of nothing but whitespace
      // accept every byte up to 32.
      return (line.find_first_of(" \t") != std::string::npos) == want;
    });
  } else if (filter == "CONTAINING_ONLY_WHITESPACE" || filter == "CONTAINING_ONLY_WHITESPACE_OR_EMPTY") {
    const bool orEmpty = filter == "CONTAINING_ONLY_WHITESPACE_OR_EMPTY";
    passWhere([&](std::string_view line, std::int32_t) {
      // AllBytes is true for an empty line, so the first condition alone decides whether empty
      // lines pass.
      return (orEmpty || !line.empty()) && AllBytes(line, [](unsigned char ch) { return ch <= 32; });
    });
  } else if (filter == "CONTAINING_DIGITS" || filter == "CONTAINING_NO_DIGITS") {
    const bool want = filter == "CONTAINING_DIGITS";
    passWhere([&](std::string_view line, std::int32_t) {
      return (line.find_first_of("0123456789") != std::string::npos) == want;
    });
  } else if (filter == "CONTAINING_ONLY_DIGITS") {
    passWhere([&](std::string_view line, std::int32_t) {
      return !line.empty() && AllBytes(line, [](unsigned char ch) { return ch >= '0' && ch <= '9'; });
    });
  } else if (filter == "CONTAINING_ONLY_DIGITS_OR_SEPARATORS") {
    passWhere([&](std::string_view line, std::int32_t) {
      // A digit is not required: a line made up of commas and dots passes as well.
      return !line.empty() &&
             AllBytes(line, [](unsigned char ch) { return (ch >= '0' && ch <= '9') || ch == ',' || ch == '.'; });
    });
  } else if (filter == "EMPTY" || filter == "NOT_EMPTY") {
    const bool want = filter == "EMPTY";
    passWhere([&](std::string_view line, std::int32_t) { return line.empty() == want; });
  } else {
    // Any other keyword is itself a list of line numbers.
    for (const std::int32_t k : ClampedIndexes(filter, count)) passes[static_cast<std::size_t>(k)] = 1;
  }

  // The selection keeps its order; a bitset beside it answers membership.
  std::vector<std::uint8_t> selected(lines.size());
  // Entries outside the present lines are ignored here, which keeps the bitset access in bounds.
  for (const std::int32_t i : LineIndexes)
    if (i >= 0 && i < count) selected[static_cast<std::size_t>(i)] = 1;
  if (select) {
    // The marks in passes have lost the order of counting, so the list is read again. With 10
    // lines, numbers 1 and 2 append index 9 and then index 8.
    if (filter == "WITH_LINENUMBERS_FROM_BEHIND") {
      // In the order the list addresses them.
      for (const std::int32_t k : ClampedIndexes(argument, count)) {
        const auto i = static_cast<std::size_t>(count - 1 - k);
        if (!selected[i]) {
          selected[i] = 1;
          LineIndexes.push_back(static_cast<std::int32_t>(i));
        }
      }
      return true;
    }
    // Newly matched lines go behind the existing selection in ascending order, and a line already
    // chosen is not added twice.
    for (std::size_t i = 0; i < passes.size(); ++i)
      if (passes[i] && !selected[i]) {
        selected[i] = 1;
        LineIndexes.push_back(static_cast<std::int32_t>(i));
      }
  } else {
    // The remaining entries keep their order. Indexes outside the present lines were never tested
    // by the filter and stay in the list.
    TIntArray kept;
    kept.reserve(LineIndexes.size());
    for (const std::int32_t i : LineIndexes)
      if (i < 0 || i >= count || !passes[static_cast<std::size_t>(i)]) kept.push_back(i);
    LineIndexes = std::move(kept);
  }
  return true;
}

// --- line actions ---------------------------------------------------------------------------

namespace {

// All lines win over the selection, and the selection wins over listed numbers. Only ScopeNumbers
// is checked for being empty, so the three scope arrays have to be filled together. True does not
// promise that a chosen index exists; that is sorted out later.
bool ScopeChoosesLines(const TActionListActionRecord& item, const TIntArray& lineIndexes) {
  if (item.ScopeNumbers.empty()) return false;
  if (item.ScopeAll[0]) return true;
  if (item.ScopeSelected[0]) return !lineIndexes.empty();
  return !item.ScopeNumbers[0].empty();
}

}  // namespace

void TMorvelObj::ChosenLines(const TActionListActionRecord& item, TIntArray& chosen) {
  chosen.clear();
  const auto count = static_cast<std::int32_t>(workingLines_.size());
  if (!item.ScopeAll.empty() && item.ScopeAll[0]) {
    for (std::int32_t i = 0; i < count; ++i) chosen.push_back(i);
    return;
  }
  // Reads ScopeNumbers[0] without a check, so callers make sure of the scope with
  // ScopeChoosesLines first.
  const TIntArray& source = !item.ScopeSelected.empty() && item.ScopeSelected[0] ? LineIndexes : item.ScopeNumbers[0];
  // Dropping indexes outside the lines lets callers use the result directly. Order and duplicates
  // are kept, so a line named twice is edited twice.
  for (const std::int32_t i : source)
    if (i >= 0 && i < count) chosen.push_back(i);
}

// Edits the text of deferred lines without creating a string for each line. True means the item is
// finished, even when there was nothing to change; false means the caller has to materialize the
// lines and do the work there.
bool TMorvelObj::EditDeferredLineItem(std::string_view keyword, const TActionListActionRecord& item) {
  const bool prepend = keyword == "PREPEND_TO_LINES", append = keyword == "APPEND_TO_LINES";
  const bool remove = keyword == "DELETE_LINES";
  if (!linesDeferred_ || (!prepend && !append && !remove)) return false;
  // Without a line there is nothing to edit: a piece makes no line of its own.
  if (!ScopeChoosesLines(item, LineIndexes) || linesNone_) return true;
  // The last argument records that no lines remain; an empty text alone would stand for one empty
  // line.
  if (remove && item.ScopeAll[0]) {
    SetDeferredLines({}, linesFinalBreak_, true);
    return true;
  }
  std::string piece;
  if (!remove) {
    if (item.Param1.empty()) return true;
    piece = Expanded(item.Param1);
    // A piece holding the line break would cut its line apart: the lines are made then.
    if (!MayEditDeferredLines(piece)) return false;
  }
  const std::string_view cut = linesCutChars_;
  std::string text;
  if (item.ScopeAll[0]) {
    // Every line once: the line breaks of the text are where the piece goes.
    const std::string_view lines = DeferredLinesText();
    const std::size_t breaks = CountLineBreaks(lines, cut);
    // Room for the text, a possible final break and one piece per line, with one line more than
    // there are breaks.
    textfiles::detail::ReserveLarge(text, lines.size() + cut.size() + (breaks + 1) * piece.size());
    if (prepend) text += piece;
    std::size_t start = 0;
    // With piece "x", "a\nb" becomes "xa\nxb" or "ax\nbx". The first prepended piece goes in
    // before the loop, and the last line, which has no break behind it, is copied after it.
    for (std::size_t at = FindLineBreak(lines, cut, 0); at != std::string_view::npos;
         at = FindLineBreak(lines, cut, start)) {
      text.append(lines.data() + start, at - start);
      if (append) text += piece;
      text += cut;
      if (prepend) text += piece;
      start = at + cut.size();
    }
    text.append(lines.data() + start, lines.size() - start);
    if (append) text += piece;
    // The copied lines end without their final break, so it is put back here when the content has
    // one.
    if (linesFinalBreak_ && !linesNone_) text += cut;
    SetDeferredLines(std::move(text), linesFinalBreak_, linesNone_);
    return true;
  }
  const TIntArray& source = item.ScopeSelected[0] ? LineIndexes : item.ScopeNumbers[0];
  if (remove) {
    // The runs of lines that stay are copied as they stand; duplicates count once.
    const std::string_view all = DeferredLinesText();
    const std::size_t count = linesNone_ ? 0 : CountLineBreaks(all, cut) + 1;
    std::vector<std::uint8_t> doomed(count);
    std::size_t removed = 0;
    for (const std::int32_t i : source)
      if (i >= 0 && static_cast<std::size_t>(i) < count && !doomed[static_cast<std::size_t>(i)]) {
        doomed[static_cast<std::size_t>(i)] = 1;
        ++removed;
      }
    // If no listed line exists, the present text is kept and not rebuilt.
    if (removed == 0) return true;
    textfiles::detail::ReserveLarge(text, all.size() + cut.size());
    std::size_t start = 0;
    bool first = true;
    // The break is written before each kept line except the first, so a deletion at either end
    // leaves no stray break: from "a\nb\nc", deleting index 0 gives "b\nc" and deleting index 2
    // gives "a\nb". The start moves on for deleted lines too.
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t at = k + 1 < count ? FindLineBreak(all, cut, start) : all.size();
      if (!doomed[k]) {
        if (!first) text += cut;
        text.append(all.data() + start, at - start);
        first = false;
      }
      start = at + cut.size();
    }
    // Tells a text whose lines were all deleted from one whose only remaining line is empty.
    const bool none = removed == count;
    if (linesFinalBreak_ && !none) text += cut;
    SetDeferredLines(std::move(text), linesFinalBreak_, none);
    return true;
  }
  // These are views into the present text, so the new text has to be complete before
  // SetDeferredLines replaces the old one.
  std::vector<std::string_view> lines;
  LineViews(lines);
  // How often each line is chosen (a line named twice is edited twice).
  std::vector<std::uint32_t> times(lines.size());
  const auto count = static_cast<std::int32_t>(lines.size());
  for (const std::int32_t i : source)
    if (i >= 0 && i < count) ++times[static_cast<std::size_t>(i)];
  std::size_t size = DeferredLinesText().size() + cut.size();
  // Each choice of a line adds one piece, so the buffer is sized by how often lines are named.
  for (const std::uint32_t t : times) size += t * piece.size();
  textfiles::detail::ReserveLarge(text, size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += cut;
    if (append) text += lines[i];
    // The line goes in front of its pieces for append and behind them for prepend. Appending "x"
    // to a line "b" that is named twice gives "bxx".
    for (std::uint32_t t = 0; t < times[i]; ++t) text += piece;
    if (prepend) text += lines[i];
  }
  if (linesFinalBreak_ && !lines.empty()) text += cut;
  SetDeferredLines(std::move(text), linesFinalBreak_, lines.empty());
  return true;
}

void TMorvelObj::ApplyLineItem(std::string_view keyword, const TActionListActionRecord& item) {
  const ItemOptions o(item.OptionTypes);
  if (keyword == "SELECT_LINES" || keyword == "DESELECT_LINES") {
    // The filters read the lines where they stand.
    const auto run = keyword == "SELECT_LINES" ? &TMorvelObj::SelectLines : &TMorvelObj::DeselectLines;
    (void)(this->*run)(item.Param1, item.Param2, o.c, o.d, o.front, o.back, o.r, o.u, o.b, o.e, o.a);
    return;
  }
  // Has to come before MaterializeLines, as the shortcut works only while the lines are still
  // deferred.
  if (EditDeferredLineItem(keyword, item)) return;
  MaterializeLines();
  TStrArray& lines = workingLines_;
  TIntArray chosen;
  // Edits each chosen line in place through a reference, so an edit passed in here must not add or
  // remove lines.
  const auto eachChosen = [&](auto edit) {
    ChosenLines(item, chosen);
    for (const std::int32_t i : chosen) edit(lines[static_cast<std::size_t>(i)]);
  };
  const bool scoped = ScopeChoosesLines(item, LineIndexes);
  TLineBreakManagerObj& breaks = lineBreaks_;

  if (keyword == "REPLACE_LINES") {
    if (!scoped) return;
    // Expanded once before the loop, so all chosen lines receive the same text.
    const std::string text = Expanded(item.Param1);
    eachChosen([&](std::string& line) { line = text; });
  } else if (keyword == "REPLACE_IN_LINES" || keyword == "DELETE_IN_LINES") {
    if (!scoped) return;
    const bool replace = keyword == "REPLACE_IN_LINES";
    // A replacement that refers to the regex match has to be worked out against each line. In that
    // case search and replacement are both handed on unexpanded; otherwise both are expanded once
    // for all lines.
    const bool placeholder = replace && ReferencesActive && o.r && IsRegMatchTemplate(item.Param2);
    std::string search = o.u ? CodePointsToString(item.Param1) : item.Param1;
    std::string replacement = !replace ? std::string() : o.u ? CodePointsToString(item.Param2) : item.Param2;
    if (!placeholder) {
      search = Expanded(search);
      replacement = Expanded(replacement);
    }
    // Tested after expansion, because a search made of references can turn out empty.
    if (search.empty()) return;
    eachChosen([&](std::string& line) {
      line = placeholder ? ReplaceWithReferences(line, search, replacement, o.c, o.d, o.front, o.back, o.a, o.b, o.e,
                                                 true, false, false, true)
                         : ReplaceText(line, search, replacement, o.c, o.d, o.r, o.b, o.e, o.a, o.front, o.back, true);
    });
  } else if (keyword == "DELETE_LINES") {
    if (!scoped) return;
    if (item.ScopeAll[0]) {
      lines.clear();
      return;
    }
    ChosenLines(item, chosen);
    // The chosen indexes may be unordered and repeated. Sorting and removing duplicates gives one
    // clean list for both the lines and their stored breaks.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    if (chosen.empty()) return;
    (void)DeleteStrArrayItems(lines, chosen);
    // Mixed line breaks are stored per line, so the same indexes have to go there as well, or the
    // following lines would get the wrong breaks.
    if (breaks.HasStoredMixedLineBreaks()) breaks.StoredMixedLineBreaks().DeleteIndexes(chosen);
  } else if (keyword == "TRIM_LINES") {
    if (item.Param1.empty() || !scoped) return;
    const TrimKind kind = PositionKind(item.Param1);
    std::int32_t n = 0;
    if (!PositionPasses(kind, item.Param2, n)) return;
    const std::string value = item.Param2.size() > 8 ? Expanded(item.Param2) : item.Param2;
    eachChosen([&](std::string& line) { line = TrimAtPosition(line, kind, value, n, o); });
  } else if (keyword == "PREPEND_TO_LINES" || keyword == "APPEND_TO_LINES") {
    if (item.Param1.empty() || !scoped) return;
    const std::string text = Expanded(item.Param1);
    const bool front = keyword == "PREPEND_TO_LINES";
    eachChosen([&](std::string& line) { line = front ? text + line : line + text; });
  } else if (keyword == "INSERT_IN_LINES") {
    if (!scoped) return;
    const std::string text = Expanded(item.Param1);
    eachChosen([&](std::string& line) { (void)InsertEveryNCharacters(line, text, item.Param2Int, o.f); });
  } else if (keyword == "ADD_LINES") {
    const std::string text = item.Param1.empty() ? std::string() : Expanded(item.Param1);
    // Without positions the line goes to the end. An empty parameter adds an empty line.
    if (item.Param2Numbers.empty()) {
      lines.push_back(text);
      return;
    }
    for (const std::int32_t p : item.Param2Numbers) {
      // Negative positions count from the end: with 5 lines, -1 becomes 5 and -6 becomes 0, while
      // -7 becomes -1 and is skipped. The size is read anew for each position, so lines inserted
      // just before are counted.
      const std::int64_t at = p < 0 ? std::int64_t{p} + static_cast<std::int64_t>(lines.size()) + 1 : p;
      // The upper limit also makes sure that the value fits the 32-bit cast.
      if (at < 0 || at > kMaxListExpansion) continue;
      (void)InsertIntoStrArray(lines, text, static_cast<std::int32_t>(at), true);
    }
  } else if (keyword == "REWRITE_LINES") {
    if (!scoped || !IsTextFunction(item.Param1)) return;
    const std::string lineBreak = LineBreakType().GetWriteChars();
    eachChosen([&](std::string& line) { (void)orv::ApplyTextFunction(line, item.Param1, lineBreak); });
  } else if (keyword == "WRITE_LINES") {
    const std::int32_t mode = CaseMode(item.Param1);
    if (!scoped || mode == wtKeep) return;
    eachChosen([&](std::string& line) { line = ChangeCaseByMode(line, mode); });
  } else if (keyword == "COPY_LINES") {
    if (item.Param1Numbers.empty() || item.Param2Numbers.empty()) return;
    (void)InsertStrArrayItemCopies(lines, item.Param1Numbers, item.Param2Numbers);
    if (breaks.HasStoredMixedLineBreaks())
      breaks.StoredMixedLineBreaks().MoveIndexes(item.Param2Numbers, item.Param1Numbers);
  } else if (keyword == "MOVE_LINES") {
    if (item.Param1Numbers.empty() || item.Param2Int == 0) return;
    // A positive target counts from 1 and is turned into an index, so 3 becomes 2. A negative one
    // is handed on unchanged, and 0 was refused above.
    const std::int32_t target = item.Param2Int > 0 ? item.Param2Int - 1 : item.Param2Int;
    (void)MoveStrArrayItems(lines, target, true, item.Param1Numbers);
  } else if (keyword == "SWAP_LINES") {
    if (item.Param1Numbers.empty() || item.Param2Numbers.empty()) return;
    (void)ExchangeStrArrayItems(lines, item.Param1Numbers, item.Param2Numbers);
  } else if (keyword == "SORT_LINES") {
    SortLines(item, o);
  }
}

template <class List>
void TMorvelObj::ShuffleEntries(List& entries, bool range, std::int32_t start, std::int32_t end,
                                const TIntArray& list) {
  // The range (end 0: to the last entry) or the listed entries, each once, shuffled with
  // the job's own generator.
  const auto count = static_cast<std::int32_t>(entries.size());
  TIntArray positions;
  if (range) {
    // Fewer than two entries, or a start behind the last one, leaves nothing to shuffle.
    if (count < 2 || start >= count) return;
    const std::int32_t from = std::max(start, 0);
    const std::int32_t to = end == 0 || end >= count ? count - 1 : end;
    // The bounds may come in either order: a start of 5 with an end of 2 covers positions 2 to 5.
    for (std::int32_t i = std::min(from, to); i <= std::max(from, to); ++i) positions.push_back(i);
  } else {
    std::vector<std::uint8_t> seen(entries.size());
    for (const std::int32_t i : list)
      if (i >= 0 && i < count && !seen[static_cast<std::size_t>(i)]) {
        seen[static_cast<std::size_t>(i)] = 1;
        positions.push_back(i);
      }
  }
  // A Fisher-Yates shuffle over the collected positions. For positions 2, 5 and 7, the first round
  // swaps entry 7 with one of the three, itself included, and the second settles entry 5 in the
  // same way. Entries at other positions do not move.
  for (std::size_t k = positions.size(); k > 1; --k) {
    const std::size_t j = static_cast<std::size_t>(random_() % k);
    std::swap(entries[static_cast<std::size_t>(positions[k - 1])], entries[static_cast<std::size_t>(positions[j])]);
  }
}
// The template body lives in this source file, so each list type used elsewhere needs an explicit
// instantiation here.
template void TMorvelObj::ShuffleEntries(TStrArray&, bool, std::int32_t, std::int32_t, const TIntArray&);
template void TMorvelObj::ShuffleEntries(TStrArray2D&, bool, std::int32_t, std::int32_t, const TIntArray&);

void TMorvelObj::SortLines(const TActionListActionRecord& item, const ItemOptions& o) {
  TSortingOrderType order = soKeep;
  TSortingAlgorithmType algorithm = saAlphabetical;
  // An unknown order leaves the lines as they are. The check for empty ScopeNumbers has to come
  // before the scope arrays are read at index 0.
  if (!SortOrder(item.Param1, order, algorithm) || item.ScopeNumbers.empty()) return;
  TStrArray& lines = workingLines_;
  std::int32_t start = 0, end = 0;
  TIntArray list;
  bool range = true;
  if (!item.ScopeAll[0]) {
    // Unlike the other line actions, sorting a selected scope with no selection falls back to the
    // listed numbers.
    list = item.ScopeSelected[0] && !LineIndexes.empty() ? LineIndexes : item.ScopeNumbers[0];
    if (list.empty()) return;
    std::int32_t first = 0, last = 0;
    // A single number sets only the start and leaves end at 0, which ShuffleEntries reads as "to
    // the last entry".
    if (list.size() == 1) {
      start = list[0];
    } else if (IsArithmeticRun(1, list, first, last)) {
      // Consecutive numbers such as 3, 4, 5 are handled as the range 3 to 5; a list with gaps goes
      // on as a list.
      start = first;
      end = last;
    } else {
      range = false;
    }
  }
  // Shuffling ignores the case and exclude options, since no lines are compared.
  if (algorithm == saRandom) {
    ShuffleEntries(lines, range, start, end, list);
    return;
  }
  if (range)
    (void)SortStrArrayRange(lines, order, algorithm, !o.c, o.x, start, end, 1, {});
  else
    (void)SortSelectedLines(lines, order, algorithm, list, !o.c, o.x, 1, {});
}

}  // namespace orv
