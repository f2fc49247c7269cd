/*
 * Table-driven and scripted checks of the byte engine (TRegexEngineA) and the wide engine
 * (TRegexEngineW): matching, substitution, error reporting, compiled program forms and limits on
 * runaway searches. The match tables pass through RunMatchCases, which converts each UTF-8 row to
 * the string type of an engine, applies the modifiers and compares positions; the error tables
 * pass through RunErrorCases in the same way. The other tests drive an engine directly, because
 * they depend on the order of calls or on state that lasts from one call to the next. Positions
 * are 1-based and count the units of the engine, so a row with non-ASCII text is tied to one
 * engine.
 */
#include "textproc/regex.h"
#include "textproc/regex_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/utf8.h"

namespace orv {
namespace regex_test {

// Serves both as a shorthand and as the converter handed to the table runners for the wide engine.
std::u16string W(std::string_view utf8) { return utf8::ToUtf16(utf8); }

// Applies modifier letters ("i", "-g", "sm") to an engine through SetModifier.
template <class Engine>
void ApplyModifiers(Engine& e, std::string_view letters) {
  // A minus switches off all letters after it, not just the next one: "-g" becomes SetModifier(4,
  // false).
  bool on = true;
  for (char c : letters) {
    if (c == '-') {
      on = false;
      continue;
    }
    // The place in this string plus one is the modifier number, i = 1 up to d = 7, so the order
    // must follow the numbering of SetModifier and a letter must come from this list.
    const std::string_view order = "irsgmxd";
    e.SetModifier(static_cast<std::int32_t>(order.find(c)) + 1, on);
  }
}

// Selects the engines a row runs on. A row whose expected position depends on the unit size needs
// one row per engine, as "b" after a two-byte letter is at 2 in UTF-16 but at 3 in bytes.
enum Engines { kBoth, kWideOnly, kByteOnly };

// One row of a match table. Only the groups listed are compared, so a row may name fewer than its
// pattern has; the row with fourteen groups checks just the first two.
struct MatchCase {
  const char* pattern;
  const char* modifiers;
  const char* text;  // UTF-8
  int pos;           // 1-based, 0 for no match
  int len;
  std::vector<std::pair<int, int>> groups;  // pos, len of groups 1.. (-1, -1 unset)
  Engines engines = kBoth;
};

// Runs one row on one engine. There is no explicit Compile call: ExecFirst has to compile the
// pattern with the modifiers set just before it.
template <class Engine, class Conv>
void RunMatchCase(const MatchCase& c, Conv conv, const char* name) {
  Engine e;
  e.SetExpression(conv(c.pattern));
  ApplyModifiers(e, c.modifiers);
  bool found = e.ExecFirst(conv(c.text));
  SCOPED_TRACE(std::string(name) + " pattern '" + c.pattern + "' mods '" + c.modifiers + "' text '" + c.text + "'");
  // Checked also for rows that expect no match, so that a pattern the compiler refuses cannot pass
  // for one that finds nothing.
  EXPECT_TRUE(e.NoErrors()) << e.ErrorMessage();
  if (c.pos == 0) {
    EXPECT_FALSE(found) << "matched at " << e.GetMatchPos(0) << " len " << e.GetMatchLen(0);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(e.GetMatchPos(0), c.pos);
  EXPECT_EQ(e.GetMatchLen(0), c.len);
  // The vector counts from 0 while group 0 of the engine is the whole match, hence the + 1.
  for (std::size_t g = 0; g < c.groups.size(); ++g) {
    EXPECT_EQ(e.GetMatchPos(static_cast<int>(g) + 1), c.groups[g].first) << "group " << g + 1;
    EXPECT_EQ(e.GetMatchLen(static_cast<int>(g) + 1), c.groups[g].second) << "group " << g + 1;
  }
}

// A kBoth row passes both conditions and runs twice, once per engine, with the same expected
// numbers.
void RunMatchCases(const std::vector<MatchCase>& cases) {
  for (const auto& c : cases) {
    if (c.engines != kByteOnly) RunMatchCase<TRegexEngineW>(c, W, "wide");
    if (c.engines != kWideOnly) RunMatchCase<TRegexEngineA>(c, [](const char* s) { return std::string(s); }, "byte");
  }
}

// The last rows fix when braces are plain text: "a{x}", "a{,2}", a leading "{2}" and the unclosed
// "a{2" match themselves instead of failing to compile. "\0" matches the digit 0, at position 2 of
// "a0".
TEST(RegexMatch, LiteralsEscapesAndClasses) {
  RunMatchCases({
      {"abc", "", "xxabcxx", 3, 3, {}},
      {"abc", "", "xxabxx", 0, 0, {}},
      {"a.c", "", "abc", 1, 3, {}},
      {"a\\.c", "", "abc a.c", 5, 3, {}},
      {"\\d+", "", "ab123c", 3, 3, {}},
      {"\\D+", "", "12ab3", 3, 2, {}},
      {"\\w+", "", "  foo_1 ", 3, 5, {}},
      {"\\W+", "", "ab, cd", 3, 2, {}},
      {"\\s+", "", "a \t\r\nb", 2, 4, {}},
      {"\\S+", "", "  ab ", 3, 2, {}},
      {"\\t\\n\\r\\f\\a\\e", "", "x\t\n\r\f\a\x1by", 2, 6, {}},
      {"\\x41\\x{42}\\x{0043}", "", "zABC", 2, 3, {}},
      {"\\x4a", "", "J", 1, 1, {}},
      {"\\\\", "", "a\\b", 2, 1, {}},
      {"\\0", "", "a0", 2, 1, {}},
      {"\\]\\}", "", "]}", 1, 2, {}},
      {"a]b}c", "", "a]b}c", 1, 5, {}},
      {"a{x}", "", "a{x}", 1, 4, {}},
      {"a{,2}", "", "a{,2}", 1, 5, {}},
      {"{2}", "", "x{2}", 2, 3, {}},
      {"a{2", "", "a{2", 1, 3, {}},
  });
}

// A "]" right after "[" or "[^" is a member of the set. A "-" is literal at either end, before a
// class such as \d, and after a finished range: "[a-c-e]+" takes "-eab" from "x-eab", position 2,
// length 4.
TEST(RegexMatch, BracketSets) {
  RunMatchCases({
      {"[abc]+", "", "xxbcay", 3, 3, {}},
      {"[^abc]+", "", "abxyc", 3, 2, {}},
      {"[a-c]+", "", "dcabe", 2, 3, {}},
      {"[]a]+", "", "x]a]", 2, 3, {}},
      {"[^]a]+", "", "]ax]", 3, 1, {}},
      {"[a-]+", "", "x-a-", 2, 3, {}},
      {"[-a]+", "", "x-a-", 2, 3, {}},
      {"[a\\-z]+", "", "b-az", 2, 3, {}},
      {"[\\d]+", "", "ab12", 3, 2, {}},
      {"[\\s]+", "", "a \tb", 2, 2, {}},
      {"[\\w]+", "", "--ab_--", 3, 3, {}},
      {"[\\D]+", "", "1D2", 2, 1, {}},
      {"[a-\\d]+", "", "xa-5", 2, 3, {}},
      {"[\\x41-\\x43]+", "", "xABCD", 2, 3, {}},
      {"[a-c-e]+", "", "x-eab", 2, 4, {}},
      {"[^a]", "", "a", 0, 0, {}},
      {"[a]", "", "", 0, 0, {}},
  });
}

// \A and \Z keep to the ends of the whole text even with m on. Under m, CR LF counts as one
// separator: in "a\r\nb" the line end is at 2, before the CR, and the next line starts at 4.
TEST(RegexMatch, AnchorsAndBoundaries) {
  RunMatchCases({
      {"^b", "", "ab", 0, 0, {}},
      {"^a", "", "ab", 1, 1, {}},
      {"b$", "", "ab", 2, 1, {}},
      {"a$", "", "ab", 0, 0, {}},
      {"\\Aa", "m", "b\na", 0, 0, {}},
      {"b\\Z", "m", "b\na", 0, 0, {}},
      {"\\bcat\\b", "", "concat cat", 8, 3, {}},
      {"\\Bcat", "", "cat concat", 8, 3, {}},
      {"\\b", "", "  ", 0, 0, {}},
      {"(?m)^b", "", "a\nb", 3, 1, {}},
      {"(?m)a$", "", "a\nb", 1, 1, {}},
      {"(?m)^b", "", "a\r\nb", 4, 1, {}},
      {"(?m)$", "", "a\r\nb", 2, 0, {}},
  });
}

// Alternatives are tried from left to right and the first that leads to a match wins, not the
// longest: "(a|ab)(c|bcd)(d*)" on "abcd" takes "a", then "bcd", leaving group 3 empty at 5. An
// empty group has length 0, while a group that took no part gives -1, -1, and a back-reference to
// such a group fails.
TEST(RegexMatch, GroupsAlternationAndBackReferences) {
  RunMatchCases({
      {"(a|b)*c", "", "abac", 1, 4, {{3, 1}}},
      {"(a|ab)(c|bcd)(d*)", "", "abcd", 1, 4, {{1, 1}, {2, 3}, {5, 0}}},
      {"a|b|c", "", "xxc", 3, 1, {}},
      {"(a)|b", "", "b", 1, 1, {{-1, -1}}},
      {"(ab)\\1+", "", "ababab", 1, 6, {{1, 2}}},
      {"(ab)\\1*b", "", "ababab", 0, 0, {}},
      {"(a*)\\1*", "", "b", 1, 0, {{1, 0}}},
      {"((a)(bc)*?d){2}", "", "abcdabcd", 1, 8, {{5, 4}, {5, 1}, {6, 2}}},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)", "", "abcdefghijklmn", 1, 14, {{1, 1}, {2, 1}}},
      {"(\\w)\\1", "", "abccd", 3, 2, {{3, 1}}},
      {"(a)\\1", "i", "aA", 1, 2, {}},
      {"(x)?\\1", "", "y", 0, 0, {}},
      {"a||b", "", "b", 1, 0, {}},
      {"()", "", "abc", 1, 0, {{1, 0}}},
  });
}

// A repeated group reports its last pass: "(ab){2,3}" on "abababab" takes three passes, six
// characters, and group 1 is at 5. Quantifiers that allow zero passes match empty at the first
// position instead of searching on, so "a*" on "bbb" gives 1, 0.
TEST(RegexMatch, Quantifiers) {
  RunMatchCases({
      {"a*", "", "bbb", 1, 0, {}},
      {"a+", "", "baaa", 2, 3, {}},
      {"a+?", "", "baaa", 2, 1, {}},
      {"a*?b", "", "aab", 1, 3, {}},
      {"a?", "", "aa", 1, 1, {}},
      {"a??", "", "aa", 1, 0, {}},
      {"a{2}", "", "aaaa", 1, 2, {}},
      {"a{2,}", "", "aaaa", 1, 4, {}},
      {"a{2,3}", "", "aaaa", 1, 3, {}},
      {"a{2,3}?", "", "aaaa", 1, 2, {}},
      {"a{0}b", "", "ab", 2, 1, {}},
      {"(ab){2,3}", "", "abababab", 1, 6, {{5, 2}}},
      {"(ab){2,3}?", "", "abababab", 1, 4, {{3, 2}}},
      {"(ab)*", "", "ababx", 1, 4, {{3, 2}}},
      {"(ab)+", "", "xabab", 2, 4, {{4, 2}}},
      {"(ab)*?x", "", "ababx", 1, 5, {{3, 2}}},
      {"(ab)+?", "", "abab", 1, 2, {{1, 2}}},
      {"(ab)?c", "", "abc", 1, 3, {{1, 2}}},
      {"(ab)??c", "", "abc", 1, 3, {{1, 2}}},
      {"x*abc", "", "xxabc", 1, 5, {}},
      {"abcd*", "", "abcddd", 1, 6, {}},
      {"abc+", "", "ababcc", 3, 4, {}},
      {".*b", "", "aabab", 1, 5, {}},
      {".*?b", "", "aabab", 1, 3, {}},
      // With g off every quantifier is non-greedy.
      {"a+", "-g", "aaa", 1, 1, {}},
      {"a+?", "-g", "aaa", 1, 1, {}},
      {"(ab)+", "-g", "abab", 1, 2, {{1, 2}}},
      {"(?-g)a{2,3}", "", "aaaa", 1, 2, {}},
      {"(?g)a+", "-g", "aaa", 1, 3, {}},
  });
}

// The compiler refuses "(a*)*" but accepts a counted body such as "(a{0,3})*", so the matcher
// itself must end a loop whose pass consumed nothing. A minimum count can still be met by empty
// passes: "(a{0,2}){3}b" matches "b" alone.
TEST(RegexMatch, EmptyPassesEndRepetition) {
  RunMatchCases({
      {"(a{0,3})*b", "", "aab", 1, 3, {}},
      {"(a{0,3})*", "", "b", 1, 0, {}},
      {"(a*)(\\1)*", "", "b", 1, 0, {{1, 0}}},
      {"(a{0,2})+b", "", "b", 1, 1, {}},
      {"(a{0,2}){3}b", "", "b", 1, 1, {}},
      {"(a{0,2}){2,}?b", "", "aab", 1, 3, {}},
      {"(a{0,2})*?c", "", "aac", 1, 3, {}},
  });
}

// An inline modifier holds from its place to the end of the enclosing group, also across "|":
// "(a(?i)b)c" matches "aBc" but not "aBC", and "(a(?i)b|c)" matches "C". The s modifier is on by
// default, so "." takes a line break unless it is cleared. Under x, blanks in the pattern are
// dropped except in a set or after a backslash.
TEST(RegexMatch, ModifiersCaseAndLines) {
  RunMatchCases({
      {"abc", "i", "xABC", 2, 3, {}},
      {"ABC", "i", "xabc", 2, 3, {}},
      {"[a-c]+", "i", "xCAB", 2, 3, {}},
      {"[^a-c]+", "i", "ABxy", 3, 2, {}},
      {"(?i)abc", "", "ABC", 1, 3, {}},
      {"a(?i)bc", "", "aBC", 1, 3, {}},
      {"a(?i)bc", "", "ABC", 0, 0, {}},
      {"(a(?i)b)c", "", "aBc", 1, 3, {}},
      {"(a(?i)b)c", "", "aBC", 0, 0, {}},
      {"(a(?i)b|c)", "", "C", 1, 1, {}},
      {"(?i-i)a", "", "A", 0, 0, {}},
      {"(?s-s).", "", "\n", 0, 0, {}},
      {".", "-s", "\nx", 2, 1, {}},
      {".", "", "\n", 1, 1, {}},
      {".+", "-s", "ab\r\ncd", 1, 2, {}},
      {"a b", "x", "ab", 1, 2, {}},
      {"a b # comment\n c", "x", "abc", 1, 3, {}},
      {"(?x) a b", "", "ab", 1, 2, {}},
      {"[ ]", "x", "a b", 2, 1, {}},
      {"a\\ b", "x", "a b", 1, 3, {}},
      {"(?#note)a", "", "a", 1, 1, {}},
      {"\\w+", "i", "AB", 1, 2, {}},
  });
}

// With d, a letter matches its accented forms, but case still counts unless i is set too. With r,
// the Cyrillic ranges also take in the letter io, whose code lies outside them. An emoji is two
// UTF-16 units here, so "." matches only its first half. The literals are split before "b" because
// b is a hex digit and would join the escape.
TEST(RegexMatch, WideUnicode) {
  RunMatchCases({
      {"resume", "d", "r\xC3\xA9sum\xC3\xA9", 1, 6, {}, kWideOnly},
      {"e", "d", "\xC3\x89", 0, 0, {}, kWideOnly},
      {"e", "di", "\xC3\x89", 1, 1, {}, kWideOnly},
      {"\xC3\xA9", "d", "e", 1, 1, {}, kWideOnly},
      {"[e]", "d", "\xC3\xA9", 1, 1, {}, kWideOnly},
      {"[^e]", "d", "\xC3\xA9", 0, 0, {}, kWideOnly},
      {"[E]", "di", "\xC3\xA9", 1, 1, {}, kWideOnly},
      {"(e)\\1", "d", "e\xC3\xA9", 1, 2, {}, kWideOnly},
      {"\xD0\xB0\xD0\xB1", "i", "\xD0\x90\xD0\x91", 1, 2, {}, kWideOnly},
      {"[\xD0\xB0-\xD1\x8F]", "-r", "\xD1\x91", 0, 0, {}, kWideOnly},
      {"[\xD0\xB0-\xD1\x8F]", "r", "\xD1\x91", 1, 1, {}, kWideOnly},
      {"[\xD0\x90-\xD0\xAF]", "r", "\xD0\x81", 1, 1, {}, kWideOnly},
      {"[\xD0\xB0-\xD0\xAF]+", "r", "\xD0\x81\xD1\x91", 1, 2, {}, kWideOnly},
      {"(?s-s).", "", "\xE2\x80\xA8", 0, 0, {}, kWideOnly},
      {".", "", "\xE2\x80\xA8", 1, 1, {}, kWideOnly},
      {".", "", "\xF0\x9F\x98\x80", 1, 1, {}, kWideOnly},
      {"..", "", "\xF0\x9F\x98\x80", 1, 2, {}, kWideOnly},
      {"b", "", "\xC3\xA4" "b", 2, 1, {}, kWideOnly},
      {"b", "", "\xC3\xA4" "b", 3, 1, {}, kByteOnly},
      {"\\x{20AC}", "", "x\xE2\x82\xAC", 2, 1, {}, kWideOnly},
      {"\\x{FF}", "", "x\xFF", 2, 1, {}, kByteOnly},
  });
}

TEST(RegexEngine, EmptyMatchesAndExecNext) {
  TRegexEngineW e;
  e.SetExpression(u"a*");
  ASSERT_TRUE(e.ExecFirst(u"bbb"));
  std::vector<int> positions{e.GetMatchPos(0)};
  while (e.ExecNext()) positions.push_back(e.GetMatchPos(0));
  // After an empty match ExecNext moves on by one unit, or it would find the same place again. The
  // end of the text is a valid place too, so three characters give four matches.
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(e.NoErrors());

  ASSERT_TRUE(e.ExecFirst(u""));
  EXPECT_EQ(e.GetMatchPos(0), 1);
  EXPECT_EQ(e.GetMatchLen(0), 0);
  e.SetExpression(u".");
  EXPECT_FALSE(e.ExecFirst(u""));
}

TEST(RegexEngine, InputEndsAtNul) {
  TRegexEngineW e;
  e.SetExpression(u"b");
  // The explicit length 3 keeps the NUL and the "b" in the string; without it the constructor
  // would stop at the NUL and the check would prove nothing.
  EXPECT_FALSE(e.ExecFirst(std::u16string(u"a\0b", 3)));
  e.SetExpression(u"a$");
  EXPECT_TRUE(e.ExecFirst(std::u16string(u"a\0b", 3)));
}

// The start offset and the reported position both count from 1 at the start of the whole input, so
// a search from 3 in "abab" reports 4, not 2.
TEST(RegexEngine, ExecPosAndOffsets) {
  TRegexEngineA e;
  e.SetExpression("b");
  e.SetInput("abab");
  ASSERT_TRUE(e.ExecPos(3));
  EXPECT_EQ(e.GetMatchPos(0), 4);
  EXPECT_FALSE(e.ExecPos(6));  // beyond the end: no match, no error
  EXPECT_TRUE(e.NoErrors());
  EXPECT_FALSE(e.ExecPos(0));
  EXPECT_FALSE(e.NoErrors());
}

struct ErrorCase {
  const char* pattern;
  // Shown in the trace only; the comparison is on the message. Two codes can share a text, as 103
  // and 104 do. Code 0 marks a row to leave out.
  int code;
  const char* message;
};

// Compiles explicitly, so the error is seen before any search, and then checks that ExecFirst on
// the refused pattern returns false as well.
template <class Engine, class Conv>
void RunErrorCases(const std::vector<ErrorCase>& cases, Conv conv) {
  for (const auto& c : cases) {
    Engine e;
    e.SetExpression(conv(c.pattern));
    e.Compile();
    SCOPED_TRACE(std::string("pattern '") + c.pattern + "' code " + std::to_string(c.code));
    EXPECT_FALSE(e.NoErrors());
    EXPECT_FALSE(e.Compiled());
    EXPECT_EQ(e.ErrorMessage(), c.message);
    EXPECT_FALSE(e.ExecFirst(conv("aaaa")));
  }
}

// The first row has fifteen groups, one more than the largest pattern in the group test. "(?"
// opens only modifiers or a comment, so "(?:a)" and "(?=a)" are reported as unknown modifiers.
const std::vector<ErrorCase> kCompileErrors = {
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)", 102, "Too Many Groups"},
    {"(a", 103, "Unbalanced Parentheses"},
    {"a)", 104, "Unbalanced Parentheses"},
    {"^*", 106, "Repeated Item Can Match Empty Text"},
    {"\\b+", 106, "Repeated Item Can Match Empty Text"},
    {"(?#c)*", 106, "Repeated Item Can Match Empty Text"},
    {"(a*)*", 106, "Repeated Item Can Match Empty Text"},
    {"()+", 106, "Repeated Item Can Match Empty Text"},
    {"a**", 107, "Quantifier After Quantifier"},
    {"a*??", 107, "Quantifier After Quantifier"},
    {"a{2}{3}", 107, "Quantifier After Quantifier"},
    {"\\xg1", 108, "Invalid Hexadecimal Digit"},
    {"\\x{12g}", 108, "Invalid Hexadecimal Digit"},
    {"[z-a]", 109, "Invalid Range In Character Set"},
    {"[a\\", 110, "Backslash At End Of Pattern"},
    {"\\x", 111, "Missing Hexadecimal Code After \\x"},
    {"\\x4", 111, "Missing Hexadecimal Code After \\x"},
    {"\\x{41", 111, "Missing Hexadecimal Code After \\x"},
    {"[abc", 113, "Unclosed Character Set"},
    {"*a", 115, "Quantifier Without Preceding Item"},
    {"a|+", 115, "Quantifier Without Preceding Item"},
    {"(?)", 0, ""},  // placeholder, removed below
    {"ab\\", 116, "Backslash At End Of Pattern"},
    {"a{123456789}", 122, "Repeat Count Too Large"},
    {"a{3,2}", 124, "Repeat Minimum Greater Than Maximum"},
    {"(?#abc", 125, "Unclosed Comment Group"},
    {"(?:a)", 127, "Unknown Modifier"},
    {"(?=a)", 127, "Unknown Modifier"},
    {"(?i", 127, "Unknown Modifier"},
};

// Drops rows with code 0, so the "(?)" row does not reach an engine.
std::vector<ErrorCase> CompileErrors() {
  std::vector<ErrorCase> out;
  for (const auto& c : kCompileErrors)
    if (c.code != 0) out.push_back(c);
  return out;
}

TEST(RegexErrors, CompileErrorsRecordCodeAndMessage) {
  RunErrorCases<TRegexEngineW>(CompileErrors(), W);
  RunErrorCases<TRegexEngineA>(CompileErrors(), [](const char* s) { return std::string(s); });
}

// The largest code after \x is one unit of the engine: FFFF for wide, FF for byte. The d modifier
// exists in the wide engine only.
TEST(RegexErrors, WideAndByteLimits) {
  RunErrorCases<TRegexEngineW>({{"\\x{10000}", 112, "Hexadecimal Code After \\x Too Large"}}, W);
  RunErrorCases<TRegexEngineA>({{"\\x{100}", 112, "Hexadecimal Code After \\x Too Large"},
                                {"(?d)a", 127, "Unknown Modifier"}},
                               [](const char* s) { return std::string(s); });
  TRegexEngineW w;
  w.SetExpression(u"\\x{FFFF}");
  w.Compile();
  EXPECT_TRUE(w.NoErrors());
}

TEST(RegexErrors, ErrorPositionCountsConsumedUnits) {
  TRegexEngineA e;
  e.SetExpression("ab[z-a]");
  e.Compile();
  // The units read up to the failure are a, b, [, z, - and a, which makes 6; the closing bracket
  // is not reached.
  EXPECT_EQ(e.ErrorPosition(), 6);
  // There is no modifier 9, and this error does not come from a pattern, so the position goes back
  // to 0.
  e.SetModifier(9, true);
  EXPECT_EQ(e.ErrorPosition(), 0);
}

// Each block uses a new engine, because an error stays recorded and would hide whether the next
// call caused one.
TEST(RegexErrors, CallOrderErrors) {
  TRegexEngineW e;
  e.Compile();  // no pattern
  EXPECT_FALSE(e.NoErrors());
  EXPECT_EQ(e.ErrorMessage(), "Unknown Error");

  TRegexEngineW f;
  f.SetExpression(u"a");
  EXPECT_FALSE(f.ExecNext());  // no last match: 1007
  EXPECT_FALSE(f.NoErrors());

  TRegexEngineW g;
  g.SetExpression(u"a");
  EXPECT_FALSE(g.ExecPos(1));  // no input: 1005
  EXPECT_FALSE(g.NoErrors());
  // Without a match there is nothing to insert, and the result is empty even though the template
  // is plain text.
  EXPECT_EQ(g.Substitute(u"x"), u"");

  TRegexEngineW h;
  h.SetModifier(8, true);
  EXPECT_FALSE(h.NoErrors());
  h.SetExpression(u"a");
  EXPECT_TRUE(h.ExecFirst(u"a"));
  EXPECT_FALSE(h.NoErrors());  // never set again

  TRegexEngineA a;
  // Number 7 is d, which the byte engine lacks, so reading it back gives false too.
  a.SetModifier(7, true);
  EXPECT_FALSE(a.NoErrors());
  EXPECT_FALSE(a.GetModifier(7));

  TRegexEngineW p;
  p.SetPairedLineSeparator(u"aa");
  EXPECT_EQ(p.ErrorMessage(), "Paired Line Separator Must Be Two Different Characters Or Empty");
}

TEST(RegexErrors, GermanMessages) {
  TRegexEngineW e;
  e.Language = 1;
  EXPECT_EQ(utf8::FromUtf16(e.ErrorMsg(101)), "Regul\xC3\xA4rer Ausdruck ist zu lang");
  // The literal is split because the "e" of "endes" is a hex digit and would be read as part of
  // the escape.
  EXPECT_EQ(utf8::FromUtf16(e.ErrorMsg(110)), "Abschlie\xC3\x9F" "endes \\");
  // Codes outside the table, negative ones included, fall back to the text for unknown errors in
  // the chosen language.
  EXPECT_EQ(utf8::FromUtf16(e.ErrorMsg(-5)), "Unbekannter Fehler");
  EXPECT_EQ(utf8::FromUtf16(e.ErrorMsg(999)), "Unbekannter Fehler");
  e.Language = 0;
  EXPECT_EQ(utf8::FromUtf16(e.ErrorMsg(1014)), "Unknown Error");
  EXPECT_EQ(utf8::FromUtf16(e.ErrorMsg(0)), "No Errors");
}

TEST(RegexEngine, ElevenNestedLoopsRecord1014) {
  std::string pattern;
  for (int i = 0; i < 11; ++i) pattern += "(";
  pattern += "a";
  for (int i = 0; i < 11; ++i) pattern += ")+?";
  // The anchor forces a second pass over "aa"; without it the lazy loops could stop after the
  // first "a".
  pattern += "$";
  TRegexEngineA e;
  e.SetExpression(pattern);
  EXPECT_FALSE(e.ExecFirst("aa"));
  EXPECT_FALSE(e.NoErrors());
  // Ten nested loops are fine.
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "(";
  ten += "a";
  for (int i = 0; i < 10; ++i) ten += ")+?";
  ten += "$";
  TRegexEngineA f;
  f.SetExpression(ten);
  EXPECT_TRUE(f.ExecFirst("aa"));
  EXPECT_TRUE(f.NoErrors()) << f.ErrorMessage();
}

TEST(RegexSubstitute, TemplateSyntax) {
  TRegexEngineW e;
  e.SetExpression(u"(a)b");
  ASSERT_TRUE(e.ExecFirst(u"ab"));
  // Braces keep a following digit out of the group number, so "${1}0" is group 1 and then "0". A
  // backslash makes "$" literal, and a group the pattern does not have, such as 99, gives nothing.
  EXPECT_EQ(e.Substitute(u"$1-${1}0-$&-\\$2-$99"), u"a-a0-ab-$2-");
  // Incomplete forms stand for themselves: the unclosed "${1", the lone "$" and the backslash at
  // the end. A doubled backslash gives one.
  EXPECT_EQ(e.Substitute(u"${&}|$0|${1|$|\\\\|x\\"), u"ab|ab|${1|$|\\|x\\");
  EXPECT_EQ(e.Substitute(u"$12345678901234567890"), u"");
  EXPECT_EQ(e.Substitute(u""), u"");

  TSubstitutePartsArrW parts;
  e.SubstituteParts(u"<$1>$2[$&]", parts);
  // The number marks the origin of a part, 2 for template text and 1 for text from the match. The
  // pattern has no group 2, so "$2" leaves no part and the text on both sides joins into ">[".
  TSubstitutePartsArrW expected{{u"<", 2}, {u"a", 1}, {u">[", 2}, {u"ab", 1}, {u"]", 2}};
  EXPECT_EQ(parts, expected);
  e.SubstituteParts(u"$2$14", parts);
  EXPECT_TRUE(parts.empty());

  TRegexEngineA a;
  a.SetExpression("(x*)y");
  ASSERT_TRUE(a.ExecFirst("y"));
  TSubstitutePartsArrA aparts;
  a.SubstituteParts("a$1b", aparts);
  // Here group 1 exists but matched nothing: it adds no part, yet "a" and "b" stay separate,
  // unlike the text around a group that does not exist.
  TSubstitutePartsArrA aexpected{{"a", 2}, {"b", 2}};
  EXPECT_EQ(aparts, aexpected);
}

// Looks for instruction names in the dumped program, since a wrong choice of form could still
// match correctly. A greedy star over a group becomes a back branch, its lazy form and counted
// groups become loops, and single-character items get simple repeats.
TEST(RegexEngine, ProgramForms) {
  auto dump = [](const char* pattern, const char* mods = "") {
    TRegexEngineW e;
    e.SetExpression(W(pattern));
    ApplyModifiers(e, mods);
    e.Compile();
    return e.DumpProgram();
  };
  EXPECT_NE(dump("(a|b)*c").find("OpBack star"), std::string::npos);
  EXPECT_EQ(dump("(a|b)*c").find("OpLoop"), std::string::npos);
  EXPECT_NE(dump("(a|b)*?c").find("OpLoopNG body"), std::string::npos);
  EXPECT_NE(dump("(ab){2,3}").find("OpLoop body"), std::string::npos);
  EXPECT_NE(dump("a*").find("OpStar"), std::string::npos);
  EXPECT_NE(dump("[ab]+").find("OpPlus"), std::string::npos);
  EXPECT_NE(dump("\\d{2}").find("OpBraces of=1 {2,2}"), std::string::npos);
  EXPECT_NE(dump("abc", "i").find("OpExactlyCI"), std::string::npos);
  EXPECT_NE(dump("abc", "d").find("OpExactlyD"), std::string::npos);
  EXPECT_NE(dump("[a]", "id").find("OpAnyOfCID"), std::string::npos);

  auto dumpA = [](const char* pattern) {
    TRegexEngineA e;
    e.SetExpression(pattern);
    e.Compile();
    return e.DumpProgram();
  };
  // The tiny form lists three characters and repeats the last to fill up, so "[ab]" shows as
  // "abb", and "[a]" under i as "Aaa". Five characters take the set form.
  EXPECT_NE(dumpA("[ab]").find("OpAnyOfTiny [abb]"), std::string::npos);
  EXPECT_NE(dumpA("[a-e]").find("OpAnyOfSet [abcde]"), std::string::npos);
  EXPECT_NE(dumpA("[^a-e]").find("OpAnyOfSet [\\x{0}"), std::string::npos);
  EXPECT_NE(dumpA("(?i)[a]").find("OpAnyOfTiny [Aaa]"), std::string::npos) << dumpA("(?i)[a]");
  EXPECT_NE(dumpA("\\x{FF}").find("OpExactly \"\\x{FF}\""), std::string::npos);
}

TEST(RegexEngine, RequiredLiteralAndByteEnd) {
  TRegexEngineA e;
  e.SetExpression("x*abc");
  EXPECT_FALSE(e.ExecFirst("xxxxabd"));
  EXPECT_TRUE(e.NoErrors());
  e.SetExpression("x*$");
  ASSERT_TRUE(e.ExecFirst("ab"));
  // "x*" can match empty at 1 and 2, but "$" holds only after the last character, at 3.
  EXPECT_EQ(e.GetMatchPos(0), 3);
  EXPECT_EQ(e.GetMatchLen(0), 0);
}

TEST(RegexEngine, NewPatternInTheSameObject) {
  // Each pattern's search facts belong to it, also when a new program takes the old one's place.
  TRegexEngineA e;
  for (int i = 0; i < 20; ++i) {
    // The two patterns share no character, so a first-character fact left over from the previous
    // round would miss the match at 2.
    e.SetExpression(i % 2 ? "x|y" : "b|c");
    ASSERT_TRUE(e.ExecFirst(i % 2 ? "ay" : "ac")) << i;
    EXPECT_EQ(e.GetMatchPos(0), 2);
  }
  TRegexEngineW w;
  w.SetExpression(u"(?m)$");
  ASSERT_TRUE(w.ExecFirst(u"a;b"));
  EXPECT_EQ(w.GetMatchPos(0), 4);
  // Only the separators change, not the pattern, and the next search must still notice: the ";"
  // now ends a line, which moves the match from 4 to 2.
  w.LineSeparators = u";";
  ASSERT_TRUE(w.ExecFirst(u"a;b"));
  EXPECT_EQ(w.GetMatchPos(0), 2);
}

TEST(RegexEngine, ModifierChangeRecompiles) {
  TRegexEngineW e;
  e.SetExpression(u"abc");
  EXPECT_FALSE(e.ExecFirst(u"ABC"));
  e.SetModifier(1, true);
  EXPECT_TRUE(e.ExecFirst(u"ABC"));
  EXPECT_TRUE(e.GetModifier(1));
  std::uint32_t mods = 0;
  // Letters are accepted in either case, and a minus clears those after it, so G adds nothing to
  // the result.
  EXPECT_TRUE(TRegexEngineW::ParseModifiers(u"iS-G", mods));
  EXPECT_EQ(mods, kRegexModifierI | kRegexModifierS);
  EXPECT_FALSE(TRegexEngineW::ParseModifiers(u"iq", mods));
  EXPECT_TRUE(TRegexEngineW::ParseModifiers(u"", mods));
  mods = 0;
  EXPECT_TRUE(TRegexEngineW::ParseModifiers(u"d", mods));
  EXPECT_FALSE(TRegexEngineA::ParseModifiers("d", mods));
}

TEST(RegexEngine, PairedSeparatorAndLineSeparators) {
  TRegexEngineW e;
  e.SetExpression(u"(?m)^");
  e.SetInput(u"a\r\nb");
  ASSERT_TRUE(e.ExecPos(2));
  EXPECT_EQ(e.GetMatchPos(0), 4);  // not between CR and LF
  // An empty pair turns pairing off. CR then ends a line by itself, and the next line starts at 3,
  // on the LF.
  e.SetPairedLineSeparator(u"");
  ASSERT_TRUE(e.ExecPos(2));
  EXPECT_EQ(e.GetMatchPos(0), 3);
  EXPECT_TRUE(e.NoErrors());
  e.LineSeparators = u";";
  e.SetExpression(u"(?m)^b");
  ASSERT_TRUE(e.ExecFirst(u"a;b"));
  EXPECT_EQ(e.GetMatchPos(0), 3);
}

TEST(RegexEngine, DefaultsAreSnapshotAtCreation) {
  // The defaults are shared by all engines of the type, so they are kept here and put back for the
  // tests that run later.
  const TRegexDefaultsW saved = TRegexEngineW::Defaults();
  TRegexDefaultsW d = saved;
  d.DefaultModifierI = true;
  d.DefaultModifierX = true;
  d.DefaultWordCharacters = u"ab";
  TRegexEngineW before;
  TRegexEngineW::SetDefaults(d);
  TRegexEngineW after;
  TRegexEngineW::SetDefaults(saved);
  EXPECT_FALSE(before.GetModifier(1));
  EXPECT_TRUE(after.GetModifier(1));
  EXPECT_FALSE(after.GetModifier(6));  // x always starts off
  EXPECT_EQ(after.WordCharacters, u"ab");

  // Engines created on several threads while the defaults change.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        // Only the first thread writes the defaults, while all four read them by creating engines.
        if (t == 0) {
          TRegexDefaultsW x = TRegexEngineW::Defaults();
          x.DefaultModifierI = (i & 1) != 0;
          TRegexEngineW::SetDefaults(x);
        }
        TRegexEngineW e;
        e.SetExpression(u"a");
        (void)e.ExecFirst(u"a");
      }
    });
  for (auto& th : threads) th.join();
  // The last round of the writing thread, i = 199, leaves the i default on, so it must be reset
  // after the join.
  TRegexEngineW::SetDefaults(saved);
}

