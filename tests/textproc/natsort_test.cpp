/*
 * Checks the natural comparison and the in-place sorters, with hand-written tables where the
 * answer is known and random input where a second method supplies it. NaturalCompare is pinned
 * first by a table and by a plain reimplementation of its walk; a sort test then leans on it as
 * the ordering handed to std::stable_sort. The sorters change the array they are given and report
 * through a bool, so return value and array are checked separately. The tests seed their own
 * generators with constants, so a failing input comes back on the next run.
 */
#include "textproc/natsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "common/test_util.h"

namespace orv {
namespace natsort_test {

using test::Hex;

// expected is the exact return value -1, 0 or 1 and not just a sign, because the test compares it
// with EXPECT_EQ and negates it for the swapped call.
struct CompareCase {
  const char* what;
  std::string a, b;
  bool system, ignoreCase;
  int expected;
};

// Rows that look alike are decided at different stages. "file01" and "file1" tie by value, so the
// run with more characters comes first, 2 against 1. In "1 2" and "1  2" the second number ties
// too, and its blanks count along with its digit, 2 against 3, which puts the text with two blanks
// first. " abc" and "abc" tie through the whole walk and fall to the total length, 4 against 3,
// where the shorter text comes first.
TEST(NaturalCompare, TableOfCases) {
  const CompareCase cases[] = {
      {"numbers by value", "file2", "file10", false, false, -1},
      {"numbers by value, reversed", "file10", "file9", false, false, 1},
      {"empty equals empty", "", "", false, false, 0},
      {"empty first", "", "a", false, false, -1},
      {"empty first, reversed", "a", "", false, false, 1},
      {"leading zero sorts first", "file01", "file1", false, false, -1},
      {"by value", "file1", "file2", false, false, -1},
      {"more characters first", "007", "7", false, false, -1},
      {"blank counts in the tie", " 7", "7", false, false, -1},
      {"one blank after two", "1 2", "1  2", false, false, 1},
      {"number before letter", "x1", "xa", false, false, -1},
      {"digit before letter", "2", "a", false, false, -1},
      {"minus sign is text", "x-5", "x-10", false, false, -1},
      {"decimal point is text", "1.5", "1.10", false, false, -1},
      {"prefix first", "abc", "abcd", false, false, -1},
      {"equal walk, shorter first", "a1", "a1b", false, false, -1},
      {"leading blank skipped, longer after", " abc", "abc", false, false, 1},
      {"20-digit runs rounding equal", "x12345678901234567890", "x12345678901234567891", false, false, 0},
      {"byte order: capital first", "File", "file", false, false, -1},
      {"byte order ignoring case", "File", "file", false, true, 0},
      {"byte order ignoring case compares upper forms", "ab", "AC", false, true, -1},
      {"system ignoring case", "File", "file", true, true, 0},
      {"system: lower case first", "file", "File", true, false, -1},
      {"system: numbers still by value", "File2", "file10", true, true, -1},
      {"system: letters together", "B", "a", true, false, 1},
      {"system: underscore before letters", "_x", "ab", true, false, -1},
      {"system: Cyrillic", "\xD0\xB1", "\xD0\x90", true, true, 1},  // b-Cyrillic after A-Cyrillic
      {"identical", "abc10def", "abc10def", false, false, 0},
      {"identical with system", "abc10def", "abc10def", true, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NaturalCompare(c.a, c.b, c.system, c.ignoreCase), c.expected) << c.what;
    // Swapping the arguments must flip the sign, or the result of a sort would depend on which
    // element it happens to pass first. Rows that expect 0 stay 0.
    EXPECT_EQ(NaturalCompare(c.b, c.a, c.system, c.ignoreCase), -c.expected) << c.what << " (swapped)";
  }
}

TEST(NaturalCompare, SystemOrderFoldsAccents) {
  // e-acute sorts with e, after plain e, before f; with case ignored E-acute equals e-acute.
  EXPECT_EQ(NaturalCompare("\xC3\xA9", "f", true, false), -1);
  EXPECT_EQ(NaturalCompare("e", "\xC3\xA9", true, false), -1);
  EXPECT_EQ(NaturalCompare("\xC3\x89", "\xC3\xA9", true, true), 0);
  // The lead byte 0xC3 is above 'f' (0x66) only when bytes are compared as unsigned; as signed
  // chars it would be negative and the result would be -1.
  EXPECT_EQ(NaturalCompare("\xC3\xA9", "f", false, false), 1);  // byte order puts it after z
}

// The comparison walk in its plainest form (byte order, case-sensitive), for checking the
// shortcuts of the real one.
int ReferenceNaturalCompare(const std::string& s1, const std::string& s2) {
  if (s1.empty()) return s2.empty() ? 0 : -1;
  if (s2.empty()) return 1;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  int r = 0;
  while (i < s1.size() && j < s2.size()) {
    // The counts start again in each round, so they hold just the blanks and digits of the current
    // number. Extra blanks before an earlier number have already had their say and can't affect a
    // later tie.
    int c1 = 0, c2 = 0;
    while (i < s1.size() && s1[i] == ' ') ++i, ++c1;
    while (j < s2.size() && s2[j] == ' ') ++j, ++c2;
    // Both sides must stand at a digit to compare by value. If one side has a digit and the other
    // a letter, the text branch sees an empty run on the digit side, and the empty run is smaller:
    // "2" comes before "a".
    if (i < s1.size() && j < s2.size() && digit(s1[i]) && digit(s2[j])) {
      // Doubles can't overflow on long runs but lose exactness above 2^53, which is why two
      // 20-digit numbers differing in the last digit count as equal in the table. The random texts
      // have at most 11 characters, so their values are exact.
      double v1 = 0, v2 = 0;
      while (i < s1.size() && digit(s1[i])) v1 = v1 * 10 + (s1[i++] - '0'), ++c1;
      while (j < s2.size() && digit(s2[j])) v2 = v2 * 10 + (s2[j++] - '0'), ++c2;
      // On equal values the side with more characters comes first: "007" against "7" counts 3 to 1
      // and gives -1.
      r = v1 < v2 ? -1 : v1 > v2 ? 1 : (c1 > c2 ? -1 : c1 < c2 ? 1 : 0);
    } else {
      std::size_t e1 = i, e2 = j;
      while (e1 < s1.size() && !digit(s1[e1])) ++e1;
      while (e2 < s2.size() && !digit(s2[e2])) ++e2;
      // A text run reaches up to the next digit and keeps the blanks inside and after it, so "a 1"
      // yields the run "a " and that blank isn't counted with the number. Both runs can be empty
      // when one side ended after its blanks and the other stands at a digit, as with "1 " and "1
      // 2"; the loop then ends because one index is at its end, and the length decides.
      const std::string run1 = s1.substr(i, e1 - i), run2 = s2.substr(j, e2 - j);
      if (run1 != run2) r = run1 < run2 ? -1 : 1;
      i = e1;
      j = e2;
    }
    // The first difference is final; later numbers or letters are not looked at.
    if (r != 0) break;
  }
  // A tie falls to the full lengths, blanks included, although the walk skipped some of them.
  if (r == 0) r = s1.size() < s2.size() ? -1 : s1.size() > s2.size() ? 1 : 0;
  return r;
}

// Long texts are not needed here: the seven-character alphabet makes blanks, zeros and digit runs
// meet often, and lengths start at 0, so empty texts occur as well.
TEST(NaturalCompare, AgreesWithThePlainWalk) {
  std::mt19937 rng(3);
  static const char kChars[] = "a1 0.9b";
  auto randomText = [&](std::size_t maxLen) {
    std::string s;
    const std::size_t len = rng() % (maxLen + 1);
    for (std::size_t k = 0; k < len; ++k) s.push_back(kChars[rng() % 7]);
    return s;
  };
  for (int n = 0; n < 20000; ++n) {
    // Two independent texts would mostly differ at once, so both share a prefix, which may end
    // inside a number. With the prefix "a1" and the tails "0" and "b", the numbers are 10 and 1
    // and the result is 1; comparing just the tails would put "0" before "b" and give -1.
    const std::string prefix = randomText(6);
    const std::string a = prefix + randomText(5), b = prefix + randomText(5);
    ASSERT_EQ(NaturalCompare(a, b, false, false), ReferenceNaturalCompare(a, b)) << "'" << a << "' '" << b << "'";
  }
}

// Names of the shape the file list sorts: letters, digits and punctuation, no blanks. On
// such texts the natural order is consistent, so the quicksort must agree with a stable
// sort by the same comparison.
std::string RandomName(std::mt19937& rng) {
  static const char kChars[] = "abcAB_-.0123456789";
  std::string s;
  const int len = 1 + static_cast<int>(rng() % 12);
  // The array size includes the terminating zero, so one is taken off to keep it out of the names.
  for (int k = 0; k < len; ++k) s.push_back(kChars[rng() % (sizeof(kChars) - 1)]);
  return s;
}

TEST(NaturalSort, AgreesWithStableSortOnNamesWithoutBlanks) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    TStrArray names;
    for (int k = 0; k < 300; ++k) names.push_back(RandomName(rng));
    TStrArray expected = names;
    // An unstable sort can be compared with a stable one here because names that tie are
    // identical: without blanks, equal value and equal digit count mean the same digits, and 12
    // digits are still exact in a double. Names that tied but differed could come out in either
    // order.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::string& a, const std::string& b) { return NaturalCompare(a, b, false, false) < 0; });
    TStrArray sorted = names;
    // Start 0 with end 0 covers the whole array, since an end of 0 stands for the last element.
    ASSERT_TRUE(SortStrArrayRange(sorted, soAscending, saNatural, false, false, 0, 0, 0, ""));
    EXPECT_EQ(sorted, expected);
    TStrArray desc = names;
    ASSERT_TRUE(SortStrArrayRange(desc, soDescending, saNatural, false, false, 0, 0, 0, ""));
    // Reversing the ascending result is a valid expectation for the same reason: only identical
    // names tie, so their order can't be seen.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(desc, expected);
  }
}

