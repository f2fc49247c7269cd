// Matcher of the regular-expression engines: a backtracking machine over the node graph
// with an explicit stack of choice points and a trail that undoes register changes, so
// that neither a long input nor a deeply nested pattern can exhaust the thread's stack.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textproc/detail/regex_impl.h"

namespace orv::detail {

// Finds the first position from a given offset where a compiled node program matches, and records
// the group bounds in the engine. Search checks its arguments, refreshes the cached classes and
// first-unit sets, resets the registers and calls Run at one candidate position after another. Run
// follows nodes forward, pushing a choice point wherever another way remains, and on a failure
// pops the newest one and undoes the register changes made since. Classes must be built before the
// first-unit sets, which are derived from them, and both before Run. Steps add up over all start
// positions, so one budget bounds the whole search.
template <class Traits>
class RegexMatcherImpl {
 public:
  using Unit = typename Traits::Unit;
  static constexpr bool kWide = Traits::kWide;
  // kFail rules out one start position and lets Search go on to the next. kAbort means a bound was
  // reached: an error is already recorded and no further position is tried.
  enum Result { kFail, kMatch, kAbort };

  RegexMatcherImpl(RegexEngine<Traits>& engine, const RegexProgram<Unit>& prog, RegexSearchState<Unit>& st)
      : eng_(engine), prog_(prog), st_(st), nodes_(prog.nodes.data()), text_(engine.input_.get()),
        end_(engine.inputEnd_), paired_(engine.pairedAssigned_), head_(engine.pairedHead_),
        tail_(engine.pairedTail_) {}

  static bool Search(RegexEngine<Traits>& e, std::int32_t offset);

 private:
  // ---- unit tests -------------------------------------------------------------
  bool LitEq(const RegexNode& n, std::int32_t i, std::uint32_t c) const {
    // The pool holds the b units of the literal and, for the other families, b comparison units
    // after them. With b 3 at pool offset 10, unit 1 lies at 11 and its comparison unit at 14, so
    // just the input unit needs folding here.
    const Unit* lit = prog_.pool.data() + n.a;
    std::uint32_t p = lit[i];
    if (c == p) return true;
    switch (n.fam) {
      case kFamPlain:
        return false;
      case kFamCI:
        return c == lit[n.b + i];
      case kFamD:
        return FoldW(c) == lit[n.b + i];
      default:
        return LowerFoldW(c) == lit[n.b + i];
    }
  }

  bool SetHas(const RegexNode& n, std::uint32_t c) const {
    return RegexSetHas(prog_.sets[static_cast<std::size_t>(n.a)], n, kWide, c);
  }

  // Both units come from the input, so nothing is prepared in advance as it is for literals, and
  // the folding families must fold both sides.
  bool RefEq(std::uint8_t fam, std::uint32_t q, std::uint32_t c) const {
    if (c == q) return true;
    switch (fam) {
      case kFamCI:
        return c == (kWide ? InvertCaseW(q) : InvertCaseA(q));
      case kFamD:
        return FoldW(c) == FoldW(q);
      case kFamCID:
        return LowerFoldW(c) == LowerFoldW(q);
      default:
        return false;
    }
  }

  static bool IsDigitUnit(std::uint32_t c) { return c >= '0' && c <= '9'; }

  // Whether a one-unit node matches the unit c (not the input end).
  bool MatchOne(const RegexNode& n, std::uint32_t c) const {
    switch (n.op) {
      case OpAny:
        return true;
      case OpAnyOf:
        return SetHas(n, c);
      case OpAnyBut:
        return !SetHas(n, c);
      case OpExactly:
        // Looks at the first unit of the literal and no further, so a repeated literal must be one
        // unit long. The length test keeps an empty literal from reading a pool unit that is not
        // its own.
        return n.b > 0 && LitEq(n, 0, c);
      case OpDigit:
        return IsDigitUnit(c);
      case OpNotDigit:
        return !IsDigitUnit(c);
      case OpWordChar:
        return st_.word.Has(c);
      case OpNotWordChar:
        return !st_.word.Has(c);
      case OpSpaceChar:
        return st_.space.Has(c);
      case OpNotSpaceChar:
        return !st_.space.Has(c);
      default:
        return false;
    }
  }

  // The caller must have checked that at + len does not pass the end of the input; there is no
  // bound test in the loop.
  bool BackRefAt(std::uint8_t fam, std::int32_t at, std::int32_t groupStart, std::int32_t len) const {
    for (std::int32_t i = 0; i < len; ++i)
      if (!RefEq(fam, text_[groupStart + i], text_[at + i])) return false;
    return true;
  }

  // How often the simple node rep matches from pos (at most max times); for a back-reference
  // the number of whole repetitions of the group's text of length refLen.
  std::int32_t CountRepeats(const RegexNode& rep, std::int32_t pos, std::int32_t max, std::int32_t refLen) {
    // Caps the count for one-unit nodes, so their loops need no separate end test. Back-references
    // do not use it, because one repetition of theirs may take several units.
    std::int64_t limit = std::min<std::int64_t>(max, end_ - pos);
    std::int32_t count = 0;
    switch (rep.op) {
      case OpAny:
        return static_cast<std::int32_t>(limit);
      case OpExactly:
        if (rep.b == 0) return 0;
        if (rep.fam == kFamPlain) {
          // The plain literal gets a loop of its own that compares against a single value and
          // skips the family switch for each unit.
          const Unit p = prog_.pool[static_cast<std::size_t>(rep.a)];
          while (count < limit && text_[pos + count] == p) ++count;
          return count;
        }
        while (count < limit && LitEq(rep, 0, text_[pos + count])) ++count;
        return count;
      case OpAnyOf:
      case OpAnyBut:
      case OpDigit:
      case OpNotDigit:
      case OpWordChar:
      case OpNotWordChar:
      case OpSpaceChar:
      case OpNotSpaceChar:
        while (count < limit && MatchOne(rep, text_[pos + count])) ++count;
        return count;
      case OpBackRef: {
        std::int32_t g = rep.a;
        std::int32_t s = st_.regs[kRegGroupStart + g];
        // An unset group counts as zero repetitions, which satisfies a star but not a plus.
        if (s < 0 || st_.regs[kRegGroupEnd + g] < 0 || refLen <= 0) return 0;
        std::int64_t at = pos;
        // Each repetition is compared with the group's own text. For a group holding "ab" at 0 to
        // 2 in "ababab", counting from 2 with refLen 2 accepts 2 and 4 and gives 2. The position
        // is kept in 64 bits so that adding refLen cannot overflow.
        while (count < max && at + refLen <= end_ && BackRefAt(rep.fam, static_cast<std::int32_t>(at), s, refLen)) {
          ++count;
          at += refLen;
        }
        return count;
      }
      default:
        eng_.Error(1000);
        return 0;
    }
  }