TEST(RegexEngine, QuoteRegexMetaChars) {
  EXPECT_EQ(QuoteRegexMetaChars(u"a.b*c[d]{e}(f)|g?h+i^j$k\\l"),
            u"a\\.b\\*c\\[d\\]\\{e\\}\\(f\\)\\|g\\?h\\+i\\^j\\$k\\\\l");
  TRegexEngineW e;
  // Unquoted, this text would be a pattern with a wildcard, a star and a set; quoted, it finds
  // itself after "zz", at 3.
  e.SetExpression(QuoteRegexMetaChars(u"a.b*[x]"));
  ASSERT_TRUE(e.ExecFirst(u"zza.b*[x]"));
  EXPECT_EQ(e.GetMatchPos(0), 3);
}

TEST(RegexSafety, PathologicalPatternsEndBounded) {
  // (a*)*b is refused when compiled: the repeated group can match the empty text.
  TRegexEngineA refused;
  refused.SetExpression("(a*)*b");
  refused.Compile();
  EXPECT_EQ(refused.ErrorMessage(), "Repeated Item Can Match Empty Text");

  // Forms the compiler accepts backtrack exponentially; the step budget ends them.
  std::string as(40, 'a');
  const char* patterns[] = {"(a{0,5})*[bc]", "(a|a)*[bc]", "((a+)+)+[bc]", "(\\w{0,9})*?[bc]", "(\\S+a)+\\x08+[bc]"};
  for (int i = 0; i < 5; ++i) {
    const char* p = patterns[i];
    SCOPED_TRACE(p);
    TRegexEngineA e;
    e.SetExpression(p);
    EXPECT_FALSE(e.ExecFirst(as));
    EXPECT_FALSE(e.NoErrors());
    // A search that ran out of steps also returns false, so the recorded error is what sets it
    // apart from a plain "no match".
    EXPECT_EQ(e.ErrorMessage(), "Unknown Error");
    if (i % 2 == 0) continue;
    TRegexEngineW w;
    w.SetExpression(W(p));
    EXPECT_FALSE(w.ExecFirst(W(as)));
    EXPECT_FALSE(w.NoErrors());
  }
}

