// Date parsing and calendar arithmetic, and the clock override driven by a fake time source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock.h"

using platform::Clock;
using platform::DateTime;

namespace {

// Checks date parsing and conversion to and from epoch seconds on fixed values, then the clock
// with and without an override. Clock takes its elapsed time from a function passed in, so the
// override test moves time by changing a variable and does not wait. ZoneScope fixes the process
// time zone before a clock is read and puts the old one back afterwards, which makes the gap
// between local and Unix time known.
TEST(DateTimeTest, ParsesValidAndRejectsMalformedOrOutOfRange) {
  EXPECT_EQ(DateTime::Parse("2024-02-29 23:59:59"), (DateTime{2024, 2, 29, 23, 59, 59}));
  EXPECT_EQ(DateTime::Parse("2000-02-29"), (DateTime{2000, 2, 29, 0, 0, 0}));
  EXPECT_EQ(DateTime::Parse("1999-12-31 00:00:00")->ToString(), "1999-12-31 00:00:00");

  // Wrong lengths and separators, non-digits, fields out of range, and days their month lacks.
  // 1900 is no leap year, while 2000, divisible by 400, is.
  for (const char* bad : {"", "2024-1-01", "2024-01-01 ", "2024-01-01 10:00", "2024/01/01", "20240101",
                          "2024-01-01T10:00:00", "2024-0a-01", "2024-00-10", "2024-13-01", "2024-01-00",
                          "2024-01-32", "2023-02-29", "1900-02-29", "2024-04-31", "2024-01-01 24:00:00",
                          "2024-01-01 10:60:00", "2024-01-01 10:00:60", "0000-01-01", "-024-01-01"}) {
    EXPECT_EQ(DateTime::Parse(bad), std::nullopt) << bad;
  }
}

TEST(DateTimeTest, EpochSecondsRoundTripAcrossEras) {
  struct Case {
    DateTime t;
    std::int64_t seconds;
  };
  // Covers a second before the epoch, the first value beyond a signed 32-bit count, and 1 March
  // both after a leap day (2000) and without one (1900).
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{1969, 12, 31, 23, 59, 59}, -1},
      {{2000, 3, 1, 0, 0, 0}, 951868800},
      {{2024, 2, 29, 12, 34, 56}, 1709210096},
      {{2038, 1, 19, 3, 14, 8}, 2147483648LL},
      {{1900, 3, 1, 0, 0, 0}, -2203891200LL},
      {{9999, 12, 31, 23, 59, 59}, 253402300799LL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.t.ToEpochSeconds(), c.seconds) << c.t.ToString();
    EXPECT_EQ(DateTime::FromEpochSeconds(c.seconds), c.t) << c.seconds;
  }
}

// Pins the process time zone for one test; POSIX zone strings need no zone database.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    // Copied to a string, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
  ~ZoneScope() {
    // An empty optional means TZ was not set at all, so it is removed and not left as an empty
    // string.
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(ClockTest, OverrideAdvancesWithTheTimeSourceInWholeSeconds) {
  ZoneScope zone("EST5");
  double now = 1000.25;
  // The lambda refers to now itself, so each change below moves the clock.
  Clock clock([&] { return now; });
  EXPECT_FALSE(clock.Overridden());

  const DateTime start{2024, 12, 31, 23, 59, 58};
  clock.SetOverride(start);
  EXPECT_TRUE(clock.Overridden());
  EXPECT_EQ(clock.Now(), start);
  const std::int64_t unixStart = start.ToEpochSeconds() + 5 * 3600;  // local EST is UTC-5
  EXPECT_EQ(clock.UnixTime(), unixStart);

  // 0.99 s elapsed still counts as 0 whole seconds; the next 0.01 makes it 1.
  now += 0.99;
  EXPECT_EQ(clock.Now(), start);
  now += 0.01;
  EXPECT_EQ(clock.Now(), (DateTime{2024, 12, 31, 23, 59, 59}));
  // 2.5 s have passed, counted as 2, so 23:59:58 reaches midnight.
  now += 1.5;  // crosses into the new year
  EXPECT_EQ(clock.Now(), (DateTime{2025, 1, 1, 0, 0, 0}));
  EXPECT_EQ(clock.UnixTime(), unixStart + 2);

  // 59 days are January's 31 and February's 28 in 2025, which lands on 1 March.
  now += 3600.0 * 24 * 59;  // far ahead, past the end of February
  EXPECT_EQ(clock.Now(), (DateTime{2025, 3, 1, 0, 0, 0}));

  clock.SetOverride(start);  // a new override restarts the elapsed count
  EXPECT_EQ(clock.Now(), start);
}

TEST(ClockTest, WithoutOverrideFollowsTheSystemClock) {
  ZoneScope zone("UTC0");
  Clock clock([] { return 0.0; });
  // Readings taken on either side bracket the clock's own, so a second that ticks over in between
  // does no harm.
  const std::int64_t before = std::time(nullptr);
  const std::int64_t unix = clock.UnixTime();
  const std::int64_t local = clock.Now().ToEpochSeconds();  // local time is UTC here
  const std::int64_t after = std::time(nullptr);
  EXPECT_GE(unix, before);
  EXPECT_LE(unix, after);
  EXPECT_GE(local, before);
  EXPECT_LE(local, after);

  // A date far in the past: were it still in force after clearing, UnixTime would fall well below
  // after.
  clock.SetOverride({2001, 1, 1, 0, 0, 0});
  clock.ClearOverride();
  EXPECT_FALSE(clock.Overridden());
  EXPECT_GE(clock.UnixTime(), after);
}

}  // namespace
