#include <gtest/gtest.h>

#include "app/batch_keys.h"

namespace orv {
namespace batch_keys_test {

TEST(BatchKeys, DefaultListInOrder) {
  TKeyValueArrayObj list;
  FillDefaultBatchKeys(list);
  ASSERT_EQ(list.Count(), 40);
  EXPECT_EQ(list.GetKey(0), "save");
  EXPECT_EQ(list.GetValueAt(0), "");
  EXPECT_EQ(list.GetValue("save-folder", "?"), "keep");
  EXPECT_EQ(list.GetValue("search-subdirs", "?"), "1");
  EXPECT_EQ(list.GetValue("filter-name-regex", "?"), "0");
  EXPECT_EQ(list.GetValue("filter-onlytextfiles", "?"), "0");
  EXPECT_EQ(list.GetKey(37), "openfile");
  EXPECT_EQ(list.GetKey(39), "add-folders-type");
  EXPECT_EQ(list.GetValueAt(39), "self");
  for (const auto& pair : list.Items) EXPECT_TRUE(IsKnownBatchKey(pair.Key)) << pair.Key;
}

TEST(BatchKeys, KnownKeys) {
  for (const char* key : {"filter-type", "add-files", "add-folders", "date", "info", "lb-read", "lb", "enc-read", "enc",
                          "enc-repl", "bom"}) {
    EXPECT_TRUE(IsKnownBatchKey(key)) << key;
  }
  for (const char* key : {"", "Enc", "encoding", "save_folder", "filter-names", "-batch"}) {
    EXPECT_FALSE(IsKnownBatchKey(key)) << key;
  }
}

TEST(BatchKeys, BomValues) {
  EXPECT_EQ(BatchBomValue("0"), "no");
  EXPECT_EQ(BatchBomValue("1"), "yes");
  EXPECT_EQ(BatchBomValue("keep"), "keep");
  EXPECT_EQ(BatchBomValue("yes"), "yes");
}

TEST(BatchKeys, ChecksRefuseValuesThatWouldBeDropped) {
  struct Case {
    const char* key;
    const char* value;
    bool ok;
  };
  const Case cases[] = {
      {"filter-enc", "utf-8, windows-1252", true},
      {"filter-enc", "all", true},
      {"filter-enc", "", true},
      {"filter-enc", "utf8;utf-99", false},
      {"filter-enc", "latin9|x", false},
      {"filter-lb", "crlf|lf", true},
      {"filter-lb", "crlf|lfx", false},
      {"filter-bom", "1", true},
      {"filter-bom", "0", true},
      {"filter-bom", "yes", false},
      {"add-folders-type", "both", true},
      {"add-folders-type", "Self", false},
      {"delfile", "1", true},
      {"delfile", "yes", false},
      {"keep-subdirs", "0", true},
      {"filter-path-regex", "on", false},
      {"filter-name-words", "front", true},
      {"filter-path-words", "all", false},
      {"date", "keep", true},
      {"date", "auto", true},
      {"date", "now", false},
      {"filter-size-max", "1kb", true},
      {"filter-size-min", "2.5 MB", true},
      {"filter-size-min", "-5", false},
      {"filter-size-max", "1 kilo", false},
      {"filter-folderlevel", "0-2,5", true},
      {"filter-folderlevel", "-1", true},
      {"filter-path-level", "x", false},
      {"filter-date-modified", "before-2000", true},
      {"filter-date-created", "sometime", false},
      {"enc", "anything", true},  // the option controls check the conversion keys
      {"encc", "utf-8", false},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TKeyValueArrayObj working;
    FillDefaultBatchKeys(working);
    working.SetValue(c.key, c.value);
    TKeyValueArrayObj given;
    given.Add(c.key, c.value);
    TStrArray errors;
    EXPECT_EQ(CheckBatchKeys(working, given, errors), c.ok);
    EXPECT_EQ(errors.empty(), c.ok);
    if (!c.ok) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.key), std::string::npos);
      EXPECT_NE(errors[0].find(c.value), std::string::npos);
    }
  }
}

TEST(BatchKeys, ChecksTheLastValueOfARepeatedKey) {
  TKeyValueArrayObj working;
  FillDefaultBatchKeys(working);
  working.SetValue("filter-enc", "utf8");
  TKeyValueArrayObj given;
  given.AppendToValue("filter-enc", "bogus");
  given.AppendToValue("filter-enc", "utf8");
  TStrArray errors;
  EXPECT_TRUE(CheckBatchKeys(working, given, errors));
}

}  // namespace batch_keys_test
}  // namespace orv
