/*
 * Runs regular-expression replace, split, list, find and whole-text operations on UTF-8 strings,
 * with positions and lengths in bytes of the caller's text, positions 1-based. A front function
 * picks the 8-bit engine when pattern and text allow it and the wide engine otherwise, then calls
 * the variant for that engine. A variant builds a run object, sets modifiers before the first
 * search, and hands it to a loop template or queries it directly. Both run classes offer the same
 * member names, so the templates work on 0-based positions in the run's own units and leave the
 * mapping back to bytes to the run.
 */
#include "textproc/regex_utils.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/text_kernels.h"
#include "platform/utf8.h"
#include "textproc/detail/wide_map.h"
#include "textproc/folding.h"
#include "textproc/regex.h"
#include "textproc/search.h"

namespace orv {

namespace {

// SetModifier takes an index into the letters i r s g m x d, not a mask: d is index 7 here, while
// its mask kRegexModifierD is 64.
constexpr std::int32_t kModI = 1;
constexpr std::int32_t kModD = 7;

// One search over a UTF-8 text with the 8-bit engine; offsets are 0-based bytes.
class ByteRun {
 public:
  // The pattern is only stored here; the first search compiles it, so modifiers can still be set
  // in between. The text is kept as a view and must outlive the run.
  ByteRun(std::string_view pattern, std::string_view text) : text_(text) { eng_.SetExpression(pattern); }
  void SetCaseInsensitive(bool on) { eng_.SetModifier(kModI, on); }
  bool First() { return eng_.ExecFirst(text_); }
  bool Next() { return eng_.ExecNext(); }
  // Needs SetInput first because ExecPos works on the current input. The whole text is the input,
  // so the match position counts from the start of the text and not from bytePos.
  bool From(std::int32_t bytePos) {
    eng_.SetInput(text_);
    return eng_.ExecPos(bytePos);
  }
  // Call only after a successful search: without a match GetMatchPos gives -1, and the cast would
  // turn the result into a huge offset.
  std::size_t P() const { return static_cast<std::size_t>(eng_.GetMatchPos(0) - 1); }
  std::size_t L() const { return static_cast<std::size_t>(eng_.GetMatchLen(0)); }
  std::size_t Units() const { return text_.size(); }
  std::string Piece(std::size_t a, std::size_t b) { return std::string(text_.substr(a, b - a)); }
  std::int32_t BytePos(std::size_t a) { return static_cast<std::int32_t>(a + 1); }
  std::int32_t ByteLen(std::size_t a, std::size_t b) { return static_cast<std::int32_t>(b - a); }
  std::string Subst(std::string_view tmpl) { return eng_.Substitute(tmpl); }
  // The run counts from 0 and the word test from 1, hence a + 1.
  bool WholeWord(std::size_t a, std::size_t len, bool front, bool back) {
    return IsWholeWordAt(text_, static_cast<std::int32_t>(a + 1), static_cast<std::int32_t>(len), front, back);
  }

