/*
 * Pins down an ordered list of text pairs that may hold the same key more than once. Each test
 * builds its own lists, changes them by key, by position or from attribute text, and reads them
 * back, so no state passes between tests. The add and set calls return the position they touched,
 * and a set call that finds nothing to change and may not append returns -1. Attribute text is
 * tested in both directions, and the output of the writer is fed to the loader, so the two have to
 * change together.
 */
#include "core/keyvalue.h"

#include <gtest/gtest.h>

namespace orv {
namespace keyvalue_test {

TEST(TKeyValueArrayObj, RepeatedKeysFindTheFirstPair) {
  TKeyValueArrayObj list;
  EXPECT_EQ(list.Add("k", "1"), 0);
  EXPECT_EQ(list.Add("k", "2"), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetValue("k", "d"), "1");
  // Only the first "k" changes; the pair at position 1 still holds "2" afterwards.
  EXPECT_EQ(list.SetValue("k", "x"), 0);
  EXPECT_EQ(list.GetValueAt(1), "2");
  EXPECT_EQ(list.GetValue("none", "d"), "d");
  // A key that is not there yet is appended, hence position 2 after two pairs.
  EXPECT_EQ(list.SetValue("new", "n"), 2);
  EXPECT_TRUE(list.HasKey("new"));
  EXPECT_FALSE(list.HasKey("NEW"));
  // The first "k" now holds "x", so this passes only if the search goes on past the first pair
  // with the key.
  EXPECT_TRUE(list.HasPair("k", "2"));
  EXPECT_FALSE(list.HasPair("k", "3"));
  EXPECT_FALSE(TKeyValueArrayObj().HasPair("", ""));
}

TEST(TKeyValueArrayObj, IgnoreCaseKeepsTheStoredKey) {
  TKeyValueArrayObj list;
  list.Add("NAME", "a");
  EXPECT_EQ(list.SetValueIgnoreCase("Name", "b"), 0);
  EXPECT_EQ(list.Items[0].Key, "NAME");
  EXPECT_EQ(list.Items[0].Value, "b");
  EXPECT_EQ(list.IndexOfKeyIgnoreCase("name"), 0);
  EXPECT_EQ(list.IndexOfKey("name"), -1);
  TKeyValueArrayObj other;
  // In an empty list the same call appends, and then the spelling given by the caller is stored.
  EXPECT_EQ(other.SetValueIgnoreCase("Name", "c"), 0);
  EXPECT_EQ(other.Items[0].Key, "Name");
  std::string value;
  EXPECT_TRUE(list.TryGetValueIgnoreCase("\x6E\x61\x6D\x65", value, "d"));
  EXPECT_EQ(value, "b");
  // A miss overwrites the "b" left from the call before with the default.
  EXPECT_FALSE(list.TryGetValueIgnoreCase("x", value, "d"));
  EXPECT_EQ(value, "d");
}

TEST(TKeyValueArrayObj, PositionsOutsideTheList) {
  TKeyValueArrayObj list;
  list.Add("a", "1");
  // Position 1 is one past the single pair: setting by position does not grow the list.
  EXPECT_EQ(list.SetValueAt(1, "x"), -1);
  EXPECT_EQ(list.SetValueAt(-1, "x"), -1);
  EXPECT_EQ(list.GetValueAt(0), "1");
  EXPECT_EQ(list.SetValueAt(0, "y"), 0);
  EXPECT_EQ(list.GetValueAt(0), "y");
  EXPECT_EQ(list.GetKey(1), "");
  EXPECT_EQ(list.GetValueAt(1), "");
  EXPECT_EQ(list.GetKey(-3), "");
  // Unlike SetValue, this call never appends, so the count below stays 1.
  EXPECT_EQ(list.SetExistingValue("b", "2"), -1);
  EXPECT_EQ(list.Count(), 1);
}

TEST(TKeyValueArrayObj, TryGetVariants) {
  TKeyValueArrayObj list;
  list.Add("empty", "");
  list.Add("full", "v");
  std::string value;
  EXPECT_TRUE(list.TryGetValue("empty", value, "d"));
  EXPECT_EQ(value, "");
  // The key exists but its value is empty: the result is false, yet the default is not used. It is
  // stored only when the key is missing.
  EXPECT_FALSE(list.TryGetNonEmptyValue("empty", value, "d"));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(list.TryGetNonEmptyValue("missing", value, "d"));
  EXPECT_EQ(value, "d");
  EXPECT_TRUE(list.TryGetNonEmptyValue("full", value, "d"));
  EXPECT_EQ(value, "v");
  EXPECT_EQ(list.GetKeyOfValue("v", "none"), "full");
  EXPECT_EQ(list.GetKeyOfValue("w", "none"), "none");
}

TEST(TKeyValueArrayObj, AddIntAppendAndAddAll) {
  TKeyValueArrayObj list;
  EXPECT_EQ(list.AddInt("n", -12), 0);
  EXPECT_EQ(list.GetValue("n", ""), "-12");
  // The value is extended as text, not added as a number: "-12" and "3" give "-123".
  EXPECT_EQ(list.AppendToValue("n", "3"), 0);
  EXPECT_EQ(list.GetValue("n", ""), "-123");
  EXPECT_EQ(list.AppendToValue("m", "x"), 1);
  TKeyValueArrayObj other;
  other.Add("n", "second");
  // Pairs are appended without merging keys, so the second "n" lands at position 2.
  list.AddAll(other);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetValueAt(2), "second");
  list.AddAll(list);  // itself: every pair copied once
  EXPECT_EQ(list.Count(), 6);
}

struct AttrCase {
  const char* what;
  const char* text;
  TKeyValueArrayObjItems expected;
};

TEST(TKeyValueArrayObj, LoadFromAttributeText) {
  const AttrCase cases[] = {
      {"empty", "", {}},
      {"double quotes", "a=\"1\" b=\"2\"", {{"a", "1"}, {"b", "2"}}},
      {"single quote inside", "x = \"a'b\"", {{"x", "a'b"}}},
      {"double quote inside single", "x='say \"hi\"'", {{"x", "say \"hi\""}}},
      {"blanks around names", "\t a \r\n= 'v'", {{"a", "v"}}},
      {"unquoted value skipped", "a=1 b=\"2\"", {{"a", "2"}}},
      {"name without value", "hidden a=\"1\"", {{"hidden a", "1"}}},
      {"name stays for a second value", "a=\"1\" \"2\"", {{"a", "1"}, {"a", "2"}}},
      {"value before any name", "\"v\"", {{"", "v"}}},
      {"open value runs to the end", "a=\"rest of it", {{"a", "rest of it"}}},
      {"equals inside quotes", "a=\"x=y\"", {{"a", "x=y"}}},
      {"entities stay", "a=\"&amp;\"", {{"a", "&amp;"}}},
  };
  for (const auto& c : cases) {
    TKeyValueArrayObj list;
    list.LoadFromAttributeText(c.text);
    // Comparing the whole list also checks the order and the number of pairs.
    EXPECT_EQ(list.Items, c.expected) << c.what;
  }
  TKeyValueArrayObj keep;
  keep.Add("old", "1");
  // Loading appends to what is there; the old pair stays.
  keep.LoadFromAttributeText("n='2'");
  EXPECT_EQ(keep.Count(), 2);
}

TEST(TKeyValueArrayObj, ToAttributeTextRoundTrips) {
  TKeyValueArrayObj list;
  EXPECT_EQ(list.ToAttributeText(), "");
  list.Add("a", "1");
  list.Add("b", "2");
  EXPECT_EQ(list.ToAttributeText(), "a=\"1\" b=\"2\"");
  TKeyValueArrayObj back;
  back.LoadFromAttributeText(list.ToAttributeText());
  EXPECT_EQ(back.Items, list.Items);
}

TEST(TKeyValueArrayObj, ToAttributeTextStaysWellFormedWithQuotes) {
  TKeyValueArrayObj list;
  list.Add("t", "say \"hi\"");
  list.Add("u", "it's \"x\"");
  list.Add("v", "it's");
  const std::string text = list.ToAttributeText();
  // The value decides the quote: with only double quotes inside it is wrapped in single ones, with
  // both kinds it is wrapped in double ones and the inner double quotes become &quot;.
  EXPECT_EQ(text, "t='say \"hi\"' u=\"it's &quot;x&quot;\" v=\"it's\"");
  // Read back, every value ends where it should; the double quote of a value with both
  // kinds of quote comes back as its entity.
  TKeyValueArrayObj back;
  back.LoadFromAttributeText(text);
  // Stops here on a wrong count, because the lines below index up to position 2.
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Items[0], (TKeyValueArrayObjItem{"t", "say \"hi\""}));
  EXPECT_EQ(back.Items[1], (TKeyValueArrayObjItem{"u", "it's &quot;x&quot;"}));
  EXPECT_EQ(back.Items[2], (TKeyValueArrayObjItem{"v", "it's"}));
}

}  // namespace keyvalue_test
}  // namespace orv
