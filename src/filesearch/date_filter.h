// The date filter of a file search: one filter text for each of the creation, modification
// and access times of a file, in a small language:
//
//   keywords (whole text, case-sensitive): today, yesterday, this-week, last-week,
//     last-2-weeks, this-month, last-month, last-2-months, this-year, last-year,
//     last-2-years, last-5-years (whole calendar periods; weeks begin on Monday)
//   date numbers: 19 or 2019 (a year), 201905, 2019-05 (a month), 20190517, 2019-05-17 (a day)
//   after-DATE, before-DATE, between-DATE/DATE (DATE: digits, other characters ignored;
//     4 a year, 6 a month, 8 a day, 12 with hour and minute, 14 with seconds)
//   older-SHIFT, younger-SHIFT, period-SHIFT/SHIFT (SHIFT: a whole number and a unit
//     s i h d w m y, optionally "-r" to round up to the start of the next unit)
//   components-y=2019:m=6-8|y=2020:m=1 (keys y m d h i s; a number, a range a-b or a list
//     1,3-5; "|" separates alternatives)
//
// Anything else leaves that time stamp unfiltered. Times are local date-times. Keyword and
// shift bounds are computed when a text is parsed and again by the first test after
// midnight; ReapplyFilters recomputes them on demand (the file finder does so at the start
// of every search).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "core/types.h"
#include "filesearch/file_times.h"

namespace orv {

class TFileDateFilterComponentCheckerDateObj;

// One date component (year, month, day, hour, minute or second) of a pattern.
class TFileDateFilterComponentCheckerChunkObj {
 public:
  enum Kind : std::int32_t {
    kNotGiven = 0,       // no value: any number passes
    kAny = 1,            // a value that names no number: any number passes
    kContradiction = 2,  // two different values were given: nothing passes
    kEqual = 3,          // a whole number
    kRange = 4,          // an inclusive range a-b as written (a above b matches nothing)
    kList = 5,           // a list such as 1,3-5
  };
  // Reads a value for this component into the pattern (see the grammar in the header).
  void ParseComponentValue(std::string_view value, TFileDateFilterComponentCheckerDateObj& pattern);
  [[nodiscard]] bool CheckComponentValue(std::int32_t number) const;
  Kind ValueKind() const { return kind_; }

 private:
  std::string valueText_;
  Kind kind_ = kNotGiven;
  std::int32_t number_ = 0;
  std::int32_t rangeFrom_ = 0;
  std::int32_t rangeTo_ = 0;
  TIntArray list_;  // sorted, each value once
};

// One alternative of a component filter: up to six components joined by ":".
class TFileDateFilterComponentCheckerDateObj {
 public:
  explicit TFileDateFilterComponentCheckerDateObj(std::string_view text);
  const std::string& Text() const { return text_; }
  bool AllowAllDates() const { return allowAllDates_; }  // no component restricts anything
  bool AllowNoDates() const { return allowNoDates_; }    // the pattern contradicts itself
  [[nodiscard]] bool CheckDate(TDateTime value) const;

 private:
  friend class TFileDateFilterComponentCheckerChunkObj;
  std::string text_;
  bool allowAllDates_ = true;
  bool allowNoDates_ = false;
  // Year, month, day, hour, minute, second.
  std::array<TFileDateFilterComponentCheckerChunkObj, 6> chunks_;
};

// The component filter of one time stamp: alternatives joined by "|".
class TFileDateFilterComponentCheckerObj {
 public:
  // True when at least one pattern restricts something; an empty text or one without such
  // a pattern makes the checker accept everything.
  bool SetComponentFilter(std::string_view text);
  bool AllowAllDates() const { return allowAllDates_; }
  void SetAllowAllDates(bool value) { allowAllDates_ = value; }
  const std::string& Text() const { return text_; }
  std::size_t PatternCount() const { return patterns_.size(); }
  [[nodiscard]] bool CheckDate(TDateTime value) const;

 private:
  std::string text_;
  bool allowAllDates_ = true;
  std::vector<TFileDateFilterComponentCheckerDateObj> patterns_;
};

// Owned by the file list and by each file finder; one thread.
class TFileDateFilterObj {
 public:
  // Modes of one time stamp's filter.
  enum Mode : std::int32_t {
    kInactive = 0,    // passes everything
    kRange = 1,       // from <= t < to
    kAfter = 2,       // from <= t
    kBefore = 3,      // t < to
    kComponents = 4,  // the component checker accepts t
  };
  // Time stamps, the index of the accessors below.
  enum Stamp : std::int32_t { kCreated = 0, kModified = 1, kAccessed = 2 };
  using TClock = TDateTime (*)();

  TFileDateFilterObj(std::string_view created = {}, std::string_view modified = {}, std::string_view accessed = {});

  void SetFilters(std::string_view created, std::string_view modified, std::string_view accessed);
  void SetDateCreatedStr(std::string_view text);
  void SetDateModifiedStr(std::string_view text);
  void SetDateAccessedStr(std::string_view text);
  const std::string& DateCreatedStr() const { return texts_[kCreated]; }
  const std::string& DateModifiedStr() const { return texts_[kModified]; }
  const std::string& DateAccessedStr() const { return texts_[kAccessed]; }

  void Assign(const TFileDateFilterObj& other);
  void RestoreStored();
  // Parses the three current texts again against the clock.
  void ReapplyFilters();

  // True when no time stamp is filtered: callers skip the test.
  bool AllowAllDates() const { return allowAllDates_; }
  void SetAllowAllDates(bool value) { allowAllDates_ = value; }
  // The number of filtered time stamps, 0 to 3.
  std::int32_t GetFilterCount() const;

  // The times of the file or folder against the three filters; false when it cannot be
  // found (and a filter is active). A file system without birth times gives the
  // modification time as the creation time.
  [[nodiscard]] bool IsFileAllowed(std::string_view path);
  [[nodiscard]] bool IsFileTimesAllowed(const TFileTimes& times);
  // The three local date-times against the filters (the clock is checked for midnight).
  [[nodiscard]] bool IsDateAllowed(TDateTime created, TDateTime modified, TDateTime accessed);

  Mode StampMode(Stamp stamp) const { return criteria_[stamp].mode; }
  TDateTime StampFrom(Stamp stamp) const { return criteria_[stamp].from; }
  TDateTime StampTo(Stamp stamp) const { return criteria_[stamp].to; }
  const TFileDateFilterComponentCheckerObj& ComponentChecker(Stamp stamp) const { return criteria_[stamp].checker; }

  // The clock behind "now" and "today" (orv::Now unless replaced, for tests).
  void SetClock(TClock clock);

 private:
  struct Criterion {
    Mode mode = kInactive;
    TDateTime from = 0;
    TDateTime to = 0;
    TFileDateFilterComponentCheckerObj checker;
  };
  TDateTime CurrentTime() const;
  void SetDateStr(Stamp stamp, std::string_view text);
  void ParseDateFilter(Stamp stamp, TDateTime now);
  void UpdateAllowAll();
  [[nodiscard]] bool Passes(const Criterion& criterion, TDateTime value) const;

  std::array<std::string, 3> texts_;
  std::array<std::string, 3> stored_;
  std::array<Criterion, 3> criteria_;
  TDateTime today_ = 0;
  bool allowAllDates_ = true;
  TClock clock_ = nullptr;
};

}  // namespace orv
