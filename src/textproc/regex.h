// The program's two regular-expression engines.
//
// TRegexEngineW works on UTF-16 text and has the diacritic-insensitive modifier d;
// TRegexEngineA works on UTF-8 text byte by byte. Both share one dialect, one compiler and
// one matcher. Positions and lengths are 1-based and count UTF-16 units (W) or bytes (A).
//
// An engine object holds one pattern, compiles it on demand, searches one input at a time
// and keeps the registers of the last successful match. Nothing is thrown: every error is
// recorded in the object (NoErrors() goes false, ErrorMessage() holds the text) and the
// failing call returns false or an empty result.
//
// Matching backtracks on an explicit stack of bounded size, and all searches in one input
// together run a bounded number of steps (a base allowance plus an allowance per input
// unit, renewed by SetInput and ExecFirst). A search that exceeds either bound records
// code 1016 (steps) or 1017 (stack) and reports no match; an input of 2^31 - 16 units or
// more records 1018 and is not taken. These codes have the message "Unknown Error". Such a
// search has not found out whether the text matches: each one is counted, per thread, in
// RegexSearchesCutShort, so that the callers of the front-ends can tell a "no match" that
// is not one.
//
// Threads: an object belongs to one thread. The program-wide defaults may be written and
// read from any thread; each new object takes a snapshot of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The searches of this thread (either engine, any front-end) that stopped at a bound or
// did not take their input (codes 1016, 1017, 1018), since the thread began. Compare the
// count before and after a piece of work to learn whether a result may be incomplete.
[[nodiscard]] std::uint64_t RegexSearchesCutShort() noexcept;

// Modifier masks of TRegexEngineW::Modifiers() and TRegexEngineA::Modifiers().
inline constexpr std::uint32_t kRegexModifierI = 1;   // letters match regardless of case
inline constexpr std::uint32_t kRegexModifierR = 2;   // [а-я] and [А-Я] take ё and Ё too
inline constexpr std::uint32_t kRegexModifierS = 4;   // . matches line separators too
inline constexpr std::uint32_t kRegexModifierG = 8;   // quantifiers are greedy
inline constexpr std::uint32_t kRegexModifierM = 16;  // ^ and $ also match at line separators
inline constexpr std::uint32_t kRegexModifierX = 32;  // blanks and # comments in the pattern are ignored
inline constexpr std::uint32_t kRegexModifierD = 64;  // characters match regardless of diacritics (W only)

// Characters that QuoteRegexMetaChars escapes.
inline constexpr std::u16string_view RegexMetaCharacters = u"^$.[()|?+*\\{]}";

// One part of a split substitution template.
inline constexpr std::int32_t kSubstitutePartGroup = 1;    // text of a group of the match
inline constexpr std::int32_t kSubstitutePartLiteral = 2;  // literal template text

struct TSubstitutePartsRecW {
  std::u16string Text;
  std::int32_t Kind = 0;
  friend bool operator==(const TSubstitutePartsRecW&, const TSubstitutePartsRecW&) = default;
};
using TSubstitutePartsArrW = std::vector<TSubstitutePartsRecW>;

struct TSubstitutePartsRecA {
  std::string Text;
  std::int32_t Kind = 0;
  friend bool operator==(const TSubstitutePartsRecA&, const TSubstitutePartsRecA&) = default;
};
using TSubstitutePartsArrA = std::vector<TSubstitutePartsRecA>;

// Program-wide defaults of the wide engine; TRegexEngineW's constructor copies them
// (DefaultModifierX is kept but never applied: x always starts off).
struct TRegexDefaultsW {
  bool DefaultModifierI = false;
  bool DefaultModifierR = true;
  bool DefaultModifierS = true;
  bool DefaultModifierG = true;
  bool DefaultModifierM = false;
  bool DefaultModifierX = false;
  bool DefaultModifierD = false;
  std::u16string DefaultSpaceCharacters = u" \t\n\r\f";
  std::u16string DefaultWordCharacters = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  std::u16string DefaultLineSeparators = u"\r\n\v\f\u2028\u2029\u0085";
  std::u16string DefaultPairedLineSeparator = u"\r\n";
};

// Program-wide defaults of the 8-bit engine (its character sets are fixed).
struct TRegexDefaultsA {
  bool DefaultModifierI = false;
  bool DefaultModifierR = true;
  bool DefaultModifierS = true;
  bool DefaultModifierG = true;
  bool DefaultModifierM = false;
  bool DefaultModifierX = false;
};

namespace detail {

template <class Unit>
struct RegexProgram;
template <class Unit>
struct RegexSearchState;
template <class Traits>
class RegexCompilerImpl;
template <class Traits>
class RegexMatcherImpl;

struct RegexWideTraits {
  using Char = char16_t;  // unit of the public texts
  using Unit = char16_t;  // unit the machine works on
  using String = std::u16string;
  using View = std::u16string_view;
  using Parts = TSubstitutePartsArrW;
  static constexpr bool kWide = true;
};

struct RegexByteTraits {
  using Char = char;
  using Unit = unsigned char;
  using String = std::string;
  using View = std::string_view;
  using Parts = TSubstitutePartsArrA;
  static constexpr bool kWide = false;
};

// The shared engine; TRegexEngineW and TRegexEngineA are its two instances.
template <class Traits>
class RegexEngine {
 public:
  using Char = typename Traits::Char;
  using Unit = typename Traits::Unit;
  using String = typename Traits::String;
  using View = typename Traits::View;

