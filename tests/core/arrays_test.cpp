/*
 * Checks the functions that cut texts into lists, parse number ranges, and build, edit and search
 * arrays of strings and numbers. Most tests walk a table, apply one function to a fresh list and
 * compare the result, with the row's label or input in the failure message. The assertions outside
 * the tables often reuse one list, so each starts from what the previous call left and their order
 * matters. Several rows pin down what happens to negative targets, to indices outside the list and
 * to sizes above kMaxListExpansion.
 */
#include "core/arrays.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/test_util.h"

namespace orv {
namespace arrays_test {

using test::Hex;

// A positive size counts from the front and leaves the short chunk at the end; a negative one
// counts from the back and leaves it at the front. So "abcdefg" gives "abc", "def", "g" for 3 and
// "a", "bcd", "efg" for -3. Size 0 keeps the text whole, and an empty text still adds one empty
// element. The smallest int32 is in the table because its positive counterpart does not fit the
// type.
TEST(Chunks, PositiveNegativeAndCharacters) {
  struct {
    std::string text;
    std::int32_t n;
    TStrArray expected;
  } cases[] = {
      {"", 3, {""}},
      {"abc", 0, {"abc"}},
      {"abcdef", 3, {"abc", "def"}},
      {"abcdef", -4, {"ab", "cdef"}},
      {"abcdefg", 3, {"abc", "def", "g"}},
      {"abcdefg", -3, {"a", "bcd", "efg"}},
      {"abc", 3, {"abc"}},
      {"abc", -5, {"abc"}},
      {"abcdef", -3, {"abc", "def"}},
      {"\xC3\xA9\xE2\x82\xAC" "a", 2, {"\xC3\xA9\xE2\x82\xAC", "a"}},
      {"e\xCC\x81x", 1, {"e", "\xCC\x81", "x"}},  // a combining mark counts on its own
      {"ab", std::numeric_limits<std::int32_t>::min(), {"ab"}},
  };
  for (const auto& c : cases) {
    // The element already in the list shows that chunks are appended and the list is not cleared.
    TStrArray list = {"pre"};
    SplitIntoChunks(c.text, list, c.n);
    TStrArray expected = {"pre"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(Hex(list), Hex(expected)) << c.text << " " << c.n;
  }
}

TEST(Building, MakeAndFill) {
  EXPECT_EQ(MakeStrArray("a", "", "b"), (TStrArray{"a", "", "b"}));
  // The omitted marker adds no element, whereas the empty string in the call above stays as an
  // element.
  EXPECT_EQ(MakeStrArray("a", kMakeStrArrayOmitted, "c"), (TStrArray{"a", "c"}));
  EXPECT_EQ(MakeStrArray(), TStrArray{});
  std::string owned = "x";
  EXPECT_EQ(MakeStrArray(owned, std::string_view("y")), (TStrArray{"x", "y"}));

  TStrArray list = {"k1", "k2", "k3"};
  // Without repeating, positions past the source keep what they held: "k3" stays at index 2, and
  // the two new positions become empty strings.
  FillStrArrayFrom(5, false, list, {"s1", "s2"});
  EXPECT_EQ(list, (TStrArray{"s1", "s2", "k3", "", ""}));
  FillStrArrayFrom(5, true, list, {"a", "b"});
  EXPECT_EQ(list, (TStrArray{"a", "b", "a", "b", "a"}));
  // With an empty source there is nothing to repeat, so the list is only cut to two elements.
  FillStrArrayFrom(2, true, list, {});
  EXPECT_EQ(list, (TStrArray{"a", "b"}));
  // The source is the list being filled. It has to count with its two elements from before the
  // growth, or the new empty ones would be repeated too.
  FillStrArrayFrom(4, true, list, list);
  EXPECT_EQ(list, (TStrArray{"a", "b", "a", "b"}));
  FillStrArrayFrom(-1, false, list, {"z"});
  EXPECT_TRUE(list.empty());

  // The list starts longer than the first result, so values left over from before would show.
  TIntArray ints = {9, 9, 9, 9, 9, 9};
  IntArrayOf1(1, ints);
  EXPECT_EQ(ints, (TIntArray{1}));
  IntArrayOf2(1, 2, ints);
  EXPECT_EQ(ints, (TIntArray{1, 2}));
  IntArrayOf3(1, 2, 3, ints);
  EXPECT_EQ(ints, (TIntArray{1, 2, 3}));
  IntArrayOf5(5, 4, 3, 2, 1, ints);
  EXPECT_EQ(ints, (TIntArray{5, 4, 3, 2, 1}));
  FillIntArray(3, 7, ints);
  EXPECT_EQ(ints, (TIntArray{7, 7, 7}));
  TBooleanArray flags = {0};
  FillBooleanArray(2, true, flags);
  EXPECT_EQ(flags, (TBooleanArray{1, 1}));
  TIntArray2D grid;
  FillIntArray2D(2, 3, -1, grid);
  EXPECT_EQ(grid, (TIntArray2D{{-1, -1, -1}, {-1, -1, -1}}));
}

struct RangeCase {
  const char* what;
  std::string text;
  bool sort, unique;
  std::int32_t offset;
  TIntArray expected;
};

// Bounds may be written in either order, and the range comes out ascending: "5-3" gives 3, 4, 5. A
// leading minus belongs to the number, so "-3" is a single value and "-5--2" is dropped, while a
// negative second bound works: "2--1" gives -1 to 2. Items that cannot be read are skipped without
// affecting their neighbours.
TEST(RangeLists, Parse) {
  const RangeCase cases[] = {
      {"ranges and skipped word", "5-3;1,x,7", false, false, 0, {3, 4, 5, 1, 7}},
      {"with blanks", " 5 - 3 ; 1 , x , 7 ", false, false, 0, {3, 4, 5, 1, 7}},
      {"single item", " 3-5 ", false, false, 0, {3, 4, 5}},
      {"empty text, no offset", "", true, true, 5, {}},
      {"unique keeps input order", "2,2,1", false, true, 0, {2, 1}},
      {"sort then unique", "3,1,3,2", true, true, 0, {1, 2, 3}},
      {"offset", "3", false, false, -1, {2}},
      {"lone negative", "-3", false, false, 0, {-3}},
      {"negative first bound skipped", "-5--2,1", false, false, 0, {1}},
      {"bound missing", "3-,1", false, false, 0, {1}},
      {"hex items", "$A,x2-x3", false, false, 0, {10, 2, 3}},
      {"empty items", ",,4,,", false, false, 0, {4}},
      {"range to negative", "2--1", false, false, 0, {-1, 0, 1, 2}},
  };
  for (const auto& c : cases) {
    // The 99 must be gone afterwards: parsing replaces the list, also when the text is empty.
    TIntArray list = {99};
    ParseIntRangeList(c.text, c.sort, c.unique, c.offset, list);
    EXPECT_EQ(list, c.expected) << c.what;
  }
}

// Removing duplicates from a long list gives up the input order. The text runs from 80 down to 1
// and sorting is off, yet the result begins with 1. The short list further down keeps the order of
// first appearance: 3, 1, 3, 2, 1 becomes 3, 1, 2.
TEST(RangeLists, UniqueSwitchesToAscendingAt75Values) {
  std::string text;
  // The comma after the last number leaves an empty item, which adds no value.
  for (int i = 80; i >= 1; --i) text += std::to_string(i) + ",";
  TIntArray list;
  ParseIntRangeList(text, false, true, 0, list);
  ASSERT_EQ(list.size(), 80u);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], i + 1);

