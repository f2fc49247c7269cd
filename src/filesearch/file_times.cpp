/*
 * Converts between file times and local date-times, works out yearly zone transitions, and changes
 * the permissions or times of a single path. The setters look the path up first and convert every
 * date before the one call that writes, so a refused argument changes nothing on disk. The
 * conversions keep no state here; the installed properties handler is the one shared value, and
 * both its reader and its writer take the same mutex.
 */
#include "filesearch/file_times.h"

#include <sys/stat.h>

#include <ctime>
#include <mutex>
#include <string>

#include "core/paths.h"
#include "core/textshape.h"

namespace orv {
namespace {

constexpr std::int32_t kMaxOccurrence = 5;

// Follows links, so a link that leads nowhere counts as missing. On success st describes the
// target, whose mode SetFileAttributeFlag goes on to use.
bool Exists(const std::string& path, struct stat& st) {
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Trailing delimiters go first, so "/a/.b/" gives ".b" and not an empty name. The root gives an
// empty string, which does not count as hidden.
std::string LastPathElement(std::string_view path) {
  while (path.size() > 1 && path.back() == kPathDelimiter) path.remove_suffix(1);
  const std::size_t slash = path.rfind(kPathDelimiter);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}

TFilePropertiesHandler& Handler() {
  static TFilePropertiesHandler handler;
  return handler;
}

}  // namespace

TDateTime FileTimeToLocalDateTime(const TFileTime& fileTime) {
  if (fileTime.Nanoseconds < 0 || fileTime.Nanoseconds > 999999999) return 0;
  return UnixTimeToLocalDateTime(fileTime.Seconds, fileTime.Nanoseconds);
}

bool LocalDateTimeToFileTime(TFileTime& fileTime, TDateTime localDateTime) {
  fileTime = TFileTime{};
  TDateTime earliest = 0;
  // The negated comparison also refuses a NaN, which "localDateTime < earliest" would let through.
  if (!TryEncodeDate(1961, 1, 1, earliest) || !(localDateTime >= earliest)) return false;
  TDateTimeParts parts;
  std::int64_t seconds = 0;
  if (!TryDecodeDateTime(localDateTime, parts) || !LocalDateTimeToUnixTime(localDateTime, seconds)) return false;
  fileTime.Seconds = seconds;
  fileTime.Nanoseconds = parts.Millisecond * 1000000;
  return true;
}

std::int32_t GetLocalTimeOffset(TDateTime localDateTime) {
  std::int64_t seconds = 0;
  if (!LocalDateTimeToUnixTime(localDateTime, seconds)) return 0;
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  // tm_gmtoff counts seconds east of UTC, so 19800 gives 330 minutes; an odd number of seconds is
  // cut off towards zero.
  return static_cast<std::int32_t>(tm.tm_gmtoff / 60);
}

TDateTime LocalDateTimeToUtc(TDateTime localDateTime) {
  return localDateTime - static_cast<TDateTime>(GetLocalTimeOffset(localDateTime)) / 1440.0;
}

TDateTime GetTimeZoneTransition(const TTimeZoneTransitionRule& rule, std::int32_t year) {
  if (rule.Month < 1 || rule.Month > 12 || rule.DayOfWeek < 0 || rule.DayOfWeek > 6 || rule.Occurrence < 1) return 0;
  TDateTime first = 0;
  TDateTime time = 0;
  if (!TryEncodeDate(year, rule.Month, 1, first) ||
      !TryEncodeTime(rule.Hour, rule.Minute, rule.Second, rule.Millisecond, time))
    return 0;
  const std::int32_t firstWeekday = DayOfTheWeek(first) % 7;  // 0 Sunday
  const std::int32_t occurrence = rule.Occurrence > kMaxOccurrence ? kMaxOccurrence : rule.Occurrence;
  // Adding 7 keeps the remainder from going negative. With the 1st on a Wednesday (3), the fifth
  // Sunday (0) gives 1 + 4 + 28 = 33, which the loop below takes back to 26 in a month of 31 days.
  std::int32_t day = 1 + (rule.DayOfWeek - firstWeekday + 7) % 7 + (occurrence - 1) * 7;
  const std::int32_t days = DaysInMonth(year, rule.Month);
  while (day > days) day -= 7;
  return ComposeDateTime(first + (day - 1), time);
}

std::int32_t SetFileAttributeFlag(std::string_view path, std::int32_t selector, bool value) {
  if (selector != kAttributeReadOnly && selector != kAttributeHidden) return kAttributeFailed;
  const std::string p(path);
  struct stat st {};
  if (!Exists(p, st)) return kAttributeFailed;
  if (selector == kAttributeHidden) {
    const bool hidden = LastPathElement(p).starts_with('.');
    return hidden == value ? kAttributeUnchanged : kAttributeFailed;
  }
  const bool readOnly = (st.st_mode & S_IWUSR) == 0;
  if (readOnly == value) return kAttributeUnchanged;
  // Drops the file type bits but keeps set-user-ID, set-group-ID and sticky. Setting and then
  // clearing read-only is no round trip: 0664 becomes 0444, then 0644.
  mode_t mode = st.st_mode & 07777;
  mode = value ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  return chmod(p.c_str(), mode) == 0 ? kAttributeChanged : kAttributeFailed;
}

bool SetFileDate(std::string_view path, std::int32_t selector, TDateTime localDateTime) {
  const std::string p(path);
  struct stat st {};
  if (!Exists(p, st)) return false;
  if (selector != kFileDateModified && selector != kFileDateAccessed) return false;
  TFileTime time;
  if (!LocalDateTimeToFileTime(time, localDateTime)) return false;
  return selector == kFileDateModified ? SetAccessAndModifiedTimes(p, nullptr, &time)
                                       : SetAccessAndModifiedTimes(p, &time, nullptr);
}

bool SetFileDates(std::string_view path, TDateTime created, TDateTime accessed, TDateTime modified) {
  const std::string p(path);
  struct stat st {};
  if (!Exists(p, st)) return false;
  TFileTime createdTime, accessedTime, modifiedTime;
  if (!LocalDateTimeToFileTime(createdTime, created) || !LocalDateTimeToFileTime(accessedTime, accessed) ||
      !LocalDateTimeToFileTime(modifiedTime, modified))
    return false;
  return SetAccessAndModifiedTimes(p, &accessedTime, &modifiedTime);
}

void ShowFileProperties(std::string_view path) {
  std::string p = TrimSides(path, true, true);
  if (p.size() > 1 && p.back() == kPathDelimiter) p.pop_back();
  TFilePropertiesHandler handler;
  {
    // The handler is copied under the lock and called after its release, so it may itself call
    // SetFilePropertiesHandler without deadlock, and replacing it meanwhile leaves the running
    // copy intact.
    std::lock_guard lock(HandlerMutex());
    handler = Handler();
  }
  if (handler) handler(p);
}

void SetFilePropertiesHandler(TFilePropertiesHandler handler) {
  std::lock_guard lock(HandlerMutex());
  Handler() = std::move(handler);
}

}  // namespace orv
