// The per-frame timer: play-time counters, the video cool-down tick and the change of calendar day.
#pragma once
#include <memory>

#include "core/multicast.h"
#include "platform/clock.h"

class GlobalTimer {
 public:
  static GlobalTimer& GetInstance();
  // A fresh instance whose reference moment is the stored date; stores today's date.
  static void Initialize();
  static void ResetForTests();

  void Update();
  // The stored date at midnight, or now when none is stored (or it does not read as a date).
  static platform::DateTime GetLocalTime();
  static void SaveTime();
  void TrackTotalTime();
  void TrackMiniTime();

  float m_gameTotalTime = 0;
  float m_gameMiniTime = 0;
  platform::DateTime m_saveTimer;
  // Raised at each day change, after the daily tasks are reset.
  Multicast<> RefreshHandle;

 private:
  void RunDayChange(const platform::DateTime& now);

  static inline std::unique_ptr<GlobalTimer> m_instance;
};
