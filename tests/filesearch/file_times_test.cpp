/*
 * Exercises local-time and UTC conversion, time zone transition rules, file timestamps, attribute
 * flags and the properties callback. Expected dates are built with At, while ScopedZone pins the
 * process-wide time zone so that results do not depend on the machine; zone-dependent checks must
 * run while such an object is alive. The file cases work in a TempTree of their own and confirm
 * what was written by reading it back through GetFileTimes or stat.
 */
#include "filesearch/file_times.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "temp_tree.h"

namespace orv {
namespace file_times_test {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  TDateTimeParts p;
  p.Year = y, p.Month = mo, p.Day = d, p.Hour = h, p.Minute = mi, p.Second = s;
  TDateTime value = 0;
  // EXPECT rather than ASSERT, because the ASSERT macros cannot return from a function that yields
  // a value.
  EXPECT_TRUE(TryEncodeDateTime(p, value));
  return value;
}

// Sets TZ for the lifetime of the object (POSIX rules, no zone files needed).
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    // The old value is copied before setenv runs, since the pointer from getenv may not survive a
    // change of the environment.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Conversions such as localtime_r need not reread TZ on their own, so the new zone is loaded
    // here.
    tzset();
  }
  ~ScopedZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty optional means TZ was not set at all, which the destructor restores with unsetenv; an
  // empty string would be a different state.
  std::optional<std::string> old_;
};

TEST(FileTimes, LocalOffsetsFollowTheZoneForEveryInstant) {
  {
    // POSIX offsets are inverted: "-1" is one hour ahead of UTC. Daylight time runs from the last
    // Sunday of March, 02:00 by default, to the last Sunday of October at 03:00.
    ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(GetLocalTimeOffset(At(2023, 7, 1, 12)), 120);
    EXPECT_EQ(GetLocalTimeOffset(At(2023, 12, 1, 12)), 60);
    // 02:00 on the spring transition day does not exist; it is already daylight time.
    EXPECT_EQ(GetLocalTimeOffset(At(2024, 3, 31, 2)), 120);
    // One minute before the gap is still standard time.
    EXPECT_EQ(GetLocalTimeOffset(At(2024, 3, 31, 1, 59)), 60);
    // Noon less the 120 minutes of summer offset gives 10:00 UTC.
    EXPECT_DOUBLE_EQ(LocalDateTimeToUtc(At(2023, 7, 1, 12)), At(2023, 7, 1, 10));
  }
  {
    // Southern hemisphere: daylight time across the new year.
    ScopedZone zone("AEST-10AEDT,M10.1.0,M4.1.0/3");
    // Daylight time starts in October and ends in April, so January has 600 + 60 minutes.
    EXPECT_EQ(GetLocalTimeOffset(At(2023, 1, 15, 12)), 660);
    EXPECT_EQ(GetLocalTimeOffset(At(2023, 7, 15, 12)), 600);
  }
}

TEST(FileTimes, ConversionsRoundTripAndRefuseEarlyDates) {
  ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  TFileTime time;
  // TDateTime counts in days, so 250 ms is 250 / 86400000 of a day.
  ASSERT_TRUE(LocalDateTimeToFileTime(time, At(2023, 7, 1, 12, 0, 0) + 250.0 / 86400000.0));
  EXPECT_EQ(time.Seconds, 1688205600);  // 2023-07-01 10:00 UTC
  EXPECT_EQ(time.Nanoseconds, 250000000);
  // A double holding days cannot carry every nanosecond, hence a tolerance of 1e-9 day, about 86
  // microseconds.
  EXPECT_NEAR(FileTimeToLocalDateTime(time), At(2023, 7, 1, 12) + 250.0 / 86400000.0, 1e-9);
  // The epoch is midnight UTC, which is 01:00 in this zone.
  EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(TFileTime{0, 0}), At(1970, 1, 1, 1));
  // Dates before 1961 are refused, and the output is reset rather than left at the value from the
  // call above.
  EXPECT_FALSE(LocalDateTimeToFileTime(time, At(1960, 12, 31, 23, 59, 59)));
  EXPECT_EQ(time, TFileTime{});
  EXPECT_TRUE(LocalDateTimeToFileTime(time, At(1961, 1, 1)));
  // A nanosecond part below zero is invalid and gives the zero date.
  EXPECT_EQ(FileTimeToLocalDateTime(TFileTime{0, -1}), 0);
}

// The rule fields read month, weekday with 0 for Sunday, week within the month, then the time of
// day.
TEST(FileTimes, TransitionRules) {
  // The last Sunday of March 2024 at 02:00.
  EXPECT_DOUBLE_EQ(GetTimeZoneTransition({3, 0, 5, 2, 0, 0, 0}, 2024), At(2024, 3, 31, 2));
  // February 2021 has four Sundays: the fifth gives the fourth.
  EXPECT_DOUBLE_EQ(GetTimeZoneTransition({2, 0, 5, 0, 0, 0, 0}, 2021), At(2021, 2, 28));
  // The second Tuesday of October 2023.
  EXPECT_DOUBLE_EQ(GetTimeZoneTransition({10, 2, 2, 3, 30, 0, 0}, 2023), At(2023, 10, 10, 3, 30));
  // Month 13 and weekday 7 are out of range and give 0, whereas a week number that is too large
  // falls back to the last matching weekday.
  EXPECT_EQ(GetTimeZoneTransition({13, 0, 1, 0, 0, 0, 0}, 2023), 0);
  EXPECT_EQ(GetTimeZoneTransition({3, 7, 1, 0, 0, 0, 0}, 2023), 0);
  EXPECT_DOUBLE_EQ(GetTimeZoneTransition({3, 0, 99, 2, 0, 0, 0}, 2024), At(2024, 3, 31, 2));
}

