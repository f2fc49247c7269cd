// The command pipeline of one reference placeholder.
#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

#include "conversion/action_run_detail.h"
#include "conversion/morvel.h"
#include "conversion/text_functions.h"
#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/quoted.h"
#include "core/split.h"
#include "core/textshape.h"
#include "documents/csv_table.h"
#include "documents/dom.h"
#include "documents/number_formatter.h"
#include "platform/utf8.h"
#include "textproc/case_modes.h"
#include "textproc/char_sets.h"
#include "textproc/placeholders_text.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace orv {

namespace {

// Holds the place of a doubled ">>" while ResolveReference splits the body at single ">" signs. It
// must not contain ">" itself, or the split would cut it.
constexpr std::string_view kLiteralMarker = "\x07\x1c\x07\x1c\x07";

bool Contains(std::string_view text, std::string_view part) noexcept {
  return text.find(part) != std::string_view::npos;
}
// A text shorter than the prefix compares as unequal, because substr stops at the end of the text.
bool StartsWith(std::string_view text, std::string_view prefix) noexcept {
  return text.substr(0, prefix.size()) == prefix;
}

// Changes only the letters a to z, so the bytes of multi-byte UTF-8 characters pass through. It
// lets mode and function names be written in either case.
std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return upper;
}

// "plain number": the 32-bit integer, 0 when it does not read as one.
std::int32_t PlainNumber(std::string_view text) {
  std::int32_t value = 0;
  return TryStrToIntStrict(text, value) ? value : 0;
}

// "valid number": a non-empty text that reads as an integer.
bool ValidNumber(std::string_view text, std::int32_t& value) { return TryStrToIntStrict(text, value); }

// A start and count ("S,C") or a range ("A-B"); false when the command is to skip.
bool ReadRange(std::string_view arg, std::int64_t& start, std::int64_t& count) {
  // The comma is looked for first, so "-3,2" is a start from the end with a count and not a dash
  // range. A negative count is refused in this form.
  const std::size_t comma = arg.find(',');
  if (comma != std::string_view::npos) {
    // Unreadable numbers become 0, with different effects: a start of 0 skips the command and
    // leaves the value alone, while a count of 0 lets it run and give an empty result.
    start = PlainNumber(arg.substr(0, comma));
    count = PlainNumber(arg.substr(comma + 1));
    return start != 0 && count >= 0;
  }
  // The first dash separates the two numbers, so a start counted from the end needs the comma
  // form. A second dash belongs to the end: "2--1" reads as 2 and -1.
  const std::size_t dash = arg.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view a = TrimBlanksView(arg.substr(0, dash));
  const std::string_view b = TrimBlanksView(arg.substr(dash + 1));
  std::int32_t first = 0, last = 0;
  if (!TryStrToIntStrict(a, first) || !TryStrToIntStrict(b, last) || last == 0) return false;
  start = first;
  // A positive end becomes a count: "3-5" gives 5 - 3 + 1 = 3. A negative end is passed on as a
  // negative count, which PieceRange and Chars turn into a position from the end once they know
  // the length.
  count = last > 0 ? std::int64_t{last} - first + 1 : last;
  return true;
}

// Pieces s to e of a word or line range, or false for the empty result.
bool PieceRange(std::int64_t start, std::int64_t count, std::int64_t n, std::int64_t& s, std::int64_t& e) {
  if (n == 0 || count == 0) return false;
  s = start - 1;
  // A negative start counts from the end: with 5 pieces, start -2 gives s = -3, then -3 + 6 = 3,
  // the fourth piece. Start 0 becomes n and is rejected below.
  if (s < 0) s += 1 + n;
  // A negative count names the last piece from the end: with n = 5, s = 1 and count -1 this gives
  // 5 - 1 - 1 + 1 = 4, so e is 4, the last index.
  if (count < 0) count = n + count - s + 1;
  e = s + count - 1;
  // Must come before the clamping below, which would otherwise pull a range lying wholly outside
  // the pieces onto the first or last one.
  if (s > e || e < 0 || s >= n) return false;
  // Positions before the first piece still use up the count: start -7 and count 3 on 5 pieces give
  // s = -2 and e = 0, so only the first piece remains.
  s = std::max<std::int64_t>(s, 0);
  e = std::min(e, n - 1);
  return true;
}

