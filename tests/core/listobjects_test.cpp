/*
 * Exercises lists that expose their elements directly and grow when a position past the end is
 * written, filling the gap with zeros or empty texts. The list of numbered texts can also carry a
 * hash index from text to position. Inserting or resizing does not update that index, so a stored
 * position is only a hint that has to be checked against the list; the tests change the list under
 * the index to prove it. Negative positions are ignored by the writing calls and read as 0.
 */
#include "core/listobjects.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/hash.h"

namespace orv {
namespace listobjects_test {

TEST(TIntArrayObj, RaiseAtKeepsTheLargestValue) {
  TIntArrayObj list;
  // Writing position 3 of an empty list grows it to four elements, the new ones being 0.
  list.RaiseAt(3, 5);
  EXPECT_EQ(list.Items, (TIntArray{0, 0, 0, 5}));
  list.RaiseAt(3, 2);
  EXPECT_EQ(list.Items[3], 5);
  list.RaiseAt(0, -4);  // a 0 element takes any value
  EXPECT_EQ(list.Items[0], -4);
  list.RaiseAt(0, -7);
  EXPECT_EQ(list.Items[0], -4);
  // 0 is larger than -4 and is stored like any raise; from then on the element again takes any
  // value.
  list.RaiseAt(0, 0);
  EXPECT_EQ(list.Items[0], 0);
  list.RaiseAt(-1, 9);  // ignored
  EXPECT_EQ(list.Count(), 4);
}

TEST(TIntArrayObj, SumWraps) {
  TIntArrayObj list;
  EXPECT_EQ(list.Sum(), 0);
  list.Items = {INT32_MAX, 1};
  // INT32_MAX + 1 has to come out as INT32_MIN. Signed overflow is undefined in C++, so the sum
  // cannot rely on plain int addition.
  EXPECT_EQ(list.GetSum(), INT32_MIN);
  list.Items = {3, -5, 7};
  EXPECT_EQ(list.Sum(), 5);
}

TEST(TStrArrayObj, IndexOfWithAndWithoutCase) {
  TStrArrayObj list;
  // The literals are split because a hex escape takes every hex digit that follows: "B" directly
  // after \xA4 would become part of the escape. The list has three elements, the last two equal.
  list.Items = {"x",
                "\xC3\xA4"
                "B",
                "\xC3\xA4"
                "B"};
  EXPECT_EQ(list.IndexOf("\xC3\x84"
                         "b",
                         true),
            1);  // "Äb" finds "äB"
  EXPECT_EQ(list.IndexOf("\xC3\x84"
                         "b",
                         false),
            -1);
  EXPECT_EQ(list.IndexOf("x", false), 0);
  EXPECT_EQ(list.IndexOf("", true), -1);
  EXPECT_EQ(list.Count(), 3);
}

TEST(TIntStrArrayObj, CountsTexts) {
  TIntStrArrayObj list;
  // The first call appends the pair with 1, the next two add 1 each, which gives 3 in a single
  // pair.
  for (int i = 0; i < 3; ++i) list.AddOrIncrement("x", 1);
  ASSERT_EQ(list.Items.size(), 1u);
  EXPECT_EQ(list.Items[0], (TIntStrRec{3, "x"}));
  EXPECT_EQ(list.GetIntOf("x", 1), 3);
  EXPECT_EQ(list.GetIntOf("y", 1), 1);
  EXPECT_EQ(list.GetIntAt(0), 3);
  EXPECT_EQ(list.GetIntAt(1), 0);
  EXPECT_EQ(list.GetIntAt(-1), 0);
  TIntStrArrayObj empty;
  EXPECT_EQ(empty.GetIntOf("", 7), 7);
}

TEST(TIntStrArrayObj, InsertAndIncrementAt) {
  TIntStrArrayObj list;
  list.Add(1, "a");
  list.Add(2, "b");
  list.Insert(1, 9, "n");
  EXPECT_EQ(list.Items, (TIntStrArray{{1, "a"}, {9, "n"}, {2, "b"}}));
  list.Insert(5, 4, "z");  // past the end: grows, new pairs 0 and empty
  EXPECT_EQ(list.Items, (TIntStrArray{{1, "a"}, {9, "n"}, {2, "b"}, {0, ""}, {0, ""}, {4, "z"}}));
  list.IncrementAt(0, 10);
  EXPECT_EQ(list.GetIntAt(0), 11);
  // The list has six pairs, so position 7 grows it to eight; the filler at 6 stays 0 and the new
  // pair counts from 0 to 3.
  list.IncrementAt(7, 3);
  EXPECT_EQ(list.Items.size(), 8u);
  EXPECT_EQ(list.Items[7], (TIntStrRec{3, ""}));
  EXPECT_EQ(list.Items[6], (TIntStrRec{0, ""}));
  EXPECT_EQ(list.IndexOfStr("b"), 2);
  EXPECT_EQ(list.IndexOfStr("q"), -1);
}

TEST(TIntStrArrayObj, TextIndexAgreesWithTheScan) {
  TIntStrArrayObj list;
  list.EnableTextIndex(7);
  ASSERT_TRUE(list.UseTextIndex);
  // Runs four times through the same 50 texts, so each pair ends at 4.
  for (int i = 0; i < 200; ++i) list.AddOrIncrement("t" + std::to_string(i % 50), 1);
  ASSERT_EQ(list.Items.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(list.IndexOfStr("t" + std::to_string(i)), i);
    EXPECT_EQ(list.GetIntOf("t" + std::to_string(i), -1), 4);
  }
  EXPECT_EQ(list.IndexOfStr("absent"), -1);
  // The index is not moved by Insert: the stored position of "t0" no longer holds it,
  // and the look-up falls back to the scan instead of answering the wrong pair.
  list.Insert(0, 0, "front");
  EXPECT_EQ(list.IndexOfStr("t0"), 1);
  EXPECT_EQ(list.IndexOfStr("t49"), 50);
  // A stored position past the end gives -1.
  list.Items.resize(10);
  // After the cut the list holds "front" and "t0" to "t8", so "t49" is really gone.
  EXPECT_EQ(list.IndexOfStr("t49"), -1);
  list.DisableTextIndex();
  EXPECT_FALSE(list.TextIndex);
  EXPECT_EQ(list.IndexOfStr("t0"), 1);
}

TEST(TIntStrArrayObj, SecondAddOfATextMovesTheIndexEntry) {
  TIntStrArrayObj list;
  list.EnableTextIndex(1);
  list.Add(1, "a");
  list.Add(2, "a");
  // With the index on, the later of two equal texts answers: position 1, not 0.
  EXPECT_EQ(list.IndexOfStr("a"), 1);
  EXPECT_EQ(list.GetIntOf("a", 0), 2);
}

TEST(TextIndex, BucketByMurmurHash) {
  TTextIndex index = MakeTextIndex(16);
  TextIndexPut(index, "abc", 5);
  EXPECT_EQ(index.Buckets[MurmurHash2("abc") % 16].size(), 1u);
  TextIndexPut(index, "abc", 6);
  // Putting a known text again replaces its position instead of adding a second entry.
  EXPECT_EQ(index.Buckets[MurmurHash2("abc") % 16].size(), 1u);
  EXPECT_EQ(TextIndexGet(index, "abc", -1), 6);
  EXPECT_EQ(TextIndexGet(index, "abd", -1), -1);
  // A count of 0 is raised to 1, since the bucket is found by a modulo with the count.
  EXPECT_EQ(MakeTextIndex(0).BucketCount, 1u);
}

TEST(TStrArray2DObj, EnsureCell) {
  TStrArray2DObj table;
  EXPECT_TRUE(table.ExpandLinesToSameLength);
  // Line and column count from 0, so cell (2, 3) needs three lines of four cells.
  table.EnsureCell(2, 3);
  ASSERT_EQ(table.LineCount(), 3);
  for (const auto& line : table.Lines) EXPECT_EQ(line.size(), 4u);

  TStrArray2DObj ragged;
  ragged.ExpandLinesToSameLength = false;
  ragged.EnsureCell(2, 3);
  ASSERT_EQ(ragged.GetLineCount(), 3);
  EXPECT_EQ(ragged.Lines[0].size(), 0u);
  EXPECT_EQ(ragged.Lines[1].size(), 0u);
  // Without equal lengths only the addressed line is widened; the lines before it are created
  // empty.
  EXPECT_EQ(ragged.Lines[2].size(), 4u);

  TStrArray2DObj grow;
  grow.EnsureCell(0, 5);
  grow.Lines[0][5] = "keep";
  grow.EnsureCell(1, 1);
  EXPECT_EQ(grow.Lines[0].size(), 6u);  // longer lines keep their length
  // The new line reaches only the requested column 1, not the length of the longest line.
  EXPECT_EQ(grow.Lines[1].size(), 2u);
  EXPECT_EQ(grow.Lines[0][5], "keep");
  grow.EnsureCell(-1, 0);
  EXPECT_EQ(grow.LineCount(), 2);
}

TEST(TStrArray2DObj, CountNonEmptyCellsAndClear) {
  TStrArray2DObj table;
  table.Lines = {{"a", "", "b"}, {}, {"", "c"}};
  EXPECT_EQ(table.CountNonEmptyCells(), 3);
  table.Clear();
  EXPECT_EQ(table.LineCount(), 0);
  EXPECT_EQ(table.CountNonEmptyCells(), 0);
}

}  // namespace listobjects_test
}  // namespace orv