// A search stopped at its bound is counted, so that callers can tell it from "no match";
// a search that ends by itself is not.
TEST(RegexSafety, StoppedSearchesAreCounted) {
  // The text is a run of x, then "y xxyz". With 12 x the failed tries on the run are affordable
  // and the match is at 12 + 3 = 15. With 26 the budget ends within the run, before the match
  // further on, and the position is -1.
  struct Case {
    int xs;
    bool found;
    int pos;
    bool cutShort;
  } cases[] = {{12, true, 15, false}, {26, false, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xs);
    const std::string text = std::string(static_cast<std::size_t>(c.xs), 'x') + "y xxyz";
    std::uint64_t before = RegexSearchesCutShort();
    TRegexEngineW w;
    w.SetExpression(u"(x+x+)+yz");
    EXPECT_EQ(w.ExecFirst(W(text)), c.found);
    EXPECT_EQ(w.GetMatchPos(0), c.pos);
    EXPECT_EQ(RegexSearchesCutShort() != before, c.cutShort);
    before = RegexSearchesCutShort();
    TRegexEngineA a;
    a.SetExpression("(x+x+)+yz");
    EXPECT_EQ(a.ExecFirst(text), c.found);
    EXPECT_EQ(RegexSearchesCutShort() != before, c.cutShort);
    before = RegexSearchesCutShort();
    // When cut short, the replacement hands back the text unchanged, so only the counter tells
    // this from a text without matches.
    EXPECT_EQ(RegexReplaceAll(text, "(x+x+)+yz", "Z") != text, c.found);  // the front-end too
    EXPECT_EQ(RegexSearchesCutShort() != before, c.cutShort);
  }
  // Each thread counts its own searches.
  const std::uint64_t here = RegexSearchesCutShort();
  // Starts at 1 so that the 0 checked below must come from the new thread.
  std::uint64_t there = 1;
  std::thread([&] { there = RegexSearchesCutShort(); }).join();
  EXPECT_EQ(there, 0u);
  EXPECT_EQ(RegexSearchesCutShort(), here);
}

