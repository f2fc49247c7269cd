/*
 * Tests the keys a batch run takes as key=value: their default list, which names are known, which
 * values are refused, and the usage text. The tests share no state; each one that needs defaults
 * fills its own list with FillDefaultBatchKeys. CheckBatchKeys gets two lists, the working one
 * with defaults and changes and the one of keys that were given, and reports through its return
 * value and the error list together. The usage test walks BatchKeys() and feeds the values it
 * reads out of the text back into BatchValueProblem, so that text and check can't drift apart.
 */
#include "app/batch_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orv {
namespace batch_keys_test {

// Pins keys near both ends of the list by position, so a key inserted, removed or moved between
// them shows up here. The "?" equals none of the expected values, so getting it back fails the
// comparison.
TEST(BatchKeys, DefaultListInOrder) {
  TKeyValueArrayObj list;
  FillDefaultBatchKeys(list);
  // Ends the test if the count differs, because the lines below read up to index 39, the last of
  // 40.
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
  // Near misses: a name has to match whole, in lower case, with hyphens and without the option's
  // leading dash.
  for (const char* key : {"", "Enc", "encoding", "save_folder", "filter-names", "-batch"}) {
    EXPECT_FALSE(IsKnownBatchKey(key)) << key;
  }
}

// Only the digits turn into words; a value that is already a word comes back unchanged.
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
      // A byte count and nothing else: no sign, exponent or base prefix, and not empty.
      {"filter-size-min", "1,5 MB", true},
      {"filter-size-min", "0", true},
      {"filter-size-min", "10 KB", true},
      {"filter-size-min", "", false},
      {"filter-size-max", "0x300", false},
      {"filter-size-max", "1e18", false},
      {"filter-size-min", "-0", false},
      {"filter-size-min", "1e-3", false},
      {"filter-size-min", "+5", false},
      {"filter-size-min", "5.", false},
      {"filter-size-min", "99999999999 TB", false},
      {"filter-folderlevel", "0-2,5", true},
      {"filter-folderlevel", "1;3, 0 - 2", true},
      {"filter-folderlevel", "5-3", true},
      // No level lies below 0: a negative one would take nothing.
      {"filter-folderlevel", "-1", false},
      {"filter-folderlevel", "1,-2", false},
      {"filter-folderlevel", "-2-1", false},
      {"filter-path-level", "1-", false},
      {"filter-path-level", ",", false},
      {"filter-path-level", "x", false},
      {"filter-date-modified", "before-2000", true},
      {"filter-date-created", "sometime", false},
      // Every form the usage gives for DATES and TYPES.
      {"filter-date-modified", "today", true},
      {"filter-date-modified", "last-2-weeks", true},
      {"filter-date-modified", "last-5-years", true},
      {"filter-date-modified", "2024", true},
      {"filter-date-modified", "2024-05", true},
      {"filter-date-modified", "2024-05-17", true},
      {"filter-date-modified", "after-20240517", true},
      {"filter-date-modified", "before-202405171230", true},
      {"filter-date-modified", "between-20240101/20240517", true},
      {"filter-date-accessed", "older-30d", true},
      {"filter-date-accessed", "younger-2w", true},
      {"filter-date-accessed", "period-1d/3d", true},
      {"filter-date-created", "components-y=2024:m=6-8|y=2025:m=1", true},
      {"filter-type", "all", true},
      {"filter-type", "text;sourcecode", true},
      {"filter-type", "image,audio,video,document,spreadsheet,website,font,executable,archive,playlist,other", true},
      {"enc", "anything", true},  // the option controls check the conversion keys
      {"encc", "utf-8", false},
      {"", "x", false},
  };
  // Each row gets fresh lists, so an error can't carry over from one row to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TKeyValueArrayObj working;
    FillDefaultBatchKeys(working);
    // The changed key goes into both lists, and given holds nothing else. The defaults beside it
    // in working must not raise errors of their own, which is why a refused row expects exactly
    // one message.
    working.SetValue(c.key, c.value);
    TKeyValueArrayObj given;
    given.Add(c.key, c.value);
    TStrArray errors;
    EXPECT_EQ(CheckBatchKeys(working, given, errors), c.ok);
    EXPECT_EQ(errors.empty(), c.ok);
    if (!c.ok) {
      // Must stop the row's checks on a mismatch, since errors[0] is read next.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.key), std::string::npos);
      // An empty string is found at position 0 of any text, so for the row with an empty size it
      // is the key that identifies the message.
      EXPECT_NE(errors[0].find(c.value), std::string::npos);
    }
  }
}

