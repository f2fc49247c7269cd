/*
 * Checks which time stamps a date filter text lets through. A table of text, stamp and verdict is
 * run through Check, which builds a fresh filter for each row and reads the time from the settable
 * clock gNow. Other tests keep one filter alive while they move that clock, change single stamps,
 * copy the filter or apply it to a file on disk. A test must set gNow before relative texts are
 * parsed or judged, since it keeps the value of the test before.
 */
#include "filesearch/date_filter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_tree.h"

namespace orv {
namespace date_filter_test {

// The clock of the filters under test. FakeNow reads it at each call, so changing it moves the
// time for filters that already exist.
TDateTime gNow = 0;
TDateTime FakeNow() {
  return gNow;
}

// Parts left out are zero, so At(2024, 5, 15) is midnight at the start of that day. An impossible
// date fails the running test instead of quietly giving 0.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  TDateTimeParts p;
  p.Year = y, p.Month = mo, p.Day = d, p.Hour = h, p.Minute = mi, p.Second = s;
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDateTime(p, value));
  return value;
}

// One row: the filter text, the modified stamp to judge, and whether the filter must let it
// through.
struct DateCase {
  const char* text;
  TDateTime value;
  bool allowed;
};

// Modified-date filter at the fixed clock: Wednesday 2024-05-15 10:30.
void Check(const DateCase& c) {
  TFileDateFilterObj filter;
  filter.SetClock(FakeNow);
  filter.SetFilters("", c.text, "");
  // A text that could not be read would leave the stamp unfiltered, and each row expecting true
  // would then pass for nothing. This check rules that out.
  EXPECT_FALSE(filter.AllowAllDates()) << c.text;
  // The stamps are passed as created, modified, accessed. The two zeros belong to stamps without a
  // filter and do not affect the result.
  EXPECT_EQ(filter.IsDateAllowed(0, c.value, 0), c.allowed) << c.text << " at " << DateTimeToStamp(c.value);
}

TEST(DateFilter, KeywordsAreWholeCalendarPeriods) {
  gNow = At(2024, 5, 15, 10, 30);
  // Weeks run from Monday to Sunday: the 15th is a Wednesday, so this week is the 13th to the
  // 19th. A "last-N" text with a number includes the current period, so last-2-weeks is the 6th to
  // the 19th and last-5-years is 2020 to 2024. Plain "last-week" is the 6th to the 12th alone.
  // Rows sit on both sides of the limits.
  const DateCase cases[] = {
      {"today", At(2024, 5, 15), true},
      {"today", At(2024, 5, 15, 23, 59, 59), true},
      {"today", At(2024, 5, 16), false},
      {"today", At(2024, 5, 14, 23, 59, 59), false},
      {"yesterday", At(2024, 5, 14, 12), true},
      {"yesterday", At(2024, 5, 15), false},
      {"this-week", At(2024, 5, 13), true},
      {"this-week", At(2024, 5, 19, 23, 59), true},
      {"this-week", At(2024, 5, 20), false},
      {"this-week", At(2024, 5, 12, 23, 59), false},
      {"last-week", At(2024, 5, 6), true},
      {"last-week", At(2024, 5, 13), false},
      {"last-2-weeks", At(2024, 5, 6), true},
      {"last-2-weeks", At(2024, 5, 19, 12), true},
      {"last-2-weeks", At(2024, 5, 5, 23), false},
      {"this-month", At(2024, 5, 1), true},
      {"this-month", At(2024, 6, 1), false},
      {"last-month", At(2024, 4, 30, 23), true},
      {"last-month", At(2024, 5, 1), false},
      {"last-2-months", At(2024, 4, 1), true},
      {"last-2-months", At(2024, 5, 31, 23), true},
      {"last-2-months", At(2024, 3, 31, 23), false},
      {"this-year", At(2024, 1, 1), true},
      {"this-year", At(2023, 12, 31, 23), false},
      {"last-year", At(2023, 6, 1), true},
      {"last-year", At(2024, 1, 1), false},
      {"last-2-years", At(2023, 1, 1), true},
      {"last-2-years", At(2022, 12, 31), false},
      {"last-5-years", At(2020, 1, 1), true},
      {"last-5-years", At(2019, 12, 31, 23), false},
      {"last-5-years", At(2024, 12, 31, 23), true},
  };
  for (const DateCase& c : cases) Check(c);

  gNow = At(2024, 1, 10, 8);  // the month before January is December of the year before
  Check({"last-month", At(2023, 12, 5), true});
  Check({"last-month", At(2024, 1, 1), false});
  Check({"last-2-months", At(2023, 12, 1), true});
  Check({"last-2-months", At(2024, 1, 31, 22), true});
}