  EXPECT_EQ(UniqueIntArray({3, 1, 3, 2, 1}), (TIntArray{3, 1, 2}));
  EXPECT_EQ(UniqueIntArray({}), TIntArray{});
}

// A few characters of text can ask for billions of values, so the expansion stops at
// kMaxListExpansion. The values kept are those from the lower bound on: a range from 1 ends at the
// cap itself, a range from 0 one below it.
TEST(RangeLists, HugeRangesAreCapped) {
  TIntArray list;
  ParseIntRangeList("1-2000000000", false, false, 0, list);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(kMaxListExpansion));
  EXPECT_EQ(list.front(), 1);
  EXPECT_EQ(list.back(), kMaxListExpansion);
  // Items after the cap are skipped.
  ParseIntRangeList("-2147483648-2147483647", false, false, 0, list);
  EXPECT_TRUE(list.empty());  // a negative first bound is not a range
  ParseIntRangeList("0-2147483647,5", false, false, 0, list);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(kMaxListExpansion));
  EXPECT_EQ(list.back(), kMaxListExpansion - 1);
  // The upper end of the range does not overflow.
  ParseIntRangeList("2147483646-2147483647", false, false, 0, list);
  EXPECT_EQ(list, (TIntArray{2147483646, 2147483647}));
}

