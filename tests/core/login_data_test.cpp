// The sign-in streak over runs and day changes: install day, claims, day 7, gaps, unclaimed days, clock changes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "rewards_fixture.h"

namespace {

using rewards_test::StoreTest;

class LoginDataTest : public StoreTest {
 protected:
  // Fixes the install day, on which no calendar is set up, so that runs from 03-02 onwards count
  // as later days.
  LoginDataTest() {
    Engine();
    Store().SetString("LocalData_InitTime", "2026-03-01");
  }
  LoginData& Data() { return LoginData::GetInstance(); }
  // Shows the calendar as stored, day 1 first: 0 is not open yet, 1 can be claimed and 2 is
  // claimed.
  std::string Calendar() { return LoginData::ConvertArrayToString(Data().GetSignInData()); }

  // "start MM-DD [HH:MM]": a new run on that day of 2026; "change MM-DD [HH:MM]": the running
  // timer's day change; "claim": the first claimable day is claimed.
  void Run(const std::string& step) {
    std::istringstream in(step);
    // The default time survives a step without one: after the day the stream is at its end, so the
    // last extraction fails before it touches the string.
    std::string verb, day, time = "10:00";
    in >> verb >> day >> time;
    if (verb == "claim") {
      // The array counts from 0 and SetSignInData from 1, hence i + 1 for the day.
      const auto days = Data().GetSignInData();
      for (int i = 0; i < 7; ++i) {
        if (days[i] == LoginData::kClaimable) {
          Data().SetSignInData(i + 1, LoginData::kClaimed);
          return;
        }
      }
      // FAIL leaves Run alone; the caller's loop still carries on with the next step.
      FAIL() << "nothing to claim";
    }
    // The clock moves before the services start, because they compare today with the stored dates.
    SetNow("2026-" + day + " " + time + ":00");
    if (verb == "start") {
      // Dropping both instances makes this a new run: what the streak remembers has to come from
      // the store.
      GM::ResetForTests();
      LoginData::ResetForTests();
      GM::GetInstance().Init();
      LoginData::Initialize();
    } else {
      ASSERT_EQ(verb, "change");
      // The hook must be in place before it can be called, so a "change" step needs an earlier
      // "start".
      ASSERT_TRUE(CoreHooks::AdvanceSignIn);
      CoreHooks::AdvanceSignIn();
    }
  }
};

TEST_F(LoginDataTest, StreakAcrossRunsAndDays) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    const char* calendar;
    int serial;
    const char* last;
  };
  // The stored date is that of the last advance, not of the last run. In the unclaimed case day 4
  // opens on 03-05, the run on 03-06 leaves both calendar and date alone, and 03-07 is then two
  // days away, which restarts at day 1.
  const Case cases[] = {
      {"install day sets nothing up", {"start 03-01", "start 03-01 23:59"}, "0,0,0,0,0,0,0", 0, "<absent>"},
      {"day after install opens day 1", {"start 03-01", "start 03-02"}, "1,0,0,0,0,0,0", 1, "2026-03-02"},
      {"same day again changes nothing", {"start 03-02", "start 03-02 23:00"}, "1,0,0,0,0,0,0", 1, "2026-03-02"},
      {"claim day 1", {"start 03-02", "claim"}, "2,0,0,0,0,0,0", 1, "2026-03-02"},
      {"claimed day 3 opens day 4",
       {"start 03-02", "claim", "start 03-03", "claim", "start 03-04", "claim", "start 03-05"},
       "2,2,2,1,0,0,0", 4, "2026-03-05"},
      {"the running day change advances too", {"start 03-02", "claim", "change 03-03 09:00"}, "2,1,0,0,0,0,0", 2,
       "2026-03-03"},
      {"after day 7 the calendar starts over",
       {"start 03-02", "claim", "start 03-03", "claim", "start 03-04", "claim", "start 03-05", "claim", "start 03-06",
        "claim", "start 03-07", "claim", "start 03-08", "claim", "start 03-09"},
       "1,0,0,0,0,0,0", 1, "2026-03-09"},
      {"an unclaimed day holds the streak for a day",
       {"start 03-02", "claim", "start 03-03", "claim", "start 03-04", "claim", "start 03-05", "start 03-06"},
       "2,2,2,1,0,0,0", 4, "2026-03-05"},
      {"and breaks it the day after",
       {"start 03-02", "claim", "start 03-03", "claim", "start 03-04", "claim", "start 03-05", "start 03-06",
        "start 03-07"},
       "1,0,0,0,0,0,0", 1, "2026-03-07"},
      {"a skipped day restarts", {"start 03-02", "claim", "start 03-03", "claim", "start 03-05"}, "1,0,0,0,0,0,0", 1,
       "2026-03-05"},
      // Whole days are truncated toward zero: back to the previous calendar day is less than a day
      // before the last advance's midnight, so the streak waits; further back breaks it.
      {"a clock set back to the day before waits",
       {"start 03-02", "claim", "start 03-03", "claim", "start 03-02 20:00"}, "2,2,0,0,0,0,0", 2, "2026-03-03"},
      {"and carries on from the advance day",
       {"start 03-02", "claim", "start 03-03", "claim", "start 03-02 20:00", "start 03-04"}, "2,2,1,0,0,0,0", 3,
       "2026-03-04"},
      {"a clock set back further restarts",
       {"start 03-02", "claim", "start 03-03", "claim", "start 03-04", "claim", "start 03-02 20:00"},
       "1,0,0,0,0,0,0", 1, "2026-03-02"},
      {"a clock set back within the day changes nothing", {"start 03-03 20:00", "claim", "start 03-03 08:00"},
       "2,0,0,0,0,0,0", 1, "2026-03-03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wipes the whole store so a case cannot inherit a streak; the install day goes with it and is
    // written again.
    Store().DeleteAll();
    Store().SetString("LocalData_InitTime", "2026-03-01");
    for (const std::string& step : c.steps) Run(step);
    EXPECT_EQ(Calendar(), c.calendar);
    EXPECT_EQ(Data().GetSerialLoginCount(), c.serial);
    EXPECT_EQ(Text("LocalData_LastLogin"), c.last);
  }
}