TEST(DateFilter, DateNumbersAndModes) {
  gNow = At(2024, 5, 15, 10, 30);
  // A date number stands for its whole period: "2019-05" is all of May. "after" includes the start
  // of the date and "before" excludes it. "between" puts its ends in order and leaves out the
  // later one, so the 31st at midnight fails. Shifts count from the clock: older-2d has its limit
  // at 13 May 10:30, so 10:29 passes; period-2w/1w spans 1 May 10:30 to 8 May 10:30 in either
  // order.
  const DateCase cases[] = {
      {"2019", At(2019, 7, 1), true},
      {"2019", At(2020, 1, 1), false},
      {"19", At(2019, 3, 3), true},
      {"19", At(1919, 3, 3), false},
      {"201905", At(2019, 5, 31, 23), true},
      {"2019-05", At(2019, 5, 2), true},
      {"2019/05", At(2019, 6, 2), false},
      {"20190517", At(2019, 5, 17, 18), true},
      {"2019.05.17", At(2019, 5, 17, 18), true},
      {"2019-05-17", At(2019, 5, 18), false},
      {"after-2019-05-17", At(2019, 5, 17), true},
      {"after-2019-05-17", At(2019, 5, 16, 23, 59, 59), false},
      {"after - 201905171200", At(2019, 5, 17, 12), true},
      {"after-201905171200", At(2019, 5, 17, 11, 59), false},
      {"before-2019-05-17", At(2019, 5, 16, 23, 59, 59), true},
      {"before-2019-05-17", At(2019, 5, 17), false},
      {"between-20190531/20190501", At(2019, 5, 1), true},
      {"between-20190531/20190501", At(2019, 5, 30, 23, 59), true},
      {"between-20190531/20190501", At(2019, 5, 31), false},
      {"between-2019 / 2020", At(2019, 12, 31), true},
      {"older-2d", At(2024, 5, 13, 10, 29), true},
      {"older-2d", At(2024, 5, 14, 10, 30), false},
      {"older-1d-r", At(2024, 5, 14, 23, 59), true},  // rounded up to the start of today
      {"older-1d-r", At(2024, 5, 15, 0, 0, 1), false},
      {"younger-1w", At(2024, 5, 9), true},
      {"younger-1w", At(2024, 5, 8, 10), false},
      {"period-2w/1w", At(2024, 5, 5), true},
      {"period-1w/2w", At(2024, 5, 5), true},
      {"period-2w/1w", At(2024, 5, 12), false},
      {"period-2w/1w", At(2024, 4, 30), false},
      {"components-y=2019:m=6-8|y=2020:m=1", At(2019, 7, 4), true},
      {"components-y=2019:m=6-8|y=2020:m=1", At(2019, 9, 1), false},
      {"components-y=2019:m=6-8|y=2020:m=1", At(2020, 1, 31), true},
      {"components-y=2019:m=6-8|y=2020:m=1", At(2020, 2, 1), false},
      {"components-h=0-5", At(2001, 1, 1, 5, 59, 59), true},
      {"components-h=0-5", At(2001, 1, 1, 6), false},
      {"components-y=2019:y=2020", At(2019, 1, 1), false},
      {"components-y=2019:y=2020", At(2020, 1, 1), false},
      {"components-y=2019:y=2019", At(2019, 1, 1), true},
      {"components-m=1,3-5;11", At(2019, 4, 1), true},
      {"components-m=1,3-5;11", At(2019, 2, 1), false},
      {"components-m=1,3-5;11", At(2019, 11, 1), true},
      {"components-m=8-6", At(2019, 7, 1), false},
      {"components- d = 15 : i=30 ", At(2024, 5, 15, 10, 30), true},
      {"components-d=15:q=3:m=abc", At(2024, 5, 15), true},
  };
  // In the component rows ":" joins conditions that must hold together and "|" separates
  // alternatives. So y=2019:y=2020 matches nothing, while y=2019:m=6-8|y=2020:m=1 takes summer
  // 2019 or January 2020. A range written backwards, m=8-6, is empty, and parts that cannot be
  // read, such as q=3, are skipped when another part is good.
  for (const DateCase& c : cases) Check(c);
}

TEST(DateFilter, UnreadableTextsLeaveTheStampUnfiltered) {
  gNow = At(2024, 5, 15, 10, 30);
  // Reading is strict: keywords are lower case without outer spaces, a month needs two digits,
  // "between" and "period" need two values, and impossible dates or huge shifts are refused.
  const char* texts[] = {
      "Today",         " today",    "today ",         "components-x=1",     "components-", "components-y=",
      "after-abc",     "after-123", "nonsense",       "older-2q",           "older--2d",   "between-2019",
      "between-2019/", "period-2w", "after-99999999", "older-99999999999y", "-",           "2019-5"};
  for (const char* text : texts) {
    TFileDateFilterObj filter;
    filter.SetClock(FakeNow);
    filter.SetFilters(text, text, text);
    EXPECT_TRUE(filter.AllowAllDates()) << text;
    EXPECT_EQ(filter.GetFilterCount(), 0) << text;
    // With no filter set a file passes even when it does not exist. Once a filter is active a
    // missing file is rejected, as the test of file times below shows.
    EXPECT_TRUE(filter.IsFileAllowed("/nonexistent/path")) << text;
  }
}

