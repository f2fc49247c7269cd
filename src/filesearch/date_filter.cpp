#include "filesearch/date_filter.h"

#include <algorithm>
#include <cmath>

#include "core/basic.h"
#include "core/textshape.h"
#include "filesearch/detail/concat.h"

namespace orv {
namespace {

using filesearch_detail::Concat;

std::string Trimmed(std::string_view text) {
  return TrimSides(text, true, true);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The date numbers 19, 2019, 201905, 2019-05, 20190517 and 2019-05-17 as component filters;
// any other text unchanged.
std::string RewriteDateNumber(std::string_view text) {
  const auto digits = [&](std::size_t from, std::size_t count) { return AllDigits(text.substr(from, count)); };
  const auto piece = [&](std::size_t from, std::size_t count) { return std::string(text.substr(from, count)); };
  switch (text.size()) {
    case 2:
      if (digits(0, 2)) return Concat("components-y=20", piece(0, 2));
      break;
    case 4:
      if (digits(0, 4)) return Concat("components-y=", piece(0, 4));
      break;
    case 6:
      if (digits(0, 4) && digits(4, 2)) return Concat("components-y=", piece(0, 4), ":m=", piece(4, 2));
      break;
    case 7:
      if (digits(0, 4) && digits(5, 2)) return Concat("components-y=", piece(0, 4), ":m=", piece(5, 2));
      break;
    case 8:
      if (digits(0, 4) && digits(4, 2) && digits(6, 2))
        return Concat("components-y=", piece(0, 4), ":m=", piece(4, 2), ":d=", piece(6, 2));
      break;
    case 10:
      if (digits(0, 4) && digits(5, 2) && digits(8, 2))
        return Concat("components-y=", piece(0, 4), ":m=", piece(5, 2), ":d=", piece(8, 2));
      break;
    default:
      break;
  }
  return std::string(text);
}

TDateTime DateOf(std::int32_t year, std::int32_t month, std::int32_t day) {
  // Normalise months outside 1 to 12 into the neighbouring years.
  while (month < 1) {
    month += 12;
    --year;
  }
  while (month > 12) {
    month -= 12;
    ++year;
  }
  TDateTime value = 0;
  return TryEncodeDate(year, month, day, value) ? value : 0;
}

// Bounds of a keyword; false for any other text.
bool KeywordBounds(std::string_view text, TDateTime today, TDateTime& from, TDateTime& to) {
  const TDateTimeParts parts = DecodeDateTime(today);
  const TDateTime monday = today - (DayOfTheWeek(today) - 1);
  const std::int32_t y = parts.Year;
  const std::int32_t m = parts.Month;
  if (text == "today") {
    from = today, to = today + 1;
  } else if (text == "yesterday") {
    from = today - 1, to = today;
  } else if (text == "this-week") {
    from = monday, to = monday + 7;
  } else if (text == "last-week") {
    from = monday - 7, to = monday;
  } else if (text == "last-2-weeks") {
    from = monday - 7, to = monday + 7;
  } else if (text == "this-month") {
    from = DateOf(y, m, 1), to = DateOf(y, m + 1, 1);
  } else if (text == "last-month") {
    from = DateOf(y, m - 1, 1), to = DateOf(y, m, 1);
  } else if (text == "last-2-months") {
    from = DateOf(y, m - 1, 1), to = DateOf(y, m + 1, 1);
  } else if (text == "this-year") {
    from = DateOf(y, 1, 1), to = DateOf(y + 1, 1, 1);
  } else if (text == "last-year") {
    from = DateOf(y - 1, 1, 1), to = DateOf(y, 1, 1);
  } else if (text == "last-2-years") {
    from = DateOf(y - 1, 1, 1), to = DateOf(y + 1, 1, 1);
  } else if (text == "last-5-years") {
    from = DateOf(y - 4, 1, 1), to = DateOf(y + 1, 1, 1);
  } else {
    return false;
  }
  return true;
}

// Cuts at the first "/" into two trimmed parts; false without "/".
bool SplitPair(std::string_view value, std::string& first, std::string& second) {
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos) return false;
  first = Trimmed(value.substr(0, slash));
  second = Trimmed(value.substr(slash + 1));
  return true;
}

bool ShiftBack(std::string_view shift, TDateTime now, TDateTime& value) {
  return TryShiftDateTime(Concat("-", shift), now, false, value);
}

TDateTime StartOfDay(TDateTime value) {
  return std::floor(value);
}

}  // namespace

// ---------------------------------------------------------------- component checkers

void TFileDateFilterComponentCheckerChunkObj::ParseComponentValue(std::string_view value,
                                                                  TFileDateFilterComponentCheckerDateObj& pattern) {
  const std::string text = Trimmed(value);
  if (text.empty()) return;
  if (kind_ != kNotGiven) {
    if (text != valueText_) {
      kind_ = kContradiction;
      pattern.allowAllDates_ = false;
      pattern.allowNoDates_ = true;
    }
    return;
  }
  valueText_ = text;
  std::int32_t from = 0, to = 0;
  if (TryStrToIntStrict(text, number_)) {
    kind_ = kEqual;
  } else if (text.find('-') != std::string::npos && TrySplitIntPair(text, "-", from, to)) {
    kind_ = kRange;
    rangeFrom_ = from;
    rangeTo_ = to;
  } else {
    ParseIntRangeList(text, true, true, 0, list_);
    kind_ = list_.empty() ? kAny : kList;
  }
  if (kind_ == kEqual || kind_ == kRange || kind_ == kList) pattern.allowAllDates_ = false;
}

bool TFileDateFilterComponentCheckerChunkObj::CheckComponentValue(std::int32_t number) const {
  switch (kind_) {
    case kEqual:
      return number == number_;
    case kRange:
      return number >= rangeFrom_ && number <= rangeTo_;
    case kList:
      return std::binary_search(list_.begin(), list_.end(), number);
    case kContradiction:
      return false;
    default:
      return true;
  }
}

TFileDateFilterComponentCheckerDateObj::TFileDateFilterComponentCheckerDateObj(std::string_view text) : text_(text) {
  TStrArray parts;
  SplitStringByChar(parts, ':', text);
  for (const std::string& part : parts) {
    const std::size_t equals = part.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Trimmed(std::string_view(part).substr(0, equals));
    static constexpr std::string_view kKeys[6] = {"y", "m", "d", "h", "i", "s"};
    for (std::size_t k = 0; k < 6; ++k) {
      if (key == kKeys[k]) {
        chunks_[k].ParseComponentValue(std::string_view(part).substr(equals + 1), *this);
        break;
      }
    }
  }
}

bool TFileDateFilterComponentCheckerDateObj::CheckDate(TDateTime value) const {
  if (allowAllDates_) return true;
  if (allowNoDates_) return false;
  const TDateTimeParts p = DecodeDateTime(value);
  const std::int32_t numbers[6] = {p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second};
  for (std::size_t k = 0; k < 6; ++k)
    if (!chunks_[k].CheckComponentValue(numbers[k])) return false;
  return true;
}

bool TFileDateFilterComponentCheckerObj::SetComponentFilter(std::string_view text) {
  text_ = Trimmed(text);
  patterns_.clear();
  allowAllDates_ = true;
  if (text_.empty()) return false;
  TStrArray alternatives;
  if (text_.find('|') != std::string::npos)
    SplitStringByChar(alternatives, '|', text_);
  else
    alternatives.push_back(text_);
  for (const std::string& alternative : alternatives) {
    const std::string trimmed = Trimmed(alternative);
    if (trimmed.empty()) continue;
    TFileDateFilterComponentCheckerDateObj pattern(trimmed);
    if (!pattern.AllowAllDates()) patterns_.push_back(std::move(pattern));
  }
  allowAllDates_ = patterns_.empty();
  return !patterns_.empty();
}

bool TFileDateFilterComponentCheckerObj::CheckDate(TDateTime value) const {
  if (allowAllDates_) return true;
  for (const TFileDateFilterComponentCheckerDateObj& pattern : patterns_)
    if (pattern.CheckDate(value)) return true;
  return false;
}

// ---------------------------------------------------------------- the filter

TFileDateFilterObj::TFileDateFilterObj(std::string_view created, std::string_view modified, std::string_view accessed)
    : stored_{std::string(created), std::string(modified), std::string(accessed)} {
  SetFilters(created, modified, accessed);
}

void TFileDateFilterObj::SetClock(TClock clock) {
  clock_ = clock;
}

void TFileDateFilterObj::SetFilters(std::string_view created, std::string_view modified, std::string_view accessed) {
  texts_ = {std::string(created), std::string(modified), std::string(accessed)};
  ReapplyFilters();
}

TDateTime TFileDateFilterObj::CurrentTime() const { return clock_ != nullptr ? clock_() : Now(); }

void TFileDateFilterObj::ReapplyFilters() {
  const TDateTime now = CurrentTime();
  for (std::int32_t stamp = kCreated; stamp <= kAccessed; ++stamp) ParseDateFilter(static_cast<Stamp>(stamp), now);
  today_ = StartOfDay(now);
  UpdateAllowAll();
}

void TFileDateFilterObj::SetDateStr(Stamp stamp, std::string_view text) {
  if (text == texts_[stamp]) return;
  texts_[stamp] = text;
  ParseDateFilter(stamp, CurrentTime());
  UpdateAllowAll();
}

void TFileDateFilterObj::SetDateCreatedStr(std::string_view text) { SetDateStr(kCreated, text); }

void TFileDateFilterObj::SetDateModifiedStr(std::string_view text) { SetDateStr(kModified, text); }

void TFileDateFilterObj::SetDateAccessedStr(std::string_view text) { SetDateStr(kAccessed, text); }

void TFileDateFilterObj::Assign(const TFileDateFilterObj& other) {
  SetFilters(other.texts_[kCreated], other.texts_[kModified], other.texts_[kAccessed]);
}

void TFileDateFilterObj::RestoreStored() {
  SetFilters(stored_[kCreated], stored_[kModified], stored_[kAccessed]);
}

std::int32_t TFileDateFilterObj::GetFilterCount() const {
  std::int32_t count = 0;
  for (const Criterion& criterion : criteria_)
    if (criterion.mode != kInactive) ++count;
  return count;
}

void TFileDateFilterObj::UpdateAllowAll() {
  allowAllDates_ = GetFilterCount() == 0;
}

void TFileDateFilterObj::ParseDateFilter(Stamp stamp, TDateTime now) {
  Criterion& criterion = criteria_[stamp];
  criterion.mode = kInactive;
  criterion.from = 0;
  criterion.to = 0;
  criterion.checker.SetComponentFilter({});
  const std::string& text = texts_[stamp];
  if (text.empty()) return;
  TDateTime from = 0, to = 0;
  if (KeywordBounds(text, StartOfDay(now), from, to)) {
    criterion.mode = kRange;
    criterion.from = from;
    criterion.to = to;
    return;
  }
  const std::string rewritten = RewriteDateNumber(text);
  const std::size_t dash = rewritten.find('-');
  if (dash == std::string::npos) return;
  const std::string word = Trimmed(std::string_view(rewritten).substr(0, dash));
  const std::string value = Trimmed(std::string_view(rewritten).substr(dash + 1));
  std::string first, second;
  if (word == "after") {
    if (TryDigitsToDateTime(value, from)) criterion.mode = kAfter, criterion.from = from;
  } else if (word == "before") {
    if (TryDigitsToDateTime(value, to)) criterion.mode = kBefore, criterion.to = to;
  } else if (word == "between") {
    if (SplitPair(value, first, second) && TryDigitsToDateTime(first, from) && TryDigitsToDateTime(second, to)) {
      criterion.mode = kRange;
      criterion.from = std::min(from, to);
      criterion.to = std::max(from, to);
    }
  } else if (word == "older") {
    if (ShiftBack(value, now, to)) criterion.mode = kBefore, criterion.to = to;
  } else if (word == "younger") {
    if (ShiftBack(value, now, from)) criterion.mode = kAfter, criterion.from = from;
  } else if (word == "period") {
    if (SplitPair(value, first, second) && ShiftBack(first, now, from) && ShiftBack(second, now, to)) {
      criterion.mode = kRange;
      criterion.from = std::min(from, to);
      criterion.to = std::max(from, to);
    }
  } else if (word == "components") {
    if (criterion.checker.SetComponentFilter(value)) criterion.mode = kComponents;
  }
}

bool TFileDateFilterObj::Passes(const Criterion& criterion, TDateTime value) const {
  switch (criterion.mode) {
    case kRange:
      return criterion.from <= value && value < criterion.to;
    case kAfter:
      return criterion.from <= value;
    case kBefore:
      return value < criterion.to;
    case kComponents:
      return criterion.checker.CheckDate(value);
    default:
      return true;
  }
}

bool TFileDateFilterObj::IsDateAllowed(TDateTime created, TDateTime modified, TDateTime accessed) {
  if (allowAllDates_) return true;
  const TDateTime now = CurrentTime();
  if (StartOfDay(now) != today_) ReapplyFilters();
  return Passes(criteria_[kCreated], created) && Passes(criteria_[kModified], modified) &&
         Passes(criteria_[kAccessed], accessed);
}

bool TFileDateFilterObj::IsFileTimesAllowed(const TFileTimes& times) {
  if (allowAllDates_) return true;
  return IsDateAllowed(FileTimeToLocalDateTime(times.Created), FileTimeToLocalDateTime(times.Modified),
                       FileTimeToLocalDateTime(times.Accessed));
}

bool TFileDateFilterObj::IsFileAllowed(std::string_view path) {
  if (allowAllDates_) return true;
  TFileTimes times;
  if (!GetFileTimes(path, times)) return false;
  return IsFileTimesAllowed(times);
}

}  // namespace orv
