// Compiler of the regular-expression dialect: recursive descent over the pattern, emitting
// a graph of nodes (alternations, sequences, quantified atoms, atoms). Recursion depth is
// bounded by the group limit (at most 15 nested parse levels).
#include <cstring>

#include "textproc/detail/regex_impl.h"

namespace orv::detail {

namespace {

bool IsMeta(std::uint32_t c) {
  switch (c) {
    case '^':
    case '$':
    case '.':
    case '[':
    case '(':
    case ')':
    case '|':
    case '?':
    case '+':
    case '*':
    case '\\':
    case '{':
      return true;
    default:
      return false;
  }
}

bool IsQuantifier(std::uint32_t c) { return c == '*' || c == '+' || c == '?' || c == '{'; }
bool IsBlank(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(std::uint32_t c) { return c >= '0' && c <= '9'; }

int HexValue(std::uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

constexpr char16_t kCyrLower[] = u"\u0430\u0431\u0432\u0433\u0434\u0435\u0451\u0436\u0437\u0438\u0439\u043A\u043B"
                                 u"\u043C\u043D\u043E\u043F\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447\u0448"
                                 u"\u0449\u044A\u044B\u044C\u044D\u044E\u044F";
constexpr char16_t kCyrUpper[] = u"\u0410\u0411\u0412\u0413\u0414\u0415\u0401\u0416\u0417\u0418\u0419\u041A\u041B"
                                 u"\u041C\u041D\u041E\u041F\u0420\u0421\u0422\u0423\u0424\u0425\u0426\u0427\u0428"
                                 u"\u0429\u042A\u042B\u042C\u042D\u042E\u042F";
static_assert(sizeof(kCyrLower) / sizeof(char16_t) == 34 && sizeof(kCyrUpper) / sizeof(char16_t) == 34);

}  // namespace

template <class Traits>
class RegexCompilerImpl {
 public:
  using Unit = typename Traits::Unit;
  static constexpr bool kWide = Traits::kWide;

  RegexCompilerImpl(RegexEngine<Traits>& engine, RegexProgram<Unit>& prog) : eng_(engine), prog_(prog) {
    pat_ = reinterpret_cast<const Unit*>(engine.expression_.data());
    len_ = static_cast<std::int32_t>(engine.expression_.size());
    mods_ = prog.modifiers;
  }

  bool Run(std::uint32_t& attrs) {
    prog_.nodes.reserve(static_cast<std::size_t>(len_) + 8);
    std::int32_t first = ParseExpression(false, attrs);
    if (failed_ || first < 0) return false;
    prog_.start = first;
    return true;
  }

 private:
  // ---- emitting -------------------------------------------------------------
  std::int32_t Emit(std::uint8_t op, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0,
                    std::uint8_t fam = kFamPlain) {
    RegexNode n;
    n.op = op;
    n.fam = fam;
    n.a = a;
    n.b = b;
    n.c = c;
    prog_.nodes.push_back(n);
    return static_cast<std::int32_t>(prog_.nodes.size() - 1);
  }

  RegexNode& N(std::int32_t i) { return prog_.nodes[static_cast<std::size_t>(i)]; }

  // Sets the next link of the last node of the chain that starts at node.
  void LinkTail(std::int32_t node, std::int32_t target) {
    std::int32_t cur = node;
    for (;;) {
      std::int32_t nx = N(cur).next;
      if (nx < 0) break;
      cur = nx;
    }
    N(cur).next = target;
  }

  // Links the end of a branch node's own chain (its alternative) to target.
  void LinkBranchTail(std::int32_t node, std::int32_t target) {
    if (N(node).op == OpBranch) LinkTail(N(node).a, target);
  }

  std::uint8_t Family() const {
    std::uint8_t fam = (mods_ & kRegexModifierI) ? kFamCI : kFamPlain;
    if (kWide && (mods_ & kRegexModifierD)) fam |= kFamD;
    return fam;
  }

  std::uint32_t CompareUnit(std::uint32_t p, std::uint8_t fam) const {
    switch (fam) {
      case kFamCI:
        return kWide ? InvertCaseW(p) : InvertCaseA(p);
      case kFamD:
        return FoldW(p);
      case kFamCID:
        return LowerFoldW(p);
      default:
        return p;
    }
  }

  // Emits a literal of the current family. A 0 unit ends the literal.
  std::int32_t EmitLiteral(const std::vector<std::uint32_t>& units) {
    std::uint8_t fam = Family();
    std::size_t len = 0;
    while (len < units.size() && units[len] != 0) ++len;
    auto offset = static_cast<std::int32_t>(prog_.pool.size());
    for (std::size_t i = 0; i < len; ++i) prog_.pool.push_back(static_cast<Unit>(units[i]));
    if (fam != kFamPlain)
      for (std::size_t i = 0; i < len; ++i) prog_.pool.push_back(static_cast<Unit>(CompareUnit(units[i], fam)));
    return Emit(OpExactly, offset, static_cast<std::int32_t>(len), 0, fam);
  }

  void Fail(int code) {
    if (failed_) return;
    failed_ = true;
    eng_.compilePos_ = pos_;
    eng_.Error(code);
  }

  bool AtEnd() const { return pos_ >= len_; }
  std::uint32_t Peek() const { return pos_ < len_ ? static_cast<std::uint32_t>(pat_[pos_]) : 0u; }
  std::uint32_t At(std::int32_t i) const { return static_cast<std::uint32_t>(pat_[i]); }

  // ---- parsing --------------------------------------------------------------
  std::int32_t ParseExpression(bool group, std::uint32_t& attrs) {
    attrs = kAttrHasWidth;
    std::uint32_t savedMods = mods_;
    std::int32_t ret = -1;
    std::int32_t groupNo = 0;
    if (group) {
      if (groupCounter_ > kMaxGroups) {
        Fail(102);
        return -1;
      }
      groupNo = groupCounter_++;
      ret = Emit(OpOpen, groupNo);
    }
    std::uint32_t flags = 0;
    std::int32_t br = ParseBranch(flags);
    if (br < 0) return -1;
    if (ret >= 0)
      LinkTail(ret, br);
    else
      ret = br;
    if (!(flags & kAttrHasWidth)) attrs &= ~kAttrHasWidth;
    attrs |= flags & kAttrMayStart;
    while (Peek() == '|' && !AtEnd()) {
      ++pos_;
      br = ParseBranch(flags);
      if (br < 0) return -1;
      LinkTail(ret, br);
      if (!(flags & kAttrHasWidth)) attrs &= ~kAttrHasWidth;
      attrs |= flags & kAttrMayStart;
    }
    std::int32_t ender = group ? Emit(OpClose, groupNo) : Emit(OpEnd);
    LinkTail(ret, ender);
    for (std::int32_t b = ret; b >= 0 && b != ender; b = N(b).next) LinkBranchTail(b, ender);
    if (group) {
      if (AtEnd() || Peek() != ')') {
        Fail(103);
        return -1;
      }
      ++pos_;
    } else if (!AtEnd()) {
      Fail(Peek() == ')' ? 104 : 105);
      return -1;
    }
    mods_ = savedMods;
    return ret;
  }

  std::int32_t ParseBranch(std::uint32_t& attrs) {
    attrs = 0;
    std::int32_t ret = Emit(OpBranch, 0, -1);
    std::int32_t prev = -1;
    bool first = true;
    while (!AtEnd() && Peek() != '|' && Peek() != ')') {
      std::uint32_t flags = 0;
      std::int32_t latest = ParsePiece(flags);
      if (latest < 0) return -1;
      attrs |= flags & kAttrHasWidth;
      if (first) attrs |= flags & kAttrMayStart;
      if (prev < 0)
        N(ret).a = latest;
      else
        LinkTail(prev, latest);
      prev = latest;
      first = false;
    }
    if (prev < 0) N(ret).a = Emit(OpNothing);
    return ret;
  }

  // Reads a quantifier "{n}", "{n,}" or "{n,m}" at pos_; false when the brace is no quantifier.
  bool ReadBraces(std::int32_t& lo, std::int32_t& hi, std::int32_t& after, int& loDigits, int& hiDigits) {
    std::int32_t p = pos_ + 1;
    std::int64_t v = 0;
    loDigits = 0;
    hiDigits = 0;
    while (p < len_ && IsDigit(At(p))) {
      if (loDigits < 9) v = v * 10 + (At(p) - '0');
      ++loDigits;
      ++p;
    }
    if (loDigits == 0 || p >= len_) return false;
    lo = static_cast<std::int32_t>(v > kLoopMax ? kLoopMax : v);
    if (At(p) == '}') {
      hi = lo;
      after = p + 1;
      return true;
    }
    if (At(p) != ',') return false;
    ++p;
    v = 0;
    while (p < len_ && IsDigit(At(p))) {
      if (hiDigits < 9) v = v * 10 + (At(p) - '0');
      ++hiDigits;
      ++p;
    }
    if (p >= len_ || At(p) != '}') return false;
    hi = hiDigits == 0 ? kLoopMax : static_cast<std::int32_t>(v > kLoopMax ? kLoopMax : v);
    after = p + 1;
    return true;
  }

  std::int32_t ParsePiece(std::uint32_t& attrs) {
    std::uint32_t flags = 0;
    std::int32_t atom = ParseAtom(flags);
    if (atom < 0) return -1;
    if (AtEnd() || !IsQuantifier(Peek())) {
      attrs = flags;
      return atom;
    }
    std::uint32_t op = Peek();
    std::int32_t lo = 0, hi = 0, after = pos_ + 1;
    if (op == '{') {
      int loDigits = 0, hiDigits = 0;
      if (!ReadBraces(lo, hi, after, loDigits, hiDigits)) {
        attrs = flags;  // an ordinary character: the next atom begins with it
        return atom;
      }
      if (!(flags & kAttrHasWidth)) {
        Fail(106);
        return -1;
      }
      if (loDigits > 8 || hiDigits > 8) {
        Fail(122);
        return -1;
      }
      if (lo > hi) {
        Fail(124);
        return -1;
      }
    } else if (!(flags & kAttrHasWidth) && op != '?') {
      Fail(106);
      return -1;
    }
    pos_ = after;
    bool nonGreedy = false;
    if (!AtEnd() && Peek() == '?') {
      nonGreedy = true;
      ++pos_;
    }
    if (!(mods_ & kRegexModifierG)) nonGreedy = true;
    const bool simple = (flags & kAttrSimple) != 0;
    std::int32_t ret = -1;
    switch (op) {
      case '*':
        attrs = kAttrMayStart;
        if (simple)
          ret = Emit(nonGreedy ? OpStarNG : OpStar, atom);
        else if (nonGreedy)
          ret = MakeLoop(atom, 0, kLoopMax, true);
        else
          ret = MakeStar(atom);
        break;
      case '+':
        attrs = kAttrHasWidth | kAttrMayStart;
        if (simple)
          ret = Emit(nonGreedy ? OpPlusNG : OpPlus, atom);
        else if (nonGreedy)
          ret = MakeLoop(atom, 1, kLoopMax, true);
        else
          ret = MakePlus(atom);
        break;
      case '?':
        attrs = 0;
        if (nonGreedy)
          ret = simple ? Emit(OpBracesNG, atom, 0, 1) : MakeLoop(atom, 0, 1, true);
        else
          ret = MakeOptional(atom);
        break;
      default:  // '{'
        attrs = hi > 0 ? kAttrHasWidth | kAttrMayStart : 0;
        if (simple)
          ret = Emit(nonGreedy ? OpBracesNG : OpBraces, atom, lo, hi);
        else
          ret = MakeLoop(atom, lo, hi, nonGreedy);
        break;
    }
    if (!AtEnd() && IsQuantifier(Peek())) {
      Fail(107);
      return -1;
    }
    return ret;
  }

  // The way on after a loop or an option: a new branch after `from` whose alternative and
  // next are both a new Nothing node. Returns that node.
  std::int32_t AppendExitBranch(std::int32_t from) {
    std::int32_t branch = Emit(OpBranch, 0, -1);
    std::int32_t nothing = Emit(OpNothing);
    N(branch).a = nothing;
    N(branch).next = nothing;
    N(from).next = branch;
    return nothing;
  }

  // Greedy star of a complex atom: a branch whose alternative runs the atom and leads back
  // to the branch, and a second branch that leaves.
  std::int32_t MakeStar(std::int32_t atom) {
    std::int32_t slot = prog_.slotCount++;
    std::int32_t b1 = Emit(OpBranch, atom, slot);
    std::int32_t back = Emit(OpBack, 0, slot, -1);
    LinkTail(atom, back);
    N(back).next = b1;
    const std::int32_t leave = AppendExitBranch(b1);
    N(back).c = leave;
    return b1;
  }

  // Greedy plus of a complex atom: the atom, then a branch that goes back to it or leaves.
  std::int32_t MakePlus(std::int32_t atom) {
    std::int32_t slot = prog_.slotCount++;
    std::int32_t ba = Emit(OpBranch, 0, -1);
    std::int32_t back = Emit(OpBack, 1, slot, -1);
    N(ba).a = back;
    N(back).next = atom;
    LinkTail(atom, ba);
    AppendExitBranch(ba);
    return atom;
  }

  std::int32_t MakeOptional(std::int32_t atom) {
    std::int32_t b1 = Emit(OpBranch, atom, -1);
    LinkTail(atom, AppendExitBranch(b1));
    return b1;
  }

  std::int32_t MakeLoop(std::int32_t atom, std::int32_t lo, std::int32_t hi, bool nonGreedy) {
    std::int32_t entry = Emit(OpLoopEntry);
    std::int32_t loop = Emit(nonGreedy ? OpLoopNG : OpLoop, atom, lo, hi);
    N(entry).next = loop;
    LinkTail(atom, loop);
    return entry;
  }

  // Reads the character of an escape; pos_ is at the character after the backslash.
  bool ParseEscapeChar(std::uint32_t& out) {
    std::uint32_t c = Peek();
    switch (c) {
      case 't':
        out = 9;
        break;
      case 'n':
        out = 10;
        break;
      case 'r':
        out = 13;
        break;
      case 'f':
        out = 12;
        break;
      case 'a':
        out = 7;
        break;
      case 'e':
        out = 27;
        break;
      case 'x':
        return ParseHex(out);
      default:
        out = c;
        break;
    }
    ++pos_;
    return true;
  }

  bool ParseHex(std::uint32_t& out) {
    ++pos_;  // the x
    if (AtEnd()) {
      Fail(111);
      return false;
    }
    const std::uint32_t limit = kWide ? 0x0FFF : 0x0F;
    std::uint32_t value = 0;
    if (Peek() == '{') {
      ++pos_;
      int digits = 0;
      for (;;) {
        if (AtEnd()) {
          Fail(111);
          return false;
        }
        std::uint32_t ch = Peek();
        if (ch == '}') break;
        int h = HexValue(ch);
        if (h < 0) {
          Fail(108);
          return false;
        }
        if (value > limit) {
          Fail(112);
          return false;
        }
        value = value * 16 + static_cast<std::uint32_t>(h);
        ++digits;
        ++pos_;
      }
      if (digits == 0) {
        Fail(111);
        return false;
      }
      ++pos_;  // the }
    } else {
      for (int i = 0; i < 2; ++i) {
        if (AtEnd()) {
          Fail(111);
          return false;
        }
        int h = HexValue(Peek());
        if (h < 0) {
          Fail(108);
          return false;
        }
        value = value * 16 + static_cast<std::uint32_t>(h);
        ++pos_;
      }
    }
    out = value;
    return true;
  }

  std::int32_t ParseAtom(std::uint32_t& attrs) {
    attrs = 0;
    if (AtEnd()) {
      Fail(114);
      return -1;
    }
    std::uint32_t c = Peek();
    switch (c) {
      case '^':
        ++pos_;
        return Emit(LineMode() ? OpLineStart : OpInputStart);
      case '$':
        ++pos_;
        return Emit(LineMode() ? OpLineEnd : OpInputEnd);
      case '.':
        ++pos_;
        if (mods_ & kRegexModifierS) {
          attrs = kAttrHasWidth | kAttrSimple;
          return Emit(OpAny);
        }
        attrs = kAttrHasWidth;
        return Emit(OpAnyButLineSep);
      case '[':
        ++pos_;
        attrs = kAttrHasWidth | kAttrSimple;
        return ParseSet();
      case '(':
        return ParseParen(attrs);
      case '|':
      case ')':
        Fail(114);
        return -1;
      case '*':
      case '+':
      case '?':
        Fail(115);
        return -1;
      case '\\':
        return ParseEscapeAtom(attrs);
      default:
        break;
    }
    if ((mods_ & kRegexModifierX) && IsBlank(c)) {
      while (!AtEnd() && IsBlank(Peek())) ++pos_;
      return Emit(OpComment);
    }
    if ((mods_ & kRegexModifierX) && c == '#') {
      while (!AtEnd() && Peek() != '\r' && Peek() != '\n') ++pos_;
      while (!AtEnd() && (Peek() == '\r' || Peek() == '\n')) ++pos_;
      return Emit(OpComment);
    }
    return ParseLiteralRun(attrs);
  }

  bool LineMode() const {
    return (mods_ & kRegexModifierM) && (!eng_.LineSeparators.empty() || eng_.pairedAssigned_);
  }

  std::int32_t ParseParen(std::uint32_t& attrs) {
    if (pos_ + 1 < len_ && At(pos_ + 1) == '?') {
      if (pos_ + 2 < len_ && At(pos_ + 2) == '#') {
        pos_ += 3;
        while (!AtEnd() && Peek() != ')') ++pos_;
        if (AtEnd()) {
          Fail(125);
          return -1;
        }
        ++pos_;
        return Emit(OpComment);
      }
      pos_ += 2;
      std::int32_t from = pos_;
      while (!AtEnd() && Peek() != ')') ++pos_;
      if (AtEnd()) {
        Fail(127);
        return -1;
      }
      typename Traits::String letters;
      for (std::int32_t i = from; i < pos_; ++i) letters.push_back(static_cast<typename Traits::Char>(pat_[i]));
      std::uint32_t mods = mods_;
      if (!RegexEngine<Traits>::ParseModifiers(letters, mods)) {
        pos_ = from;
        Fail(127);
        return -1;
      }
      mods_ = mods;
      ++pos_;
      return Emit(OpComment);
    }
    ++pos_;
    std::uint32_t flags = 0;
    std::int32_t ret = ParseExpression(true, flags);
    if (ret < 0) return -1;
    attrs = flags & (kAttrHasWidth | kAttrMayStart);
    return ret;
  }

  std::int32_t ParseEscapeAtom(std::uint32_t& attrs) {
    ++pos_;
    if (AtEnd()) {
      Fail(116);
      return -1;
    }
    std::uint32_t e = Peek();
    if (e >= '1' && e <= '9') {
      ++pos_;
      attrs = kAttrHasWidth | kAttrSimple;
      return Emit(OpBackRef, static_cast<std::int32_t>(e - '0'), 0, 0, Family());
    }
    switch (e) {
      case 'A':
        ++pos_;
        return Emit(OpInputStart);
      case 'Z':
        ++pos_;
        return Emit(OpInputEnd);
      case 'b':
        ++pos_;
        return Emit(OpWordBoundary);
      case 'B':
        ++pos_;
        return Emit(OpNotWordBoundary);
      case 'd':
      case 'D':
        ++pos_;
        attrs = kAttrHasWidth | kAttrSimple;
        return Emit(e == 'd' ? OpDigit : OpNotDigit);
      case 'w':
      case 'W':
      case 's':
      case 'S': {
        ++pos_;
        attrs = kAttrHasWidth | kAttrSimple;
        if constexpr (kWide) {
          switch (e) {
            case 'w':
              return Emit(OpWordChar);
            case 'W':
              return Emit(OpNotWordChar);
            case 's':
              return Emit(OpSpaceChar);
            default:
              return Emit(OpNotSpaceChar);
          }
        } else {
          SetBuilder sb;
          AddText(sb, (e == 'w' || e == 'W') ? eng_.WordCharacters : eng_.SpaceCharacters, false);
          return FinishSet(sb, e == 'W' || e == 'S');
        }
      }
      default:
        break;
    }
    std::uint32_t ch = 0;
    if (!ParseEscapeChar(ch)) return -1;
    attrs = kAttrHasWidth | kAttrSimple;
    return EmitLiteral({ch});
  }

  std::int32_t ParseLiteralRun(std::uint32_t& attrs) {
    std::int32_t start = pos_;
    std::int32_t n = 0;
    while (start + n < len_ && !IsMeta(At(start + n))) ++n;
    if (n == 0) {
      if (At(start) != '{') {
        Fail(119);
        return -1;
      }
      n = 1;
      while (start + n < len_ && !IsMeta(At(start + n))) ++n;
    }
    if (n > 1 && start + n < len_ && IsQuantifier(At(start + n))) --n;
    std::vector<std::uint32_t> units;
    units.reserve(static_cast<std::size_t>(n));
    const bool extended = (mods_ & kRegexModifierX) != 0;
    std::int32_t stop = start + n;
    for (std::int32_t i = start; i < start + n; ++i) {
      std::uint32_t ch = At(i);
      if (extended) {
        if (ch == '#') {
          stop = i;
          break;
        }
        if (IsBlank(ch)) continue;
      }
      units.push_back(ch);
    }
    pos_ = stop;
    attrs = kAttrHasWidth | (n == 1 ? std::uint32_t{kAttrSimple} : 0u);
    return EmitLiteral(units);
  }

  // ---- bracket sets ---------------------------------------------------------
  struct SetBuilder {
    UnitSet set;
    bool terminated = false;  // a 0 member ends a wide member list
  };

  void AddUnit(SetBuilder& sb, std::uint32_t c, bool withCase) {
    if constexpr (kWide) {
      if (sb.terminated) return;
      if (c == 0) {
        sb.terminated = true;
        return;
      }
      sb.set.Add(c);
    } else {
      sb.set.Add(c & 0xFF);
      if (withCase && (mods_ & kRegexModifierI)) sb.set.Add(InvertCaseA(c & 0xFF));
    }
  }

  void AddRange(SetBuilder& sb, std::uint32_t lo, std::uint32_t hi) {
    if constexpr (kWide) {
      if (sb.terminated) return;
      if (lo == 0) {
        sb.terminated = true;
        return;
      }
      sb.set.AddRange(lo, hi);
    } else {
      if (mods_ & kRegexModifierI) {
        for (std::uint32_t c = lo; c <= hi; ++c) AddUnit(sb, c, true);
      } else {
        sb.set.AddRange(lo, hi);
      }
    }
  }

  template <class S>
  void AddText(SetBuilder& sb, const S& text, bool withCase) {
    for (auto ch : text) AddUnit(sb, static_cast<std::uint32_t>(static_cast<Unit>(ch)), withCase);
  }

  std::int32_t FinishSet(SetBuilder& sb, bool negated) {
    sb.set.Finish();
    RegexSet rs;
    std::uint8_t op = negated ? OpAnyBut : OpAnyOf;
    std::uint8_t fam = kFamPlain;
    if constexpr (kWide) {
      fam = Family();
      rs.members = std::move(sb.set);
      if (fam == kFamD || fam == kFamCID) {
        rs.members.ForEach([&](std::uint32_t m) { rs.image.Add(fam == kFamD ? FoldW(m) : LowerFoldW(m)); });
        rs.image.Finish();
      }
    } else {
      std::vector<std::uint32_t> members = sb.set.Members(4);
      if (members.size() <= 3) {
        rs.tinyCount = static_cast<int>(members.size());
        for (int i = 0; i < 3; ++i)
          rs.tiny[i] = members.empty() ? 0 : static_cast<unsigned char>(members[std::min<std::size_t>(i, members.size() - 1)]);
        rs.members = std::move(sb.set);
      } else if (negated) {
        UnitSet complement;
        for (std::uint32_t c = 0; c < 256; ++c)
          if (!sb.set.Has(c)) complement.Add(c);
        complement.Finish();
        rs.members = std::move(complement);
        op = OpAnyOf;
      } else {
        rs.members = std::move(sb.set);
      }
    }
    prog_.sets.push_back(std::move(rs));
    return Emit(op, static_cast<std::int32_t>(prog_.sets.size() - 1), 0, 0, fam);
  }

  std::int32_t ParseSet() {
    SetBuilder sb;
    bool negated = false;
    if (!AtEnd() && Peek() == '^') {
      negated = true;
      ++pos_;
    }
    bool first = true;
    bool canRange = false;  // the last member can begin a range
    std::uint32_t last = 0;
    for (;;) {
      if (AtEnd()) {
        Fail(113);
        return -1;
      }
      std::uint32_t c = Peek();
      if (c == ']' && !first) {
        ++pos_;
        break;
      }
      first = false;
      if (c == '-' && canRange && pos_ + 1 < len_ && At(pos_ + 1) != ']') {
        // A range unless its end is a class escape.
        std::int32_t endAt = pos_ + 1;
        bool classEnd = false;
        if (At(endAt) == '\\') {
          if (endAt + 1 >= len_) {
            pos_ = endAt + 1;
            Fail(110);
            return -1;
          }
          switch (At(endAt + 1)) {
            case 'd':
            case 'D':
            case 's':
            case 'S':
            case 'w':
            case 'W':
              classEnd = true;
              break;
            default:
              break;
          }
        }
        if (!classEnd) {
          pos_ = endAt;
          std::uint32_t hi = 0;
          if (Peek() == '\\') {
            ++pos_;
            if (!ParseEscapeChar(hi)) return -1;
          } else {
            hi = Peek();
            ++pos_;
          }
          if (!AddCheckedRange(sb, last, hi)) return -1;
          canRange = false;
          continue;
        }
        AddUnit(sb, '-', true);
        ++pos_;
        canRange = true;
        last = '-';
        continue;
      }
      if (c == '\\') {
        ++pos_;
        if (AtEnd()) {
          Fail(110);
          return -1;
        }
        std::uint32_t e = Peek();
        if (e == 'd') {
          ++pos_;
          AddRange(sb, '0', '9');
          canRange = false;
          continue;
        }
        if (e == 's' || e == 'w') {
          ++pos_;
          AddText(sb, e == 's' ? eng_.SpaceCharacters : eng_.WordCharacters, false);
          canRange = false;
          continue;
        }
        std::uint32_t ch = 0;
        if (!ParseEscapeChar(ch)) return -1;
        AddUnit(sb, ch, true);
        canRange = true;
        last = ch;
        continue;
      }
      AddUnit(sb, c, true);
      ++pos_;
      canRange = true;
      last = c;
    }
    return FinishSet(sb, negated);
  }

  bool AddCheckedRange(SetBuilder& sb, std::uint32_t lo, std::uint32_t hi) {
    if constexpr (kWide) {
      if (mods_ & kRegexModifierR) {
        const bool lowerStart = lo == 0x0430, upperStart = lo == 0x0410;
        const bool lowerEnd = hi == 0x044F, upperEnd = hi == 0x042F;
        if ((lowerStart && (lowerEnd || upperEnd)) || (upperStart && upperEnd)) {
          if (lowerStart)
            for (int i = 0; i < 33; ++i) AddUnit(sb, kCyrLower[i], true);
          if (upperEnd && (upperStart || lowerStart))
            for (int i = 0; i < 33; ++i) AddUnit(sb, kCyrUpper[i], true);
          return true;
        }
      }
    }
    if (lo > hi) {
      Fail(109);
      return false;
    }
    AddRange(sb, lo, hi);
    return true;
  }

  RegexEngine<Traits>& eng_;
  RegexProgram<Unit>& prog_;
  const Unit* pat_ = nullptr;
  std::int32_t len_ = 0;
  std::int32_t pos_ = 0;
  std::uint32_t mods_ = 0;
  int groupCounter_ = 1;
  bool failed_ = false;
};

// Search facts: first unit, anchoring and a literal that every match contains.
template <class Unit>
void DeriveSearchFacts(RegexProgram<Unit>& prog, std::uint32_t attrs) {
  const auto& nodes = prog.nodes;
  const RegexNode& top = nodes[static_cast<std::size_t>(prog.start)];
  if (top.next < 0 || nodes[static_cast<std::size_t>(top.next)].op != OpEnd) return;
  const RegexNode& first = nodes[static_cast<std::size_t>(top.a)];
  if (first.op == OpExactly && first.fam == kFamPlain && first.b > 0)
    prog.firstChar = static_cast<std::int32_t>(prog.pool[static_cast<std::size_t>(first.a)]);
  else if (first.op == OpInputStart)
    prog.anchored = true;
  if (!(attrs & kAttrMayStart)) return;
  std::size_t guard = nodes.size() + 1;
  for (std::int32_t i = top.a; i >= 0 && guard > 0; --guard) {
    const RegexNode& n = nodes[static_cast<std::size_t>(i)];
    if (n.op == OpEnd) break;
    if (n.op == OpExactly && n.fam == kFamPlain && n.b > 0 && n.b >= prog.reqLen) {
      prog.reqOffset = n.a;
      prog.reqLen = n.b;
    }
    i = n.next;
  }
}

template <class Traits>
bool CompileProgram(RegexEngine<Traits>& engine, RegexProgram<typename Traits::Unit>& prog) {
  RegexCompilerImpl<Traits> compiler(engine, prog);
  std::uint32_t attrs = 0;
  if (!compiler.Run(attrs)) return false;
  DeriveSearchFacts(prog, attrs);
  return true;
}

template bool CompileProgram<RegexWideTraits>(RegexEngine<RegexWideTraits>&, RegexProgram<char16_t>&);
template bool CompileProgram<RegexByteTraits>(RegexEngine<RegexByteTraits>&, RegexProgram<unsigned char>&);

}  // namespace orv::detail
