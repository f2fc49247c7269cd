// Checks the whole-match results of both engines against std::regex (ECMAScript) on
// seeded random patterns from the part of the dialect where the two agree: no
// back-references, and bodies of repeated groups that cannot match the empty text (the
// engines end a repetition after an empty pass, ECMAScript rejects such a pass).
#include <gtest/gtest.h>

#include <random>

// The standard library's regex headers warn about their own internals at some levels.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <string>

#include "platform/utf8.h"
#include "textproc/regex.h"

namespace orv {
namespace regex_reference_test {

class PatternMaker {
 public:
  explicit PatternMaker(unsigned seed) : rng_(seed) {}

  std::string Expression(int depth, bool inGroup) {
    std::string out = Branch(depth, inGroup);
    while (Pick(4) == 0) out += "|" + Branch(depth, inGroup);
    return out;
  }

  std::string Text() {
    std::string t;
    const int n = Pick(9);
    for (int i = 0; i < n; ++i) t += "abcA"[Pick(4)];
    return t;
  }

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

 private:
  std::string Branch(int depth, bool inGroup) {
    std::string out;
    const int n = 1 + Pick(3);
    for (int i = 0; i < n; ++i) out += Piece(depth, inGroup);
    return out;
  }

  std::string Piece(int depth, bool inGroup) {
    std::string atom = Atom(depth);
    static const char* anyQuant[] = {"", "", "*", "+", "?", "{1,2}", "{0,2}", "*?", "+?", "??", "{2}", "{1,}"};
    static const char* widthQuant[] = {"", "", "+", "{1,2}", "+?", "{2}", "{1,}?"};
    return atom + (inGroup ? widthQuant[Pick(7)] : anyQuant[Pick(12)]);
  }

  std::string Atom(int depth) {
    switch (Pick(depth > 0 ? 7 : 6)) {
      case 0:
      case 1:
        return std::string(1, "abc"[Pick(3)]);
      case 2:
        return ".";
      case 3:
        return "[ab]";
      case 4:
        return "[^a]";
      case 5:
        return "ab";
      default:
        return "(" + Expression(depth - 1, true) + ")";
    }
  }

  std::mt19937 rng_;
};

template <class Engine, class Conv>
void Compare(const std::string& pattern, const std::string& text, bool icase, Conv conv) {
  Engine e;
  e.SetExpression(conv(pattern));
  e.SetModifier(1, icase);
  e.Compile();
  if (!e.NoErrors()) return;  // outside the shared dialect (such as a repeated empty group)
  std::regex re;
  try {
    re = std::regex(pattern, icase ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript);
  } catch (const std::regex_error&) {
    return;
  }
  std::smatch m;
  const bool expected = std::regex_search(text, m, re);
  const bool found = e.ExecFirst(conv(text));
  ASSERT_EQ(found, expected) << "pattern '" << pattern << "' text '" << text << "' i " << icase;
  if (!found) return;
  ASSERT_EQ(e.GetMatchPos(0), m.position(0) + 1) << "pattern '" << pattern << "' text '" << text << "' i " << icase;
  ASSERT_EQ(e.GetMatchLen(0), m.length(0)) << "pattern '" << pattern << "' text '" << text << "' i " << icase;
}

TEST(RegexReference, WholeMatchAgreesWithEcmaScript) {
  PatternMaker maker(20240611);
  for (int i = 0; i < 400; ++i) {
    const std::string pattern = maker.Expression(2, false);
    const bool icase = maker.Pick(4) == 0;
    for (int t = 0; t < 4; ++t) {
      const std::string text = maker.Text();
      Compare<TRegexEngineA>(pattern, text, icase, [](const std::string& s) { return s; });
      Compare<TRegexEngineW>(pattern, text, icase, [](const std::string& s) { return utf8::ToUtf16(s); });
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace regex_reference_test
}  // namespace orv