 private:
  TRegexEngineA eng_;
  std::string_view text_;
};

// Characters above U+FFFF are two UTF-16 units, and "." or "[^a]" would take one of them.
// When the text or pattern holds any, each such character stands for one private-use
// character (U+E000 on) that neither holds, in the order of their values so that ranges
// between them keep their meaning, and the engine works on one unit per character.
class AstralStandIns {
 public:
  // False when there are none, or more than the private-use area has free.
  bool Make(std::string_view text, std::string_view pattern) {
    std::vector<char32_t> astral;
    // One flag per private-use character from U+E000 to U+F8FF, 6400 in total, set when text or
    // pattern already holds that character.
    std::vector<bool> taken(0xF900 - 0xE000);
    for (const std::string_view piece : {text, pattern}) {
      for (std::size_t i = 0; i < piece.size();) {
        const utf8::CodePoint cp = utf8::Decode(piece, i);
        i += cp.size;
        if (cp.value >= 0x10000 && cp.value <= utf8::kMaxCodePoint) astral.push_back(cp.value);
        if (cp.value >= 0xE000 && cp.value < 0xF900) taken[cp.value - 0xE000] = true;
      }
    }
    // Without such characters plain UTF-16 already has one unit per character, and the caller
    // takes that route.
    if (astral.empty()) return false;
    std::sort(astral.begin(), astral.end());
    astral.erase(std::unique(astral.begin(), astral.end()), astral.end());
    char16_t unit = 0xE000;
    characterOf_.assign(taken.size(), 0);
    for (const char32_t cp : astral) {
      while (unit < 0xF900 && taken[unit - 0xE000]) ++unit;
      // The tables may be partly filled at this point; the caller must then leave this object
      // alone and use the plain UTF-16 form.
      if (unit >= 0xF900) return false;
      characterOf_[unit - 0xE000] = cp;
      pairs_.emplace_back(cp, unit++);
    }
    return true;
  }
  // One unit per code point of the text: the stand-in for a character above U+FFFF.
  std::u16string Units(std::string_view text, std::vector<std::size_t>* byteOfUnit) const {
    std::u16string out;
    // The byte count is an upper bound for the units, as a code point takes at least one byte and
    // gives one unit.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
      // Recorded before i moves on, so entry n is the first byte of unit n. For an "a", a
      // four-byte character and a "b" the table becomes 0, 1, 5 and, from the push after the loop,
      // 6.
      if (byteOfUnit != nullptr) byteOfUnit->push_back(i);
      const utf8::CodePoint cp = utf8::Decode(text, i);
      i += cp.size;
      out.push_back(cp.value >= 0x10000 ? StandIn(cp.value) : static_cast<char16_t>(cp.value));
    }
    // The extra entry maps the position just past the last unit, which is needed for pieces and
    // matches that reach the end of the text.
    if (byteOfUnit != nullptr) byteOfUnit->push_back(text.size());
    return out;
  }
  // UTF-8 of units in which stand-ins stand for their characters.
  std::string Text(std::u16string_view units) const {
    std::string out;
    for (const char16_t u : units) {
      const char32_t cp = u >= 0xE000 && u < 0xF900 ? characterOf_[u - 0xE000] : 0;
      utf8::Append(out, cp != 0 ? cp : static_cast<char32_t>(u));
    }
    return out;
  }

 private:
  // Gives U+FFFD for a value that Make did not register. That can happen when Make saw only the
  // folded text and this call gets the original one.
  char16_t StandIn(char32_t cp) const {
    if (cp > utf8::kMaxCodePoint) return 0xFFFD;
    const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), cp,
                                     [](const auto& p, char32_t value) { return p.first < value; });
    return it != pairs_.end() && it->first == cp ? it->second : static_cast<char16_t>(0xFFFD);
  }
  std::vector<std::pair<char32_t, char16_t>> pairs_;  // ascending
  std::vector<char32_t> characterOf_;                  // by stand-in - U+E000; 0 for none
};