// Splits at blanks and line breaks but not at tabs. Neighbouring separators give no empty words,
// so word numbers do not depend on the spacing.
TStrArray Words(std::string_view text) {
  TStrArray words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of(" \r\n", pos);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    if (stop > pos) words.emplace_back(text.substr(pos, stop - pos));
    pos = stop + 1;
  }
  return words;
}

// Both ends are included and are not checked here. Callers pass bounds clamped by PieceRange or
// the full range of a non-empty list.
std::string JoinRange(const TStrArray& pieces, std::int64_t s, std::int64_t e, std::string_view separator) {
  std::string joined;
  for (std::int64_t i = s; i <= e; ++i) {
    if (i > s) joined += separator;
    joined += pieces[static_cast<std::size_t>(i)];
  }
  return joined;
}

// Element n (1-based; negative from the end) of the pieces, or the empty text.
std::string PieceAt(const TStrArray& pieces, std::int32_t n) {
  const auto size = static_cast<std::int64_t>(pieces.size());
  // With 4 pieces, -1 gives index 3. An n of 0 would give index 4 and so the empty text, but the
  // callers skip 0 beforehand.
  const std::int64_t index = n > 0 ? std::int64_t{n} - 1 : size + n;
  return index >= 0 && index < size ? pieces[static_cast<std::size_t>(index)] : std::string();
}

// Search text and options of the two-part "replace" form; false to skip.
bool ReadPair(std::string_view arg, std::string& first, std::string& second) {
  if (!Contains(arg, ",")) return false;
  // Quotes allow a comma inside a part, and pieces after the second are ignored. Without quotes
  // only the first comma separates, so "a,b,c" gives "a" and "b,c".
  if (Contains(arg, "\"")) {
    TStrArray pieces;
    SplitQuoted(pieces, arg, ",", "\"");
    if (pieces.size() < 2) return false;
    first = pieces[0];
    second = pieces[1];
    return true;
  }
  const std::size_t comma = arg.find(',');
  first = arg.substr(0, comma);
  second = arg.substr(comma + 1);
  return true;
}

// A letter counts wherever it stands in the text, so order and repetition do not matter and
// unknown characters are ignored. Only lower case is recognised. The letter w has the same effect
// as p and q together.
struct Letters {
  bool c, d, r, w, p, q, a, b, e, u, i;
  explicit Letters(std::string_view text)
      : c(Contains(text, "c")), d(Contains(text, "d")), r(Contains(text, "r")), w(Contains(text, "w")),
        p(Contains(text, "p")), q(Contains(text, "q")), a(Contains(text, "a")), b(Contains(text, "b")),
        e(Contains(text, "e")), u(Contains(text, "u")), i(Contains(text, "i")) {}
  bool Front() const { return p || w; }
  bool Back() const { return q || w; }
};

std::string ReplaceWithLetters(std::string_view value, std::string_view search, std::string_view replacement,
                               const Letters& o) {
  return ReplaceText(value, search, replacement, o.c, o.d, o.r, o.b, o.e, o.a, o.Front(), o.Back(), true);
}

// The order of the tests decides which letters win: b or e hands everything to the filter, then a
// compares the whole line, and only the rest searches inside the line. Within the whole-line
// branch r goes before d, and d before c.
bool LinePasses(std::string_view line, std::string_view search, const Letters& o) {
  if (o.b || o.e) return TextMatchesFilter(line, search, o.r, o.c, o.d, o.Front(), o.Back(), o.b, o.e, o.a);
  if (o.a) {
    if (o.r) return RegexMatchesWholeText(line, search, o.c, o.d);
    if (o.d) return TextEqualsEx(line, search, !o.c, true);
    if (o.c) return line == search;
    return utf8::LowerCase(line) == utf8::LowerCase(search);
  }
  if (o.r) return RegexPosEx(line, search, o.c, o.d, o.Front(), o.Back()) > 0;
  // A plain search that matches case needs no options, so a byte search answers it directly.
  if (o.c && !o.p && !o.q && !o.w && !o.d) return Contains(line, search);
  return TextContainsEx(line, search, !o.c, o.d, o.Front(), o.Back());
}

