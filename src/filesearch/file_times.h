// File times and attributes of single files and folders: converting between file times and
// local date-times, setting single times from local date-times, and the read-only and hidden
// attributes. Reading and setting file times unchanged (TFileTime, GetFileTimes,
// SetFileTimes, CopyFileTimes) is in core/filetimes.h.
//
// A date-time (TDateTime) is local time; the conversions use the C library's zone rules for
// the instant in question, so daylight saving is right for every year and both hemispheres.
// Keeping a file's dates is done by copying its file times (CopyFileTimes), never through
// local time.
//
// Linux notes: the creation time cannot be set. Hidden means a name that starts with ".";
// read-only means that the owner has no write permission. Paths are UTF-8 (any bytes but
// NUL); links are followed. Nothing here raises. Stateless; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/dates.h"
#include "core/filetimes.h"

namespace orv {

// Result codes of SetFileAttributeFlag.
inline constexpr std::int32_t kAttributeChanged = 1;    // the attribute was changed
inline constexpr std::int32_t kAttributeUnchanged = 2;  // the attribute already had the asked value
inline constexpr std::int32_t kAttributeFailed = 10;    // bad selector, no such file or folder, or refused

// Attribute selectors.
inline constexpr std::int32_t kAttributeReadOnly = 0;
inline constexpr std::int32_t kAttributeHidden = 1;

// Date selectors of SetFileDate.
inline constexpr std::int32_t kFileDateModified = 0;
inline constexpr std::int32_t kFileDateAccessed = 1;
inline constexpr std::int32_t kFileDateCreated = 2;

// The local date-time of a file time; 0 when it cannot be converted.
TDateTime FileTimeToLocalDateTime(const TFileTime& fileTime);
// The file time of a local date-time (a time that falls into a daylight-saving gap is
// moved on by the gap; one that occurs twice takes the zone's choice). False, and a zero
// file time, for a date-time before 1961-01-01 00:00 or one that cannot be converted.
[[nodiscard]] bool LocalDateTimeToFileTime(TFileTime& fileTime, TDateTime localDateTime);
// Minutes to add to UTC to get local time at that local date-time; 0 when it cannot be converted.
std::int32_t GetLocalTimeOffset(TDateTime localDateTime);
// The same instant in UTC (the local date-time minus GetLocalTimeOffset).
TDateTime LocalDateTimeToUtc(TDateTime localDateTime);

// A yearly transition rule of a time zone: the Occurrence-th (1 to 5, 5 meaning the last)
// DayOfWeek (0 Sunday to 6 Saturday) of Month, at the given time of day.
struct TTimeZoneTransitionRule {
  std::int32_t Month = 0;
  std::int32_t DayOfWeek = 0;
  std::int32_t Occurrence = 0;
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  std::int32_t Second = 0;
  std::int32_t Millisecond = 0;
};
// The local date-time of the rule's transition in the year: when the month has no such
// occurrence the one before it is taken (the fifth Sunday of a month with four gives the
// fourth). 0 for a month outside 1 to 12, a weekday outside 0 to 6, an occurrence below 1
// or an invalid year or time.
TDateTime GetTimeZoneTransition(const TTimeZoneTransitionRule& rule, std::int32_t year);

// Sets or clears the read-only or the hidden attribute; kAttributeChanged,
// kAttributeUnchanged or kAttributeFailed. Read-only set clears every write permission,
// cleared gives the owner write permission. Hidden cannot be changed on Linux (it is the
// name): asking for the value the name already has gives kAttributeUnchanged, the other
// value kAttributeFailed.
std::int32_t SetFileAttributeFlag(std::string_view path, std::int32_t selector, bool value);
// Sets one time of a file or folder from a local date-time (selector kFileDate...). False
// for another selector, for the creation time (it cannot be set), for a missing path and
// for a date-time LocalDateTimeToFileTime refuses; nothing is touched then.
[[nodiscard]] bool SetFileDate(std::string_view path, std::int32_t selector, TDateTime localDateTime);
// Sets the access and modification times from local date-times; the creation time cannot
// be set and is ignored (it is still checked to be convertible). True when both were set.
[[nodiscard]] bool SetFileDates(std::string_view path, TDateTime created, TDateTime accessed, TDateTime modified);

// Shows the properties of a file, folder or file system. The path is trimmed of blanks and
// one trailing "/" is removed (the root stays "/"); then the handler the program installed
// receives it. Without a handler nothing happens.
void ShowFileProperties(std::string_view path);
using TFilePropertiesHandler = std::function<void(std::string_view path)>;
// Installs the handler (the GUI layer does; an empty function removes it). Call before
// ShowFileProperties is used from other threads.
void SetFilePropertiesHandler(TFilePropertiesHandler handler);

}  // namespace orv