TEST(NaturalSort, InconsistentComparisonsStayInBounds) {
  // Blanks and prefixes make the natural comparison intransitive ("a1" < "     a" by length,
  // "     a" < "a00000000" by length, "a00000000" < "a1" by value); the sort must still end
  // with a permutation of its input.
  std::mt19937 rng(11);
  static const char kChars[] = "a1 0";
  for (int round = 0; round < 50; ++round) {
    TStrArray items;
    for (int k = 0; k < 200; ++k) {
      std::string s;
      const int len = static_cast<int>(rng() % 10);
      for (int c = 0; c < len; ++c) s.push_back(kChars[rng() % 4]);
      items.push_back(s);
    }
    TStrArray sorted = items;
    // Ignoring case alternates between rounds, so both settings of the system comparison meet
    // these texts.
    ASSERT_TRUE(SortStrArrayRange(sorted, soAscending, saSystem, round % 2 == 0, false, 0, 0, 0, ""));
    // Both arrays are put into plain byte order before comparing, which shows a lost, doubled or
    // altered element and says nothing about the order the sorter chose.
    std::sort(items.begin(), items.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, items);
  }
}

TEST(NaturalSort, IntStrArrayKeepsIdsWithTexts) {
  TIntStrArray items = {{1, "cp10"}, {2, "CP9"}, {3, "cp1"}, {4, "Cp2"}};
  // With case ignored the letters tie and the numbers decide: 1, 2, 9, 10. Each later call starts
  // from the order the previous one left, and the ids show that a pair moves as a whole.
  SortIntStrArrayNatural(items, false, true);
  EXPECT_EQ(items, (TIntStrArray{{3, "cp1"}, {4, "Cp2"}, {2, "CP9"}, {1, "cp10"}}));
  SortIntStrArrayNatural(items, false, false);  // byte order: capitals first
  EXPECT_EQ(items, (TIntStrArray{{2, "CP9"}, {4, "Cp2"}, {3, "cp1"}, {1, "cp10"}}));
  SortIntStrArrayNatural(items, true, true);
  EXPECT_EQ(items, (TIntStrArray{{3, "cp1"}, {4, "Cp2"}, {2, "CP9"}, {1, "cp10"}}));
  TIntStrArray one = {{5, "x"}};
  SortIntStrArrayNatural(one, false, false);
  EXPECT_EQ(one, (TIntStrArray{{5, "x"}}));
}

