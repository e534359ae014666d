// Play time and the day change, which runs the daily resets of the stores in a fixed order.
#include "core/global_timer.h"

#include <iostream>

#include "core/gm.h"
#include "core/hooks.h"
#include "core/profile_text.h"
#include "engine/engine.h"
#include "platform/settings_store.h"

namespace {

// Counts play time each frame and runs the daily resets when the clock is a day or more away from
// m_saveTimer. Initialize has to come before the first Update, because it loads that reference
// moment from the store. Update then drives the counters, the ads tick and RunDayChange, whose
// resets go through CoreHooks, RefreshHandle and GM.
constexpr const char* kTimerKey = "LocalData_Timer";

platform::SettingsStore& Store() { return *engine::Engine::Current().GetServices().store; }
platform::DateTime Now() { return engine::Engine::Current().GetServices().clock->Now(); }

// Calling an empty std::function throws, so a hook that no layer has set is skipped.
void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

GlobalTimer& GlobalTimer::GetInstance() {
  if (!m_instance) m_instance = std::make_unique<GlobalTimer>();
  return *m_instance;
}

void GlobalTimer::Initialize() {
  m_instance = std::make_unique<GlobalTimer>();
  // Read before SaveTime overwrites it: a date left from yesterday makes the first Update run the
  // day change.
  m_instance->m_saveTimer = GetLocalTime();
  SaveTime();
}

void GlobalTimer::ResetForTests() { m_instance.reset(); }

void GlobalTimer::Update() {
  const float dt = engine::Time::DeltaTime();
  if (GM::GetInstance().GameId() != 0) m_gameMiniTime += dt;
  m_gameTotalTime += dt;
  Run(CoreHooks::TickAds);

  // Either way: a day or more forward, or back after the clock was changed.
  const platform::DateTime now = Now();
  if (ProfileText::WholeDays(now, m_saveTimer) != 0) RunDayChange(now);
}

void GlobalTimer::RunDayChange(const platform::DateTime& now) {
  // Moved first, so the next frame measures from now and does not repeat the resets.
  m_saveTimer = now;
  SaveTime();
  Run(CoreHooks::ResetDailyTasks);
  RefreshHandle.Invoke();
  Run(CoreHooks::AdvanceSignIn);
  Run(CoreHooks::RefreshDots);
  Run(CoreHooks::OfferSignIn);
  GM::GetInstance().ResetSkinFreeTime();
  // Zero makes isFirstShare true again for the new day.
  GM::GetInstance().ResetFirstShare(0);
}

platform::DateTime GlobalTimer::GetLocalTime() {
  auto day = ProfileText::ParseDate(Store().GetString(kTimerKey, "-1"));
  return day ? *day : Now();
}

void GlobalTimer::SaveTime() { Store().SetString(kTimerKey, ProfileText::FormatDate(Now())); }

void GlobalTimer::TrackTotalTime() {
  if (m_gameTotalTime > 0) std::clog << "Total Time:" << m_gameTotalTime << '\n';
  m_gameTotalTime = 0;
}

void GlobalTimer::TrackMiniTime() {
  if (m_gameMiniTime > 0) std::clog << "Mini Time:" << m_gameMiniTime << '\n';
  m_gameMiniTime = 0;
}