// Values above zero get the first offset, values below zero the second, and zero stays as it is.
// With -1 and 10, the list 1, -1, 0 becomes 0, 9, 0.
TEST(RangeLists, SignedOffsets) {
  TIntArray list;
  ParseIntRangeListSigned("1,-1,0", false, false, -1, 10, list);
  EXPECT_EQ(list, (TIntArray{0, 9, 0}));
  ParseIntRangeListSigned("3,1,-2", true, false, 1, -1, list);
  EXPECT_EQ(list, (TIntArray{-3, 2, 4}));
}

// Each item goes to one of four lists: whole numbers, decimals, pairs of whole numbers and pairs
// of decimals. The comma is the decimal sign here, so "1,5-2,5" is the pair 1.5 and 2.5. Unlike in
// the expanded ranges, "5-3" keeps its written order. Blank and unreadable items are skipped, and
// the result is true when something was recognised.
TEST(RangeLists, NumberRangeList) {
  TIntArray ints = {9};
  TFloatArray floats = {9};
  TIntIntArray intPairs;
  TFloatFloatArray floatPairs;
  EXPECT_TRUE(ParseNumberRangeList("1;2,5;3-4;1,5-2,5; ;x;5-3", ints, floats, intPairs, floatPairs, ";"));
  EXPECT_EQ(ints, (TIntArray{1}));
  EXPECT_EQ(floats, (TFloatArray{2.5L}));
  EXPECT_EQ(intPairs, (TIntIntArray{{3, 4}, {5, 3}}));
  EXPECT_EQ(floatPairs, (TFloatFloatArray{{1.5L, 2.5L}}));
  // The four lists still hold the values from the call before, so this also shows that they are
  // emptied when nothing is found.
  EXPECT_FALSE(ParseNumberRangeList("", ints, floats, intPairs, floatPairs, ";"));
  EXPECT_TRUE(ints.empty() && floats.empty() && intPairs.empty() && floatPairs.empty());
  EXPECT_FALSE(ParseNumberRangeList("a;b", ints, floats, intPairs, floatPairs, ";"));
}

TEST(IntArrays, ArithmeticAndSums) {
  TIntArray list = {-2, 0, 3};
  EXPECT_TRUE(AddToIntArrayItems(list, 1));
  EXPECT_EQ(list, (TIntArray{-1, 1, 4}));
  AddToPositiveIntArrayItems(list, 10);
  EXPECT_EQ(list, (TIntArray{-1, 11, 14}));
  AddToNegativeIntArrayItems(list, -10);
  EXPECT_EQ(list, (TIntArray{-11, 11, 14}));
  // The sum must wrap to the smallest value. Plain signed addition would be undefined behaviour
  // here, so the function cannot rely on it.
  TIntArray edge = {2147483647};
  AddToIntArrayItems(edge, 1);  // wraps
  EXPECT_EQ(edge, (TIntArray{std::numeric_limits<std::int32_t>::min()}));

  std::int32_t first = 0, last = 0;
  EXPECT_TRUE(IsArithmeticRun(2, {3, 5, 7}, first, last));
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 7);
  // The outputs are set to -1 to show that a failed check leaves them alone.
  first = last = -1;
  EXPECT_FALSE(IsArithmeticRun(2, {3, 5, 8}, first, last));
  EXPECT_EQ(first, -1);
  EXPECT_FALSE(IsArithmeticRun(2, {}, first, last));
  // A single value is a run for whatever step is given, and it is both first and last.
  EXPECT_TRUE(IsArithmeticRun(5, {4}, first, last));
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 4);

  EXPECT_EQ(SumIntArray({}), 0);
  EXPECT_EQ(SumIntArray({1, 2, -4}), -1);
  EXPECT_EQ(SumIntArray({2147483647, 1}), std::numeric_limits<std::int32_t>::min());
}

