// Regular-expression searches and replacements of the front-end on UTF-8 texts against
// Python's re, on seeded random patterns and texts of ASCII and non-ASCII characters (two-
// to four-byte forms): the same matches, so no character is ever cut apart. Patterns
// cannot match the empty text (the two differ in where a search goes on after an empty
// match) and keep to the constructs whose meaning both share.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "documents/python_reader.h"
#include "documents/temp_folder.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace orv {
namespace regex_python_test {

// One character of the texts and literals: ASCII letters (one of them upper case), é and É
// (two bytes), 中 (three bytes), an emoji and a musical symbol (four bytes, two UTF-16 units).
const std::vector<std::string> kAlphabet = {"a",           "b", "c", "A", "\xC3\xA9", "\xC3\x89", "\xE4\xB8\xAD",
                                            "\xF0\x9F\x98\x80", "\xF0\x9D\x84\x9E"};

class RandomRegex {
 public:
  explicit RandomRegex(unsigned seed) : rng_(seed) {}

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  std::string Text() {
    std::string t;
    const int n = Pick(10);
    for (int i = 0; i < n; ++i) t += kAlphabet[static_cast<std::size_t>(Pick(static_cast<int>(kAlphabet.size())))];
    return t;
  }

  // Every branch holds at least one piece, and no piece can match the empty text.
  std::string Expression(int depth) {
    std::string out = Branch(depth);
    while (Pick(4) == 0) out += "|" + Branch(depth);
    return out;
  }

 private:
  std::string Branch(int depth) {
    std::string out;
    const int n = 1 + Pick(3);
    for (int i = 0; i < n; ++i) {
      static const char* kQuantifiers[] = {"", "", "", "+", "{1,2}", "+?", "{2}", "{1,}?"};
      out += Atom(depth) + kQuantifiers[Pick(8)];
    }
    return out;
  }

  std::string Atom(int depth) {
    switch (Pick(depth > 0 ? 9 : 8)) {
      case 0:
      case 1:
        return kAlphabet[static_cast<std::size_t>(Pick(static_cast<int>(kAlphabet.size())))];
      case 2:
        return ".";
      case 3:
        return "[ab\xC3\xA9]";
      case 4:
        return "[^a]";
      case 5:
        return "[^\xC3\xA9\xE4\xB8\xAD]";
      case 6:
        return Pick(2) == 0 ? "[a-c\xE4\xB8\xAD]" : "[\xF0\x9D\x84\x9E-\xF0\x9F\x98\x80]";
      case 7:
        return "\xC3\xA9" "b";
      default:
        return "(" + Expression(depth - 1) + ")";
    }
  }

  std::mt19937 rng_;
};

std::string HexOf(std::string_view bytes) {
  std::string out;
  char two[3];
  for (const unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

// Reads lines of hex fields: pattern, text, case-insensitive (0/1), our replacement of every
// match by "<match>", our first match's byte position and length (0 0 when none). Prints
// each disagreement with Python's re (first 20) and the number of cases.
constexpr const char* kPythonRe = R"PY(import re, sys
bad = 0
cases = 0
for line in open(sys.argv[1]):
    p, t, i, ours, pos, length = line.split('\t')
    pattern, text = bytes.fromhex(p).decode(), bytes.fromhex(t).decode()
    flags = re.DOTALL | (re.IGNORECASE if i == '1' else 0)
    want = re.sub(pattern, lambda m: '<' + m.group(0) + '>', text, flags=flags)
    m = re.search(pattern, text, flags)
    where = (len(text[:m.start()].encode()) + 1, len(m.group(0).encode())) if m else (0, 0)
    got = bytes.fromhex(ours)
    cases += 1
    if got != want.encode() or where != (int(pos), int(length)):
        bad += 1
        if bad <= 20:
            print('pattern %r text %r i=%s: python %r %r, ours %r %r' % (pattern, text, i, want, where, got,
                  (int(pos), int(length))))
print('%d of %d differ' % (bad, cases))
)PY";

TEST(RegexPython, MatchesOnUtf8TextAgreeWithPythonRe) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  RandomRegex maker(20260127);
  std::ofstream cases(dir / "cases.txt", std::ios::binary);
  int count = 0;
  for (int i = 0; i < 2500; ++i) {
    const std::string pattern = maker.Expression(2);
    const bool icase = maker.Pick(4) == 0;
    for (int t = 0; t < 4; ++t) {
      const std::string text = maker.Text();
      const std::string replaced =
          ReplaceText(text, pattern, "<$&>", !icase, false, true, false, false, false, false, false, true);
      std::int32_t pos = 0, len = 0;
      (void)FindTextFirst(text, pattern, !icase, false, false, false, true, pos, len, 1);
      cases << HexOf(pattern) << '\t' << HexOf(text) << '\t' << (icase ? 1 : 0) << '\t' << HexOf(replaced) << '\t'
            << pos << '\t' << len << '\n';
      ++count;
    }
  }
  cases.close();
  std::string out;
  if (!test::RunPythonReader(dir, kPythonRe, " " + (dir / "cases.txt"), out))
    GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, "0 of " + std::to_string(count) + " differ\n");
}

// The cases the byte engine used to cut apart: an ASCII pattern on a text that is not ASCII.
TEST(RegexPython, AnAsciiPatternOnOtherTextTakesWholeCharacters) {
  const struct {
    const char* pattern;
    const char* text;
    const char* replaced;  // every match by "<match>"
  } cases[] = {
      {".", "\xC3\xA9", "<\xC3\xA9>"},
      {"a.b", "a\xE4\xB8\xAD" "b", "<a\xE4\xB8\xAD" "b>"},
      {"[^a]", "a\xC3\xA9", "a<\xC3\xA9>"},
      {".{2}", "\xC3\xA9\xC3\xA9x", "<\xC3\xA9\xC3\xA9>x"},
      {"(.)", "x\xC3\x89", "<x><\xC3\x89>"},
      // Above U+FFFF: one character, not two UTF-16 units.
      {".a", "\xF0\x9F\x98\x80" "a", "<\xF0\x9F\x98\x80" "a>"},
      {"[^a]", "\xF0\x9F\x98\x80\xEE\x80\x80", "<\xF0\x9F\x98\x80><\xEE\x80\x80>"},  // and U+E000 itself
      {"(\xF0\x9F\x98\x80+)\xE4\xB8\xAD", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE4\xB8\xAD", "<\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE4\xB8\xAD>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegexReplaceAll(c.text, c.pattern, "<$&>"), c.replaced) << c.pattern;
    EXPECT_EQ(ReplaceText(c.text, c.pattern, "<$&>", true, false, true, false, false, false, false, false, true),
              c.replaced)
        << c.pattern;
  }
  EXPECT_TRUE(UseByteRegexEngine("a.b", "axb"));
  EXPECT_FALSE(UseByteRegexEngine("a.b", "a\xC3\xA9" "b"));
  EXPECT_FALSE(UseByteRegexEngine("\\x{100}", "a"));  // beyond one byte
  EXPECT_EQ(RegexPatternError("(a|b)"), "");
  EXPECT_NE(RegexPatternError("(unclosed"), "");
  EXPECT_NE(RegexPatternError("a{2,1}"), "");
}

}  // namespace regex_python_test
}  // namespace orv
