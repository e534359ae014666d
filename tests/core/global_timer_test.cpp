// The global timer: the day change on start-up and within a run, its order of steps, and the play-time counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewards_fixture.h"

namespace {

using rewards_test::StoreTest;

class GlobalTimerTest : public StoreTest {
 protected:
  GlobalTimerTest() { Engine(); }

  // Starts a run at `now` with the stored timer text (nullptr: absent), counting the day changes.
  void StartAt(const std::string& now, const char* stored) {
    SetNow(now);
    if (stored) Store().SetString("LocalData_Timer", stored);
    GM::GetInstance().Init();
    CoreHooks::ResetDailyTasks = [this] { ++dayChanges; };
    GlobalTimer::Initialize();
  }
  void Tick(float dt = 1.0f / 60) {
    Engine().Step(dt);
    GlobalTimer::GetInstance().Update();
  }
  GlobalTimer& Timer() { return GlobalTimer::GetInstance(); }

  int dayChanges = 0;
};

TEST_F(GlobalTimerTest, DayChangeOnTheFirstTickOfARunOnALaterDate) {
  struct Case {
    const char* stored;
    const char* now;
    bool fires;
  };
  const Case cases[] = {
      {nullptr, "2026-03-05 10:00:00", false},  // first run ever
      {"2026-03-05", "2026-03-05 23:59:59", false},
      {"2026-03-04", "2026-03-05 00:00:00", true},
      {"2026-03-04", "2026-03-05 18:00:00", true},
      {"2026-02-20", "2026-03-05 10:00:00", true},
      {"2025-12-31", "2026-01-01 00:00:05", true},
      // Clock set back: less than a whole day before the stored midnight does not count, more does.
      {"2026-03-06", "2026-03-05 10:00:00", false},
      {"2026-03-07", "2026-03-05 10:00:00", true},
      // Unreadable dates read as now.
      {"-1", "2026-03-05 10:00:00", false},
      {"2026-3-4x", "2026-03-05 10:00:00", false},
      {"", "2026-03-05 10:00:00", false},
      {"2026-02-30", "2026-03-05 10:00:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "absent") + " -> " + c.now);
    rewards_test::ResetSingletons();
    Store().DeleteAll();
    dayChanges = 0;
    StartAt(c.now, c.stored);
    EXPECT_EQ(Text("LocalData_Timer"), std::string(c.now).substr(0, 10));  // stored at start-up
    Tick();
    Tick();
    Tick();
    EXPECT_EQ(dayChanges, c.fires ? 1 : 0);
    EXPECT_EQ(Text("LocalData_Timer"), std::string(c.now).substr(0, 10));
  }
}

TEST_F(GlobalTimerTest, DayChangeRunsItsStepsInOrder) {
  Store().SetString("LocalData_SkinData", "0,2");
  Store().SetString("LocalData_SkinFreeTime", "2026-02-20,2026-02-20");
  Store().SetInt("LocalData_SkinID", 2);
  Store().SetInt("LocalData_FirstShare", 1);
  StartAt("2026-03-05 10:00:00", "2026-03-04");

  std::vector<std::string> steps;
  auto note = [&](const char* step) {
    // Marks the steps that run before the reference moment has moved to now.
    return [this, &steps, step] {
      steps.push_back(std::string(step) + (Timer().m_saveTimer == Now() ? "" : " (before)"));
    };
  };
  CoreHooks::TickAds = note("ads");
  CoreHooks::ResetDailyTasks = note("tasks");
  auto refresh = Timer().RefreshHandle.Scoped(note("refresh"));
  CoreHooks::AdvanceSignIn = note("sign-in");
  CoreHooks::RefreshDots = note("dots");
  CoreHooks::OfferSignIn = note("offer");
  auto skin = GlobalEventHandle::DoTransiformSkin.Scoped([&] {
    steps.push_back(Store().GetInt("LocalData_FirstShare") == 1 ? "skins" : "skins (after share)");
  });

  Tick();
  EXPECT_EQ(steps, (std::vector<std::string>{"ads (before)", "tasks", "refresh", "sign-in", "dots", "offer", "skins"}));
  EXPECT_EQ(GM::GetInstance().SkinID(), 1);
  EXPECT_EQ(Store().GetInt("LocalData_FirstShare"), 0);
  EXPECT_EQ(Timer().m_saveTimer, Now());

  // Without hooks the day change still runs its own steps.
  steps.clear();
  CoreHooks::Clear();
  Store().SetInt("LocalData_FirstShare", 1);
  SetNow("2026-03-06 10:00:00");
  Tick();
  EXPECT_EQ(steps, (std::vector<std::string>{"refresh"}));
  EXPECT_EQ(Store().GetInt("LocalData_FirstShare"), 0);
  EXPECT_EQ(Text("LocalData_Timer"), "2026-03-06");
}

TEST_F(GlobalTimerTest, WithinARunTheNextDayChangeComesADayAfterTheLast) {
  StartAt("2026-03-05 10:00:00", "2026-03-05");
  struct Step {
    const char* now;
    int dayChanges;  // so far
  };
  const Step steps[] = {
      {"2026-03-05 23:59:59", 0},
      {"2026-03-06 00:30:00", 1},  // a day after the stored midnight
      {"2026-03-07 00:00:00", 1},  // the next midnight is not enough
      {"2026-03-07 00:29:59", 1},
      {"2026-03-07 00:30:00", 2},
      {"2026-03-06 12:00:00", 2},  // set back half a day
      {"2026-03-05 00:29:59", 3},  // set back two days
      {"2026-03-05 00:30:00", 3},
  };
  for (const Step& s : steps) {
    SetNow(s.now);
    Tick();
    EXPECT_EQ(dayChanges, s.dayChanges) << s.now;
  }
  EXPECT_EQ(Text("LocalData_Timer"), "2026-03-05");
}

TEST_F(GlobalTimerTest, ADayPassingOnTheRunningClockFiresOnce) {
  StartAt("2026-03-05 23:00:00", "2026-03-05");
  for (int i = 0; i < 40; ++i) {  // 40 ticks of 36 minutes of clock time each
    AdvanceSeconds(36 * 60);
    Tick();
  }
  EXPECT_EQ(dayChanges, 1);
  EXPECT_EQ(Text("LocalData_Timer"), "2026-03-06");
}

TEST_F(GlobalTimerTest, PlayTimeCountsTotalAlwaysAndMiniOnlyInAGame) {
  StartAt("2026-03-05 10:00:00", nullptr);
  Tick(0.5f);
  Tick(0.25f);
  EXPECT_FLOAT_EQ(Timer().m_gameTotalTime, 0.75f);
  EXPECT_FLOAT_EQ(Timer().m_gameMiniTime, 0.0f);
  GM::GetInstance().GameId(2);
  Tick(0.5f);
  EXPECT_FLOAT_EQ(Timer().m_gameTotalTime, 1.25f);
  EXPECT_FLOAT_EQ(Timer().m_gameMiniTime, 0.5f);

  Timer().TrackTotalTime();
  Timer().TrackMiniTime();
  EXPECT_FLOAT_EQ(Timer().m_gameTotalTime, 0.0f);
  EXPECT_FLOAT_EQ(Timer().m_gameMiniTime, 0.0f);

  // A new start-up begins from zero.
  Tick(0.5f);
  GlobalTimer::Initialize();
  EXPECT_FLOAT_EQ(Timer().m_gameTotalTime, 0.0f);
}

TEST_F(GlobalTimerTest, LocalTimeIsTheStoredDayAtMidnightOrNow) {
  SetNow("2026-03-05 10:20:30");
  EXPECT_EQ(GlobalTimer::GetLocalTime(), Now());
  Store().SetString("LocalData_Timer", "2026-03-01");
  EXPECT_EQ(GlobalTimer::GetLocalTime(), (platform::DateTime{2026, 3, 1, 0, 0, 0}));
  Store().SetString("LocalData_Timer", "garbage");
  EXPECT_EQ(GlobalTimer::GetLocalTime(), Now());
  GlobalTimer::SaveTime();
  EXPECT_EQ(Text("LocalData_Timer"), "2026-03-05");
}

}  // namespace
