// Calls from the core services up into the layers above them, set by those layers at start-up.
#pragma once
#include <functional>

struct CoreHooks {
  // Achievement progress: `AchiveData::Add(type, value, isMerge)` (the level-up loop reports kind 1).
  static inline std::function<void(int type, int value, bool isMerge)> AchiveAdd;
  // Daily task progress: `TaskData::Add(id, value, isAdd)` (the free-gem video counts its task).
  static inline std::function<void(int id, int value, bool isAdd)> TaskAdd;
  // Day change, in the order the timer runs them: reset the daily tasks and redraw their page,
  // advance the sign-in streak, recompute the red dots, offer the sign-in dialog.
  static inline std::function<void()> ResetDailyTasks;
  static inline std::function<void()> AdvanceSignIn;
  static inline std::function<void()> RefreshDots;
  static inline std::function<void()> OfferSignIn;
  // The video flow's per-frame tick (cool-down of the free-gem video).
  static inline std::function<void()> TickAds;

  static void Clear() {
    AchiveAdd = nullptr;
    TaskAdd = nullptr;
    ResetDailyTasks = AdvanceSignIn = RefreshDots = OfferSignIn = TickAds = nullptr;
  }
};