  // ---- machine state ----------------------------------------------------------
  void SetReg(std::int32_t reg, std::int32_t value) {
    std::int32_t& r = st_.regs[static_cast<std::size_t>(reg)];
    // An unchanged value leaves no trail entry, which keeps the trail short in loops that write
    // the same value again.
    if (r == value) return;
    st_.trail.push_back({reg, r});
    r = value;
  }

  // Undoes the newest change first, so a register written several times ends with its oldest
  // value: after -1, 3, 5 the entries restore 3 and then -1. Unwind(0) brings back the registers
  // as they were when Run began, which the next start position relies on.
  void Unwind(std::size_t size) {
    auto& trail = st_.trail;
    while (trail.size() > size) {
      const RegexTrailEntry& t = trail.back();
      st_.regs[static_cast<std::size_t>(t.reg)] = t.old;
      trail.pop_back();
    }
  }

  bool Push(std::int32_t kind, std::int32_t node, std::int32_t pos, std::int32_t a = 0, std::int32_t b = 0,
            std::int32_t c = 0) {
    // The trail is tested against its bound here and not in SetReg. A refusal sets abortCode_, by
    // which callers tell it from a repeat that has run out of counts.
    if (st_.choices.size() >= kMaxChoices || st_.trail.size() >= kMaxTrail) {
      abortCode_ = 1017;
      return false;
    }
    // Stores the present trail size as the point to unwind to. Callers must therefore push before
    // they set registers for the path they are about to take, or those changes would survive the
    // backtracking.
    st_.choices.push_back({kind, node, pos, static_cast<std::uint32_t>(st_.trail.size()), a, b, c});
    return true;
  }

  // First unit of a plain literal that directly follows, or -1 when nothing is known. The other
  // families are left out because more than one input unit can match their first unit.
  std::int32_t LookAhead(std::int32_t next) const {
    if (next < 0) return -1;
    const RegexNode& n = nodes_[next];
    if (n.op == OpExactly && n.fam == kFamPlain && n.b > 0) return prog_.pool[static_cast<std::size_t>(n.a)];
    return -1;
  }

  // Length of one repetition of a simple repeated node: 1, or the text of a back-reference
  // (-1 for an unset group, 0 for an empty one).
  std::int32_t RepeatUnitLength(const RegexNode& rep) const {
    if (rep.op != OpBackRef) return 1;
    std::int32_t s = st_.regs[kRegGroupStart + rep.a];
    std::int32_t e = st_.regs[kRegGroupEnd + rep.a];
    if (s < 0 || e < 0) return -1;
    // An end before the start is possible while a group is being matched again, since its start is
    // already new and its end still belongs to the previous pass. It is treated as empty text.
    return e > s ? e - s : 0;
  }

  // Tries the repeat node at repetition counts k, k-1, ... (greedy) or k, k+1, ... up to
  // top (non-greedy) from start; on success pos and node are set to continue.
  bool TryRepeat(std::int32_t nodeIdx, std::int32_t start, std::int32_t k, std::int32_t top, bool greedy,
                 std::int32_t& pos, std::int32_t& node) {
    const RegexNode& n = nodes_[nodeIdx];
    const RegexNode& rep = nodes_[n.a];
    // The least count allowed: 0 for star, 1 for plus, b for braces. A greedy search stops going
    // down there.
    const std::int32_t lo = n.op == OpStar || n.op == OpStarNG ? 0 : n.op == OpPlus || n.op == OpPlusNG ? 1 : n.b;
    std::int32_t unitLen = RepeatUnitLength(rep);
    // The only count reached with an unset group is 0, so the length has no effect on the
    // position; 1 merely keeps the product below from being negative.
    if (unitLen < 0) unitLen = 1;  // unset group: no repetition was counted
    const std::int32_t la = LookAhead(n.next);
    if (greedy) {
      for (; k >= lo; --k) {
        std::int64_t p = start + static_cast<std::int64_t>(k) * unitLen;
        // Skips counts after which the following literal cannot begin, without pushing a choice.
        // For a*b on "aaac", counts 3 to 0 are all rejected here. The position may equal the end
        // of the input, so the unit there must be readable.
        if (la >= 0 && text_[p] != static_cast<Unit>(la)) continue;
        // The choice keeps the start and the count, not the position reached, so a retry can work
        // out the next position from them. It is pushed even at the least count; the retry then
        // finds nothing and an older choice is taken.
        if (!Push(kChoiceRepGreedy, nodeIdx, start, k, 0, top)) return false;
        pos = static_cast<std::int32_t>(p);
        node = n.next;
        return true;
      }
    } else {
      // Goes upward from the count given. For a+?b on "aaab", counts 1 and 2 are passed over
      // because an a follows, and count 3 continues at the b.
      for (; k <= top; ++k) {
        std::int64_t p = start + static_cast<std::int64_t>(k) * unitLen;
        if (la >= 0 && text_[p] != static_cast<Unit>(la)) continue;
        if (!Push(kChoiceRepLazy, nodeIdx, start, k, 0, top)) return false;
        pos = static_cast<std::int32_t>(p);
        node = n.next;
        return true;
      }
    }
    return false;
  }