const TStrArray kFive = {"a", "b", "c", "d", "e"};

// A negative position counts from one past the end: with two elements, -1 is index 2 and appends,
// -2 is index 1. If it is still negative after that, the call is refused even with extend.
// Extending fills the gap with empty strings, so position 5 in a list of two adds three of them
// before the new element.
TEST(Editing, Insert) {
  struct {
    const char* what;
    TStrArray list;
    std::int32_t position;
    bool extend;
    bool ok;
    TStrArray expected;
  } cases[] = {
      {"append with -1", {"a", "b"}, -1, false, true, {"a", "b", "X"}},
      {"before last with -2", {"a", "b"}, -2, false, true, {"a", "X", "b"}},
      {"front", {"a", "b"}, 0, false, true, {"X", "a", "b"}},
      {"at the end", {"a", "b"}, 2, false, true, {"a", "b", "X"}},
      {"beyond without extend", {"a", "b"}, 5, false, false, {"a", "b"}},
      {"beyond with extend", {"a", "b"}, 5, true, true, {"a", "b", "", "", "", "X"}},
      {"still negative", {"a", "b"}, -4, true, false, {"a", "b"}},
      {"into empty with -1", {}, -1, false, true, {"X"}},
      {"gap above the cap refused", {"a"}, kMaxListExpansion + 2, true, false, {"a"}},
  };
  for (const auto& c : cases) {
    TStrArray list = c.list;
    EXPECT_EQ(InsertIntoStrArray(list, "X", c.position, c.extend), c.ok) << c.what;
    EXPECT_EQ(list, c.expected) << c.what;
  }
  TStrArray list = {"a", "b"};
  EXPECT_TRUE(InsertStrArrayIntoStrArray(list, 1, false, {"x", "y"}));
  EXPECT_EQ(list, (TStrArray{"a", "x", "y", "b"}));
  // The list is inserted into itself, so its four elements have to be taken before it starts to
  // grow.
  EXPECT_TRUE(InsertStrArrayIntoStrArray(list, -1, false, list));
  EXPECT_EQ(list, (TStrArray{"a", "x", "y", "b", "a", "x", "y", "b"}));
  list = {"a"};
  // The inserted text is an element of the list, which the insertion moves. Its value must survive
  // that.
  EXPECT_TRUE(InsertIntoStrArray(list, list[0], 0, false));
  EXPECT_EQ(list, (TStrArray{"a", "a"}));
}

struct EditCase {
  const char* what;
  TStrArray list;
  std::int32_t target;
  bool extend;
  TIntArray indices;
  bool ok;
  TStrArray expected;
};

// The target is a position in the list after the moved lines are taken out. Moving index 0 of "a",
// "b" to 3 leaves "b", then two empty strings fill the gap. A target equal to the number of
// remaining lines already needs extend, as the refused move of 0 and 1 to 3 shows.
TEST(Editing, Move) {
  const EditCase cases[] = {
      {"to the end", kFive, -1, true, {0, 1}, true, {"c", "d", "e", "a", "b"}},
      {"to the front", kFive, 0, false, {3, 4}, true, {"d", "e", "a", "b", "c"}},
      {"order of the index list", kFive, 0, false, {4, 3}, true, {"e", "d", "a", "b", "c"}},
      {"target too far without extend", kFive, 3, false, {0, 1}, false, kFive},
      {"beyond with extend", kFive, 4, true, {0}, true, {"b", "c", "d", "e", "a"}},
      {"gap with extend", {"a", "b"}, 3, true, {0}, true, {"b", "", "", "a"}},
      {"still negative", kFive, -9, true, {0}, false, kFive},
      {"invalid indices ignored", kFive, 0, false, {4, 9, -1}, true, {"e", "a", "b", "c", "d"}},
      // A repeated index counts once: the line is moved, not duplicated.
      {"repeated index", kFive, 0, false, {2, 2}, true, {"c", "a", "b", "d", "e"}},
      {"repeated index, negative target", kFive, -1, true, {1, 1, 1}, true, {"a", "c", "d", "e", "b"}},
  };
  for (const auto& c : cases) {
    TStrArray list = c.list;
    EXPECT_EQ(MoveStrArrayItems(list, c.target, c.extend, c.indices), c.ok) << c.what;
    EXPECT_EQ(list, c.expected) << c.what;
  }
  // A refused gap leaves the list as it was, nothing deleted.
  TStrArray list = kFive;
  EXPECT_FALSE(MoveStrArrayItems(list, kMaxListExpansion + 10, true, {0}));
  EXPECT_EQ(list, kFive);
}

