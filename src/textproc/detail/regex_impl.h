// Internals of the regular-expression engines: the node program, character sets, case and
// diacritic comparison of units, and the state of one search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"
#include "textproc/detail/fold.h"
#include "textproc/regex.h"

namespace orv::detail {

enum RegexOp : std::uint8_t {
  OpEnd,              // the match succeeds
  OpInputStart,       // start of the input
  OpInputEnd,         // end of the input
  OpAny,              // any unit but the input end
  OpAnyOf,            // a member of set a
  OpAnyBut,           // not a member of set a, not the input end
  OpBranch,           // alternative a; b: empty-pass slot of a loop head (-1 none)
  OpBack,             // end of a loop pass: a 0 star / 1 plus, b slot, c exit node
  OpExactly,          // literal of b units at pool offset a
  OpNothing,          // the empty string
  OpStar,             // node a repeated 0 or more times, greedy
  OpPlus,             // node a repeated 1 or more times, greedy
  OpDigit,            // 0 to 9
  OpNotDigit,         // anything else but the input end
  OpWordChar,         // a member of WordCharacters
  OpNotWordChar,      // anything else but the input end
  OpSpaceChar,        // a member of SpaceCharacters
  OpNotSpaceChar,     // anything else but the input end
  OpBraces,           // node a repeated b to c times, greedy
  OpComment,          // the empty string
  OpLoopEntry,        // opens a counted loop (next node is its OpLoop)
  OpLoop,             // ends a pass of a counted loop: body a, b to c passes, greedy
  OpBackRef,          // the text of group a
  OpStarNG,           // non-greedy forms
  OpPlusNG,
  OpBracesNG,
  OpLoopNG,
  OpLineStart,        // ^ with m
  OpLineEnd,          // $ with m
  OpAnyButLineSep,    // . without s
  OpWordBoundary,     // \b
  OpNotWordBoundary,  // \B
  OpOpen,             // start of group a
  OpClose,            // end of group a
  kRegexOpCount
};

// Comparison family of literals, sets and back-references.
enum : std::uint8_t {
  kFamPlain = 0,
  kFamCI = 1,   // modifier i
  kFamD = 2,    // modifier d
  kFamCID = 3,  // modifiers i and d
};

// Attributes of a parsed part of a pattern.
enum : std::uint32_t {
  kAttrHasWidth = 1,  // consumes at least one unit
  kAttrSimple = 2,    // one unit or a back-reference: repeated by counting
  kAttrMayStart = 4,  // begins with a repetition
};

inline constexpr std::int32_t kLoopMax = 2147483646;    // {n,} and counted * and +
inline constexpr std::int32_t kRepeatMax = 2147483647;  // simple * and +
inline constexpr int kMaxGroups = 14;
inline constexpr int kMaxLoopDepth = 10;

struct RegexNode {
  std::uint8_t op = OpNothing;
  std::uint8_t fam = kFamPlain;
  std::int32_t next = -1;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t c = 0;
};

// A set of units: a bitmap below 256 and sorted, disjoint ranges above.
class UnitSet {
 public:
  bool Has(std::uint32_t c) const {
    if (c < 256) return (low_[c >> 6] >> (c & 63)) & 1;
    return HasHigh(c);
  }
  void Add(std::uint32_t c) { AddRange(c, c); }
  void AddRange(std::uint32_t lo, std::uint32_t hi);
  // Merges the collected ranges; call once after the last Add.
  void Finish();
  void Clear();
  bool Empty() const { return count_ == 0; }
  // Members in ascending order (at most limit of them).
  std::vector<std::uint32_t> Members(std::size_t limit) const;
  std::size_t Count() const { return count_; }
  template <class F>
  void ForEach(F f) const {
    for (std::uint32_t c = 0; c < 256; ++c)
      if (Has(c)) f(c);
    for (auto [lo, hi] : high_)
      for (std::uint32_t c = lo; c <= hi; ++c) f(c);
  }
  const std::uint64_t* LowBits() const { return low_; }
  bool HasAnyHigh() const { return !high_.empty(); }