// One search with the wide engine. The engine searches `units` (the text's UTF-16 form, or
// that of its folded form); positions map back through the original text.
class WideRun {
 public:
  // With folded set, text and pattern are both folded before the engine sees them, while text_ and
  // map_ stay on the original so that results can be reported in it. The folded strings may be
  // locals because units_ and the engine keep converted copies. The original text must outlive the
  // run.
  WideRun(std::string_view pattern, std::string_view text, bool folded) : text_(text), map_(text) {
    const std::string foldedText = folded ? RemoveDiacritics(text) : std::string();
    const std::string foldedPattern = folded ? RemoveDiacritics(pattern) : std::string();
    const std::string_view searched = folded ? std::string_view(foldedText) : text;
    const std::string_view expression = folded ? std::string_view(foldedPattern) : pattern;
    // Decides the form of the whole run: from here on astral_ selects between byteOfUnit_ and map_
    // for turning units into bytes.
    astral_ = standIns_.Make(searched, expression);
    if (astral_) {
      units_ = standIns_.Units(searched, nullptr);
      (void)standIns_.Units(text, &byteOfUnit_);
      eng_.SetExpression(standIns_.Units(expression, nullptr));
      return;
    }
    units_ = utf8::ToUtf16(searched);
    eng_.SetExpression(utf8::ToUtf16(expression));
    // Only a folded run needs a second UTF-16 copy; otherwise units_ already is the original, and
    // Original() falls back to it.
    if (folded) original_ = utf8::ToUtf16(text);
  }
  void SetCaseInsensitive(bool on) { eng_.SetModifier(kModI, on); }
  void SetDiacriticInsensitive(bool on) { eng_.SetModifier(kModD, on); }
  bool First() { return eng_.ExecFirst(units_); }
  bool Next() { return eng_.ExecNext(); }
  // Positions below 1 go to the engine unchanged. Converting them would subtract 1 and cast a
  // negative number to an unsigned target, giving a position far beyond the end.
  bool From(std::int32_t bytePos) {
    eng_.SetInput(units_);
    return eng_.ExecPos(bytePos < 1 ? bytePos : UnitPosOfByte(bytePos));
  }
  std::size_t P() const { return static_cast<std::size_t>(eng_.GetMatchPos(0) - 1); }
  std::size_t L() const { return static_cast<std::size_t>(eng_.GetMatchLen(0)); }
  std::size_t Units() const { return units_.size(); }
  // Takes unit positions and returns the original characters, even when the engine searched a
  // folded form.
  std::string Piece(std::size_t a, std::size_t b) {
    if (astral_) return std::string(text_.substr(ByteAt(a), ByteAt(b) - ByteAt(a)));
    return map_.Piece(Original(), a, b);
  }
  std::int32_t BytePos(std::size_t a) {
    return static_cast<std::int32_t>((astral_ ? ByteAt(a) : map_.ByteOffset(a)) + 1);
  }
  std::int32_t ByteLen(std::size_t a, std::size_t b) {
    if (astral_) return static_cast<std::int32_t>(ByteAt(b) - ByteAt(a));
    return static_cast<std::int32_t>(map_.PieceLength(Original(), a, b));
  }
  // Uses the groups of the last match, so it has to run before the next search.
  std::string Subst(std::string_view tmpl) {
    if (!astral_) return utf8::FromUtf16(eng_.Substitute(utf8::ToUtf16(tmpl)));
    // Group texts hold stand-ins; the template's own text is taken as written.
    TSubstitutePartsArrW parts;
    eng_.SubstituteParts(utf8::ToUtf16(tmpl), parts);
    std::string out;
    for (const TSubstitutePartsRecW& part : parts)
      out += part.Kind == kSubstitutePartGroup ? standIns_.Text(part.Text) : utf8::FromUtf16(part.Text);
    return out;
  }
  // Tested on the searched form, since a and len count units of units_.
  bool WholeWord(std::size_t a, std::size_t len, bool front, bool back) {
    return IsWholeWordAtWide(units_, static_cast<std::int32_t>(a + 1), static_cast<std::int32_t>(len), front, back);
  }

 private:
  // Returns a view into a member, valid as long as the run lives.
  std::u16string_view Original() const { return original_.empty() ? std::u16string_view(units_) : original_; }
  // Byte offset of unit a of the stand-in form (clamped: a folded text may differ in length).
  std::size_t ByteAt(std::size_t a) const { return byteOfUnit_[std::min(a, byteOfUnit_.size() - 1)]; }
  // 1-based unit position of the first character that begins at or after the 1-based byte.
  std::int32_t UnitPosOfByte(std::int32_t bytePos) {
    // In a text of "é" and "a" (bytes 1 to 2 and 3), byte 3 gives target 2; one decoded character
    // reaches it, and the result is unit 2. Byte 2 lies inside "é": the loop steps over the whole
    // character and also ends at unit 2.
    const std::size_t target = static_cast<std::size_t>(bytePos - 1);
    std::size_t byte = 0, unit = 0;
    while (byte < target && byte < text_.size()) {
      const utf8::CodePoint cp = utf8::Decode(text_, byte);
      byte += cp.size;
      unit += (!astral_ && cp.value >= 0x10000 && cp.value <= utf8::kMaxCodePoint) ? 2 : 1;
    }
    // For "ab" and byte 6 the loop stops at byte 2, unit 2; adding the missing 3 gives position 6,
    // instead of 3, which is the end of the text and where an empty match could still be found.
    if (byte < target) unit += target - byte;  // beyond the end: stays beyond
    return static_cast<std::int32_t>(unit + 1);
  }

  TRegexEngineW eng_;
  std::string_view text_;
  detail::WideTextMap map_;
  std::u16string units_;
  std::u16string original_;
  AstralStandIns standIns_;
  bool astral_ = false;
  std::vector<std::size_t> byteOfUnit_;  // with stand-ins: the byte where each unit's character starts
};

// The replace functions ask this first and, if true, return the text unchanged without starting an
// engine. Only the last byte is looked at.
bool EndsWithBracket(std::string_view pattern) { return !pattern.empty() && pattern.back() == '['; }