  bool InLineSep(std::uint32_t c) const { return st_.lineSep.Has(c); }

  // Whether the alternative of branch node b can begin at pos.
  bool Admits(std::int32_t b, std::int32_t pos) const {
    // At the end of the input this reads the unit stored just past it, which the sets treat as 0.
    // An empty branchFirst means the sets were not worked out, and then nothing may be ruled out.
    return st_.branchFirst.empty() || st_.branchFirst[static_cast<std::size_t>(b)].Admits(text_[pos]);
  }

  // The next alternative after branch node b of the same alternation that can begin at
  // pos, -1 when none.
  std::int32_t NextAlternative(std::int32_t b, std::int32_t pos) const {
    // Alternatives are chained through next, and the first node that is not a branch belongs to
    // what follows the alternation, so the walk must stop there.
    for (std::int32_t nx = nodes_[b].next; nx >= 0 && nodes_[nx].op == OpBranch; nx = nodes_[nx].next)
      if (Admits(nx, pos)) return nx;
    return -1;
  }

 public:
  // Runs the program from the try position; on a match matchEnd is where it ended.
  Result Run(std::int32_t startPos, std::int32_t& matchEnd);

 private:
  RegexEngine<Traits>& eng_;
  const RegexProgram<Unit>& prog_;
  RegexSearchState<Unit>& st_;
  const RegexNode* nodes_;
  // Borrowed from the engine, whose input must stay in place during the search. The matcher reads
  // text_[end_] as well, so the buffer needs one unit beyond the input.
  const Unit* text_;
  std::int32_t end_;
  // When set, head_ followed by tail_ counts as one line separator, and no line starts or ends
  // between the two.
  bool paired_;
  Unit head_;
  Unit tail_;
  // Stays 0 until Push refuses. It is never reset, since a matcher serves one search and a refusal
  // ends that search.
  int abortCode_ = 0;
};

template <class Traits>
typename RegexMatcherImpl<Traits>::Result RegexMatcherImpl<Traits>::Run(std::int32_t startPos,
                                                                         std::int32_t& matchEnd) {
  // Expects an empty trail and registers as Search set them up. A failure or abort restores that
  // state; a match leaves the registers as they are, because Search reads the groups from them.
  std::int32_t pos = startPos;
  std::int32_t node = prog_.start;
  auto& choices = st_.choices;
  choices.clear();
  // A local copy for the loop. It has to be written back at each exit, because the next start
  // position continues from it and Search charges it to the engine.
  std::int64_t steps = st_.steps;
  const std::int64_t budget = st_.budget;
  auto& regs = st_.regs;

  for (;;) {
    // ---- forward ----
    bool failed = false;
    while (!failed) {
      // Counts each node visited. This ends patterns whose backtracking would grow explosively,
      // with error 1016 rather than a plain failure.
      if (++steps > budget) {
        st_.steps = steps;
        Unwind(0);
        NoteRegexSearchCutShort();
        eng_.Error(1016);
        return kAbort;
      }
      if (node < 0) {
        eng_.Error(1002);
        failed = true;
        break;
      }
      const RegexNode& n = nodes_[node];
      switch (n.op) {
        case OpEnd:
          st_.steps = steps;
          // The first path to arrive wins, so the order in which choices are tried decides between
          // greedy and non-greedy matches. The choices still on the stack are dropped without
          // unwinding.
          matchEnd = pos;
          return kMatch;
        case OpInputStart:
          // Tests the start of the whole input, not the offset at which the search began.
          if (pos != 0) failed = true;
          node = n.next;
          break;
        case OpInputEnd:
          if (pos != end_) failed = true;
          node = n.next;
          break;
        case OpAny:
          if (pos >= end_) {
            failed = true;
            break;
          }
          ++pos;
          node = n.next;
          break;
        case OpAnyOf:
        case OpAnyBut:
        case OpDigit:
        case OpNotDigit:
        case OpWordChar:
        case OpNotWordChar:
        case OpSpaceChar:
        case OpNotSpaceChar:
          if (pos >= end_ || !MatchOne(n, text_[pos])) {
            failed = true;
            break;
          }
          ++pos;
          node = n.next;
          break;
        case OpExactly: {
          const std::int32_t len = n.b;
          // Written as a subtraction so that a long literal near the end cannot overflow pos +
          // len.
          if (len > end_ - pos) {
            failed = true;
            break;
          }
          const Unit* lit = prog_.pool.data() + n.a;
          if (n.fam == kFamPlain) {
            // Up to 16 units are compared in place; longer literals test the first unit before the
            // call to memcmp, which rejects most positions cheaply.
            if (len <= 16) {
              std::int32_t i = 0;
              while (i < len && text_[pos + i] == lit[i]) ++i;
              if (i < len) {
                failed = true;
                break;
              }
            } else if (text_[pos] != lit[0] || std::memcmp(text_ + pos, lit, sizeof(Unit) * len) != 0) {
              failed = true;
              break;
            }
          } else {
            for (std::int32_t i = 0; i < len; ++i)
              if (!LitEq(n, i, text_[pos + i])) {
                failed = true;
                break;
              }
            // The break in the loop above leaves just that loop, so the failure has to be tested
            // again to leave the switch.
            if (failed) break;
          }
          pos += len;
          node = n.next;
          break;
        }
        case OpNothing:
        case OpComment:
          node = n.next;
          break;
        case OpBranch: {
          // Alternatives that cannot begin with the unit here are passed over.
          const std::int32_t b = Admits(node, pos) ? node : NextAlternative(node, pos);
          if (b < 0) {
            failed = true;
            break;
          }
          // Looks ahead for a further alternative that can begin here and pushes a choice only if
          // there is one, so the last usable alternative leaves nothing on the stack. With three
          // alternatives of which the second cannot begin, the choice goes straight to the third.
          const std::int32_t alt = NextAlternative(b, pos);
          if (alt >= 0 && !Push(kChoiceAlt, alt, pos)) goto aborted;
          const RegexNode& nb = nodes_[b];
          // Notes where this pass of the loop starts, for the empty-pass test in OpBack. It comes
          // after the push so that backtracking restores the old value.
          if (nb.b >= 0) SetReg(kRegSlots + nb.b, pos);
          node = nb.a;
          break;
        }
        case OpBack: {
          const std::int32_t slot = regs[static_cast<std::size_t>(kRegSlots + n.b)];
          if (n.a == 0) {
            // End of a star pass: a pass that consumed nothing ends the repetition.
            node = pos == slot ? n.c : n.next;
          } else {
            // Returning to the position of the previous pass would repeat without end, so the path
            // fails and an earlier choice takes over. Slots start at -1, which no position equals,
            // so an untouched slot never stops a pass.
            if (pos == slot) {
              failed = true;
              break;
            }
            SetReg(kRegSlots + n.b, pos);
            node = n.next;
          }
          break;
        }
        case OpOpen:
          // The group's old end stays in place until OpClose, so within a later pass the pair may
          // describe an end before the start.
          SetReg(kRegGroupStart + n.a, pos);
          node = n.next;
          break;
        case OpClose:
          SetReg(kRegGroupEnd + n.a, pos);
          node = n.next;
          break;
        case OpBackRef: {
          const std::int32_t s = regs[static_cast<std::size_t>(kRegGroupStart + n.a)];
          const std::int32_t e = regs[static_cast<std::size_t>(kRegGroupEnd + n.a)];
          // A group that has not taken part makes the back-reference fail, whereas a group with
          // empty text matches the empty string.
          if (s < 0 || e < 0) {
            failed = true;
            break;
          }
          const std::int32_t len = e > s ? e - s : 0;
          if (len > end_ - pos || !BackRefAt(n.fam, pos, s, len)) {
            failed = true;
            break;
          }
          pos += len;
          node = n.next;
          break;
        }
        case OpStar:
        case OpPlus:
        case OpBraces:
        case OpStarNG:
        case OpPlusNG:
        case OpBracesNG: {
          const RegexNode& rep = nodes_[n.a];
          const bool greedy = n.op == OpStar || n.op == OpPlus || n.op == OpBraces;
          const std::int32_t lo = n.op == OpStar || n.op == OpStarNG ? 0 : n.op == OpPlus || n.op == OpPlusNG ? 1 : n.b;
          const std::int32_t hi = n.op == OpBraces || n.op == OpBracesNG ? n.c : kRepeatMax;
          // Any number of repetitions of an empty text ends at the same position, so the required
          // count is met at once and no choice is needed.
          if (RepeatUnitLength(rep) == 0) {
            // A back-reference to an empty text repeats as the empty string.
            node = n.next;
            break;
          }
          const std::int32_t count = CountRepeats(rep, pos, hi, RepeatUnitLength(rep));
          // Adds one step for four repetitions, so 1000 repeated units cost 250 steps on top of
          // the node's own.
          steps += count >> 2;  // counting is cheap, but not free
          std::int32_t next = -1;
          // For a{2,4} on "aaaaa" the count is 4: the greedy form tries 4, 3, 2 and the non-greedy
          // form 2, 3, 4.
          if (!TryRepeat(node, pos, greedy ? count : lo, count, greedy, pos, next)) {
            if (abortCode_) goto aborted;
            failed = true;
            break;
          }
          node = next;
          break;
        }
        case OpLoopEntry: {
          const std::int32_t d = regs[kRegDepth] + 1;
          // Counters lie at 31 to 40 for depths 1 to 10. Depth 11 would write its counter to
          // register 41, which holds the depth itself.
          if (d > kMaxLoopDepth) {
            eng_.Error(1014);
            failed = true;
            break;
          }
          SetReg(kRegDepth, d);
          SetReg(kRegCounter + d, 0);
          node = n.next;
          break;
        }
        case OpLoop:
        case OpLoopNG: {
          const std::int32_t d = regs[kRegDepth];
          if (d <= 0) {
            eng_.Error(1015);
            failed = true;
            break;
          }
          const std::int32_t count = regs[static_cast<std::size_t>(kRegCounter + d)];
          // The count is tested first because the pass start may be left over from an earlier loop
          // at the same depth. An empty pass ends the loop even below the minimum, since further
          // empty passes could make up the rest.
          if (count > 0 && pos == regs[static_cast<std::size_t>(kRegPassStart + d)]) {
            // A pass that consumed nothing ends the loop.
            SetReg(kRegDepth, d - 1);
            node = n.next;
            break;
          }
          // Passes up to the minimum have no alternative and push no choice. With {2,4}, choices
          // appear at counts 2 and 3, and at 4 the loop is simply left.
          if (count < n.b) {
            SetReg(kRegCounter + d, count + 1);
            SetReg(kRegPassStart + d, pos);
            node = n.a;
            break;
          }
          if (n.op == OpLoop) {
            if (count < n.c) {
              // Pushed before the counter changes, so that on backtracking the depth is still that
              // of this loop and can be lowered to leave it.
              if (!Push(kChoiceLoopExit, node, pos)) goto aborted;
              SetReg(kRegCounter + d, count + 1);
              SetReg(kRegPassStart + d, pos);
              node = n.a;
              break;
            }
            SetReg(kRegDepth, d - 1);
            node = n.next;
            break;
          }
          if (!Push(kChoiceLoopBody, node, pos)) goto aborted;
          // Lowering the depth makes the counter of the enclosing loop current again. Backtracking
          // into the body restores the depth through the trail.
          SetReg(kRegDepth, d - 1);
          node = n.next;
          break;
        }
        // Holds at the input's start, after a complete pair and after a separator unit. Between
        // the two units of a pair it fails even if the first is a separator by itself, so a pair
        // starts one line and not two.
        case OpLineStart:
          if (pos != 0) {
            const Unit b = text_[pos - 1];
            if (paired_ && b == tail_ && pos - 1 > 0 && text_[pos - 2] == head_) {
              // after a complete pair
            } else if ((paired_ && b == head_ && text_[pos] == tail_) || !InLineSep(b)) {
              failed = true;
              break;
            }
          }
          node = n.next;
          break;
        case OpLineEnd:
          // The mirror of OpLineStart: it holds at the end, before a complete pair or before a
          // separator unit, but not before the second unit of a pair.
          if (pos != end_) {
            const Unit c = text_[pos];
            if (paired_ && c == head_ && text_[pos + 1] == tail_) {
              // before a complete pair
            } else if ((paired_ && c == tail_ && pos > 0 && text_[pos - 1] == head_) || !InLineSep(c)) {
              failed = true;
              break;
            }
          }
          node = n.next;
          break;
        case OpAnyButLineSep: {
          if (pos >= end_) {
            failed = true;
            break;
          }
          const Unit c = text_[pos];
          // The first unit of a complete pair is refused even when it is no separator by itself;
          // without its partner it is judged by the class alone.
          if ((paired_ && c == head_ && text_[pos + 1] == tail_) || InLineSep(c)) {
            failed = true;
            break;
          }
          ++pos;
          node = n.next;
          break;
        }
        case OpWordBoundary:
        case OpNotWordBoundary: {
          // Positions outside the input count as non-word, so "ab cd" has boundaries at 0, 2, 3
          // and 5, and an empty input has none.
          const bool before = pos > 0 && st_.word.Has(text_[pos - 1]);
          const bool after = pos < end_ && st_.word.Has(text_[pos]);
          if ((before != after) != (n.op == OpWordBoundary)) {
            failed = true;
            break;
          }
          node = n.next;
          break;
        }
        default:
          eng_.Error(1001);
          failed = true;
          break;
      }
    }

    // ---- backtrack ----
    for (;;) {
      if (choices.empty()) {
        st_.steps = steps;
        Unwind(0);
        return kFail;
      }
      // Taken by value, because the entry is popped here and a later Push may reuse or move its
      // storage.
      const RegexChoice ch = choices.back();
      choices.pop_back();
      // Must come before the registers are read below: loop depth, counters and group bounds have
      // to be those of the moment the choice was made.
      Unwind(ch.trail);
      pos = ch.pos;
      // Retries cost a step too, so a long run of choices that lead nowhere is also bounded.
      if (++steps > budget) {
        st_.steps = steps;
        Unwind(0);
        NoteRegexSearchCutShort();
        eng_.Error(1016);
        return kAbort;
      }
      bool resumed = false;
      switch (ch.kind) {
        case kChoiceAlt: {
          const RegexNode& b = nodes_[ch.node];
          const std::int32_t alt = NextAlternative(ch.node, pos);
          if (alt >= 0 && !Push(kChoiceAlt, alt, pos)) goto aborted;
          if (b.b >= 0) SetReg(kRegSlots + b.b, pos);
          node = b.a;
          resumed = true;
          break;
        }
        case kChoiceRepGreedy:
        case kChoiceRepLazy: {
          const bool greedy = ch.kind == kChoiceRepGreedy;
          std::int32_t next = -1;
          // Recomputes the position from the stored start with one repetition fewer or more. When
          // the counts are used up, the loop goes on to the next older choice.
          if (TryRepeat(ch.node, ch.pos, greedy ? ch.a - 1 : ch.a + 1, ch.c, greedy, pos, next)) {
            node = next;
            resumed = true;
          } else if (abortCode_) {
            goto aborted;
          }
          break;
        }
        case kChoiceLoopExit: {
          const std::int32_t d = regs[kRegDepth];
          SetReg(kRegDepth, d - 1);
          node = nodes_[ch.node].next;
          resumed = true;
          break;
        }
        case kChoiceLoopBody: {
          const RegexNode& n = nodes_[ch.node];
          const std::int32_t d = regs[kRegDepth];
          const std::int32_t count = regs[static_cast<std::size_t>(kRegCounter + d)];
          // The maximum is tested here because the non-greedy loop pushes its choice without
          // looking at it.
          if (count < n.c) {
            SetReg(kRegCounter + d, count + 1);
            SetReg(kRegPassStart + d, pos);
            node = n.a;
            resumed = true;
          }
          break;
        }
        default:
          break;
      }
      if (resumed) break;
    }
  }

// Reached when Push refuses. The registers are restored and the search is counted as cut short, as
// it is when the step budget runs out.
aborted:
  st_.steps = steps;
  Unwind(0);
  NoteRegexSearchCutShort();
  eng_.Error(abortCode_ ? abortCode_ : 1017);
  return kAbort;
}

namespace {

// Keeps the text next to the set built from it, so that a later search can tell by comparison
// whether the set is still current.
template <class Unit, class S>
void BuildClass(UnitSet& set, std::vector<Unit>& cache, const S& text) {
  cache.assign(text.begin(), text.end());
  set.Clear();
  for (Unit u : cache) set.Add(u);
  set.Finish();
}

template <class Unit, class S>
bool SameUnits(const std::vector<Unit>& cache, const S& s) {
  if (cache.size() != s.size()) return false;
  for (std::size_t i = 0; i < cache.size(); ++i)
    if (cache[i] != static_cast<Unit>(s[i])) return false;
  return true;
}

// Valid for units below 256 only. Unit 97 goes to word 1, bit 33.
void SetBit(std::uint64_t* bits, std::uint32_t c) { bits[c >> 6] |= std::uint64_t{1} << (c & 63); }

// Units a match can begin with from node `from`: every consuming node that the program
// reaches from there without consuming anything. Unit 0 stands for the end of the input.
template <class Unit>
FirstUnits FirstUnitsFrom(const RegexProgram<Unit>& prog, const RegexSearchState<Unit>& st, std::int32_t from,
                          bool paired, Unit head, bool wide, std::vector<char>& seen,
                          std::vector<std::int32_t>& work) {
  FirstUnits f;
  std::uint64_t* low = f.low;
  bool high = false;
  // Set once the first unit cannot be narrowed down; the result then admits everything. Too wide a
  // set costs needless attempts, while one too narrow would lose matches.
  bool all = false;
  const auto& nodes = prog.nodes;
  // The caller passes in both vectors so that their memory is reused from one alternative to the
  // next.
  seen.assign(nodes.size(), 0);
  work.clear();
  work.push_back(from);
  auto addUnits = [&](auto&& test, bool mayHigh) {
    for (std::uint32_t c = 1; c < 256; ++c)
      if (test(c)) SetBit(low, c);
    if (mayHigh) high = true;
  };
  auto addNode = [&](std::int32_t idx) {
    const RegexNode& n = nodes[static_cast<std::size_t>(idx)];
    const bool plain = n.fam == kFamPlain;
    switch (n.op) {
      case OpExactly: {
        if (n.b == 0) {
          all = true;
          return;
        }
        const Unit* lit = prog.pool.data() + n.a;
        if (plain) {
          if (lit[0] < 256)
            SetBit(low, lit[0]);
          else
            high = true;
          return;
        }
        const std::uint32_t p = lit[0];
        const std::uint32_t q = lit[n.b];
        if (!wide || n.fam == kFamCI) {
          if (p < 256)
            SetBit(low, p);
          else
            high = true;
          if (q < 256)
            SetBit(low, q);
          else
            high = true;
          return;
        }
        // Diacritic comparisons: many characters from 256 up fold to the same letter.
        if (n.fam == kFamD)
          addUnits([&](std::uint32_t c) { return c == p || FoldW(c) == q; }, true);
        else
          addUnits([&](std::uint32_t c) { return c == p || LowerFoldW(c) == q; }, true);
        return;
      }
      case OpAnyOf:
      case OpAnyBut: {
        const RegexSet& s = prog.sets[static_cast<std::size_t>(n.a)];
        const bool neg = n.op == OpAnyBut;
        // Units from 256 up are not tested one by one. They are admitted as a whole for negated
        // sets and for the folding families, where such a unit may match a member below 256.
        addUnits([&](std::uint32_t c) { return RegexSetHas(s, n, wide, c) != neg; },
                 neg || !plain || s.members.HasAnyHigh());
        return;
      }
      case OpDigit:
        for (std::uint32_t c = '0'; c <= '9'; ++c) SetBit(low, c);
        return;
      case OpNotDigit:
        addUnits([](std::uint32_t c) { return c < '0' || c > '9'; }, true);
        return;
      case OpWordChar:
        addUnits([&](std::uint32_t c) { return st.word.Has(c); }, st.word.HasAnyHigh());
        return;
      case OpNotWordChar:
        addUnits([&](std::uint32_t c) { return !st.word.Has(c); }, true);
        return;
      case OpSpaceChar:
        addUnits([&](std::uint32_t c) { return st.space.Has(c); }, st.space.HasAnyHigh());
        return;
      case OpNotSpaceChar:
        addUnits([&](std::uint32_t c) { return !st.space.Has(c); }, true);
        return;
      default:
        all = true;  // OpAny, back-references and anything unforeseen
        return;
    }
  };
  while (!work.empty() && !all) {
    std::int32_t idx = work.back();
    work.pop_back();
    if (idx < 0) {
      all = true;
      break;
    }
    // Loops lead back to nodes already visited; without this mark the walk would not end.
    if (seen[static_cast<std::size_t>(idx)]) continue;
    seen[static_cast<std::size_t>(idx)] = 1;
    const RegexNode& n = nodes[static_cast<std::size_t>(idx)];
    switch (n.op) {
      // Conditions that consume nothing are taken as fulfilled, and the walk moves on to what
      // follows. The matcher tests them later.
      case OpInputStart:
      case OpLineStart:
      case OpWordBoundary:
      case OpNotWordBoundary:
      case OpComment:
      case OpNothing:
      case OpOpen:
      case OpClose:
      case OpLoopEntry:
        work.push_back(n.next);
        break;
      case OpBack:
        work.push_back(n.next);
        if (n.a == 0) work.push_back(n.c);
        break;
      case OpBranch:
        work.push_back(n.a);
        // If next is not a branch it is the continuation after the alternation, which the walk
        // reaches through the alternatives themselves.
        if (n.next >= 0 && nodes[static_cast<std::size_t>(n.next)].op == OpBranch) work.push_back(n.next);
        break;
      case OpInputEnd:
        SetBit(low, 0);
        break;
      case OpLineEnd:
        SetBit(low, 0);
        addUnits([&](std::uint32_t c) { return st.lineSep.Has(c) || (paired && c == head); },
                 st.lineSep.HasAnyHigh() || (paired && head >= 256));
        break;
      case OpExactly:
        if (n.b == 0)
          work.push_back(n.next);
        else
          addNode(idx);
        break;
      case OpAnyOf:
      case OpAnyBut:
      case OpDigit:
      case OpNotDigit:
      case OpWordChar:
      case OpNotWordChar:
      case OpSpaceChar:
      case OpNotSpaceChar:
        addNode(idx);
        break;
      case OpStar:
      case OpStarNG:
        // The repeated node may be absent, so what follows can supply the first unit as well. For
        // a*b both a and b are admitted.
        addNode(n.a);
        work.push_back(n.next);
        break;
      case OpPlus:
      case OpPlusNG:
        addNode(n.a);
        if (nodes[static_cast<std::size_t>(n.a)].op == OpBackRef) all = true;
        break;
      case OpBraces:
      case OpBracesNG:
        addNode(n.a);
        if (n.b == 0) work.push_back(n.next);
        break;
      case OpLoop:
      case OpLoopNG:
        work.push_back(n.a);
        work.push_back(n.next);  // a pass may consume nothing
        break;
      default:
        all = true;  // OpEnd (empty match), OpAny, back-references
        break;
    }
  }
  if (all) {
    low[0] = low[1] = low[2] = low[3] = ~std::uint64_t{0};
    high = true;
  }
  f.high = high;
  // The short list is used in place of the bitmap, so it is made only if neither the end of the
  // input nor a unit from 256 up is admitted.
  if (!high && !(low[0] & 1)) {
    int count = 0;
    // Stops after the fourth unit, which is enough to know that the list does not fit; fewCount
    // then stays 0 and the bitmap is used.
    for (std::uint32_t c = 1; c < 256 && count <= 3; ++c)
      if ((low[c >> 6] >> (c & 63)) & 1) {
        if (count < 3) f.few[count] = static_cast<std::uint16_t>(c);
        ++count;
      }
    f.fewCount = count <= 3 ? count : 0;
  }
  return f;
}

// Works out the first units of the program and of every alternative.
template <class Unit>
void ComputeFirstSets(const RegexProgram<Unit>& prog, RegexSearchState<Unit>& st, bool paired, Unit head,
                      bool wide) {
  std::vector<char> seen;
  std::vector<std::int32_t> work;
  st.first = FirstUnitsFrom(prog, st, prog.start, paired, head, wide, seen, work);
  st.branchFirst.clear();
  std::size_t branches = 0;
  for (const RegexNode& n : prog.nodes) branches += n.op == OpBranch;
  // The walk runs once for each branch and may visit each node, so the product bounds the work.
  // 1000 branches among 5000 nodes give 5,000,000 and are left out.
  if (branches * prog.nodes.size() > 4'000'000) return;  // too large: every alternative is tried
  // Indexed by node number. Entries of other nodes stay empty and are not consulted, as Admits is
  // called for branch nodes only.
  st.branchFirst.resize(prog.nodes.size());
  for (std::size_t i = 0; i < prog.nodes.size(); ++i)
    if (prog.nodes[i].op == OpBranch)
      st.branchFirst[i] = FirstUnitsFrom(prog, st, prog.nodes[i].a, paired, head, wide, seen, work);
}

// Next position from p on whose unit the set admits (end when only the end is left and
// the set admits it, -1 when none).
template <class Unit>
std::int32_t NextCandidate(const Unit* text, std::int32_t p, std::int32_t end, const FirstUnits& f) {
  if (f.fewCount > 0) {
    if constexpr (sizeof(Unit) == 1) {
      if (f.fewCount == 1) {
        const void* hit = std::memchr(text + p, f.few[0], static_cast<std::size_t>(end - p));
        return hit ? static_cast<std::int32_t>(static_cast<const Unit*>(hit) - text) : -1;
      }
    }
#if defined(__SSE2__)
    const int n = f.fewCount;
    if constexpr (sizeof(Unit) == 1) {
      const __m128i c0 = _mm_set1_epi8(static_cast<char>(f.few[0]));
      // A list shorter than three repeats its first unit, so the three comparisons need no special
      // case and find nothing extra.
      const __m128i c1 = _mm_set1_epi8(static_cast<char>(f.few[n > 1 ? 1 : 0]));
      const __m128i c2 = _mm_set1_epi8(static_cast<char>(f.few[n > 2 ? 2 : 0]));
      // Loads full blocks of 16 bytes only, so it does not read past the end; the plain loop below
      // finishes the rest from the same p.
      for (; p + 16 <= end; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c0), _mm_cmpeq_epi8(v, c1)), _mm_cmpeq_epi8(v, c2));
        const int bits = _mm_movemask_epi8(m);
        if (bits) return p + __builtin_ctz(static_cast<unsigned>(bits));
      }
    } else {
      const __m128i c0 = _mm_set1_epi16(static_cast<short>(f.few[0]));
      const __m128i c1 = _mm_set1_epi16(static_cast<short>(f.few[n > 1 ? 1 : 0]));
      const __m128i c2 = _mm_set1_epi16(static_cast<short>(f.few[n > 2 ? 2 : 0]));
      for (; p + 8 <= end; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
        const __m128i m =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, c0), _mm_cmpeq_epi16(v, c1)), _mm_cmpeq_epi16(v, c2));
        const int bits = _mm_movemask_epi8(m);
        // The mask has one bit for each byte and so two for each unit. A hit in unit 3 sets bits 6
        // and 7; the lowest, 6, halved gives 3.
        if (bits) return p + __builtin_ctz(static_cast<unsigned>(bits)) / 2;
      }
    }
