// Calendar arithmetic and the overridable local clock.
#include "platform/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

// Converts between calendar dates and counts of days or seconds in integer arithmetic, and builds
// a settable clock on that. Parsing reads the fields first and checks their ranges afterwards. An
// overridden clock stores the chosen time with the time source's reading at that moment, and each
// query adds the whole seconds elapsed since; without an override the system clock answers.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, which is why Parse checks it before asking for the length of the
  // month.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so a leap day comes last and does not shift other months.
  // 2000-02-29 becomes day 365 of year 1999, and the result is 11016.
  y -= m <= 2;
  // Integer division truncates towards zero, so negative years are moved down first to land in the
  // right 400-year era.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the year before, so they get one year back.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Reads exactly `width` digits at `pos`; -1 when any of them is not a digit.
int Digits(std::string_view text, std::size_t pos, std::size_t width) {
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::int64_t WholeSeconds(double seconds) { return static_cast<std::int64_t>(std::floor(seconds)); }

}  // namespace

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  // The length is settled first, as the fixed positions read below rely on it.
  if (text.size() != 10 && text.size() != 19) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  DateTime t;
  t.year = Digits(text, 0, 4);
  t.month = Digits(text, 5, 2);
  t.day = Digits(text, 8, 2);
  if (text.size() == 19) {
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
    t.hour = Digits(text, 11, 2);
    t.minute = Digits(text, 14, 2);
    t.second = Digits(text, 17, 2);
  }
  // Digits returns -1 for a non-digit, so these lower bounds also reject malformed numbers.
  if (t.year < 1 || t.month < 1 || t.month > 12) return std::nullopt;
  if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return std::nullopt;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

std::string DateTime::ToString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

std::int64_t DateTime::ToEpochSeconds() const {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromEpochSeconds(std::int64_t seconds) {
  // Rounds days down for times before 1970 so that the rest is never negative: -1 second gives day
  // -1 and rest 86399, which is 23:59:59 on 1969-12-31.
  std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  std::int64_t rest = seconds - days * 86400;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

Clock::Clock(TimeSource source) : source_(std::move(source)) {}

DateTime Clock::Now() const {
  if (override_) {
    // The override is treated as a plain calendar value here, so no daylight saving change is
    // applied as it advances.
    return DateTime::FromEpochSeconds(override_->ToEpochSeconds() + WholeSeconds(source_() - overrideSetAt_));
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::int64_t Clock::UnixTime() const {
  if (!override_) return static_cast<std::int64_t>(std::time(nullptr));
  // The override is local time, so mktime has to convert it to UTC; ToEpochSeconds would ignore
  // the zone.
  std::tm local{};
  local.tm_year = override_->year - 1900;
  local.tm_mon = override_->month - 1;
  local.tm_mday = override_->day;
  local.tm_hour = override_->hour;
  local.tm_min = override_->minute;
  local.tm_sec = override_->second;
  local.tm_isdst = -1;  // let the zone rules decide daylight saving for that date
  return static_cast<std::int64_t>(std::mktime(&local)) + WholeSeconds(source_() - overrideSetAt_);
}

void Clock::SetOverride(const DateTime& localNow) {
  override_ = localNow;
  overrideSetAt_ = source_();
}

void Clock::ClearOverride() { override_.reset(); }

}  // namespace platform
