// Local wall-clock time, with an override so tests and the command line can set the date.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
  // "YYYY-MM-DD HH:MM:SS" (the time part may be left out); nullopt when malformed or out of range.
  static std::optional<DateTime> Parse(std::string_view text);
  std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS"
  // Seconds since 1970-01-01 00:00:00 of this date and time read as a calendar value (no zone).
  std::int64_t ToEpochSeconds() const;
  static DateTime FromEpochSeconds(std::int64_t seconds);
};

// Now() is the system's local time, or, once overridden, the override plus the seconds that the
// time source has advanced since (real time in a normal run, virtual time under automation).
class Clock {
 public:
  using TimeSource = std::function<double()>;  // monotonic seconds
  explicit Clock(TimeSource source);

  DateTime Now() const;
  std::int64_t UnixTime() const;  // seconds since the Unix epoch (UTC)
  void SetOverride(const DateTime& localNow);
  void ClearOverride();
  bool Overridden() const { return override_.has_value(); }

 private:
  TimeSource source_;
  std::optional<DateTime> override_;
  double overrideSetAt_ = 0.0;
};

}  // namespace platform