  virtual ~RegexEngine();
  RegexEngine(const RegexEngine&) = delete;
  RegexEngine& operator=(const RegexEngine&) = delete;

  // Language of error messages: 1 German, anything else English.
  std::int32_t Language = 0;
  // Characters matched by \s, by \w (and used by \b), and that end a line for ^ $ . .
  String SpaceCharacters;
  String WordCharacters;
  String LineSeparators;

  // Message of the last recorded error (UTF-8), empty when none was recorded.
  const std::string& ErrorMessage() const { return errorMessage_; }
  // Pattern units consumed when a compile error was found; 0 for other errors.
  std::int32_t ErrorPosition() const { return errorPosition_; }
  // True until the first recorded error; never set again.
  bool NoErrors() const { return noErrors_; }
  // The current pattern compiled without error since it was set.
  bool Compiled() const { return compiled_; }
  std::uint32_t Modifiers() const { return modifiers_; }
  // The stored pattern (empty when none).
  View Expression() const { return View(expression_.data(), expression_.size()); }

  // Stores a new pattern; the program is discarded when it differs (an empty pattern
  // leaves the object without pattern: the next compile or search records 1003).
  void SetExpression(View pattern);
  // Index 1 to 7 (W) or 1 to 6 (A): i r s g m x d. Any other index records 1013.
  void SetModifier(std::int32_t index, bool on);
  [[nodiscard]] bool GetModifier(std::int32_t index);
  // Applies modifier letters to a bit set; a '-' clears the following letters. False at
  // the first character that is not a modifier letter of this engine (what came before stays).
  [[nodiscard]] static bool ParseModifiers(View letters, std::uint32_t& modifiers);
  // Two different characters set the pair, the empty text removes it; anything else
  // records 128.
  void SetPairedLineSeparator(View pair);

  // Compiles the stored pattern now; success shows in NoErrors().
  void Compile();
  // Searches from position 1 of a new input.
  [[nodiscard]] bool ExecFirst(View input);
  // Searches on after the last match (one unit further after an empty match).
  [[nodiscard]] bool ExecNext();
  // Searches from the 1-based position offset of the current input.
  [[nodiscard]] bool ExecPos(std::int32_t offset);
  // Stores a new input and clears the match registers.
  void SetInput(View input);

  // Start (1-based) and length of group 0 (whole match) to 14 of the last match; -1 for a
  // group outside 0 to 14, without input, or for a group that took no part.
  [[nodiscard]] std::int32_t GetMatchPos(std::int32_t group) const;
  [[nodiscard]] std::int32_t GetMatchLen(std::int32_t group) const;
  // Text of a group of the last match; empty when GetMatchPos gives -1.
  String GetMatch(std::int32_t group) const;

  // The template with $n, ${n}, $& and ${&} replaced by groups of the last match.
  String Substitute(View tmpl);
  // The same template split into literal parts and group texts.
  void SubstituteParts(View tmpl, typename Traits::Parts& parts);

  // Records an error (never throws).
  virtual void Error(std::int32_t code);
  // The message of an error code in this object's language.
  virtual String ErrorMsg(std::int32_t code) const;

  // One line per node of the compiled program (diagnostics and tests); empty when none.
  std::string DumpProgram() const;

 protected:
  RegexEngine();

 private:
  friend class RegexCompilerImpl<Traits>;
  friend class RegexMatcherImpl<Traits>;
  bool Search(std::int32_t offset);
  bool EnsureProgram();
  bool CompileExpression();

  std::string errorMessage_;
  std::int32_t errorPosition_ = 0;
  bool noErrors_ = true;
  bool compiled_ = false;
  std::uint32_t modifiers_ = 0;
  std::int32_t compilePos_ = -1;  // units consumed while a compile runs, else -1
  bool pairedAssigned_ = false;
  Unit pairedHead_ = 0;
  Unit pairedTail_ = 0;
  String expression_;
  std::unique_ptr<Unit[]> input_;  // the input followed by a 0 unit
  std::size_t inputCapacity_ = 0;
  bool hasInput_ = false;
  std::int32_t inputEnd_ = 0;  // index of the first 0 unit
  std::int64_t stepsLeft_ = 0;  // matcher steps left for the current input
  std::int32_t matchStart_[15];
  std::int32_t matchEnd_[15];
  std::unique_ptr<RegexProgram<Unit>> program_;
  std::unique_ptr<RegexSearchState<Unit>> state_;
};

extern template class RegexEngine<RegexWideTraits>;
extern template class RegexEngine<RegexByteTraits>;

}  // namespace detail

// The UTF-16 engine; modifiers i, s, g, m and d start from the program-wide defaults.
class TRegexEngineW : public detail::RegexEngine<detail::RegexWideTraits> {
 public:
  TRegexEngineW();
  // Snapshot of the program-wide defaults; SetDefaults replaces them for later objects.
  static TRegexDefaultsW Defaults();
  static void SetDefaults(const TRegexDefaultsW& defaults);
  // Modifier mask (kRegexModifier...) of the current defaults, x included as set.
  static std::uint32_t DefaultModifiers();
};

// The UTF-8 byte engine; no modifier d.
class TRegexEngineA : public detail::RegexEngine<detail::RegexByteTraits> {
 public:
  TRegexEngineA();
  static TRegexDefaultsA Defaults();
  static void SetDefaults(const TRegexDefaultsA& defaults);
};

// The text with a backslash before each character of RegexMetaCharacters.
std::u16string QuoteRegexMetaChars(std::u16string_view text);

}  // namespace orv