// Adds delta to the digit runs of the text (all of them, or only the which-th, counted from
// the end when negative). Runs that do not fit 64 bits stay; sums are exact, so nothing
// wraps. A run that begins with "0" keeps its width with zeros after the sign.
std::string IncrementNumbers64(std::string_view text, std::int64_t delta, std::int32_t which) {
  struct Run {
    std::size_t pos, len;
  };
  // Signs are not part of a run; a "-" before the digits is copied like other text.
  std::vector<Run> runs;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    std::int64_t unused = 0;
    // This parse only tests whether the run fits 64 bits. A run that does not fit is not recorded,
    // so it is also not counted when which selects a number.
    if (std::from_chars(text.data() + i, text.data() + j, unused).ec == std::errc()) runs.push_back({i, j - i});
    i = j;
  }
  const auto count = static_cast<std::int64_t>(runs.size());
  std::int64_t chosen = 0;
  if (which > 0) chosen = which;
  // With 3 runs, -1 selects 3 - 1 + 1 = 3, the last. A selection outside 1 to count returns the
  // text unchanged.
  if (which < 0) chosen = count + which + 1;
  if (which != 0 && (chosen < 1 || chosen > count)) return std::string(text);
  std::string result;
  result.reserve(text.size() + 16);
  // Start of the text not copied yet. The part before each changed run is copied with the run, and
  // the remainder after the loop, which keeps unselected runs as they are.
  std::size_t copy = 0;
  for (std::int64_t k = 0; k < count; ++k) {
    if (which != 0 && k + 1 != chosen) continue;
    const Run& run = runs[static_cast<std::size_t>(k)];
    result.append(text.substr(copy, run.pos - copy));
    const std::string_view digits = text.substr(run.pos, run.len);
    std::int64_t number = 0;
    (void)std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Both terms can be near the 64-bit limits, so the sum is formed in 128 bits. The digits are
    // then written by hand from the magnitude; the loop body runs at least once, so that 0 yields
    // "0".
    const __int128 sum = static_cast<__int128>(number) + delta;
    unsigned __int128 magnitude = sum < 0 ? static_cast<unsigned __int128>(-sum) : static_cast<unsigned __int128>(sum);
    std::string out;
    do {
      out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
      magnitude /= 10;
    } while (magnitude != 0);
    const std::size_t sign = sum < 0 ? 1 : 0;
    // The sign takes one place of the old width: "007" plus 3 gives "010", and "005" minus 10
    // gives "-05". A result longer than the old run is not cut.
    if (digits.front() == '0' && out.size() + sign < digits.size()) out.insert(0, digits.size() - out.size() - sign, '0');
    if (sum < 0) out.insert(out.begin(), '-');
    result += out;
    copy = run.pos + run.len;
  }
  result.append(text.substr(copy));
  return result;
}

}  // namespace

// One run of a placeholder's pipeline.
class ReferencePipeline {
 public:
  // Keeps a reference to the job, which must outlive the pipeline. The commands are owned here,
  // and Execute receives views into them.
  ReferencePipeline(TMorvelObj& job, TStrArray commands) : job_(job), commands_(std::move(commands)) {}

  // Runs the commands from left to right, each working on the value the previous ones left. The
  // value is moved out at the end, so an object serves for one run.
  std::string Run() {
    for (index_ = 0; index_ < commands_.size(); ++index_) {
      const std::string& command = commands_[index_];
      // The first "=" ends the key, so the argument may contain further ones. An entry without "="
      // is passed over.
      const std::size_t eq = command.find('=');
      if (eq == std::string::npos) continue;
      Execute(std::string_view(command).substr(0, eq), std::string_view(command).substr(eq + 1));
    }
    return std::move(value_);
  }