// Builds the result by copying the text between matches and putting the expanded template in place
// of a match. For "a1b2", a one-digit pattern and the template "#", it appends "a", "#", "b", "#"
// and an empty rest. A match that fails the whole-word test is copied back as it was.
template <class Run>
std::string ReplaceLoop(Run& run, std::string_view text, std::string_view tmpl, bool front, bool back, bool all) {
  // Also taken when the pattern is empty or does not compile, since the search then fails: the
  // caller gets the text back unchanged.
  if (!run.First()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  const bool wholeWords = front || back;
  std::size_t pos = 0;
  do {
    const std::size_t p = run.P(), l = run.L();
    out += run.Piece(pos, p);
    if (wholeWords && !run.WholeWord(p, l, front, back))
      out += run.Piece(p, p + l);
    else
      out += run.Subst(tmpl);
    // After an empty match pos stays at p while the next search starts one unit further. The unit
    // stepped over is therefore not lost but copied by the next Piece(pos, p).
    pos = p + l;
  } while (all && run.Next());
  out += run.Piece(pos, run.Units());
  return out;
}

// For "a,b" split at the comma, no flag gives "a" and "b", startsNext gives "a" and ",b",
// endsPiece gives "a," and "b", and both together give "a," and ",b". A match at the very start or
// end yields an empty piece there.
template <class Run>
std::int32_t SplitLoop(Run& run, TStrArray& pieces, bool startsNext, bool endsPiece) {
  pieces.clear();
  std::size_t pos = 0;
  if (run.First()) {
    do {
      const std::size_t p = run.P(), l = run.L();
      std::string piece = run.Piece(pos, p);
      if (endsPiece) piece += run.Piece(p, p + l);
      pieces.push_back(std::move(piece));
      // Leaving pos at the start of the match puts the delimiter into the following piece as well,
      // independently of endsPiece.
      pos = startsNext ? p : p + l;
    } while (run.Next());
  }
  // Added even without a match or when the pattern fails to compile, so there is at least one
  // piece and the result is never 0.
  pieces.push_back(run.Piece(pos, run.Units()));
  return static_cast<std::int32_t>(pieces.size());
}

// An empty match adds an empty string, so the number of entries equals the number of matches
// found. The list is cleared first, and a failed search leaves it empty.
template <class Run>
void MatchAllLoop(Run& run, TStrArray& matches) {
  matches.clear();
  if (!run.First()) return;
  do {
    matches.push_back(run.Piece(run.P(), run.P() + run.L()));
  } while (run.Next());
}

// With firstGroupOnly a match adds exactly one entry, empty if group 1 is empty. Otherwise the
// groups of all matches go into one flat list with no mark between matches.
template <class Run>
void GroupsAllLoop(Run& run, bool firstGroupOnly, TStrArray& groups) {
  groups.clear();
  if (!run.First()) return;
  do {
    if (firstGroupOnly) {
      groups.push_back(run.Subst("$1"));
      // In a do-while loop, continue jumps to the condition, so this moves on to the next match.
      continue;
    }
    for (int g = 1;; ++g) {
      std::string ref(1, '$');
      ref += std::to_string(g);
      std::string s = run.Subst(ref);
      // The first empty group ends the list for this match: (a)(x?)(c) on "ac" adds "a" and stops
      // at group 2.
      if (s.empty()) break;
      groups.push_back(std::move(s));
    }
  } while (run.Next());
}

// Finds the first (last == false) or last passing match.
template <class Run>
bool FindLoop(Run& run, bool front, bool back, bool last, std::int32_t& pos, std::int32_t& len) {
  // Cleared up front, so the caller reads 0 and 0 when nothing passes.
  pos = 0;
  len = 0;
  bool found = false;
  if (!run.First()) return false;
  do {
    const std::size_t p = run.P(), l = run.L();
    // A match that fails the word test is passed over, and the condition of the loop searches for
    // the next one.
    if ((front || back) && !run.WholeWord(p, l, front, back)) continue;
    // When the last match is wanted, later passing matches overwrite these values, and what
    // remains at the end is the last one.
    pos = run.BytePos(p);
    len = run.ByteLen(p, p + l);
    found = true;
    if (!last) break;
  } while (run.Next());
  return found;
}

// Looks at the first match alone. Length and text size are both in units of the searched form: one
// or more digits on "123" compare 3 with 3 and pass, on "123a" 3 with 4 and fail.
template <class Run>
bool WholeTextMatch(Run& run) {
  return run.First() && run.P() == 0 && run.L() == run.Units();
}

}  // namespace