 private:
  bool HasHigh(std::uint32_t c) const;
  std::uint64_t low_[4] = {0, 0, 0, 0};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> high_;
  std::size_t count_ = 0;
  bool finished_ = true;
};

struct RegexSet {
  UnitSet members;
  UnitSet image;  // Fold (family D) or LowerFold (family CID) of every member
  // Byte engine: the members when there are at most 3 distinct (padded with the highest).
  int tinyCount = -1;
  unsigned char tiny[3] = {0, 0, 0};
};

template <class Unit>
struct RegexProgram {
  std::vector<RegexNode> nodes;
  std::vector<Unit> pool;  // literal units; CI/D/CID literals store their comparison units after them
  std::vector<RegexSet> sets;
  std::int32_t start = 0;  // the top-level branch node
  std::int32_t slotCount = 0;
  std::uint32_t modifiers = 0;
  // Search facts.
  std::int32_t firstChar = -1;  // every match begins with this unit
  bool anchored = false;        // a match can begin only at the start position
  std::int32_t reqOffset = -1;  // pool offset of a literal every match contains
  std::int32_t reqLen = 0;
};

// Case and diacritic comparison of single units.
inline char32_t FirstUnit(char32_t cp) { return cp >= 0x10000 ? 0xD800 + ((cp - 0x10000) >> 10) : cp; }

inline std::uint32_t AsciiUpper(std::uint32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
inline std::uint32_t AsciiLower(std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The other case of a unit: upper case, or lower case when upper case changes nothing.
inline std::uint32_t InvertCaseW(std::uint32_t c) {
  if (c < 128) {
    std::uint32_t u = AsciiUpper(c);
    return u != c ? u : AsciiLower(c);
  }
  if (c >= 0xD800 && c <= 0xDFFF) return c;  // half of a pair has no case forms
  char32_t u = FirstUnit(utf8::ToUpper(c));
  if (u != c) return u;
  return FirstUnit(utf8::ToLower(c));
}

inline std::uint32_t InvertCaseA(std::uint32_t c) {
  std::uint32_t u = AsciiUpper(c);
  return u != c ? u : AsciiLower(c);
}

inline std::uint32_t FoldW(std::uint32_t c) {
  if (c < 128) return c;
  std::uint32_t base = FoldBase(c);
  return base ? base : c;
}

inline std::uint32_t LowerFoldW(std::uint32_t c) {
  if (c < 128) return AsciiLower(c);
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  return FoldW(FirstUnit(utf8::ToLower(c)));
}

// Whether the unit belongs to the set under the node's comparison family; the byte engine
// (wide false) compares set members exactly. Always inlined: the matcher's inner loops call it.
[[gnu::always_inline]] inline bool RegexSetHas(const RegexSet& s, const RegexNode& n, bool wide, std::uint32_t c) {
  if (s.members.Has(c)) return true;
  if (!wide) return false;
  switch (n.fam) {
    case kFamCI:
      return s.members.Has(InvertCaseW(c));
    case kFamD:
      return s.image.Has(FoldW(c));
    case kFamCID:
      return s.image.Has(LowerFoldW(c));
    default:
      return false;
  }
}

// Registers of the matcher, one flat array of 32-bit values.
inline constexpr int kRegGroupStart = 0;   // 15 group starts (-1 unset)
inline constexpr int kRegGroupEnd = 15;    // 15 group ends
inline constexpr int kRegCounter = 30;     // loop counters, index 1 to 10
inline constexpr int kRegDepth = 41;       // loop depth
inline constexpr int kRegPassStart = 42;   // start of the current pass, per loop depth 1 to 10
inline constexpr int kRegSlots = 53;       // start of the current pass of each star and plus

struct RegexTrailEntry {
  std::int32_t reg;
  std::int32_t old;
};

enum RegexChoiceKind : std::int32_t {
  kChoiceAlt,       // try branch node `node` at `pos`
  kChoiceRepGreedy, // simple repeat `node`: retry with one repetition fewer than a
  kChoiceRepLazy,   // simple repeat `node`: retry with one repetition more than a (top c)
  kChoiceLoopExit,  // greedy counted loop `node`: leave the loop at `pos`
  kChoiceLoopBody,  // non-greedy counted loop `node`: run one more pass at `pos`
};

struct RegexChoice {
  std::int32_t kind;
  std::int32_t node;
  std::int32_t pos;
  std::uint32_t trail;
  std::int32_t a;
  std::int32_t b;
  std::int32_t c;
};

// Counts a search of this thread that stopped at a bound (RegexSearchesCutShort).
void NoteRegexSearchCutShort() noexcept;

// Bounds of the searches in one input: matcher steps (a base allowance and one per unit)
// and the size of the backtracking stack.
inline constexpr std::int64_t kBaseStepBudget = 4'000'000;
inline constexpr std::int64_t kStepsPerUnit = 128;
inline constexpr std::size_t kMaxChoices = 2'000'000;
inline constexpr std::size_t kMaxTrail = 4'000'000;
inline constexpr std::int32_t kMaxInputUnits = 0x7FFFFFF0;

// Units a match (or one alternative) can begin with: a bitmap of the units below 256,
// where unit 0 stands for the end of the input, and whether any unit from 256 up may.
struct FirstUnits {
  std::uint64_t low[4] = {0, 0, 0, 0};
  bool high = false;
  // The set's units when it holds one to three units below 256 and not the end.
  int fewCount = 0;
  std::uint16_t few[3] = {0, 0, 0};
  bool Admits(std::uint32_t u) const { return u < 256 ? (low[u >> 6] >> (u & 63)) & 1 : high; }
};

template <class Unit>
struct RegexSearchState {
  // Character classes as they are for this search.
  UnitSet word;
  UnitSet space;
  UnitSet lineSep;
  std::vector<Unit> wordText, spaceText, lineSepText;
  bool classesValid = false;
  // Units a match can begin with, and those of each alternative (by branch node; empty
  // when the program is too large to work them out).
  FirstUnits first;
  std::vector<FirstUnits> branchFirst;
  bool firstValid = false;  // cleared whenever a program is compiled
  bool firstPaired = false;
  Unit firstHead = 0;
  // Matcher.
  std::vector<std::int32_t> regs;
  std::vector<RegexTrailEntry> trail;
  std::vector<RegexChoice> choices;
  std::int64_t steps = 0;
  std::int64_t budget = 0;
};

// Compiles the engine's pattern into prog (whose modifiers are set); false after a
// recorded error.
template <class Traits>
bool CompileProgram(RegexEngine<Traits>& engine, RegexProgram<typename Traits::Unit>& prog);

// Writes a readable form of the program, one node a line.
template <class Unit>
std::string DumpRegexProgram(const RegexProgram<Unit>& prog, bool wide);

}  // namespace orv::detail