 private:
  // Depends on the position alone, not on whether the value is empty. An entry that was passed
  // over still counts, so the command after it reads value_ and not the job.
  bool First() const { return index_ == 0; }
  std::string LineBreak() { return job_.LineBreakType().GetWriteChars(); }

  std::string JobText() {
    if (!job_.SetRepresentation(repText, true)) return {};
    return std::string(job_.WorkingText());
  }
  // The source of the character and word commands.
  std::string Source() { return First() ? JobText() : value_; }
  // The lines of the line commands.
  const TStrArray& SourceLines() {
    // A list handed over goes before both the job and value_. The flag stays set here; the line
    // commands clear it after reading.
    if (handedOver_) {
      lines_ = std::move(pending_);
      pending_.clear();
      return lines_;
    }
    lines_.clear();
    // When the job cannot provide lines, the list just cleared is used, so the command sees no
    // lines.
    if (First()) return job_.SetRepresentation(repLines, true) ? job_.WorkingLines() : lines_;
    SplitLines(lines_, value_);
    return lines_;
  }

  // A list of texts for the next line command, or joined into the value.
  void HandOver(TStrArray list) {
    // Looks ahead so that a following line command gets the items themselves. Joined and split
    // again, an item containing a line break would count as several lines. value_ is not updated
    // in this case.
    if (index_ + 1 < commands_.size()) {
      const std::string& next = commands_[index_ + 1];
      if (StartsWith(next, "line=") || StartsWith(next, "lines=") || StartsWith(next, "find_lines=") ||
          StartsWith(next, "delete_lines=")) {
        pending_ = std::move(list);
        handedOver_ = true;
        return;
      }
    }
    // An empty list empties the value, so a search without a result does not leave its input
    // behind. Line breaks are added only between items.
    if (list.empty())
      value_.clear();
    else if (list.size() == 1)
      value_ = std::move(list.front());
    else
      value_ = JoinRange(list, 0, static_cast<std::int64_t>(list.size()) - 1, LineBreak());
  }

  void Execute(std::string_view key, std::string_view arg);
  void Chars(std::string_view arg);
  void Cell(std::string_view arg);
  void Xml(std::string_view arg);
  void FindLines(std::string_view arg, bool keepPassing);
  void Replace(std::string_view key, std::string_view arg);
  void Delete(std::string_view arg);
  void Insert(std::string_view arg);
  void Pad(std::string_view arg, bool left);
  void Trim(std::string_view arg);
  void Write(std::string_view arg);
  void Format(std::string_view arg);
  void Inc(std::string_view arg);

  TMorvelObj& job_;
  TStrArray commands_;
  std::size_t index_ = 0;
  // The result so far, empty at the start.
  std::string value_;
  // Meaningful only while handedOver_ is true.
  TStrArray pending_;
  // Storage behind the reference that SourceLines returns, overwritten by its next call.
  TStrArray lines_;
  bool handedOver_ = false;
};