// True when the wide engine must be used: for default modifiers d on or g off, for pattern bytes
// outside the listed control characters and 32 to 127, and for the constructs searched below.
// These are plain substring searches, so a "^" inside a class or after a backslash counts too; the
// wide engine can read such patterns as well.
bool NeedsWideRegexEngine(std::string_view pattern) {
  const std::uint32_t mods = TRegexEngineW::DefaultModifiers();
  if (mods & kRegexModifierD) return true;
  if (!(mods & kRegexModifierG)) return true;
  for (char ch : pattern) {
    const auto b = static_cast<unsigned char>(ch);
    if (!(b == 9 || b == 10 || b == 13 || b == 26 || (b >= 32 && b <= 127))) return true;
  }
  if (pattern.find('^') != std::string_view::npos || pattern.find("(?") != std::string_view::npos) return true;
  // The seven escapes begin with a backslash, so a pattern without one skips their searches.
  if (pattern.find('\\') != std::string_view::npos)
    for (std::string_view esc : {"\\w", "\\W", "\\d", "\\D", "\\s", "\\S", "\\x{"})
      if (pattern.find(esc) != std::string_view::npos) return true;
  return false;
}

// With a pure ASCII text a byte is a character, so byte positions need no mapping. One byte of
// 0x80 or above anywhere in the text selects the wide engine.
bool UseByteRegexEngine(std::string_view pattern, std::string_view text) {
  if (NeedsWideRegexEngine(pattern)) return false;
  return kernels::AsciiPrefixLength(reinterpret_cast<const unsigned char*>(text.data()), text.size()) == text.size();
}

std::string RegexPatternError(std::string_view pattern) {
  // An empty pattern counts as no error; the engine itself would record 1003 for it.
  if (pattern.empty()) return {};
  // The wide engine reads every pattern the 8-bit one reads, and the rest.
  TRegexEngineW engine;
  engine.SetExpression(utf8::ToUtf16(pattern));
  engine.Compile();
  return engine.Compiled() ? std::string() : engine.ErrorMessage();
}

