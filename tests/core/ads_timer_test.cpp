// The free-gem video cool-down: the "mm:ss" text each tick, availability, and the stored time.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "rewards_fixture.h"

namespace {

// AdsManager is a singleton that outlives a test, so it is reset on both sides of each one. The
// subscription collects each tick in `emitted`, which tests clear when they need to look at a
// single tick.
class AdsTimerTest : public rewards_test::StoreTest {
 protected:
  AdsTimerTest() {
    Engine();
    AdsManager::ResetForTests();
    GlobalEventHandle::AdsHandle.Subscribe([this](const std::string& text, bool isEnd) { emitted.push_back({text, isEnd}); });
  }
  ~AdsTimerTest() override { AdsManager::ResetForTests(); }

  std::int64_t UnixNow() const { return clock_.UnixTime(); }

  struct Emit {
    std::string text;
    bool isEnd;
    friend bool operator==(const Emit&, const Emit&) = default;
  };
  std::vector<Emit> emitted;
};

TEST_F(AdsTimerTest, EachTickShowsTheRemainingCoolDownUntilTheVideoIsAvailable) {
  struct Case {
    int elapsed;  // seconds since the last video was watched to the end
    const char* text;
    bool available;
  };
  const Case cases[] = {
      {0, "10:00", false},  {1, "09:59", false},  {59, "09:01", false}, {60, "09:00", false},
      {61, "08:59", false}, {540, "01:00", false}, {599, "00:01", false}, {600, "00:00", true},
      {601, "00:00", true}, {86400, "00:00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    // The stored time is moved back instead of the clock moving forward, and Initialize then reads
    // it like a start of the game. With a cool-down of 600 seconds, 61 elapsed leave 539, shown as
    // "08:59"; at exactly 600 the video is available.
    Store().SetString("LocalData_PreVedioTime", std::to_string(UnixNow() - c.elapsed));
    AdsManager::Initialize();
    emitted.clear();
    AdsManager::GetInstance().Update();
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0], (Emit{c.text, c.available}));
    EXPECT_EQ(AdsManager::GetInstance().IsWatch(), c.available);
    // The timer field holds the seconds elapsed, not those remaining, and goes back to zero once
    // the video is available.
    EXPECT_FLOAT_EQ(AdsManager::GetInstance().m_stimulateTimer, c.available ? 0.0f : static_cast<float>(c.elapsed));
  }
}

TEST_F(AdsTimerTest, AnAbsentOrUnreadableStoredTimeMakesTheVideoAvailableAtOnce) {
  // The whole text must be a plain integer: a trailing letter, an exponent or a leading space
  // makes it unreadable. It then counts as time 0, so long ago that the cool-down is over at the
  // first tick.
  for (std::optional<std::string> stored : std::vector<std::optional<std::string>>{
           std::nullopt, "nil", "", "abc", "12x", "1.5e9", " 5"}) {
    SCOPED_TRACE(stored.value_or("<absent>"));
    Store().DeleteAll();
    if (stored) Store().SetString("LocalData_PreVedioTime", *stored);
    AdsManager::Initialize();
    EXPECT_EQ(AdsManager::GetInstance().m_preVedioTime, 0);
    emitted.clear();
    AdsManager::GetInstance().Update();
    EXPECT_EQ(emitted, (std::vector<Emit>{{"00:00", true}}));
  }
}

TEST_F(AdsTimerTest, CoolDownRunsOnTheWallClockAndStopsTickingOnceAvailable) {
  SetNow("2026-03-05 12:00:00");
  AdsManager::Initialize();
  AdsManager& ads = AdsManager::GetInstance();
  ads.SaveVedioTime();
  EXPECT_EQ(Text("LocalData_PreVedioTime"), std::to_string(UnixNow()));
  // Put the manager into the waiting state by hand. While the video counts as available Update
  // emits nothing, as the last tick of this sequence shows.
  ads.m_isWatch = false;

  SetNow("2026-03-05 12:00:01");
  ads.Update();
  SetNow("2026-03-05 12:09:59");
  ads.Update();
  SetNow("2026-03-05 12:10:00");
  ads.Update();
  SetNow("2026-03-05 12:10:05");
  ads.Update();  // available: no more ticks
  EXPECT_EQ(emitted, (std::vector<Emit>{{"09:59", false}, {"00:01", false}, {"00:00", true}}));

  // The stored time survives a restart; the timer's tick reaches the cool-down through its hook.
  SetNow("2026-03-05 12:30:00");
  ads.SaveVedioTime();
  SetNow("2026-03-05 12:35:00");
  // Initialize reads the time saved five minutes earlier, so the single tick sent through
  // GlobalTimer shows the other half of the ten minutes, and the elapsed time comes to 300
  // seconds.
  AdsManager::Initialize();
  GlobalTimer::Initialize();
  emitted.clear();
  GlobalTimer::GetInstance().Update();
  EXPECT_EQ(emitted, (std::vector<Emit>{{"05:00", false}}));
  AdsManager::GetInstance().RefreshRewardTime();
  EXPECT_FLOAT_EQ(AdsManager::GetInstance().m_stimulateTimer, 300.0f);
}

TEST_F(AdsTimerTest, AStoredTimeInTheFutureRestartsTheCoolDownFromNow) {
  // The clock was set back an hour after the last video: the wait is one cool-down, not 70 minutes.
  Store().SetString("LocalData_PreVedioTime", std::to_string(UnixNow() + 3600));
  AdsManager::Initialize();
  AdsManager::GetInstance().Update();
  EXPECT_EQ(emitted, (std::vector<Emit>{{"10:00", false}}));
  // The corrected time is saved as well, so a restart does not meet the future time again. The
  // countdown then ends exactly 600 seconds from now.
  EXPECT_EQ(Text("LocalData_PreVedioTime"), std::to_string(UnixNow()));
  AdvanceSeconds(600);
  AdsManager::GetInstance().Update();
  EXPECT_EQ(emitted.back(), (Emit{"00:00", true}));
}

}  // namespace
