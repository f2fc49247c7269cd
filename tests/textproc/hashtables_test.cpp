/*
 * Checks a hash table from strings to integers and a Bloom filter. The table must tell apart keys
 * that share a bucket, and report absent keys through a default or a false result. The filter may
 * wrongly claim to hold a text but must never miss one that was added, so the tests demand the
 * second and only bound the first.
 */
#include "textproc/hashtables.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hash.h"

namespace orv {
namespace hashtables_test {

TEST(StrIntHashTable, AddSetGetAndClear) {
  TStrIntHashTable table(117);
  EXPECT_EQ(table.GetValue("a", -7), -7);
  EXPECT_FALSE(table.ContainsItems());
  table.AddOrSet("txt", 1);
  table.AddOrSet("txt", 2);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.GetValue("txt", 0), 2);
  table.AddOrSet("TXT", 3);  // case matters
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.GetValue("txt", 0), 2);
  EXPECT_EQ(table.GetValue("TXT", 0), 3);
  std::int32_t value = 99;
  // A failed lookup leaves the output variable as it was.
  EXPECT_FALSE(table.TryGetValue("Txt", value));
  EXPECT_EQ(value, 99);
  EXPECT_TRUE(table.TryGetValue("TXT", value));
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(table.Contains("txt"));
  EXPECT_FALSE(table.Contains(""));
  // The empty string is an ordinary key, absent until it is added.
  table.AddOrSet("", 5);
  EXPECT_TRUE(table.Contains(""));
  EXPECT_TRUE(table.ContainsItems());
  table.Clear();
  EXPECT_FALSE(table.ContainsItems());
  EXPECT_EQ(table.Count(), 0);
  EXPECT_FALSE(table.Contains("txt"));
  EXPECT_EQ(table.BucketCount(), 117u);
}

TEST(StrIntHashTable, OneBucketHoldsManyKeys) {
  // A single bucket puts every key in the same place, so only comparing the keys themselves can
  // find the right value.
  TStrIntHashTable one(1);
  TStrIntHashTable many(263);
  for (int k = 0; k < 2000; ++k) {
    one.AddOrSet("key" + std::to_string(k), k);
    many.AddOrSet("key" + std::to_string(k), k);
  }
  for (int k = 0; k < 2000; k += 7) {
    EXPECT_EQ(one.GetValue("key" + std::to_string(k), -1), k);
    EXPECT_EQ(many.GetValue("key" + std::to_string(k), -1), k);
  }
  EXPECT_EQ(one.Count(), 2000);
  EXPECT_EQ(many.Count(), 2000);
  // A bucket count of 0 is raised to 1.
  EXPECT_EQ(TStrIntHashTable(0).BucketCount(), 1u);
}

TEST(BloomFilter, BitsAndCounts) {
  TBloomFilter filter(4027);
  EXPECT_EQ(filter.FilterSize(), 4027u);
  // The size counts bits and is rounded up to whole bytes: 4027 / 8 = 503.4 needs 504.
  EXPECT_EQ(filter.ByteCount(), 504);
  EXPECT_EQ(TBloomFilter(8).ByteCount(), 1);
  EXPECT_EQ(TBloomFilter(9).ByteCount(), 2);
  EXPECT_FALSE(filter.MayContain("/home/a.txt"));
  filter.Add("/home/a.txt");
  filter.Add("/home/a.txt");
  // Additions are counted, not distinct texts.
  EXPECT_EQ(filter.CountItemsAdded(), 2);
  EXPECT_TRUE(filter.MayContain("/home/a.txt"));

  // Every bit up to FilterSize - 1 is reachable: add texts until the highest bit is set.
  bool highestSet = false;
  for (int k = 0; k < 200000 && !highestSet; ++k) {
    const std::string text = "p" + std::to_string(k);
    // Repeats the filter's choice of bit to find a text for the last one, 4026.
    if (MurmurHash2(text) % 4027u == 4026u) {
      filter.Add(text);
      highestSet = filter.MayContain(text);
    }
  }
  EXPECT_TRUE(highestSet);

  filter.Clear();
  EXPECT_EQ(filter.CountItemsAdded(), 0);
  // With no bit set a false positive is impossible, so each lookup must fail.
  for (int k = 0; k < 5000; ++k) EXPECT_FALSE(filter.MayContain("p" + std::to_string(k)));
  EXPECT_FALSE(filter.MayContain("/home/a.txt"));
}

TEST(BloomFilter, NoFalseNegatives) {
  TBloomFilter filter(64937);
  for (int k = 0; k < 3500; ++k) filter.Add("/data/file" + std::to_string(k));
  for (int k = 0; k < 3500; ++k) EXPECT_TRUE(filter.MayContain("/data/file" + std::to_string(k)));
  int falsePositives = 0;
  for (int k = 3500; k < 13500; ++k) falsePositives += filter.MayContain("/data/file" + std::to_string(k));
  // At most 3500 of 64937 bits are set, so some 540 of the 10000 lookups should hit by chance; the
  // limit leaves ample room.
  EXPECT_LT(falsePositives, 1000);  // about 5 % of the bits are set
}

}  // namespace hashtables_test
}  // namespace orv
