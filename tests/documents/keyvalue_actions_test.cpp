/*
 * Runs the edits of the keyvalue namespace on small in-memory lists of key/value pairs and
 * compares the outcome as exact text. In the two table tests a row carries a lambda that makes one
 * call with fixed arguments; the loop builds a fresh list, passes it to the lambda by reference
 * and compares what is left in it. The edits change the list in place, so a list shared between
 * rows would carry one outcome into the next.
 */
#include "documents/keyvalue_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orv {
namespace keyvalue_actions_test {

using Action = std::function<void(TKeyValueArrayObj&)>;

// Gives all pairs the same key "k", since the edits tested with it work on values and take no key.
TKeyValueArrayObj ValuesOf(std::initializer_list<const char*> values) {
  TKeyValueArrayObj list;
  for (const char* v : values) list.Add("k", v);
  return list;
}

// Cutting before a text goes by its first occurrence, cutting after it by its last: "abcbd" at "b"
// gives "cbd" one way, "abc" the other and "c" with both. CutCharsOfValues takes a positive count
// as characters to drop and a negative one as characters to keep; keeping 2 in the middle of
// "abcde" drops one in front and two behind, giving "bc".
TEST(KeyValueActions, ValueEditsGiveTheDocumentedTexts) {
  struct Case {
    const char* name;
    const char* before;
    // For InsertIntoValues a positive position counts from the front and a negative one from the
    // end, where -1 stands behind the last character. So 3 with repeat turns "abcdef" into
    // "abxcdxef", while -3 splits "abcde" from its end into "axbcxde". A position beyond the text
    // inserts nothing.
    Action action;
    const char* after;
  } cases[] = {
      {"cut before", "abcbd",
       [](auto& l) { keyvalue::CutAtTextInValues(l, "b", true, false, false, true, false, false, false, false); },
       "cbd"},
      {"cut before keep", "abcbd",
       [](auto& l) { keyvalue::CutAtTextInValues(l, "b", true, false, true, true, false, false, false, false); },
       "bcbd"},
      {"cut after", "abcbd",
       [](auto& l) { keyvalue::CutAtTextInValues(l, "b", false, true, false, true, false, false, false, false); },
       "abc"},
      {"cut after keep", "abcbd",
       [](auto& l) { keyvalue::CutAtTextInValues(l, "b", false, true, true, true, false, false, false, false); },
       "abcb"},
      {"cut both", "abcbd",
       [](auto& l) { keyvalue::CutAtTextInValues(l, "b", true, true, false, true, false, false, false, false); }, "c"},
      {"cut both keep", "abcbd",
       [](auto& l) { keyvalue::CutAtTextInValues(l, "b", true, true, true, true, false, false, false, false); }, "bcb"},
      {"cut without occurrence", "xyz",
       [](auto& l) { keyvalue::CutAtTextInValues(l, "b", true, true, false, true, false, false, false, false); },
       "xyz"},
      {"insert 3 repeat", "abcdef", [](auto& l) { keyvalue::InsertIntoValues(l, "x", 3, true); }, "abxcdxef"},
      {"insert -3 repeat", "abcde", [](auto& l) { keyvalue::InsertIntoValues(l, "x", -3, true); }, "axbcxde"},
      {"insert 1 repeat", "abc", [](auto& l) { keyvalue::InsertIntoValues(l, "x", 1, true); }, "xaxbxc"},
      {"insert -1 repeat", "abc", [](auto& l) { keyvalue::InsertIntoValues(l, "x", -1, true); }, "axbxcx"},
      {"insert 2", "abc", [](auto& l) { keyvalue::InsertIntoValues(l, "x", 2, false); }, "axbc"},
      {"insert beyond", "abc", [](auto& l) { keyvalue::InsertIntoValues(l, "x", 9, false); }, "abc"},
      {"insert into empty", "", [](auto& l) { keyvalue::InsertIntoValues(l, "x", -1, false); }, "x"},
      {"cut 2 both", "abcdef", [](auto& l) { keyvalue::CutCharsOfValues(l, 2, true, true); }, "cd"},
      {"cut 2 both short", "abc", [](auto& l) { keyvalue::CutCharsOfValues(l, 2, true, true); }, ""},
      {"keep middle 2", "abcdef", [](auto& l) { keyvalue::CutCharsOfValues(l, -2, true, true); }, "cd"},
      {"keep middle 2 odd", "abcde", [](auto& l) { keyvalue::CutCharsOfValues(l, -2, true, true); }, "bc"},
      {"keep last 2", "abc", [](auto& l) { keyvalue::CutCharsOfValues(l, -2, true, false); }, "bc"},
      {"keep more than all", "abc", [](auto& l) { keyvalue::CutCharsOfValues(l, -5, true, false); }, "abc"},
      {"cut more than all", "abc", [](auto& l) { keyvalue::CutCharsOfValues(l, 5, true, false); }, ""},
      {"code points", "äöüß", [](auto& l) { keyvalue::CutCharsOfValues(l, 1, true, true); }, "öü"},
      {"replace at start", "abab",
       [](auto& l) { keyvalue::ReplaceInValues(l, "ab", "x", true, false, false, false, false, true, false, false); },
       "xx"},
      {"replace at start no", "bab",
       [](auto& l) { keyvalue::ReplaceInValues(l, "ab", "x", true, false, false, false, false, true, false, false); },
       "bab"},
      {"trim left", "  a\t", [](auto& l) { keyvalue::TrimValues(l, true, false); }, "a\t"},
      {"number", "1.5", [](auto& l) { keyvalue::FormatNumbersInValues(l, ".", "", "0.00"); }, "1.50"},
      {"no number", "abc", [](auto& l) { keyvalue::FormatNumbersInValues(l, ".", "", "0.00"); }, "abc"},
  };
  for (const Case& c : cases) {
    TKeyValueArrayObj list = ValuesOf({c.before});
    c.action(list);
    EXPECT_EQ(list.Items[0].Value, c.after) << c.name;
  }
}

TEST(KeyValueActions, TargetSetsPickTheirPairs) {
  // Two pairs share the key "name" with others between them, and "NAME" differs from it in case
  // alone. The expected texts can so tell an edit of the first match from one of all matches, and
  // a comparison by bytes from one ignoring case.
  const auto make = [] {
    TKeyValueArrayObj list;
    list.Add("name", "1");
    list.Add("NAME", "2");
    list.Add("other", "3");
    list.Add("name", "4");
    return list;
  };
  // Writes the pairs in list order with a blank after each, the last one included, which is why
  // the expected texts end in a blank. One comparison covers keys, values, count and order.
  const auto texts = [](const TKeyValueArrayObj& list) {
    std::string out;
    for (const auto& item : list.Items) out += item.Key + "=" + item.Value + " ";
    return out;
  };
  struct Case {
    const char* name;
    Action action;
    const char* after;
  } cases[] = {
      {"replace listed keys ignores case",
       [](auto& l) { keyvalue::ReplaceInListedKeys(l, "a", "_", {"name"}, true, false, false, false, false, false); },
       "n_me=1 NAME=2 other=3 n_me=4 "},
      {"prepend listed keys by bytes", [](auto& l) { keyvalue::PrependToListedKeys(l, false, "x", {"name"}); },
       "xname=1 NAME=2 other=3 xname=4 "},
      {"prepend listed keys ignoring case",
       [](auto& l) { keyvalue::PrependToValuesOfListedKeys(l, true, "x", {"name"}); },
       "name=x1 NAME=x2 other=3 name=x4 "},
      {"one key is the first pair", [](auto& l) { keyvalue::TrimCharsInValueOfKey(l, "name", "1", true, true); },
       "name= NAME=2 other=3 name=4 "},
      {"whole-text key replace",
       [](auto& l) { keyvalue::ReplaceInKeys(l, "name", "id", true, false, false, false, false, true); },
       "id=1 NAME=2 other=3 id=4 "},
      {"delete keys keeps order", [](auto& l) { keyvalue::DeleteKeys(l, {"name"}); }, "NAME=2 other=3 "},
      {"rename", [](auto& l) { keyvalue::RenameKey(l, "name", "n"); }, "n=1 NAME=2 other=3 n=4 "},
      {"rename missing", [](auto& l) { keyvalue::RenameKey(l, "none", "n"); }, "name=1 NAME=2 other=3 name=4 "},
      {"empty search",
       [](auto& l) { keyvalue::ReplaceInValues(l, "", "x", true, false, false, false, false, false, false, false); },
       "name=1 NAME=2 other=3 name=4 "},
  };
  for (const Case& c : cases) {
    TKeyValueArrayObj list = make();
    c.action(list);
    EXPECT_EQ(texts(list), c.after) << c.name;
  }
}

TEST(KeyValueActions, DeleteKeysRemovesEveryPairOfAKey) {
  TKeyValueArrayObj list;
  // The key to delete stands first, in the middle and last, so a removal that stopped at its first
  // hit or missed either end of the list would leave an "a" behind.
  for (const char* k : {"a", "b", "a", "c", "a"}) list.Add(k, k);
  keyvalue::DeleteKeys(list, {"a"});
  // A wrong count ends the test here, since the lines below index into Items.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items[0].Key, "b");
  EXPECT_EQ(list.Items[1].Key, "c");
}

}  // namespace keyvalue_actions_test
}  // namespace orv