// The usage is made from the table the checks use: one line per key with its default, and
// every choice it shows is one the check takes.
TEST(BatchKeys, TheUsageShowsEveryKeyWithTheValuesTheCheckTakes) {
  const std::string usage = BatchUsageText(true);
  std::vector<std::string> lines;
  // Cuts the text into lines without their newline. The text has to end in a newline, because the
  // next search starts one past the one just found.
  for (std::size_t start = 0; start < usage.size();) {
    const std::size_t end = usage.find('\n', start);
    lines.push_back(usage.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& line : lines) EXPECT_LE(line.size(), 100u) << line;
  TKeyValueArrayObj defaults;
  FillDefaultBatchKeys(defaults);
  for (const TBatchKey& key : BatchKeys()) {
    SCOPED_TRACE(std::string(key.Key));
    // The closing "=" makes the match exact: "  enc=" doesn't match the line of enc-read or
    // enc-repl.
    const std::string prefix = "  " + std::string(key.Key) + "=";
    const auto isKeyLine = [&prefix](const std::string& l) { return l.starts_with(prefix); };
    const auto line = std::find_if(lines.begin(), lines.end(), isKeyLine);
    // The iterator is dereferenced from here on, so a key without a line ends the test.
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isKeyLine), 1);
    // A key can be in the table without being in the default list; for such a key only the checks
    // further down apply.
    if (defaults.HasKey(key.Key)) {
      const std::string value = defaults.GetValue(key.Key, "?");
      // The file list puts its own default in place of the list's "0".
      const std::string shown = key.Key == "filter-onlytextfiles" ? "1" : value;
      // A key without a default shows none: "none" would be taken for a value.
      if (shown.empty()) {
        EXPECT_EQ(line->find("(default:"), std::string::npos) << *line;
      } else {
        EXPECT_TRUE(line->ends_with("(default: " + shown + ")")) << *line;
      }
    }
    // The default shown is a value the key takes, and means what leaving the key out means.
    if (const std::size_t at = line->find("(default: "); at != std::string::npos) {
      // "(default: " is 10 characters long, and the 11 also takes off the closing bracket. For
      // "(default: keep)" the line ends 15 characters after at, and 15 - 11 leaves the 4 of
      // "keep".
      const std::string shown = line->substr(at + 10, line->size() - at - 11);
      EXPECT_EQ(BatchValueProblem(key.Kind, shown), "") << *line;
    }
    EXPECT_EQ(line->find("none"), std::string::npos) << *line;
    // Takes what stands between the "=" and the next space. In "  key=0|1 text" the prefix is 6
    // long and the space is at 9, which gives "0|1".
    const std::string values = line->substr(prefix.size(), line->find(' ', prefix.size()) - prefix.size());
    // These kinds are left out even if their text shows a bar; without a bar there is no list of
    // choices to split.
    if (key.Kind == TBatchValueKind::kConversion || key.Kind == TBatchValueKind::kText ||
        key.Kind == TBatchValueKind::kSavePath || values.find('|') == std::string::npos) {
      continue;
    }
    std::vector<std::string> words;
    // The loop has no condition because the last word has no bar after it: it must be stored
    // before the break. "0|1" gives "0" with the bar at 1, then "1" from position 2 to the end.
    for (std::size_t start = 0;;) {
      const std::size_t bar = values.find('|', start);
      words.push_back(values.substr(start, bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    for (const std::string& word : words) EXPECT_EQ(BatchValueProblem(key.Kind, word), "") << word;
    // The opposite check: a kind that accepted everything would pass the line above, but not this
    // one. "Self" differs from a valid word by its capital alone.
    for (const char* other : {"2", "yes", "on", "Self"}) EXPECT_NE(BatchValueProblem(key.Kind, other), "") << other;
    // An empty value is a choice only where it means no filter.
    EXPECT_EQ(BatchValueProblem(key.Kind, "").empty(), key.Kind == TBatchValueKind::kBomFilter);
  }
}

// The working list holds just the final value, while given receives both in order. The check has
// to pass although "bogus" came first, so an earlier value that was overridden doesn't stop a run.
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