#endif
    for (; p < end; ++p) {
      const std::uint32_t u = text[p];
      if (u == f.few[0] || u == f.few[1] || u == f.few[2]) return p;
    }
    return -1;
  }
  for (; p <= end; ++p)
    if (f.Admits(text[p])) return p;
  return -1;
}

// Returns an index into the whole text, not one relative to from. from must not exceed end, or the
// length given to memchr would wrap to a huge value.
template <class Unit>
std::int32_t FindUnit(const Unit* text, std::int32_t from, std::int32_t end, Unit u) {
  if constexpr (sizeof(Unit) == 1) {
    const void* p = std::memchr(text + from, u, static_cast<std::size_t>(end - from));
    return p ? static_cast<std::int32_t>(static_cast<const Unit*>(p) - text) : -1;
  } else {
    for (std::int32_t i = from; i < end; ++i)
      if (text[i] == u) return i;
    return -1;
  }
}

template <class Unit>
bool ContainsLiteral(const Unit* text, std::int32_t from, std::int32_t end, const Unit* lit, std::int32_t len) {
  if (len > end - from) return false;
  if constexpr (sizeof(Unit) == 1) {
    return memmem(text + from, static_cast<std::size_t>(end - from), lit, static_cast<std::size_t>(len)) != nullptr;
  } else {
    // The last index at which the literal still fits. With 10 units and a literal of 3 it is 7, so
    // the comparison reads at most units 7 to 9.
    const std::int32_t last = end - len;
    for (std::int32_t i = from; i <= last; ++i) {
      i = FindUnit(text, i, last + 1, lit[0]);
      if (i < 0) return false;
      if (std::memcmp(text + i, lit, sizeof(Unit) * static_cast<std::size_t>(len)) == 0) return true;
    }
    return false;
  }
}

}  // namespace

