#include "filesearch/size_filter.h"

#include <gtest/gtest.h>

#include <limits>

namespace orv {
namespace size_filter_test {

TEST(SizeFilter, SizeTexts) {
  struct Case {
    std::int64_t size;
    const char* text;
  };
  const Case cases[] = {
      {0, "0byte"},
      {100, "100byte"},
      {999, "999byte"},
      {1000, "0.977kb"},
      {1536, "1.500kb"},
      {999999, "976.562kb"},
      {1000000, "0.954mb"},
      {5000000, "4.768mb"},
      {1073741824, "1.000gb"},
      {1099511627776, "1.000tb"},
      {5000000000000000, "4547.474tb"},
      {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeFilterText(c.size), c.text) << c.size;
}

TEST(SizeFilter, Limits) {
  struct Case {
    std::int64_t min;
    std::int64_t max;
    std::int64_t size;
    bool allowed;
  };
  const Case cases[] = {
      {0, -1, 0, true},          {0, -1, 1 << 30, true},   {-1, 0, 0, true},
      {-1, 0, 1, false},         {1024, 1024, 1024, true}, {1024, 1024, 1023, false},
      {1024, 1024, 1025, false}, {10, -1, 9, false},       {10, -1, std::numeric_limits<std::int64_t>::max(), true},
  };
  for (const Case& c : cases) {
    TFileSizeFilterObj filter(c.min, c.max);
    EXPECT_EQ(filter.IsSizeAllowed(c.size), c.allowed) << c.min << ".." << c.max << " " << c.size;
  }
  EXPECT_TRUE(TFileSizeFilterObj(0, -1).AllowAllSizes());
  EXPECT_FALSE(TFileSizeFilterObj(-1, 0).AllowAllSizes());
}

TEST(SizeFilter, TextsAndNumbersFollowEachOther) {
  TFileSizeFilterObj filter;
  filter.SetSizeMinStr("  1,5 MB ");
  EXPECT_EQ(filter.SizeMinStr(), "1,5 MB");
  EXPECT_EQ(filter.SizeMin(), 1572864);
  EXPECT_FALSE(filter.AllowAllSizes());
  filter.SetSizeMin(1536);
  EXPECT_EQ(filter.SizeMinStr(), "1.500kb");
  EXPECT_EQ(filter.SizeMin(), 1536);
  filter.SetSizeMin(1536);  // the same number keeps the text
  EXPECT_EQ(filter.SizeMinStr(), "1.500kb");
  // The written text reads back to the value at three decimals of its unit.
  filter.SetSizeMaxStr(SizeFilterText(5000000));
  EXPECT_EQ(filter.SizeMaxStr(), "4.768mb");
  EXPECT_EQ(filter.SizeMax(), 4999610);
  // The same text again does not read the number again.
  filter.SetSizeMax(7);
  filter.SetSizeMaxStr("7byte");
  EXPECT_EQ(filter.SizeMax(), 7);
  filter.SetSizeMaxStr("7byte");
  EXPECT_EQ(filter.SizeMax(), 7);
}

TEST(SizeFilter, UnreadableAndAbsurdLimitsMeanNoLimit) {
  const char* texts[] = {"abc", "", "-5", "5 parsecs", "99999999999999999999 TB", "1 PB PB"};
  for (const char* text : texts) {
    TFileSizeFilterObj filter;
    filter.SetSizeStrs(text, text);
    EXPECT_EQ(filter.SizeMin(), -1) << text;
    EXPECT_EQ(filter.SizeMax(), -1) << text;
    EXPECT_TRUE(filter.AllowAllSizes()) << text;
  }
  TFileSizeFilterObj filter(-7, -3);
  EXPECT_EQ(filter.SizeMax(), -1);
  EXPECT_TRUE(filter.IsSizeAllowed(12));
}

TEST(SizeFilter, AssignAndRestore) {
  TFileSizeFilterObj stored(10, 20);
  stored.SetSizes(-1, -1);
  EXPECT_TRUE(stored.AllowAllSizes());
  stored.RestoreStored();
  EXPECT_EQ(stored.SizeMin(), 10);
  EXPECT_EQ(stored.SizeMaxStr(), "20byte");
  TFileSizeFilterObj copy;
  copy.Assign(stored);
  EXPECT_FALSE(copy.IsSizeAllowed(21));
  EXPECT_TRUE(copy.IsSizeAllowed(20));
}

}  // namespace size_filter_test
}  // namespace orv