// Keys are compared exactly, and an unknown key changes nothing. "file", "regmatch" and "append"
// add to the value, so several in a row build up a text; the other commands replace it. A bad
// argument usually leaves the value as it was, whereas a position outside the text gives an empty
// value.
void ReferencePipeline::Execute(std::string_view key, std::string_view arg) {
  if (key == "file") {
    if (arg == "self") {
      value_ += JobText();
    } else {
      // Created on first use and kept in the job, so later references of the same job share it.
      if (!job_.ReferenceManager) job_.ReferenceManager = std::make_unique<TMorvelReferenceManager>();
      value_ += job_.ReferenceManager->GetReferenceText(arg);
    }
  } else if (key == "regmatch") {
    // The argument is added as written, unlike "append", which unescapes it first.
    value_ += arg;
  } else if (key == "append") {
    value_ += UnescapeText(arg);
  } else if (key == "char") {
    const std::int32_t n = PlainNumber(arg);
    if (n == 0) return;
    const std::string source = Source();
    const auto length = static_cast<std::int64_t>(utf8::Length(source));
    // Counts characters, not bytes: in a text of 5 characters, 1 gives index 0 and -1 gives index
    // 4.
    const std::int64_t index = n > 0 ? std::int64_t{n} - 1 : length + n;
    value_ = index >= 0 && index < length ? std::string(utf8::Copy(source, static_cast<std::size_t>(index), 1))
                                          : std::string();
  } else if (key == "chars") {
    Chars(arg);
  } else if (key == "word") {
    const std::int32_t n = PlainNumber(arg);
    if (n == 0) return;
    value_ = PieceAt(Words(Source()), n);
  } else if (key == "words") {
    std::int64_t start = 0, count = 0, s = 0, e = 0;
    if (!ReadRange(arg, start, count)) return;
    const TStrArray words = Words(Source());
    // The words are joined with single blanks, so the original spacing and line breaks between
    // them are lost.
    value_ = PieceRange(start, count, static_cast<std::int64_t>(words.size()), s, e) ? JoinRange(words, s, e, " ")
                                                                                     : std::string();
  } else if (key == "line") {
    const std::int32_t n = PlainNumber(arg);
    if (n == 0) return;
    value_ = PieceAt(SourceLines(), n);
    // Cleared only after SourceLines has looked at it. Cleared earlier, the list handed over would
    // be passed over and value_ split instead.
    handedOver_ = false;
  } else if (key == "lines") {
    std::int64_t start = 0, count = 0, s = 0, e = 0;
    if (!ReadRange(arg, start, count)) return;
    const TStrArray& lines = SourceLines();
    value_ = PieceRange(start, count, static_cast<std::int64_t>(lines.size()), s, e)
                 ? JoinRange(lines, s, e, LineBreak())
                 : std::string();
    handedOver_ = false;
  } else if (key == "cell") {
    Cell(arg);
  } else if (key == "xml") {
    Xml(arg);
  } else if (key == "find_text") {
    const std::string pattern = UnescapeText(arg);
    TStrArray list;
    // Parentheses in the argument choose the groups of the matches; without them the whole matches
    // are collected.
    if (Contains(arg, "(") && Contains(arg, ")"))
      RegexGroupsAll(value_, pattern, false, list);
    else
      RegexMatchAll(value_, pattern, list);
    HandOver(std::move(list));
  } else if (key == "find_lines" || key == "delete_lines") {
    FindLines(arg, key == "find_lines");
  } else if (key == "replace" || key == "replace_regex" || key == "replace_word") {
    Replace(key, arg);
  } else if (key == "delete") {
    Delete(arg);
  } else if (key == "delete_word" || key == "delete_regex") {
    const std::string search = UnescapeText(arg);
    if (search.empty()) return;
    // One call serves both keys: for "delete_word" the front and back limits are on and the regex
    // flag is off, for "delete_regex" the reverse.
    const bool word = key == "delete_word";
    value_ = ReplaceText(value_, search, {}, true, false, !word, false, false, false, word, word, true);
  } else if (key == "delete_chars") {
    value_ = DeleteEachChar(value_, UnescapeText(arg));
  } else if (key == "insert") {
    Insert(arg);
  } else if (key == "lpad" || key == "rpad") {
    Pad(arg, key == "lpad");
  } else if (key == "trim") {
    Trim(arg);
  } else if (key == "write") {
    Write(arg);
  } else if (key == "rewrite") {
    const std::string name = AsciiUpper(arg);
    // A name that is not a text function leaves the value unchanged.
    if (IsTextFunction(name)) (void)ApplyTextFunction(value_, name, LineBreak());
  } else if (key == "format") {
    Format(arg);
  } else if (key == "inc") {
    Inc(arg);
  }
}