TEST(DateFilter, EachStampHasItsOwnFilter) {
  gNow = At(2024, 5, 15, 10, 30);
  TFileDateFilterObj filter;
  filter.SetClock(FakeNow);
  // The arguments are created, modified, accessed. Two of them are set here, and a file must
  // satisfy both: the calls below break first the created year, then the accessed day.
  filter.SetFilters("2019", "", "today");
  EXPECT_EQ(filter.GetFilterCount(), 2);
  EXPECT_EQ(filter.StampMode(TFileDateFilterObj::kCreated), TFileDateFilterObj::kComponents);
  EXPECT_TRUE(filter.IsDateAllowed(At(2019, 2, 2), At(1990, 1, 1), At(2024, 5, 15, 9)));
  EXPECT_FALSE(filter.IsDateAllowed(At(2018, 2, 2), At(1990, 1, 1), At(2024, 5, 15, 9)));
  EXPECT_FALSE(filter.IsDateAllowed(At(2019, 2, 2), At(1990, 1, 1), At(2024, 5, 14, 9)));
  // Dropping one stamp's filter leaves the created filter working, so the accessed value 0 no
  // longer matters.
  filter.SetDateAccessedStr("");
  EXPECT_EQ(filter.GetFilterCount(), 1);
  EXPECT_TRUE(filter.IsDateAllowed(At(2019, 2, 2), 0, 0));

  TFileDateFilterObj copy;
  copy.SetClock(FakeNow);
  // Assign copies the texts but is not relied on for the clock, which the copy was given
  // beforehand.
  copy.Assign(filter);
  EXPECT_EQ(copy.DateCreatedStr(), "2019");
  EXPECT_EQ(copy.DateAccessedStr(), "");
  TFileDateFilterObj stored("today", "", "");
  stored.SetFilters("", "", "");
  EXPECT_TRUE(stored.AllowAllDates());
  // The texts given to the constructor are kept apart from the current ones, so they can be
  // brought back after SetFilters has replaced them.
  stored.RestoreStored();
  EXPECT_EQ(stored.DateCreatedStr(), "today");
  EXPECT_FALSE(stored.AllowAllDates());
}

TEST(DateFilter, KeywordsFollowTheClockPastMidnight) {
  gNow = At(2024, 5, 15, 23, 59);
  TFileDateFilterObj filter;
  filter.SetClock(FakeNow);
  filter.SetDateModifiedStr("today");
  EXPECT_TRUE(filter.IsDateAllowed(0, At(2024, 5, 15, 12), 0));
  // Two minutes later it is the next day. The keyword is worked out again when a date is judged,
  // without a new parse, so a long-lived filter does not get stuck on yesterday.
  gNow = At(2024, 5, 16, 0, 1);
  EXPECT_FALSE(filter.IsDateAllowed(0, At(2024, 5, 15, 12), 0));
  EXPECT_TRUE(filter.IsDateAllowed(0, At(2024, 5, 16, 0, 0, 30), 0));

  // Shifts are computed at the parse; ReapplyFilters moves them to the clock.
  gNow = At(2024, 5, 16, 9, 0);
  // At 9:00 the limit becomes 8:00, so 8:30 still passes at 15:00. ReapplyFilters then moves the
  // limit to 14:00, which rejects 8:30 and accepts 14:30.
  filter.SetDateModifiedStr("younger-1h");
  gNow = At(2024, 5, 16, 15, 0);
  EXPECT_TRUE(filter.IsDateAllowed(0, At(2024, 5, 16, 8, 30), 0));
  filter.ReapplyFilters();
  EXPECT_FALSE(filter.IsDateAllowed(0, At(2024, 5, 16, 8, 30), 0));
  EXPECT_TRUE(filter.IsDateAllowed(0, At(2024, 5, 16, 14, 30), 0));
}

TEST(DateFilter, ReadsTheTimesOfAFile) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string path = tree.File("a.txt", "x");
  // utimensat takes the access time first and the modified time second. Both are set alike, so the
  // later filter on "2001" for the two stamps can pass.
  struct timespec ts[2];
  ts[0].tv_sec = 1000000000;  // 2001-09-09
  ts[0].tv_nsec = 0;
  ts[1] = ts[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
  // No clock is set here, as texts with absolute dates do not depend on the current time.
  TFileDateFilterObj filter("", "before-2002", "");
  EXPECT_TRUE(filter.IsFileAllowed(path));
  filter.SetDateModifiedStr("after-2002");
  EXPECT_FALSE(filter.IsFileAllowed(path));
  filter.SetFilters("", "2001", "2001");
  EXPECT_TRUE(filter.IsFileAllowed(path));
  EXPECT_FALSE(filter.IsFileAllowed(tree.Path("missing.txt")));
  // Folders are read the same way.
  EXPECT_TRUE(filter.IsFileAllowed(tree.Root()) == (DecodeDateTime(Now()).Year == 2001));
}

}  // namespace date_filter_test
}  // namespace orv