TEST_F(LoginDataTest, SerialStatusByDaysSinceTheLastAdvance) {
  struct Case {
    int serial;
    const char* last;
    const char* now;
    int status;
  };
  // Status 0 means wait, 1 advance and -1 broken. Days count from midnight of the stored date:
  // 03-04 to 03-05 23:59:59 is still one whole day, and one second later it is two. Backwards,
  // 03-06 to 03-05 10:00 is -14 hours, which truncates to 0, while 03-04 23:59:59 is just over a
  // day back and breaks the streak.
  const Case cases[] = {
      {0, "-1", "2026-03-05 10:00:00", 1},
      {0, "2026-01-01", "2026-03-05 10:00:00", 1},
      {3, "2026-03-05", "2026-03-05 23:59:59", 0},
      {3, "2026-03-04", "2026-03-05 00:00:00", 1},
      {3, "2026-03-04", "2026-03-05 23:59:59", 1},
      {3, "2026-03-04", "2026-03-06 00:00:00", -1},
      {3, "2026-02-28", "2026-03-01 10:00:00", 1},
      {3, "2026-3-4", "2026-03-05 10:00:00", 1},
      // Clock set back: less than a whole day before the last advance's midnight truncates to 0.
      {3, "2026-03-06", "2026-03-05 10:00:00", 0},
      {3, "2026-03-06", "2026-03-04 23:59:59", -1},
      // An unreadable date under a running streak counts as a broken streak, so it heals.
      {3, "-1", "2026-03-05 10:00:00", -1},
      {3, "2026-13-04", "2026-03-05 10:00:00", -1},
      // A streak day outside 1..7 reads as no streak.
      {9, "2026-03-05", "2026-03-05 10:00:00", 1},
      {-2, "2026-03-05", "2026-03-05 10:00:00", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.last) + " -> " + c.now);
    // The values go straight to the store with no new run between cases, so GetSerialStatus has to
    // read them afresh on each call.
    Store().SetInt("LocalData_SerialLogin", c.serial);
    Store().SetString("LocalData_LastLogin", c.last);
    SetNow(c.now);
    EXPECT_EQ(Data().GetSerialStatus(), c.status);
  }
}

