/*
 * Holds the parts of the regular-expression engines that surround the matching itself, written
 * once as a template and built for UTF-16 and for byte text. An engine stores pattern and
 * modifiers first and builds its program only on demand. ExecFirst copies the text into the engine
 * and searches from its start; ExecNext goes on from the stored match, and GetMatch and the
 * substitution methods read the stored group positions against that same copy. The rest covers
 * character sets, error messages, a readable program dump and process-wide defaults, which sit
 * behind one mutex and are read when an engine is constructed.
 */
#include "textproc/regex.h"

#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/utf8.h"
#include "textproc/detail/regex_impl.h"

namespace orv {

namespace {

// One counter per thread, so a caller sees only the searches of its own thread. Nothing here
// resets it: compare the value before and after a search.
thread_local std::uint64_t regexSearchesCutShort = 0;

}  // namespace

std::uint64_t RegexSearchesCutShort() noexcept { return regexSearchesCutShort; }

namespace detail {

void NoteRegexSearchCutShort() noexcept { ++regexSearchesCutShort; }

// ---- UnitSet --------------------------------------------------------------------

void UnitSet::AddRange(std::uint32_t lo, std::uint32_t hi) {
  // A reversed range adds nothing. Other ranges are split at 256: 200 to 300 sets the bits 200 to
  // 255 in low_ and appends the pair 256 to 300 to high_, which then needs Finish before lookups.
  if (lo > hi) return;
  for (std::uint32_t c = lo; c <= hi && c < 256; ++c) low_[c >> 6] |= std::uint64_t{1} << (c & 63);
  if (hi >= 256) {
    high_.emplace_back(std::max<std::uint32_t>(lo, 256), hi);
    finished_ = false;
  }
  count_ = 1;  // exact count comes with Finish
}

// Brings the set into the form lookups rely on: the ranges in high_ sorted, disjoint and not
// touching. Call it after the last AddRange; with nothing new in high_ it only counts again.
void UnitSet::Finish() {
  std::size_t n = 0;
  for (auto w : low_) n += static_cast<std::size_t>(__builtin_popcountll(w));
  if (!finished_) {
    std::sort(high_.begin(), high_.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
    for (const auto& r : high_) {
      // The + 1 also joins ranges that merely touch: 300-400 and 401-500 become 300-500. The max
      // keeps the longer end when one range lies inside another, as with 300-400 and 310-320.
      if (!merged.empty() && r.first <= merged.back().second + 1)
        merged.back().second = std::max(merged.back().second, r.second);
      else
        merged.push_back(r);
    }
    high_ = std::move(merged);
    finished_ = true;
  }
  // Adding up range lengths gives the exact count only because the merge above left no overlaps.
  for (const auto& r : high_) n += r.second - r.first + 1;
  count_ = n;
}

void UnitSet::Clear() {
  low_[0] = low_[1] = low_[2] = low_[3] = 0;
  high_.clear();
  count_ = 0;
  finished_ = true;
}

// Binary search for units from 256 up; it needs the sorted, disjoint ranges that Finish leaves.
// The search finds the first range starting after c, so only the one before it can hold c. With
// 300-400 and 500-600, c = 450 lands on 500, steps back to 300-400 and fails since 450 > 400.
bool UnitSet::HasHigh(std::uint32_t c) const {
  auto it = std::upper_bound(high_.begin(), high_.end(), c,
                             [](std::uint32_t v, const std::pair<std::uint32_t, std::uint32_t>& r) { return v < r.first; });
  if (it == high_.begin()) return false;
  --it;
  return c <= it->second;
}

// Lists members in ascending order, given a finished set, and stops at limit, so a set covering a
// huge range stays cheap to list.
std::vector<std::uint32_t> UnitSet::Members(std::size_t limit) const {
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = 0; c < 256 && out.size() < limit; ++c)
    if (Has(c)) out.push_back(c);
  for (const auto& r : high_)
    for (std::uint32_t c = r.first; c <= r.second && out.size() < limit; ++c) out.push_back(c);
  return out;
}

// ---- messages -------------------------------------------------------------------

namespace {

struct ErrorText {
  std::int32_t code;
  const char* english;
  const char* german;  // UTF-8
};

// Some literals are split after \x9F because a hexadecimal escape takes in every hex digit that
// follows: without the split, the "e" of "endes" or "er" would become part of the escape.
constexpr ErrorText kErrorTexts[] = {
    {0, "No Errors", "Keine Fehler"},
    {100, "No Pattern Given", "Kein Muster angegeben"},
    {101, "Pattern Too Long", "Regul\xC3\xA4rer Ausdruck ist zu lang"},
    {102, "Too Many Groups", "Zu viele Klammern"},
    {103, "Unbalanced Parentheses", "Fehlende Klammer ()"},
    {104, "Unbalanced Parentheses", "Fehlende Klammer ()"},
    {105, "Unexpected Text At End Of Pattern", "Fehlerhaftes Ende des regul\xC3\xA4ren Ausdrucks"},
    {106, "Repeated Item Can Match Empty Text", "*+ Operant kann leer sein"},
    {107, "Quantifier After Quantifier", "Verschachteltes *?+"},
    {108, "Invalid Hexadecimal Digit", "Falsche HEX Zahl"},
    {109, "Invalid Range In Character Set", "Invalide Menge []"},
    {110, "Backslash At End Of Pattern", "Abschlie\xC3\x9F" "endes \\"},
    {111, "Missing Hexadecimal Code After \\x", "Kein HEX Code nach \\x"},
    {112, "Hexadecimal Code After \\x Too Large", "HEX Code nach \\x zu gro\xC3\x9F"},
    {113, "Unclosed Character Set", "Fehlende Klammer []"},
    {114, "Unexpected End Of Item", "Unerwartetes Ende eines Elements"},
    {115, "Quantifier Without Preceding Item", "Metazeichen ?+*{ ohne Bezug"},
    {116, "Backslash At End Of Pattern", "Abschlie\xC3\x9F" "endes \\"},
    {119, "Internal Error In Literal Reader", "Interner Fehler beim Lesen eines Zeichens"},
    {122, "Repeat Count Too Large", "Quantor {} zu gro\xC3\x9F"},
    {124, "Repeat Minimum Greater Than Maximum", "Min-Quantor gr\xC3\xB6\xC3\x9F" "er als Max-Quantor"},
    {125, "Unclosed Comment Group", "Ungeschlossener (?#Kommentar)"},
    {127, "Unknown Modifier", "Unbekannter Modifikator"},
    {128, "Paired Line Separator Must Be Two Different Characters Or Empty",
     "Gepaarter Zeilentrenner muss aus zwei verschiedenen oder keinen Zeichen bestehen"},
};

// Language 1 selects German, any other value English. A code that is not in the table gets the
// generic text, so the result is never empty.
std::string_view MessageOf(std::int32_t code, std::int32_t language) {
  for (const auto& t : kErrorTexts)
    if (t.code == code) return language == 1 ? t.german : t.english;
  return language == 1 ? "Unbekannter Fehler" : "Unknown Error";
}

template <class String>
String FromUtf8(std::string_view s) {
  if constexpr (std::is_same_v<String, std::u16string>)
    return utf8::ToUtf16(s);
  else
    return String(s);
}

template <class String>
std::string ToUtf8(const String& s) {
  if constexpr (std::is_same_v<String, std::u16string>)
    return utf8::FromUtf16(s);
  else
    return s;
}

}  // namespace

// ---- the engine -----------------------------------------------------------------

template <class Traits>
RegexEngine<Traits>::RegexEngine() {
  // -1 marks a group without a match; position 0 is a valid start, so 0 could not serve for this.
  for (int g = 0; g < 15; ++g) matchStart_[g] = matchEnd_[g] = -1;
}

template <class Traits>
RegexEngine<Traits>::~RegexEngine() = default;

// Stores the pattern without compiling it. Setting the same pattern again keeps the compiled
// program, so callers may set it before every search at little cost.
template <class Traits>
void RegexEngine<Traits>::SetExpression(View pattern) {
  // The pattern ends at its first 0 unit.
  auto zero = pattern.find(Char(0));
  if (zero != View::npos) pattern = pattern.substr(0, zero);
  if (View(expression_) == pattern && compiled_) return;
  compiled_ = false;
  expression_.assign(pattern.data(), pattern.size());
  program_.reset();
}

// Index 1 stands for bit 0, and so on; the byte engine ends at 6, one short of the wide engine. An
// index out of range raises error 1013 and changes nothing. The compiled program is not dropped
// here: EnsureProgram notices the difference in modifiers.
template <class Traits>
void RegexEngine<Traits>::SetModifier(std::int32_t index, bool on) {
  const std::int32_t last = Traits::kWide ? 7 : 6;
  if (index < 1 || index > last) {
    Error(1013);
    return;
  }
  const std::uint32_t mask = 1u << (index - 1);
  if (on)
    modifiers_ |= mask;
  else
    modifiers_ &= ~mask;
}

template <class Traits>
bool RegexEngine<Traits>::GetModifier(std::int32_t index) {
  const std::int32_t last = Traits::kWide ? 7 : 6;
  if (index < 1 || index > last) {
    Error(1013);
    return false;
  }
  return (modifiers_ >> (index - 1)) & 1;
}

template <class Traits>
bool RegexEngine<Traits>::ParseModifiers(View letters, std::uint32_t& modifiers) {
  bool on = true;
  for (Char ch : letters) {
    std::uint32_t c = static_cast<std::uint32_t>(static_cast<Unit>(ch));
    if (c == '-') {
      on = false;
      continue;
    }
    std::uint32_t mask = 0;
    switch (AsciiLower(c)) {
      case 'i':
        mask = kRegexModifierI;
        break;
      case 'r':
        mask = kRegexModifierR;
        break;
      case 's':
        mask = kRegexModifierS;
        break;
      case 'g':
        mask = kRegexModifierG;
        break;
      case 'm':
        mask = kRegexModifierM;
        break;
      case 'x':
        mask = kRegexModifierX;
        break;
      case 'd':
        // In the byte engine the mask stays 0, so "d" is refused there like an unknown letter.
        if (Traits::kWide) mask = kRegexModifierD;
        break;
      default:
        break;
    }
    if (mask == 0) return false;
    if (on)
      modifiers |= mask;
    else
      modifiers &= ~mask;
  }
  return true;
}

// An empty pair removes the paired separator; otherwise it must be two different units, and a bad
// pair raises error 128 and leaves the old one in force. The program is dropped only when the
// setting really changes, which forces a new compilation.
template <class Traits>
void RegexEngine<Traits>::SetPairedLineSeparator(View pair) {
  if (pair.empty()) {
    if (pairedAssigned_) {
      program_.reset();
      compiled_ = false;
    }
    pairedAssigned_ = false;
    pairedHead_ = pairedTail_ = 0;
    return;
  }
  if (pair.size() != 2 || pair[0] == pair[1]) {
    Error(128);
    return;
  }
  const Unit head = static_cast<Unit>(pair[0]);
  const Unit tail = static_cast<Unit>(pair[1]);
  if (!pairedAssigned_ || head != pairedHead_ || tail != pairedTail_) {
    program_.reset();
    compiled_ = false;
  }
  pairedAssigned_ = true;
  pairedHead_ = head;
  pairedTail_ = tail;
}

template <class Traits>
bool RegexEngine<Traits>::CompileExpression() {
  program_.reset();
  compiled_ = false;
  if (expression_.empty()) {
    Error(100);
    return false;
  }
  auto prog = std::make_unique<RegexProgram<Unit>>();
  prog->modifiers = modifiers_;
  // From here until the reset to -1 below, Error reports this position in the pattern. Errors
  // raised outside compilation then report position 0.
  compilePos_ = 0;
  const bool ok = CompileProgram(*this, *prog);
  compilePos_ = -1;
  if (!ok) return false;
  program_ = std::move(prog);
  compiled_ = true;
  if (state_) state_->firstValid = false;  // worked out for the program that was replaced
  return true;
}

// Gives a program that fits the current modifiers, compiling when there is none or when the
// modifiers have changed since it was built. On false the error has already been set.
template <class Traits>
bool RegexEngine<Traits>::EnsureProgram() {
  if (program_ && program_->modifiers != modifiers_) program_.reset();
  if (program_) return true;
  if (expression_.empty()) {
    Error(1003);
    return false;
  }
  return CompileExpression();
}

template <class Traits>
void RegexEngine<Traits>::Compile() {
  if (expression_.empty()) {
    Error(1003);
    return;
  }
  CompileExpression();
}

// Copies the text, so the caller's buffer may go away afterwards, and clears the groups of the
// previous match. A text above the limit leaves the engine without input and counts as a search
// cut short, which lets a caller tell it from a text with no match.
template <class Traits>
void RegexEngine<Traits>::SetInput(View input) {
  for (int g = 0; g < 15; ++g) matchStart_[g] = matchEnd_[g] = -1;
  if (input.size() > static_cast<std::size_t>(kMaxInputUnits)) {
    hasInput_ = false;
    inputEnd_ = 0;
    NoteRegexSearchCutShort();
    Error(1018);
    return;
  }
  const std::size_t size = input.size() + 1;
  // The buffer is reused between texts, but a large one is given up when under a quarter of it is
  // needed. With a capacity of 200000 units, a text of 60000 keeps it and one of 40000 replaces
  // it.
  if (size > inputCapacity_ || (inputCapacity_ > (1u << 16) && size < inputCapacity_ / 4)) {
    input_ = std::make_unique_for_overwrite<Unit[]>(size);
    inputCapacity_ = size;
#ifdef MADV_HUGEPAGE
    // Large inputs are written once and then read all over: fewer, larger pages help.
    constexpr std::size_t kPage = 4096;
    if (size * sizeof(Unit) >= (4u << 20)) {
      // The start is rounded up and the end down to a multiple of 4096, so the advice covers only
      // whole pages inside the buffer. It is only a hint, so its result is not checked.
      const auto begin = (reinterpret_cast<std::uintptr_t>(input_.get()) + kPage - 1) & ~(kPage - 1);
      const auto end = (reinterpret_cast<std::uintptr_t>(input_.get()) + size * sizeof(Unit)) & ~(kPage - 1);
      if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
  }
  std::memcpy(input_.get(), input.data(), input.size() * sizeof(Unit));
  // The closing 0 unit is what stops the length scan below. That scan also ends at a 0 inside the
  // text, so anything after the first 0 is not part of the input.
  input_[input.size()] = 0;
  const Unit* data = input_.get();
  std::int32_t n = 0;
  if constexpr (sizeof(Unit) == 1) {
    n = static_cast<std::int32_t>(std::strlen(reinterpret_cast<const char*>(data)));
  } else {
    while (data[n] != 0) ++n;
  }
  inputEnd_ = n;
  hasInput_ = true;
  // The step budget grows with the length of the text and is set here, once per input; ExecNext
  // and ExecPos do not renew it themselves.
  stepsLeft_ = kBaseStepBudget + kStepsPerUnit * (static_cast<std::int64_t>(n) + 1);
}

template <class Traits>
bool RegexEngine<Traits>::ExecFirst(View input) {
  SetInput(input);
  if (!hasInput_) return false;
  return Search(1);
}

// Continues after the stored match, so it needs an earlier successful search; without one it
// raises error 1007.
template <class Traits>
bool RegexEngine<Traits>::ExecNext() {
  if (matchStart_[0] < 0 || matchEnd_[0] < 0) {
    Error(1007);
    return false;
  }
  // matchEnd_ is the zero-based end, exclusive, while Search takes a 1-based offset: a match over
  // units 2 to 4 has end 5 and the next search starts at offset 6. The 64-bit type keeps the
  // additions from overflowing.
  std::int64_t offset = static_cast<std::int64_t>(matchEnd_[0]) + 1;
  // After an empty match the search moves one unit further, otherwise it would find the same empty
  // match for ever.
  if (matchEnd_[0] == matchStart_[0]) ++offset;
  // Offset inputEnd_ + 1 is still allowed, since an empty match can lie at the very end. In a text
  // of 3 units, an empty match there gives offset 5, above 4, and the groups are cleared.
  if (offset > static_cast<std::int64_t>(inputEnd_) + 1) {
    for (int g = 0; g < 15; ++g) matchStart_[g] = matchEnd_[g] = -1;
    return false;
  }
  return Search(static_cast<std::int32_t>(offset));
}

template <class Traits>
bool RegexEngine<Traits>::ExecPos(std::int32_t offset) {
  return Search(offset);
}

// The position is 1-based, and -1 means the group took no part in the match or does not exist. A
// group that matched empty text still has a position, which GetMatch alone cannot show.
template <class Traits>
std::int32_t RegexEngine<Traits>::GetMatchPos(std::int32_t group) const {
  if (group < 0 || group > 14 || !hasInput_ || matchStart_[group] < 0 || matchEnd_[group] < 0) return -1;
  return matchStart_[group] + 1;
}

template <class Traits>
std::int32_t RegexEngine<Traits>::GetMatchLen(std::int32_t group) const {
  if (group < 0 || group > 14 || !hasInput_ || matchStart_[group] < 0 || matchEnd_[group] < 0) return -1;
  return matchEnd_[group] - matchStart_[group];
}

template <class Traits>
typename RegexEngine<Traits>::String RegexEngine<Traits>::GetMatch(std::int32_t group) const {
  String out;
  if (GetMatchPos(group) < 0) return out;
  for (std::int32_t i = matchStart_[group]; i < matchEnd_[group]; ++i) out.push_back(static_cast<Char>(input_[i]));
  return out;
}

namespace {

// Walks a substitution template: literal characters go to lit(ch), group references to
// ref(group).
template <class View, class Lit, class Ref>
void WalkTemplate(View t, Lit lit, Ref ref) {
  const std::size_t n = t.size();
  auto isDigit = [](auto c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < n) {
    auto c = t[i];
    if (c == '$' && i + 1 < n) {
      auto d = t[i + 1];
      if (isDigit(d)) {
        std::size_t j = i + 1;
        std::int64_t num = 0;
        while (j < n && isDigit(t[j])) {
          // Digits stop being added once the number reaches 1000, so a long run cannot overflow;
          // the value stays at 9999 or less and is still far above the last group. All digits are
          // taken: "$12" is group 12, never group 1 followed by "2".
          if (num < 1000) num = num * 10 + (t[j] - '0');
          ++j;
        }
        ref(static_cast<std::int32_t>(num));
        i = j;
        continue;
      }
      if (d == '&') {
        ref(0);
        i += 2;
        continue;
      }
      if (d == '{') {
        if (i + 3 < n && t[i + 2] == '&' && t[i + 3] == '}') {
          ref(0);
          i += 4;
          continue;
        }
        std::size_t j = i + 2;
        std::int64_t num = 0;
        while (j < n && isDigit(t[j])) {
          if (num < 1000) num = num * 10 + (t[j] - '0');
          ++j;
        }
        // Braces end the number early: "${1}2" is group 1 and then "2". Without a digit or the
        // closing brace, as in "${1", the "$" falls through to literal text and the rest follows
        // as ordinary characters.
        if (j > i + 2 && j < n && t[j] == '}') {
          ref(static_cast<std::int32_t>(num));
          i = j + 1;
          continue;
        }
      }
      lit(c);
      ++i;
      continue;
    }
    // A backslash makes the next character literal, so "\$1" gives "$1". A backslash at the very
    // end stands for itself.
    if (c == '\\' && i + 1 < n) {
      lit(t[i + 1]);
      i += 2;
      continue;
    }
    lit(c);
    ++i;
  }
}

}  // namespace

// Builds the replacement from the stored match and the copied input. Groups that are unset, or
// numbered 15 and above, add nothing; without a program or an input the result is empty and an
// error is set.
template <class Traits>
typename RegexEngine<Traits>::String RegexEngine<Traits>::Substitute(View tmpl) {
  String out;
  if (!EnsureProgram()) return out;
  if (!hasInput_) {
    Error(1005);
    return out;
  }
  if (tmpl.empty()) return out;
  WalkTemplate(
      tmpl, [&](Char c) { out.push_back(c); },
      [&](std::int32_t g) {
        if (g < 15 && matchStart_[g] >= 0 && matchEnd_[g] >= 0)
          for (std::int32_t i = matchStart_[g]; i < matchEnd_[g]; ++i) out.push_back(static_cast<Char>(input_[i]));
      });
  return out;
}

// Works like Substitute but keeps template text and group text apart. An unset group does not
// break up the literal around it: "a$2b" gives one part "ab". A group that matched empty text
// does, giving "a" and "b" with no part between them.
template <class Traits>
void RegexEngine<Traits>::SubstituteParts(View tmpl, typename Traits::Parts& parts) {
  parts.clear();
  if (!EnsureProgram()) return;
  if (!hasInput_) {
    Error(1005);
    return;
  }
  if (tmpl.empty()) return;
  String literal;
  WalkTemplate(
      tmpl, [&](Char c) { literal.push_back(c); },
      [&](std::int32_t g) {
        if (g >= 15 || matchStart_[g] < 0 || matchEnd_[g] < 0) return;
        if (!literal.empty()) {
          parts.push_back({literal, kSubstitutePartLiteral});
          literal.clear();
        }
        if (matchEnd_[g] > matchStart_[g]) parts.push_back({GetMatch(g), kSubstitutePartGroup});
      });
  if (!literal.empty()) parts.push_back({literal, kSubstitutePartLiteral});
}

template <class Traits>
void RegexEngine<Traits>::Error(std::int32_t code) {
  noErrors_ = false;
  errorMessage_ = ToUtf8(ErrorMsg(code));
  errorPosition_ = compilePos_ >= 0 ? compilePos_ : 0;
}

template <class Traits>
typename RegexEngine<Traits>::String RegexEngine<Traits>::ErrorMsg(std::int32_t code) const {
  return FromUtf8<String>(MessageOf(code, Language));
}

template <class Traits>
std::string RegexEngine<Traits>::DumpProgram() const {
  if (!program_) return {};
  return DumpRegexProgram(*program_, Traits::kWide);
}

// The member definitions live in this source file, so only the engines instantiated here can be
// linked; a further traits type needs its own line.
template class RegexEngine<RegexWideTraits>;
template class RegexEngine<RegexByteTraits>;

// ---- program dump ---------------------------------------------------------------

namespace {

// Indexed by the op value, so the order must follow the op constants. A name left out at the end
// would be a null pointer, from which DumpRegexProgram would build a string.
constexpr const char* kOpNames[kRegexOpCount] = {
    "OpEnd",        "OpInputStart", "OpInputEnd",     "OpAny",         "OpAnyOf",          "OpAnyBut",
    "OpBranch",     "OpBack",       "OpExactly",      "OpNothing",     "OpStar",           "OpPlus",
    "OpDigit",      "OpNotDigit",   "OpWordChar",     "OpNotWordChar", "OpSpaceChar",      "OpNotSpaceChar",
    "OpBraces",     "OpComment",    "OpLoopEntry",    "OpLoop",        "OpBackRef",        "OpStarNG",
    "OpPlusNG",     "OpBracesNG",   "OpLoopNG",       "OpLineStart",   "OpLineEnd",        "OpAnyButLineSep",
    "OpWordBoundary", "OpNotWordBoundary", "OpOpen",  "OpClose"};

const char* FamilySuffix(std::uint8_t fam) {
  switch (fam) {
    case kFamCI:
      return "CI";
    case kFamD:
      return "D";
    case kFamCID:
      return "CID";
    default:
      return "";
  }
}

void AppendUnit(std::string& out, std::uint32_t u) {
  // The backslash is escaped too, as \x{5C}, so that an escape in the dump cannot be confused with
  // text from the pattern.
  if (u >= 0x20 && u < 0x7F && u != '\\') {
    out.push_back(static_cast<char>(u));
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\x{%X}", u);
    out += buf;
  }
}

}  // namespace

// Writes one line per node: index, op name, operands and the next node. What a, b and c mean
// depends on the op: for OpExactly a is the start in pool and b the length, for the set ops a is
// an index into sets, and for the repeats b and c are printed as the bounds.
template <class Unit>
std::string DumpRegexProgram(const RegexProgram<Unit>& prog, bool wide) {
  std::string out;
  for (std::size_t i = 0; i < prog.nodes.size(); ++i) {
    const RegexNode& n = prog.nodes[i];
    out += std::to_string(i) + ": ";
    std::string name = n.op < kRegexOpCount ? kOpNames[n.op] : "?";
    switch (n.op) {
      case OpExactly:
      case OpBackRef:
        name += FamilySuffix(n.fam);
        break;
      case OpAnyOf:
      case OpAnyBut:
        if (wide) {
          name += FamilySuffix(n.fam);
        } else {
          const RegexSet& s = prog.sets[static_cast<std::size_t>(n.a)];
          name += s.tinyCount >= 0 ? "Tiny" : "Set";
        }
        break;
      default:
        break;
    }
    out += name;
    switch (n.op) {
      case OpExactly:
        out += " \"";
        for (std::int32_t k = 0; k < n.b; ++k) AppendUnit(out, prog.pool[static_cast<std::size_t>(n.a + k)]);
        out += "\"";
        break;
      case OpAnyOf:
      case OpAnyBut: {
        const RegexSet& s = prog.sets[static_cast<std::size_t>(n.a)];
        out += " [";
        if (!wide && s.tinyCount >= 0) {
          for (unsigned char t : s.tiny) AppendUnit(out, t);
        } else {
          // At most 64 members are listed; the dots below show that the set has more.
          auto members = s.members.Members(64);
          for (auto m : members) AppendUnit(out, m);
          if (s.members.Count() > members.size()) out += "...";
        }
        out += "]";
        break;
      }
      case OpBranch:
        out += " alt=" + std::to_string(n.a);
        break;
      case OpBack:
        out += n.a == 0 ? " star" : " plus";
        break;
      case OpStar:
      case OpPlus:
      case OpStarNG:
      case OpPlusNG:
        out += " of=" + std::to_string(n.a);
        break;
      case OpBraces:
      case OpBracesNG:
        out += " of=" + std::to_string(n.a) + " {" + std::to_string(n.b) + "," + std::to_string(n.c) + "}";
        break;
      case OpLoop:
      case OpLoopNG:
        out += " body=" + std::to_string(n.a) + " {" + std::to_string(n.b) + "," + std::to_string(n.c) + "}";
        break;
      case OpBackRef:
      case OpOpen:
      case OpClose:
        out += " " + std::to_string(n.a);
        break;
      default:
        break;
    }
    out += " next=" + std::to_string(n.next) + "\n";
  }
  return out;
}

template std::string DumpRegexProgram<char16_t>(const RegexProgram<char16_t>&, bool);
template std::string DumpRegexProgram<unsigned char>(const RegexProgram<unsigned char>&, bool);

}  // namespace detail

// ---- defaults and the two engines -------------------------------------------------

namespace {

// Like the two defaults below, a local static created at first use, so an engine constructed
// during static initialisation elsewhere still finds it ready.
std::mutex& DefaultsMutex() {
  static std::mutex m;
  return m;
}

TRegexDefaultsW& WideDefaults() {
  static TRegexDefaultsW d;
  return d;
}

TRegexDefaultsA& ByteDefaults() {
  static TRegexDefaultsA d;
  return d;
}

std::uint32_t MaskOf(const TRegexDefaultsW& d) {
  std::uint32_t m = 0;
  if (d.DefaultModifierI) m |= kRegexModifierI;
  if (d.DefaultModifierR) m |= kRegexModifierR;
  if (d.DefaultModifierS) m |= kRegexModifierS;
  if (d.DefaultModifierG) m |= kRegexModifierG;
  if (d.DefaultModifierM) m |= kRegexModifierM;
  if (d.DefaultModifierX) m |= kRegexModifierX;
  if (d.DefaultModifierD) m |= kRegexModifierD;
  return m;
}

// A copy of the wide modifiers as a bit mask, so that DefaultModifiers can read them without
// taking the mutex.
std::atomic<std::uint32_t> g_wideDefaultMask{MaskOf(TRegexDefaultsW{})};

}  // namespace

TRegexDefaultsW TRegexEngineW::Defaults() {
  std::lock_guard<std::mutex> lock(DefaultsMutex());
  return WideDefaults();
}

void TRegexEngineW::SetDefaults(const TRegexDefaultsW& defaults) {
  std::lock_guard<std::mutex> lock(DefaultsMutex());
  WideDefaults() = defaults;
  // Stored while the lock is held, so two concurrent calls cannot leave the mask of one beside the
  // defaults of the other. Relaxed order is enough because readers take only the mask itself.
  g_wideDefaultMask.store(MaskOf(defaults), std::memory_order_relaxed);
}

std::uint32_t TRegexEngineW::DefaultModifiers() { return g_wideDefaultMask.load(std::memory_order_relaxed); }

TRegexDefaultsA TRegexEngineA::Defaults() {
  std::lock_guard<std::mutex> lock(DefaultsMutex());
  return ByteDefaults();
}

void TRegexEngineA::SetDefaults(const TRegexDefaultsA& defaults) {
  std::lock_guard<std::mutex> lock(DefaultsMutex());
  ByteDefaults() = defaults;
}

// Works on one copy of the defaults, so a concurrent SetDefaults cannot mix old and new values;
// later changes do not reach engines that already exist.
TRegexEngineW::TRegexEngineW() {
  const TRegexDefaultsW d = Defaults();
  // X is taken out, so a new engine starts without it even when the default has it set, while
  // DefaultModifiers still reports it.
  const std::uint32_t m = MaskOf(d) & ~kRegexModifierX;
  for (int i = 1; i <= 7; ++i) SetModifier(i, (m >> (i - 1)) & 1);
  SpaceCharacters = d.DefaultSpaceCharacters;
  WordCharacters = d.DefaultWordCharacters;
  LineSeparators = d.DefaultLineSeparators;
  SetPairedLineSeparator(d.DefaultPairedLineSeparator);
}

TRegexEngineA::TRegexEngineA() {
  const TRegexDefaultsA d = Defaults();
  std::uint32_t m = 0;
  if (d.DefaultModifierI) m |= kRegexModifierI;
  if (d.DefaultModifierR) m |= kRegexModifierR;
  if (d.DefaultModifierS) m |= kRegexModifierS;
  if (d.DefaultModifierG) m |= kRegexModifierG;
  if (d.DefaultModifierM) m |= kRegexModifierM;
  for (int i = 1; i <= 6; ++i) SetModifier(i, (m >> (i - 1)) & 1);
  // Unlike in the wide engine, the character classes and separators are fixed here; only the five
  // modifiers above come from the defaults.
  SpaceCharacters = " \t\n\r\f";
  WordCharacters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  LineSeparators = "\r\n";
  SetPairedLineSeparator("\r\n");
}

// Puts a backslash before each character listed in RegexMetaCharacters, so the result can go into
// a pattern as plain text. The extra quarter in reserve is an estimate; text with more such
// characters just grows the string.
std::u16string QuoteRegexMetaChars(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 4);
  for (char16_t c : text) {
    if (RegexMetaCharacters.find(c) != std::u16string_view::npos) out.push_back(u'\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace orv