// The sources are read once as a block, in the order given, before anything is inserted; the
// targets are then applied one after another to the growing list. For "a", "b" with sources 1, 0
// and targets 0, -1, the first step gives b, a, a, b and the second appends b, a again.
TEST(Editing, InsertCopies) {
  struct {
    const char* what;
    TStrArray list;
    TIntArray sources, targets;
    bool ok;
    TStrArray expected;
  } cases[] = {
      {"beyond the end", {"a", "b"}, {0}, {5}, true, {"a", "b", "", "", "", "a"}},
      {"block to several targets", {"a", "b"}, {1, 0}, {0, -1}, true, {"b", "a", "a", "b", "b", "a"}},
      {"targets see the lengthened list", {"a", "b", "c"}, {2}, {1, 1}, true, {"a", "c", "c", "b", "c"}},
      {"empty sources", {"a"}, {}, {0}, false, {"a"}},
      {"empty targets", {"a"}, {0}, {}, false, {"a"}},
      {"negative target skipped", {"a"}, {0}, {-5, 0}, true, {"a", "a"}},
      {"invalid sources skipped", {"a", "b"}, {7, 1}, {0}, true, {"b", "a", "b"}},
      {"huge target skipped", {"a"}, {0}, {kMaxListExpansion + 5, 1}, true, {"a", "a"}},
  };
  for (const auto& c : cases) {
    TStrArray list = c.list;
    EXPECT_EQ(InsertStrArrayItemCopies(list, c.sources, c.targets), c.ok) << c.what;
    EXPECT_EQ(list, c.expected) << c.what;
  }
}

// Indices are swapped pair by pair. When one list is longer, its surplus lines move directly
// behind the last paired position of the shorter list. For 4 against 0, 1, 2, swapping 4 and 0
// gives e, b, c, d, a, and then b and c move behind a: e, d, a, b, c.
TEST(Editing, Exchange) {
  struct {
    const char* what;
    TIntArray a, b;
    bool ok;
    TStrArray expected;
  } cases[] = {
      {"pairs", {0, 1}, {4, 3}, true, {"e", "d", "c", "b", "a"}},
      {"surplus block", {4}, {0, 1, 2}, true, {"e", "d", "a", "b", "c"}},
      {"surplus in the first list", {0, 1, 2}, {4}, true, {"e", "d", "a", "b", "c"}},
      {"same index skipped", {2}, {2}, true, kFive},
      {"invalid pair skipped", {0, 9}, {1, 2}, true, {"b", "a", "c", "d", "e"}},
      {"empty list", {}, {1}, false, kFive},
      // A repeated index counts once; the surplus is not duplicated.
      {"repeated surplus index", {4}, {0, 1, 1}, true, {"e", "c", "d", "a", "b"}},
      // Pairs are exchanged in the order written, a repeated index each time it is named.
      {"same pair twice", {0, 4}, {4, 0}, true, kFive},
      {"repeated index in pairs", {0, 0}, {4, 4}, true, kFive},
      {"index in three pairs", {4, 1, 4}, {0, 2, 3}, true, {"e", "c", "b", "a", "d"}},
      {"chain through one index", {0, 0, 0}, {1, 2, 3}, true, {"d", "a", "b", "c", "e"}},
      {"repeated pair then surplus", {0, 0}, {4, 4, 2}, true, {"a", "c", "b", "d", "e"}},
  };
  for (const auto& c : cases) {
    TStrArray list = kFive;
    EXPECT_EQ(ExchangeStrArrayItems(list, c.a, c.b), c.ok) << c.what;
    EXPECT_EQ(list, c.expected) << c.what;
    // An exchange only rearranges lines, so none may be lost or added, whatever the indices.
    EXPECT_EQ(list.size(), kFive.size()) << c.what;
  }
}