TEST_F(LoginDataTest, UnreadableCalendarReadsAsSevenZeros) {
  // A calendar must have exactly seven numbers separated by commas. One too few, one too many, a
  // letter, an empty last field or another separator discards the whole text, not just the bad
  // entry.
  for (const char* text : {"-1", "", "1,2", "1,2,3,4,5,6,7,8", "a,0,0,0,0,0,0", "1,0,0,0,0,0,", "1;0;0;0;0;0;0"}) {
    Store().SetString("LocalData_SignData", text);
    EXPECT_EQ(Calendar(), "0,0,0,0,0,0,0") << text;
  }
  Store().SetString("LocalData_SignData", "2,2,1,0,0,0,0");
  EXPECT_EQ(Calendar(), "2,2,1,0,0,0,0");
  // A damaged calendar is rewritten whole on the next change.
  Store().SetString("LocalData_SignData", "2,x");
  // The readable 2 for day 1 is not rescued: the damaged text reads as seven zeros, and day 2 is
  // then set on top of those.
  Data().SetSignInData(2, 1);
  EXPECT_EQ(Text("LocalData_SignData"), "0,1,0,0,0,0,0");
}

// Days run from 1 to 7. Numbers outside that are dropped without touching the store, and 7 proves
// that the upper bound itself is still accepted.
TEST_F(LoginDataTest, DaysOutsideTheCalendarAreIgnored) {
  Store().SetString("LocalData_SignData", "2,1,0,0,0,0,0");
  Data().SetSignInData(8, 1);
  Data().SetSignInData(0, 1);
  Data().SetSignInData(-3, 1);
  EXPECT_EQ(Text("LocalData_SignData"), "2,1,0,0,0,0,0");
  Data().SetSignInData(7, 1);
  EXPECT_EQ(Text("LocalData_SignData"), "2,1,0,0,0,0,1");
}

TEST_F(LoginDataTest, BrokenStreakDateRestartsAtDayOne) {
  Store().SetInt("LocalData_SerialLogin", 3);
  Store().SetString("LocalData_SignData", "2,2,2,0,0,0,0");
  // This date cannot be parsed while a streak of 3 is running, so the status is -1 and the next
  // start clears the claimed days and opens day 1 again.
  Store().SetString("LocalData_LastLogin", "yesterday");
  Run("start 03-05");
  EXPECT_EQ(Calendar(), "1,0,0,0,0,0,0");
  EXPECT_EQ(Data().GetSerialLoginCount(), 1);
  EXPECT_EQ(Text("LocalData_LastLogin"), "2026-03-05");
}

TEST_F(LoginDataTest, LastLoginTimeIsTheStoredDayOrNow) {
  SetNow("2026-03-05 10:20:30");
  // With nothing stored yet, the current time stands in, including its hours and minutes; a stored
  // day reads as midnight.
  EXPECT_EQ(Data().GetLastLoginTime(), Now());
  Store().SetString("LocalData_LastLogin", "2026-03-04");
  EXPECT_EQ(Data().GetLastLoginTime(), (platform::DateTime{2026, 3, 4, 0, 0, 0}));
  // 30 February has the right form but does not exist. It is treated as unreadable and does not
  // roll over into March.
  Store().SetString("LocalData_LastLogin", "2026-02-30");
  EXPECT_EQ(Data().GetLastLoginTime(), Now());
}

}  // namespace