TEST(RegexSafety, OneAllowancePerInput) {
  // Each search of the loop is cheap enough on its own; together they stop at the allowance
  // of the input instead of running on for every start position.
  std::string text;
  for (int i = 0; i < 60; ++i) text += "aaaaaaaaaaaaaaaaaa|";
  TRegexEngineA e;
  // Each run of 18 a's can be taken in 2^18 = 262,144 ways and fails for lack of b or c. The
  // second alternative would match each of the 60 bars, so fewer than 60 matches shows that the
  // ExecNext calls share one allowance.
  e.SetExpression("(a|a)*[bc]|\\|");
  int found = e.ExecFirst(text) ? 1 : 0;
  while (found > 0 && e.ExecNext()) ++found;
  EXPECT_LT(found, 60);
  EXPECT_FALSE(e.NoErrors());
}

TEST(RegexSafety, LongInputsDoNotExhaustTheStack) {
  std::string text(200000, 'a');
  text += "b";
  TRegexEngineA e;
  // The group goes through about 200,000 passes, and the star first takes the final "b" as well
  // and has to give it back. A matcher that recursed for each pass would need that many stack
  // frames.
  e.SetExpression("(a|b)*b");
  ASSERT_TRUE(e.ExecFirst(text));
  EXPECT_EQ(e.GetMatchLen(0), static_cast<int>(text.size()));
  e.SetExpression("(?:");
  EXPECT_FALSE(e.ExecFirst(text));
}

}  // namespace regex_test
}  // namespace orv