template <class Traits>
bool RegexMatcherImpl<Traits>::Search(RegexEngine<Traits>& e, std::int32_t offset) {
  // Done before the checks, so after an error or a failed search all groups read as unset rather
  // than keeping the previous match.
  for (int g = 0; g < 15; ++g) e.matchStart_[g] = e.matchEnd_[g] = -1;
  if (!e.EnsureProgram()) return false;
  if (!e.hasInput_) {
    e.Error(1005);
    return false;
  }
  if (offset < 1) {
    e.Error(1006);
    return false;
  }
  // Offsets count from 1, and one past the last unit is allowed because an empty match can occur
  // at the end. An input of 5 units accepts 1 to 6; anything beyond is a failure without an error.
  if (offset > e.inputEnd_ + 1) return false;
  const RegexProgram<Unit>& prog = *e.program_;
  const std::int32_t start = offset - 1;
  const Unit* text = e.input_.get();
  const std::int32_t end = e.inputEnd_;
  // Looks for a literal that every match must contain. If it is absent from the start position on,
  // the search ends without running the matcher or using up steps.
  if (prog.reqOffset >= 0 &&
      !ContainsLiteral(text, start, end, prog.pool.data() + prog.reqOffset, prog.reqLen))
    return false;

  if (!e.state_) e.state_ = std::make_unique<RegexSearchState<Unit>>();
  RegexSearchState<Unit>& st = *e.state_;
  // The class texts may have changed since the last search, so their contents are compared each
  // time and the sets are rebuilt only on a difference.
  if (!st.classesValid || !SameUnits(st.wordText, e.WordCharacters) || !SameUnits(st.spaceText, e.SpaceCharacters) ||
      !SameUnits(st.lineSepText, e.LineSeparators)) {
    BuildClass(st.word, st.wordText, e.WordCharacters);
    BuildClass(st.space, st.spaceText, e.SpaceCharacters);
    BuildClass(st.lineSep, st.lineSepText, e.LineSeparators);
    st.classesValid = true;
    // The first-unit sets were worked out from the old classes and would wrongly rule out
    // positions.
    st.firstValid = false;
  }
  // The first unit of the pair is part of what a line end admits, so a change of it, or of whether
  // a pair is assigned, also makes the sets stale.
  if (!st.firstValid || st.firstPaired != e.pairedAssigned_ || st.firstHead != e.pairedHead_) {
    ComputeFirstSets(prog, st, e.pairedAssigned_, e.pairedHead_, kWide);
    st.firstValid = true;
    st.firstPaired = e.pairedAssigned_;
    st.firstHead = e.pairedHead_;
  }

  // -1 marks groups as unset and pass starts as matching no position. The depth and the loop
  // counters need 0 instead and are set afterwards.
  st.regs.assign(static_cast<std::size_t>(kRegSlots + prog.slotCount), -1);
  st.regs[kRegDepth] = 0;
  for (int i = 1; i <= kMaxLoopDepth; ++i) st.regs[static_cast<std::size_t>(kRegCounter + i)] = 0;
  st.trail.clear();
  st.choices.clear();
  st.steps = 0;
  st.budget = e.stepsLeft_;

  RegexMatcherImpl<Traits> m(e, prog, st);
  std::int32_t matchEnd = 0;
  std::int32_t at = -1;
  auto tryAt = [&](std::int32_t p) -> Result {
    Result r = m.Run(p, matchEnd);
    if (r == kMatch) at = p;
    return r;
  };

  Result r = kFail;
  struct Charge {
    RegexEngine<Traits>& e;
    RegexSearchState<Unit>& st;
    // Runs on each way out of the search and charges its steps to the engine, so later searches
    // get what is left. With 1000 left and 300 used, 700 remain; an aborted search leaves 0.
    ~Charge() { e.stepsLeft_ = st.steps >= e.stepsLeft_ ? 0 : e.stepsLeft_ - st.steps; }
  } charge{e, st};
  if (prog.anchored) {
    r = tryAt(start);
  } else {
    FirstUnits only;
    const FirstUnits* f = &st.first;
    if (prog.firstChar >= 0) {
      only.fewCount = 1;
      // All three places take the same unit, because the plain loop in NextCandidate compares with
      // each of them whatever the count.
      only.few[0] = only.few[1] = only.few[2] = static_cast<std::uint16_t>(prog.firstChar);
      f = &only;
    }
    // Includes the end itself, where an empty match may begin. NextCandidate moves p ahead to the
    // next usable position, so the first success is the leftmost match.
    for (std::int32_t p = start; p <= end; ++p) {
      p = NextCandidate(text, p, end, *f);
      if (p < 0) break;
      r = tryAt(p);
      // An abort leaves the loop as well; going on would run into the exhausted budget again.
      if (r != kFail) break;
    }
  }
  if (r != kMatch) return false;
  e.matchStart_[0] = at;
  e.matchEnd_[0] = matchEnd;
  for (int g = 1; g < 15; ++g) {
    std::int32_t s = st.regs[static_cast<std::size_t>(kRegGroupStart + g)];
    std::int32_t en = st.regs[static_cast<std::size_t>(kRegGroupEnd + g)];
    // A group counts only if it was closed after its last opening. One that was opened again but
    // not closed has its end before its start and stays unset.
    if (s >= 0 && en >= s) {
      e.matchStart_[g] = s;
      e.matchEnd_[g] = en;
    }
  }
  // Empties both stacks but keeps their memory for the next search.
  st.trail.clear();
  st.choices.clear();
  return true;
}

template <class Traits>
bool RegexEngine<Traits>::Search(std::int32_t offset) {
  return RegexMatcherImpl<Traits>::Search(*this, offset);
}

// The body of Search is visible in this source file alone, so both engines are instantiated here
// for callers elsewhere to link against.
template bool RegexEngine<RegexWideTraits>::Search(std::int32_t);
template bool RegexEngine<RegexByteTraits>::Search(std::int32_t);

}  // namespace orv::detail