TEST(FileTimes, SetAndCopyTimes) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string source = tree.File("source.txt", "abc");
  const std::string target = tree.File("target.txt", "abc");
  const std::string folder = tree.Folder("sub");

  TFileTimes set;
  // Odd nanosecond values make any rounding on the way through source and target visible.
  set.Accessed = {1500000000, 123456789};
  set.Modified = {-100000000, 987654321};  // 1966: copied as it is, no local-time step
  ASSERT_TRUE(SetFileTimes(source, set));
  ASSERT_TRUE(CopyFileTimes(source, target));
  TFileTimes got;
  ASSERT_TRUE(GetFileTimes(target, got));
  EXPECT_EQ(got.Modified, set.Modified);
  EXPECT_EQ(got.Accessed, set.Accessed);
  // Where no creation time is available, Created mirrors Modified.
  if (!got.HasCreated) {
    EXPECT_EQ(got.Created, got.Modified);
  }
  EXPECT_FALSE(GetFileTimes(tree.Path("missing"), got));
  EXPECT_FALSE(CopyFileTimes(tree.Path("missing"), target));

  ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // SetFileDate takes local time: 14:00 in June is 12:00 UTC.
  ASSERT_TRUE(SetFileDate(target, kFileDateModified, At(2020, 6, 1, 14)));
  ASSERT_TRUE(GetFileTimes(target, got));
  EXPECT_EQ(got.Modified.Seconds, 1591012800);  // 12:00 UTC
  EXPECT_EQ(got.Accessed, set.Accessed);        // the other time stays
  ASSERT_TRUE(SetFileDate(target, kFileDateAccessed, At(2020, 1, 1)));
  ASSERT_TRUE(GetFileTimes(target, got));
  // Midnight on 1 January is 23:00 UTC the day before, as winter time is one hour ahead.
  EXPECT_EQ(got.Accessed.Seconds, 1577833200);
  EXPECT_EQ(got.Modified.Seconds, 1591012800);
  // A creation date, an unknown selector and a date before 1961 are each refused; the read below
  // proves the modified time was not touched.
  EXPECT_FALSE(SetFileDate(target, kFileDateCreated, At(2020, 1, 1)));
  EXPECT_FALSE(SetFileDate(target, 3, At(2020, 1, 1)));
  EXPECT_FALSE(SetFileDate(target, kFileDateModified, At(1960, 1, 1)));
  ASSERT_TRUE(GetFileTimes(target, got));
  EXPECT_EQ(got.Modified.Seconds, 1591012800);
  EXPECT_FALSE(SetFileDate(tree.Path("missing"), kFileDateModified, At(2020, 1, 1)));

  // The arguments are created, accessed, modified. Unlike SetFileDate with kFileDateCreated, a
  // valid creation date does not make this call fail, but one before 1961 does.
  ASSERT_TRUE(SetFileDates(folder, At(2019, 1, 1), At(2019, 2, 1), At(2019, 3, 1)));
  ASSERT_TRUE(GetFileTimes(folder, got));
  EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(got.Accessed), At(2019, 2, 1));
  EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(got.Modified), At(2019, 3, 1));
  EXPECT_FALSE(SetFileDates(folder, At(1950, 1, 1), At(2019, 2, 1), At(2019, 3, 1)));
}

TEST(FileTimes, Attributes) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string file = tree.File("a.txt", "x");
  const std::string hidden = tree.File(".hidden", "x");
  // Set explicitly so that the umask cannot alter the starting mode; group write matters for the
  // 0644 check below.
  chmod(file.c_str(), 0664);
  EXPECT_EQ(SetFileAttributeFlag(file, kAttributeReadOnly, false), kAttributeUnchanged);
  EXPECT_EQ(SetFileAttributeFlag(file, kAttributeReadOnly, true), kAttributeChanged);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(SetFileAttributeFlag(file, kAttributeReadOnly, true), kAttributeUnchanged);
  EXPECT_EQ(SetFileAttributeFlag(file, kAttributeReadOnly, false), kAttributeChanged);
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // Clearing read-only gives write permission back to the owner only, so 0664 does not return
  // after 0444.
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // Hidden follows from the leading dot in the name, so asking for the state a name already has is
  // no change, and hiding a.txt fails.
  EXPECT_EQ(SetFileAttributeFlag(hidden, kAttributeHidden, true), kAttributeUnchanged);
  EXPECT_EQ(SetFileAttributeFlag(file, kAttributeHidden, false), kAttributeUnchanged);
  EXPECT_EQ(SetFileAttributeFlag(file, kAttributeHidden, true), kAttributeFailed);
  EXPECT_EQ(SetFileAttributeFlag(file, 2, true), kAttributeFailed);
  EXPECT_EQ(SetFileAttributeFlag(tree.Path("missing"), kAttributeReadOnly, true), kAttributeFailed);
  EXPECT_EQ(SetFileAttributeFlag(tree.Root() + "/", kAttributeReadOnly, false), kAttributeUnchanged);
}

// The handler outlives a single call and captures a local by reference, so it must be cleared
// before this test returns.
TEST(FileTimes, ShowFilePropertiesPassesTheCleanedPath) {
  std::string seen = "none";
  SetFilePropertiesHandler([&](std::string_view path) { seen = path; });
  ShowFileProperties("  /home/me/docs/ \n");
  EXPECT_EQ(seen, "/home/me/docs");
  // The trailing slash is dropped from other paths, but the root would become empty without it.
  ShowFileProperties("/");
  EXPECT_EQ(seen, "/");
  SetFilePropertiesHandler({});
  // With no handler installed the call does nothing, so the previous value remains.
  ShowFileProperties("/x");
  EXPECT_EQ(seen, "/");
}

}  // namespace file_times_test
}  // namespace orv