// Start and end are zero-based and both inclusive. result is the returned bool and expected the
// array afterwards, which is checked for refused calls too: there it must equal the input.
struct RangeCase {
  const char* what;
  TStrArray input;
  TSortingOrderType order;
  TSortingAlgorithmType algorithm;
  bool ignoreCase, trim;
  int start, end, keyStartChar;
  const char* keyStartText;
  bool result;
  TStrArray expected;
};

TEST(SortStrArrayRange, TableOfCases) {
  const TStrArray ten = {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"};
  // The range 5 to 2 is read as 2 to 5, so "h", "g", "f", "e" are sorted among themselves and the
  // rest stays. The key start character counts from 1: at 2, "\xC3\xA9" "b" has the key "b" and
  // "za" has "a", so "za" comes first. The row that ignores case pins the order of equal keys, so
  // a change to how the quicksort partitions can alter it without being wrong about the keys.
  const RangeCase cases[] = {
      {"end 0 means the last", {"b", "a"}, soAscending, saAlphabetical, false, false, 0, 0, 0, "", true, {"a", "b"}},
      {"start and end swapped", ten, soAscending, saAlphabetical, false, false, 5, 2, 0, "", true,
       {"j", "i", "e", "f", "g", "h", "d", "c", "b", "a"}},
      {"end beyond clipped", ten, soAscending, saAlphabetical, false, false, 8, 99, 0, "", true,
       {"j", "i", "h", "g", "f", "e", "d", "c", "a", "b"}},
      {"negative start from 0", {"c", "b", "a"}, soAscending, saAlphabetical, false, false, -4, 1, 0, "", true,
       {"b", "c", "a"}},
      {"start beyond the list", ten, soAscending, saAlphabetical, false, false, 11, 12, 0, "", false, ten},
      {"start equal to the count: empty range", ten, soAscending, saAlphabetical, false, false, 10, 12, 0, "",
       false, ten},
      {"fewer than two", {"a"}, soAscending, saAlphabetical, false, false, 0, 0, 0, "", false, {"a"}},
      {"keep", {"b", "a"}, soKeep, saAlphabetical, false, false, 0, 0, 0, "", true, {"b", "a"}},
      {"order above 2", {"b", "a"}, static_cast<TSortingOrderType>(7), saNatural, false, false, 0, 0, 0, "", true,
       {"b", "a"}},
      {"descending", {"a", "c", "b"}, soDescending, saAlphabetical, false, false, 0, 0, 0, "", true,
       {"c", "b", "a"}},
      {"natural", {"x10", "x9", "x1"}, soAscending, saNatural, false, false, 0, 0, 0, "", true,
       {"x1", "x9", "x10"}},
      {"alphabetical is byte order", {"x10", "x9", "x1"}, soAscending, saAlphabetical, false, false, 0, 0, 0, "",
       true, {"x1", "x10", "x9"}},
      {"ignore case upper-cases keys", {"b", "A", "a", "B"}, soAscending, saAlphabetical, true, false, 0, 0, 0, "",
       true, {"a", "A", "B", "b"}},  // equal keys in the order the quicksort leaves them
      {"key start text", {"x-b", "y-a"}, soAscending, saAlphabetical, false, false, 0, 0, 0, "-", true,
       {"y-a", "x-b"}},
      {"key start text missing: whole text", {"x-b", "y-a", "w"}, soAscending, saAlphabetical, false, false, 0, 0,
       0, "-", true, {"y-a", "x-b", "w"}},
      {"key start char counts code points", {"\xC3\xA9" "b", "za"}, soAscending, saAlphabetical, false, false, 0, 0,
       2, "", true, {"za", "\xC3\xA9" "b"}},
      {"trimmed keys", {"  b", "a", "\t c"}, soAscending, saAlphabetical, false, true, 0, 0, 0, "", true,
       {"a", "  b", "\t c"}},
  };
  for (const auto& c : cases) {
    TStrArray items = c.input;
    EXPECT_EQ(SortStrArrayRange(items, c.order, c.algorithm, c.ignoreCase, c.trim, c.start, c.end, c.keyStartChar,
                                c.keyStartText),
              c.result)
        << c.what;
    EXPECT_EQ(Hex(items), Hex(c.expected)) << c.what;
  }
}

TEST(SortStrArrayRange, RandomShufflesTheRangeAndReturnsFalse) {
  TStrArray items;
  for (int k = 0; k < 50; ++k) items.push_back(std::to_string(k));
  TStrArray shuffled = items;
  // False doesn't mean an untouched array here: saRandom reorders the range and still returns
  // false. Both 10 and 39 belong to the range, so the slices below end at 40.
  EXPECT_FALSE(SortStrArrayRange(shuffled, soAscending, saRandom, false, false, 10, 39, 0, ""));
  for (int k = 0; k < 10; ++k) EXPECT_EQ(shuffled[k], items[k]);
  for (int k = 40; k < 50; ++k) EXPECT_EQ(shuffled[k], items[k]);
  TStrArray middle(shuffled.begin() + 10, shuffled.begin() + 40);
  std::sort(middle.begin(), middle.end());
  TStrArray expected(items.begin() + 10, items.begin() + 40);
  std::sort(expected.begin(), expected.end());
  // Only the content of the range is compared, because a shuffle may by chance leave any order,
  // even the old one.
  EXPECT_EQ(middle, expected);
  TStrArray keep = {"a", "b"};
  // saRandom decides the return value even with soKeep, which gives true with the alphabetical
  // algorithm in the table above.
  EXPECT_FALSE(SortStrArrayRange(keep, soKeep, saRandom, false, false, 0, 0, 0, ""));
}

TEST(SortStrArray2DRange, RowsMoveWholeAndKeyColumnIsChecked) {
  TStrArray2D rows = {{"1", "x10"}, {"2", "x9"}, {"3"}, {"4", "x1"}};
  TStrArray2D copy = rows;
  // No row has a column 2, and a negative column is refused as well; in both cases the rows stay
  // as they were.
  EXPECT_FALSE(SortStrArray2DRange(copy, 2, soAscending, saNatural, false, false, 0, 0, 0, ""));
  EXPECT_FALSE(SortStrArray2DRange(copy, -1, soAscending, saNatural, false, false, 0, 0, 0, ""));
  EXPECT_EQ(copy, rows);
  // The short row has the empty key, which sorts first.
  EXPECT_TRUE(SortStrArray2DRange(rows, 1, soAscending, saNatural, false, false, 0, 0, 0, ""));
  EXPECT_EQ(rows, (TStrArray2D{{"3"}, {"4", "x1"}, {"2", "x9"}, {"1", "x10"}}));
  // Starting at row 1 leaves "3" on top although "4" is larger, and the other rows are already in
  // descending order. The next call covers row 0 too and moves "4" above it.
  EXPECT_TRUE(SortStrArray2DRange(rows, 0, soDescending, saAlphabetical, false, false, 1, 0, 0, ""));
  EXPECT_EQ(rows, (TStrArray2D{{"3"}, {"4", "x1"}, {"2", "x9"}, {"1", "x10"}}));
  EXPECT_TRUE(SortStrArray2DRange(rows, 0, soDescending, saAlphabetical, false, false, 0, 0, 0, ""));
  EXPECT_EQ(rows, (TStrArray2D{{"4", "x1"}, {"3"}, {"2", "x9"}, {"1", "x10"}}));
}

TEST(SortSelected, LinesAndRows) {
  TStrArray lines = {"d", "c", "b", "a"};
  // The selected lines trade places among the selected positions: "d" and "b" from 0 and 2 come
  // back as "b" and "d", while "c" and "a" don't move.
  EXPECT_TRUE(SortSelectedLines(lines, soAscending, saAlphabetical, {0, 2}, false, false, 0, ""));
  EXPECT_EQ(lines, (TStrArray{"b", "c", "d", "a"}));

  lines = {"d", "c", "b", "a"};
  EXPECT_TRUE(SortSelectedLines(lines, soAscending, saAlphabetical, {2, 2, 0}, false, false, 0, ""));
  EXPECT_EQ(lines, (TStrArray{"d", "c", "b", "a"}));  // b and d go to 2 and 0 in that order

  lines = {"d", "c", "b", "a"};
  EXPECT_FALSE(SortSelectedLines(lines, soAscending, saAlphabetical, {1, 9, -1}, false, false, 0, ""));
  EXPECT_EQ(lines, (TStrArray{"d", "c", "b", "a"}));
  EXPECT_FALSE(SortSelectedLines(lines, soAscending, saAlphabetical, {}, false, false, 0, ""));
  EXPECT_FALSE(SortSelectedLines(lines, soAscending, saAlphabetical, {7, 8}, false, false, 0, ""));

  // 75 indexes or more are sorted ascending before use.
  TStrArray many;
  TIntArray indexes;
  for (int k = 0; k < 100; ++k) many.push_back(std::to_string(99 - k));
  for (int k = 99; k >= 20; --k) indexes.push_back(k);
  EXPECT_TRUE(SortSelectedLines(many, soAscending, saNatural, indexes, false, false, 0, ""));
  for (int k = 20; k < 100; ++k) EXPECT_EQ(many[k], std::to_string(k - 20)) << k;
  for (int k = 0; k < 20; ++k) EXPECT_EQ(many[k], std::to_string(99 - k)) << k;

  TStrArray2D rows = {{"r0", "3"}, {"r1", "2"}, {"r2", "1"}, {"r3", "0"}};
  // The argument order differs from the line version: the indexes come before the algorithm. Rows
  // 1 and 3 have the keys "2" and "0" and swap as whole rows.
  EXPECT_TRUE(SortSelectedRows(rows, 1, soAscending, {1, 3}, saNatural, false, false, 0, ""));
  EXPECT_EQ(rows, (TStrArray2D{{"r0", "3"}, {"r3", "0"}, {"r2", "1"}, {"r1", "2"}}));
  EXPECT_FALSE(SortSelectedRows(rows, 5, soAscending, {0, 1}, saNatural, false, false, 0, ""));
}

}  // namespace natsort_test
}  // namespace orv
