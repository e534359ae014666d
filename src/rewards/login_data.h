// The seven-day sign-in calendar and its streak, read from and written to the store on each call.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"

class LoginData {
 public:
  static LoginData& GetInstance();
  // Advances the streak unless today is the install day, and connects the day change's advance.
  static void Initialize();
  static void ResetForTests();

  void RunSerialDay();
  std::array<std::int32_t, 7> GetSignInData() const;
  void SetSignInData(int id, int value);
  int GetSerialLoginCount() const;
  void SetSerialLoginCount(int value);
  // 1: the streak may advance, 0: it already advanced today, -1: it is broken.
  int GetSerialStatus() const;
  platform::DateTime GetLastLoginTime() const;
  void SaveLastLoginTime(bool newUser);
  void ResetSignData();
  static std::string ConvertArrayToString(const std::array<std::int32_t, 7>& array);

  // Asked to re-check the sign-in red dot after every change of a calendar day (a claim, the
  // streak's advance); set by the red-dot service.
  static inline std::function<void()> CheckDot;

  // Day states in the calendar.
  static constexpr std::int32_t kClosed = 0, kClaimable = 1, kClaimed = 2;
};
