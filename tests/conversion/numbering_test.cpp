/*
 * Runs ExpandNumberingPlaceholders on literal texts and compares the returned string, in some
 * tests also the counters left in the settings. The settings object is both input and state:
 * counter markers advance it, so calls sharing one object continue one count, while the table test
 * gives each row its own copy. Dates and sizes come from the item info and the time passed as the
 * last argument.
 */
#include "conversion/numbering.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace numbering_test {

struct NumberingCase {
  const char* description;
  const char* text;
  TNumberingSettings settings;
  const char* expected;
};

// The expected numbers follow 1 + (FileNumber - 1) * increment + offset: With(3, 1, 0, 10) gives 1
// + 2 * 10 = 21, and With(3, 1, 5, 1) gives 3 + 5 = 8.
TNumberingSettings With(std::int32_t fileNumber, std::int32_t count, std::int32_t offset, std::int32_t increment) {
  TNumberingSettings s;
  s.FileNumber = fileNumber;
  s.FileCount = count;
  s.FileCountOffset = offset;
  s.FileCountIncrement = increment;
  return s;
}

// The first marker writes val itself; the increment is added after it, for the next marker.
TNumberingSettings Counter(std::int32_t val, std::int32_t increment) {
  TNumberingSettings s;
  s.NumFVal = val;
  s.NumFIncrement = increment;
  return s;
}

TEST(NumberingPlaceholders, ExpandsFileNumbersAndCounters) {
  const NumberingCase cases[] = {
      {"file number with increment", "%num%", With(3, 1, 0, 10), "21"},
      {"offset added", "x%num%y", With(3, 1, 5, 1), "x8y"},
      {"padded to the file count", "%abs0num%", With(7, 120, 0, 1), "007"},
      {"file count", "%abs%", With(7, 120, 0, 1), "120"},
      {"zero-padded number", "%00num%", With(7, 1, 0, 1), "007"},
      {"letters, upper", "%num-alph-uc%", With(28, 1, 0, 1), "AB"},
      {"letters, lower", "%num-alph-lc%", With(28, 1, 0, 1), "ab"},
      {"counter in text order", "%numf% %numf% %numf%", Counter(1, 1), "1 2 3"},
      {"one zero: two digits", "%0numf%", Counter(5, 1), "05"},
      {"three zeros: four digits", "%000numf%", Counter(5, 1), "0005"},
      {"wider value in full", "%0numf%", Counter(12345, 1), "12345"},
      {"minus sign counts, zeros before it", "%000numf%", Counter(-5, 1), "00-5"},
      {"counter letters after digits", "%numf-alph-uc% %numf%", Counter(1, 1), "B 1"},
      {"letters upper roll over", "%numf-alph-uc%,%numf-alph-uc%", Counter(26, 1), "Z,AA"},
      {"letters lower roll over", "%numf-alph-lc%,%numf-alph-lc%", Counter(26, 1), "z,aa"},
      {"second counter independent", "%numfa% %numf% %numfa%", Counter(10, 1), "1 10 2"},
      {"second counter padded", "%00numfa%", TNumberingSettings{}, "001"},
      {"unknown placeholder kept", "%nothing% 100%", TNumberingSettings{}, "%nothing% 100%"},
      // A zero written by the counter completes a placeholder with the "%" before it, as
      // the search from the start after every replacement finds it.
      {"zero completes a placeholder", "%%numf%numf%", Counter(0, 1), "01"},
  };
  for (const NumberingCase& c : cases) {
    // The expansion moves the counters in the settings, so it gets a copy of the const row.
    TNumberingSettings s = c.settings;
    EXPECT_EQ(ExpandNumberingPlaceholders(c.text, s, "/tmp/a.txt", TItemTextInfo{}, 0.0), c.expected)
        << c.description << ": " << c.text;
  }
}

TEST(NumberingPlaceholders, CountersCarryOverAndTextWithoutPercentIsUntouched) {
  TNumberingSettings s;
  EXPECT_EQ(ExpandNumberingPlaceholders("a %numf% b %numf% c %numf%", s, "", {}, 0.0), "a 1 b 2 c 3");
  EXPECT_EQ(s.NumFVal, 4);
  EXPECT_EQ(ExpandNumberingPlaceholders("%numf%", s, "", {}, 0.0), "4");  // the next file goes on
  // The second counter has not moved, since no text so far held %numfa%.
  EXPECT_EQ(s.NumFAVal, 1);
  EXPECT_EQ(ExpandNumberingPlaceholders("no placeholders numf", s, "", {}, 0.0), "no placeholders numf");
  EXPECT_EQ(s.NumFVal, 5);
}

TEST(NumberingPlaceholders, FileNamesDatesAndSize) {
  TNumberingSettings s;
  TItemTextInfo info;
  info.Size = 2048;
  ASSERT_TRUE(TryEncodeDate(2024, 5, 17, info.Modified));
  // %YYYY-m% takes the year from info.Modified, and 2048 bytes are 2 at 1024 bytes per kb.
  EXPECT_EQ(ExpandNumberingPlaceholders("%YYYY-m% %size-kb%", s, "/d/a.txt", info, 0.0), "2024 2");
  TDateTime now = 0;
  ASSERT_TRUE(TryEncodeDate(1999, 1, 2, now));
  // Without -m the year comes from the time argument, so the same info now yields 1999.
  EXPECT_EQ(ExpandNumberingPlaceholders("%YYYY%", s, "/d/a.txt", info, now), "1999");
}

TEST(NumberingPlaceholders, ManyCounterMarkersInOnePass) {
  std::string text;
  // The count starts at 1, so 20000 markers leave the counter at 20001.
  for (int i = 0; i < 20000; ++i) text += "%numf%,";
  TNumberingSettings s;
  const std::string out = ExpandNumberingPlaceholders(text, s, "", {}, 0.0);
  EXPECT_EQ(s.NumFVal, 20001);
  EXPECT_TRUE(out.starts_with("1,2,3,"));
  EXPECT_TRUE(out.ends_with(",20000,"));
}

}  // namespace numbering_test
}  // namespace orv