std::string QuoteRegexMetaCharsUtf8(std::string_view text) {
  // The meta characters are ASCII, so quoting the bytes gives what quoting the UTF-16
  // form gives, and leaves broken bytes as they are.
  std::string out;
  // A guess of one escape per four characters; the string still grows if more are needed.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    // For example "a.b" becomes "a\.b". Bytes from 0x80 up are excluded before the cast, so parts
    // of a multi-byte character never get a backslash.
    if (static_cast<unsigned char>(c) < 0x80 && RegexMetaCharacters.find(static_cast<char16_t>(c)) != std::u16string_view::npos)
      out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// ---- replace ----------------------------------------------------------------------

std::string RegexReplaceAll8Bit(std::string_view text, std::string_view pattern, std::string_view tmpl) {
  if (EndsWithBracket(pattern)) return std::string(text);
  ByteRun run(pattern, text);
  return ReplaceLoop(run, text, tmpl, false, false, true);
}

std::string RegexReplaceAllWide(std::string_view text, std::string_view pattern, std::string_view tmpl) {
  if (EndsWithBracket(pattern)) return std::string(text);
  WideRun run(pattern, text, false);
  return ReplaceLoop(run, text, tmpl, false, false, true);
}

std::string RegexReplaceAll(std::string_view text, std::string_view pattern, std::string_view tmpl) {
  // The template takes part in the choice of engine: an ASCII pattern and text with "é" in the
  // template still go to the wide variant.
  std::string both(pattern);
  both += tmpl;
  return UseByteRegexEngine(both, text) ? RegexReplaceAll8Bit(text, pattern, tmpl) : RegexReplaceAllWide(text, pattern, tmpl);
}

std::string RegexReplaceEx8Bit(std::string_view text, std::string_view pattern, std::string_view tmpl, bool matchCase,
                               bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences) {
  if (EndsWithBracket(pattern)) return std::string(text);
  ByteRun run(pattern, text);
  // Sets modifier i either way, so matchCase overrides the program-wide default. The variants
  // without a matchCase argument keep that default.
  run.SetCaseInsensitive(!matchCase);
  return ReplaceLoop(run, text, tmpl, wholeWordsFront, wholeWordsBack, allOccurrences);
}

std::string RegexReplaceExWide(std::string_view text, std::string_view pattern, std::string_view tmpl, bool matchCase,
                               bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences) {
  if (EndsWithBracket(pattern)) return std::string(text);
  // Ignoring diacritics is left to modifier d here and the text is not folded. The engine takes
  // group texts from its input, so folding would put stripped characters into the result through
  // the template.
  WideRun run(pattern, text, false);
  run.SetCaseInsensitive(!matchCase);
  run.SetDiacriticInsensitive(ignoreDiacritics);
  return ReplaceLoop(run, text, tmpl, wholeWordsFront, wholeWordsBack, allOccurrences);
}

std::string RegexReplaceEx(std::string_view text, std::string_view pattern, std::string_view tmpl, bool matchCase,
                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences) {
  std::string both(pattern);
  both += tmpl;
  // The 8-bit engine has no modifier d, so ignoring diacritics rules it out whatever the text
  // holds.
  if (ignoreDiacritics || !UseByteRegexEngine(both, text))
    return RegexReplaceExWide(text, pattern, tmpl, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack,
                              allOccurrences);
  return RegexReplaceEx8Bit(text, pattern, tmpl, matchCase, wholeWordsFront, wholeWordsBack, allOccurrences);
}

// ---- split and lists ----------------------------------------------------------------

std::int32_t RegexSplit8Bit(TStrArray& pieces, std::string_view pattern, std::string_view text,
                            bool delimiterStartsNextPiece, bool delimiterEndsPiece) {
  // The pattern comes before the text here, in contrast to the replace, list and find functions.
  ByteRun run(pattern, text);
  return SplitLoop(run, pieces, delimiterStartsNextPiece, delimiterEndsPiece);
}

std::int32_t RegexSplitWide(TStrArray& pieces, std::string_view pattern, std::string_view text,
                            bool delimiterStartsNextPiece, bool delimiterEndsPiece) {
  WideRun run(pattern, text, false);
  return SplitLoop(run, pieces, delimiterStartsNextPiece, delimiterEndsPiece);
}

std::int32_t RegexSplit(TStrArray& pieces, std::string_view pattern, std::string_view text,
                        bool delimiterStartsNextPiece, bool delimiterEndsPiece) {
  return UseByteRegexEngine(pattern, text)
             ? RegexSplit8Bit(pieces, pattern, text, delimiterStartsNextPiece, delimiterEndsPiece)
             : RegexSplitWide(pieces, pattern, text, delimiterStartsNextPiece, delimiterEndsPiece);
}

void RegexMatchAll8Bit(std::string_view text, std::string_view pattern, TStrArray& matches) {
  ByteRun run(pattern, text);
  MatchAllLoop(run, matches);
}

void RegexMatchAllWide(std::string_view text, std::string_view pattern, TStrArray& matches) {
  WideRun run(pattern, text, false);
  MatchAllLoop(run, matches);
}

void RegexMatchAll(std::string_view text, std::string_view pattern, TStrArray& matches) {
  if (UseByteRegexEngine(pattern, text))
    RegexMatchAll8Bit(text, pattern, matches);
  else
    RegexMatchAllWide(text, pattern, matches);
}

void RegexGroupsAll8Bit(std::string_view text, std::string_view pattern, bool firstGroupOnly, TStrArray& groups) {
  ByteRun run(pattern, text);
  GroupsAllLoop(run, firstGroupOnly, groups);
}

void RegexGroupsAllWide(std::string_view text, std::string_view pattern, bool firstGroupOnly, TStrArray& groups) {
  WideRun run(pattern, text, false);
  GroupsAllLoop(run, firstGroupOnly, groups);
}

void RegexGroupsAll(std::string_view text, std::string_view pattern, bool firstGroupOnly, TStrArray& groups) {
  if (UseByteRegexEngine(pattern, text))
    RegexGroupsAll8Bit(text, pattern, firstGroupOnly, groups);
  else
    RegexGroupsAllWide(text, pattern, firstGroupOnly, groups);
}

// An empty result can mean no match or an empty match.
std::string RegexFirstMatch8Bit(std::string_view text, std::string_view pattern) {
  ByteRun run(pattern, text);
  return run.First() ? run.Piece(run.P(), run.P() + run.L()) : std::string();
}

std::string RegexFirstMatchWide(std::string_view text, std::string_view pattern) {
  WideRun run(pattern, text, false);
  return run.First() ? run.Piece(run.P(), run.P() + run.L()) : std::string();
}

std::string RegexFirstMatch(std::string_view text, std::string_view pattern) {
  return UseByteRegexEngine(pattern, text) ? RegexFirstMatch8Bit(text, pattern) : RegexFirstMatchWide(text, pattern);
}

// ---- positions ------------------------------------------------------------------------

std::int32_t RegexPos8Bit(std::string_view text, std::string_view pattern) {
  ByteRun run(pattern, text);
  return run.First() ? run.BytePos(run.P()) : 0;
}

// The result counts UTF-8 bytes although the engine counts units: in "éa" the match of "a" is unit
// offset 1, byte offset 2, and so position 3. 0 means no match.
std::int32_t RegexPosWide(std::string_view text, std::string_view pattern) {
  WideRun run(pattern, text, false);
  return run.First() ? run.BytePos(run.P()) : 0;
}

std::int32_t RegexPos(std::string_view text, std::string_view pattern) {
  return UseByteRegexEngine(pattern, text) ? RegexPos8Bit(text, pattern) : RegexPosWide(text, pattern);
}

// Real positions start at 1, so 0 is free to mean that nothing was found.
std::int32_t RegexPosEx8Bit(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                            bool wholeWordsBack) {
  std::int32_t pos = 0, len = 0;
  return RegexFindFirstEx8Bit(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len) ? pos : 0;
}

std::int32_t RegexPosExWide(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                            bool wholeWordsBack) {
  std::int32_t pos = 0, len = 0;
  return RegexFindFirstExWide(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len) ? pos : 0;
}

std::int32_t RegexPosExFolded(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                              bool wholeWordsBack) {
  std::int32_t pos = 0, len = 0;
  return RegexFindFirstExFolded(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len) ? pos : 0;
}

// The folded search exists only on the wide engine, so no engine is chosen for it.
std::int32_t RegexPosEx(std::string_view text, std::string_view pattern, bool matchCase, bool ignoreDiacritics,
                        bool wholeWordsFront, bool wholeWordsBack) {
  if (ignoreDiacritics) return RegexPosExFolded(text, pattern, matchCase, wholeWordsFront, wholeWordsBack);
  return UseByteRegexEngine(pattern, text) ? RegexPosEx8Bit(text, pattern, matchCase, wholeWordsFront, wholeWordsBack)
                                           : RegexPosExWide(text, pattern, matchCase, wholeWordsFront, wholeWordsBack);
}

bool RegexFindFirstEx8Bit(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                          bool wholeWordsBack, std::int32_t& pos, std::int32_t& len) {
  ByteRun run(pattern, text);
  run.SetCaseInsensitive(!matchCase);
  return FindLoop(run, wholeWordsFront, wholeWordsBack, false, pos, len);
}

bool RegexFindFirstExWide(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                          bool wholeWordsBack, std::int32_t& pos, std::int32_t& len) {
  WideRun run(pattern, text, false);
  run.SetCaseInsensitive(!matchCase);
  return FindLoop(run, wholeWordsFront, wholeWordsBack, false, pos, len);
}

// Folds text and pattern instead of using modifier d. The outputs still describe the original
// text, because the run maps them back through it.
bool RegexFindFirstExFolded(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                            bool wholeWordsBack, std::int32_t& pos, std::int32_t& len) {
  WideRun run(pattern, text, true);
  run.SetCaseInsensitive(!matchCase);
  return FindLoop(run, wholeWordsFront, wholeWordsBack, false, pos, len);
}

bool RegexFindFirstEx(std::string_view text, std::string_view pattern, bool matchCase, bool ignoreDiacritics,
                      bool wholeWordsFront, bool wholeWordsBack, std::int32_t& pos, std::int32_t& len,
                      std::int32_t /*startPos*/) {
  if (ignoreDiacritics) return RegexFindFirstExFolded(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len);
  return UseByteRegexEngine(pattern, text)
             ? RegexFindFirstEx8Bit(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len)
             : RegexFindFirstExWide(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len);
}

// Walks through the matches from the front and keeps the last one that passes, so the time depends
// on the whole text. Matches do not overlap: "aa" in "aaa" is found at 1, the search goes on at 3,
// and the result is 1, not 2.
bool RegexFindLastEx8Bit(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                         bool wholeWordsBack, std::int32_t& pos, std::int32_t& len) {
  ByteRun run(pattern, text);
  run.SetCaseInsensitive(!matchCase);
  return FindLoop(run, wholeWordsFront, wholeWordsBack, true, pos, len);
}

bool RegexFindLastExWide(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                         bool wholeWordsBack, std::int32_t& pos, std::int32_t& len) {
  WideRun run(pattern, text, false);
  run.SetCaseInsensitive(!matchCase);
  return FindLoop(run, wholeWordsFront, wholeWordsBack, true, pos, len);
}

// The last match in the folded text, reported in positions of the original text as in
// RegexFindFirstExFolded.
bool RegexFindLastExFolded(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                           bool wholeWordsBack, std::int32_t& pos, std::int32_t& len) {
  WideRun run(pattern, text, true);
  run.SetCaseInsensitive(!matchCase);
  return FindLoop(run, wholeWordsFront, wholeWordsBack, true, pos, len);
}

bool RegexFindLastEx(std::string_view text, std::string_view pattern, bool matchCase, bool ignoreDiacritics,
                     bool wholeWordsFront, bool wholeWordsBack, std::int32_t& pos, std::int32_t& len) {
  if (ignoreDiacritics) return RegexFindLastExFolded(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len);
  return UseByteRegexEngine(pattern, text)
             ? RegexFindLastEx8Bit(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len)
             : RegexFindLastExWide(text, pattern, matchCase, wholeWordsFront, wholeWordsBack, pos, len);
}

bool RegexFindFrom8Bit(std::string_view text, std::string_view pattern, std::int32_t startPos, std::int32_t& pos,
                       std::int32_t& len) {
  ByteRun run(pattern, text);
  // On failure pos and len keep the caller's values, unlike in the first and last searches, which
  // set them to 0.
  if (!run.From(startPos)) return false;
  pos = run.BytePos(run.P());
  len = run.ByteLen(run.P(), run.P() + run.L());
  return pos > 0;
}

// startPos is a byte position in the UTF-8 text and is converted to units by From; one that falls
// inside a character moves on to the next character.
bool RegexFindFromWide(std::string_view text, std::string_view pattern, std::int32_t startPos, std::int32_t& pos,
                       std::int32_t& len) {
  WideRun run(pattern, text, false);
  if (!run.From(startPos)) return false;
  pos = run.BytePos(run.P());
  len = run.ByteLen(run.P(), run.P() + run.L());
  return pos > 0;
}

bool RegexFindFrom(std::string_view text, std::string_view pattern, std::int32_t startPos, std::int32_t& pos,
                   std::int32_t& len) {
  return UseByteRegexEngine(pattern, text) ? RegexFindFrom8Bit(text, pattern, startPos, pos, len)
                                           : RegexFindFromWide(text, pattern, startPos, pos, len);
}

bool RegexMatchesWholeText8Bit(std::string_view text, std::string_view pattern, bool matchCase) {
  ByteRun run(pattern, text);
  run.SetCaseInsensitive(!matchCase);
  return WholeTextMatch(run);
}

bool RegexMatchesWholeTextWide(std::string_view text, std::string_view pattern, bool matchCase) {
  WideRun run(pattern, text, false);
  run.SetCaseInsensitive(!matchCase);
  return WholeTextMatch(run);
}

// Folds before choosing the engine, so a text that folding turns into pure ASCII can use the 8-bit
// one. Folded copies suffice because only yes or no is returned and no position has to be mapped
// back.
bool RegexMatchesWholeText(std::string_view text, std::string_view pattern, bool matchCase, bool ignoreDiacritics) {
  if (ignoreDiacritics) {
    const std::string foldedText = RemoveDiacritics(text);
    const std::string foldedPattern = RemoveDiacritics(pattern);
    return UseByteRegexEngine(foldedPattern, foldedText)
               ? RegexMatchesWholeText8Bit(foldedText, foldedPattern, matchCase)
               : RegexMatchesWholeTextWide(foldedText, foldedPattern, matchCase);
  }
  return UseByteRegexEngine(pattern, text) ? RegexMatchesWholeText8Bit(text, pattern, matchCase)
                                           : RegexMatchesWholeTextWide(text, pattern, matchCase);
}

}  // namespace orv