// The indices refer to the list as it was before the call, so their order and repetitions do not
// matter: 2, 0, 2 on three lines leaves the middle one. The result is false when no index hits a
// line.
TEST(Editing, Delete) {
  struct {
    const char* what;
    TStrArray list;
    TIntArray indices;
    bool ok;
    TStrArray expected;
  } cases[] = {
      {"single outside", {"a", "b", "c"}, {7}, false, {"a", "b", "c"}},
      {"single", {"a", "b", "c"}, {1}, true, {"a", "c"}},
      {"repeated and unsorted", {"a", "b", "c"}, {2, 0, 2}, true, {"b"}},
      {"outside ones ignored", {"a", "b", "c"}, {-1, 5, 1}, true, {"a", "c"}},
      {"empty index list", {"a"}, {}, false, {"a"}},
      {"all", {"a", "b"}, {1, 0}, true, {}},
  };
  for (const auto& c : cases) {
    TStrArray list = c.list;
    EXPECT_EQ(DeleteStrArrayItems(list, c.indices), c.ok) << c.what;
    EXPECT_EQ(list, c.expected) << c.what;
  }
}

TEST(Editing, ReplaceAndTrimElements) {
  TStrArray list = {"abb", " x\t", "ab"};
  // Replaced text is not searched again: "abb" becomes "bab", although that contains "ab" once
  // more.
  ReplaceAllInStrArray(list, "ab", "ba");
  EXPECT_EQ(list, (TStrArray{"bab", " x\t", "ba"}));
  TrimStrArray(list);
  EXPECT_EQ(list, (TStrArray{"bab", "x", "ba"}));
  list = {"aa", "a"};
  ReplaceAllInStrArray(list, list[1], "b");  // the search text views an element
  EXPECT_EQ(list, (TStrArray{"bb", "b"}));
}

// The result is the index of the first match, or -1. The flag listHoldsMasks tells which side
// carries the wildcards: the list entries, or the text that is compared with each of them. A
// question mark stands for exactly one byte, so an accented letter of two bytes needs two. In
// "abcabcabd" the mask "*abd" first meets "abc", and the star has to take more text before the
// rest fits.
TEST(Wildcards, MasksAndSubjects) {
  struct {
    const char* what;
    std::string text;
    bool ignoreCase;
    bool listHoldsMasks;
    TStrArray list;
    std::int32_t expected;
  } cases[] = {
      {"star", "report.txt", false, true, {"*.doc", "*.txt"}, 1},
      {"question mark is one byte", "a\xC3\xA9" "c", false, true, {"a?c", "a??c"}, 1},
      {"equal texts", "a*b", false, true, {"a*b"}, 0},
      {"double star is one star", "", false, true, {"**"}, 0},
      {"star matches empty", "", false, true, {"x", "*"}, 1},
      {"empty subject", "", false, true, {"?", "a*"}, -1},
      {"empty mask", "abc", false, true, {""}, -1},
      {"case", "README.MD", false, true, {"*.md"}, -1},
      {"ignoring case", "README.MD", true, true, {"*.md"}, 0},
      {"ignoring case, non-ASCII", "\xC3\x89T\xC3\x89", true, true, {"\xC3\xA9*"}, 0},
      {"text is the mask", "*.txt", false, false, {"a.doc", "b.txt"}, 1},
      {"backtracking", "abcabcabd", false, true, {"*abd", "a*c*d"}, 0},
      {"no match", "abc", false, true, {"a?", "*d"}, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IndexOfWildcardMatch(c.text, c.ignoreCase, c.listHoldsMasks, c.list), c.expected) << c.what;
}

}  // namespace arrays_test
}  // namespace orv