void ReferencePipeline::Chars(std::string_view arg) {
  std::int64_t start = 0, count = 0;
  if (!ReadRange(arg, start, count)) return;
  const std::string source = Source();
  const auto length = static_cast<std::int64_t>(utf8::Length(source));
  // In a text of 10 characters, start -3 becomes 10 - 3 + 1 = 8.
  if (start < 0) start = length + start + 1;
  // A negative count names the last character from the end: "4--2" on 10 characters gives 10 - 2 -
  // 4 + 2 = 6, characters 4 to 9. The start must already be positive-based here, so this follows
  // the line above.
  if (count < 0) count = length + count - start + 2;
  // Positions before the first character use up the count: "0-3" arrives as start 0 and count 4,
  // and becomes start 1 and count 3.
  if (start < 1) {
    count = count + start - 1;
    start = 1;
  }
  // The test for a negative count must precede the conversion to an unsigned size, which would
  // turn it into a huge length.
  value_ = count < 0 ? std::string()
                     : std::string(utf8::Copy(source, static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

// The argument is "column:row", both counted from 1, while GetCell takes them from 0: "2:3" asks
// for GetCell(1, 2).
void ReferencePipeline::Cell(std::string_view arg) {
  const std::size_t colon = arg.find(':');
  if (colon == std::string_view::npos) return;
  std::int32_t column = 0, row = 0;
  if (!ValidNumber(TrimBlanksView(arg.substr(0, colon)), column) ||
      !ValidNumber(TrimBlanksView(arg.substr(colon + 1)), row))
    return;
  if (First()) {
    value_ = job_.SetRepresentation(repCSV, true) ? job_.DocCSV().GetCell(column - 1, row - 1) : std::string();
    return;
  }
  TDocCSV table;
  table.LoadFromText(value_);
  value_ = table.GetCell(column - 1, row - 1);
}

void ReferencePipeline::Xml(std::string_view selector) {
  std::string attribute;
  // A following "attribute=" command is no step of its own but changes what this one collects.
  // Execute has no branch for it, so elsewhere it does nothing.
  const bool withAttribute = index_ + 1 < commands_.size() && StartsWith(commands_[index_ + 1], "attribute=");
  if (withAttribute) attribute = TrimBlanksView(std::string_view(commands_[index_ + 1]).substr(10));
  const auto collect = [&](const TDocDOM& tree) {
    TStrArray list;
    // An edit of the tree takes characters, and writes them escaped.
    const bool decoded = job_.ReferencesForTreeEdit();
    if (withAttribute)
      tree.CollectAttributeValues(selector, attribute, false, list, decoded);
    else
      tree.CollectInnerTexts(selector, false, false, list, decoded);
    return list;
  };
  TStrArray list;
  if (First()) {
    if (job_.SetRepresentation(repDOM, true)) list = collect(job_.DocDOM());
  } else {
    TDocDOM tree;
    tree.LoadFromText(value_);
    list = collect(tree);
  }
  // Steps over the "attribute=" command before HandOver looks at the next one; otherwise a line
  // command behind it would not receive the list. It must also come after the First() test, which
  // depends on the index.
  if (withAttribute) ++index_;
  HandOver(std::move(list));
}

void ReferencePipeline::FindLines(std::string_view arg, bool keepPassing) {
  TStrArray pieces;
  SplitQuoted(pieces, arg, ",", "\"");
  if (pieces.empty()) return;
  const std::string search = UnescapeText(pieces[0]);
  const Letters options(pieces.size() > 1 ? std::string_view(pieces[1]) : std::string_view());
  TStrArray lines;
  // Takes the items of a preceding search as they are; otherwise the lines come from the value.
  if (handedOver_)
    lines = std::move(pending_);
  else
    SplitLines(lines, value_);
  TStrArray kept;
  for (std::string& line : lines)
    if (LinePasses(line, search, options) == keepPassing) kept.push_back(std::move(line));
  // Must be cleared before HandOver, which may set it again for the next line command. Cleared
  // afterwards, the filtered list would be lost to that command.
  handedOver_ = false;
  HandOver(std::move(kept));
}

void ReferencePipeline::Replace(std::string_view key, std::string_view arg) {
  if (key == "replace") {
    TStrArray pieces;
    SplitQuoted(pieces, arg, ",", "\"");
    // With three parts the third holds the letters, and c is off unless it is given. The two-part
    // form below works as if only c were given.
    if (pieces.size() >= 3) {
      std::string search = UnescapeText(pieces[0]);
      std::string replacement = UnescapeText(pieces[1]);
      if (search.empty()) return;
      const Letters options(pieces[2]);
      if (options.u) {
        search = CodePointsToString(search);
        replacement = CodePointsToString(replacement);
      }
      value_ = ReplaceWithLetters(value_, search, replacement, options);
      return;
    }
  }
  std::string search, replacement;
  // Reached by the two-part "replace" and by "replace_regex" and "replace_word", which take no
  // letters: for these two an unquoted "a,b,c" replaces "a" with "b,c".
  if (!ReadPair(arg, search, replacement)) return;
  // Unescaping follows the split, so a comma or quote that it produces cannot act as a separator.
  search = UnescapeText(search);
  replacement = UnescapeText(replacement);
  if (search.empty()) return;
  const bool regex = key == "replace_regex";
  const bool word = key == "replace_word";
  value_ = ReplaceText(value_, search, replacement, true, false, regex, false, false, false, word, word, true);
}

void ReferencePipeline::Delete(std::string_view arg) {
  std::string search, options;
  // With two parts the second holds the letters, and c is off unless given. Without a comma the
  // whole argument is the text, deleted as if c were given.
  if (Contains(arg, ",") && ReadPair(arg, search, options)) {
    search = UnescapeText(search);
    if (search.empty()) return;
    const Letters letters(options);
    if (letters.u) search = CodePointsToString(search);
    value_ = ReplaceWithLetters(value_, search, {}, letters);
    return;
  }
  search = UnescapeText(arg);
  if (search.empty()) return;
  value_ = ReplaceText(value_, search, {}, true, false, false, false, false, false, false, false, true);
}

void ReferencePipeline::Insert(std::string_view arg) {
  const std::size_t comma = arg.find(',');
  if (comma == std::string_view::npos) return;
  std::int32_t n = 0;
  if (!ValidNumber(arg.substr(0, comma), n) || n == 0) return;
  const std::string text = UnescapeText(arg.substr(comma + 1));
  const auto length = static_cast<std::int64_t>(utf8::Length(value_));
  // 0-based character index of the insertion.
  const std::int64_t at = n > 0 ? std::int64_t{n} - 1 : length + n + 1;
  utf8::Insert(value_, static_cast<std::size_t>(std::max<std::int64_t>(at, 0)), text);
}

void ReferencePipeline::Pad(std::string_view arg, bool left) {
  const std::size_t comma = arg.find(',');
  if (comma == std::string_view::npos) return;
  std::int32_t width = 0;
  const std::string_view fill = arg.substr(comma + 1);
  // Widths beyond the list expansion cap would only make a huge value: skip them.
  if (!ValidNumber(arg.substr(0, comma), width) || width > kMaxListExpansion || fill.empty()) return;
  const std::int64_t have = CountCharacters(value_);
  // A value that is already wide enough is never cut. This also covers zero and negative widths
  // and keeps the subtraction below positive.
  if (have >= width) return;
  const auto missing = static_cast<std::size_t>(width - have);
  const std::size_t fillChars = utf8::Length(fill);
  std::string pad;
  // Repeats the fill and shortens its last copy: 3 missing characters with "xy" give "xyx". An
  // empty fill was refused above because the loop would then make no progress.
  for (std::size_t done = 0; done < missing;) {
    const std::size_t take = std::min(fillChars, missing - done);
    pad += utf8::Copy(fill, 0, take);
    done += take;
  }
  value_ = left ? pad + value_ : value_ + pad;
}

void ReferencePipeline::Trim(std::string_view arg) {
  using namespace actionrun;
  const std::size_t colon = arg.find(':');
  const std::string_view modeText = arg.substr(0, colon);
  const TrimKind kind = PositionKind(AsciiUpper(modeText));
  if (colon == std::string_view::npos) {
    // Without a parameter only whitespace trimming can run; the other kinds leave the value
    // unchanged.
    if (kind.kind == TrimKind::Whitespace) value_ = TrimAtPosition(value_, kind, {}, 0, ItemOptions(0));
    return;
  }
  const std::string_view parameter = arg.substr(colon + 1);
  // This mode has a parameter of its own form: the text, quoted if it contains a comma, and then
  // optional letters.
  if (StartsWith(modeText, "till_text")) {
    TStrArray pieces;
    SplitQuoted(pieces, parameter, ",", "\"");
    if (pieces.empty() || pieces[0].empty() || kind.kind != TrimKind::Till) return;
    const std::string_view letters = pieces.size() > 1 ? std::string_view(pieces[1]) : std::string_view();
    value_ = TrimAtPosition(value_, kind, pieces[0], 0, ItemOptions(TBaseActionList::ParseOptionLetters(letters)));
    return;
  }
  std::int32_t n = 0;
  // PositionPasses checks the parameter for the kind and supplies the number n that the trim below
  // uses.
  if (kind.kind == TrimKind::None || !PositionPasses(kind, parameter, n)) return;
  // Without letters, a till-text search matches case and keeps the text found.
  const std::string_view letters = kind.kind == TrimKind::Till ? "ci" : "";
  value_ = TrimAtPosition(value_, kind, parameter, n, ItemOptions(TBaseActionList::ParseOptionLetters(letters)));
}

void ReferencePipeline::Write(std::string_view arg) {
  // The mode may be written in either case; an unknown one leaves the value unchanged.
  const std::string mode = AsciiUpper(arg);
  if (mode == "UPPERCASE") value_ = utf8::UpperCase(value_);
  else if (mode == "LOWERCASE") value_ = utf8::LowerCase(value_);
  else if (mode == "UPPERCASE_WORDS") value_ = ChangeCase(value_, wtUpperCaseWords);
  else if (mode == "UPPERCASE_FIRST") value_ = ChangeCase(value_, wtUpperCaseFirstLetter);
  else if (mode == "RANDOMCASE") value_ = ChangeCase(value_, wtRandomCase);
}

void ReferencePipeline::Format(std::string_view arg) {
  std::string decimal = "auto", thousands = "auto";
  std::string_view format = arg;
  const std::size_t sep = arg.find("|sep=");
  if (sep != std::string_view::npos) {
    format = arg.substr(0, sep);
    // The pair is read into separate variables, so that both separators stay "auto" when it cannot
    // be read.
    std::string first, second;
    if (SplitSeparatorPair(arg.substr(sep + 5), first, second)) {
      decimal = std::move(first);
      thousands = std::move(second);
    }
  }
  const TNumberFormatter formatter(decimal, thousands, format);
  value_ = formatter.FormatNumber(value_);
}

void ReferencePipeline::Inc(std::string_view arg) {
  std::int64_t delta = 0;
  std::int32_t which = 0;
  // A single number applies to every run, since which stays 0. Otherwise "5,-1" adds 5 to the last
  // number only, and if either part is unreadable nothing changes.
  if (!TryStrToInt64Strict(arg, delta)) {
    const std::size_t comma = arg.find(',');
    if (comma == std::string_view::npos ||
        !TryStrToInt64Strict(TrimBlanksView(arg.substr(0, comma)), delta) ||
        !TryStrToIntStrict(TrimBlanksView(arg.substr(comma + 1)), which))
      return;
  }
  value_ = IncrementNumbers64(value_, delta, which);
}

void TMorvelObj::ResolveReference(std::string& text, std::string_view placeholder) {
  if (placeholder.size() < 9) return;
  // Drops five characters in front and one at the end. The size test above ensures that at least
  // three remain for the commands.
  const std::string_view body = placeholder.substr(5, placeholder.size() - 6);
  TStrArray commands;
  if (Contains(body, ">")) {
    // Doubled signs are hidden before the split, so "append=a>>b>write=uppercase" gives the two
    // commands "append=a>b" and "write=uppercase".
    const std::string marked = ReplaceAll(body, ">>", kLiteralMarker);
    SplitString(commands, ">", marked);
    for (std::string& command : commands)
      if (Contains(command, kLiteralMarker)) command = ReplaceAll(command, kLiteralMarker, ">");
  } else {
    commands.emplace_back(body);
  }
  const std::string value = ReferencePipeline(*this, std::move(commands)).Run();
  // The pipeline runs once and its value goes to every occurrence of the same placeholder. An
  // empty value removes the placeholder.
  text = ReplaceAll(text, placeholder, value);
}

}  // namespace orv
