// Sign-in streak rules: one day at a time, restarting after a gap, an unclaimed day or day 7.
#include "rewards/login_data.h"

#include <algorithm>
#include <memory>

#include "core/gm.h"
#include "core/hooks.h"
#include "core/profile_text.h"
#include "engine/engine.h"
#include "platform/settings_store.h"

namespace {

// Keeps a seven-day sign-in calendar and its streak in the settings store; the object holds no
// copy, so the getters parse the store afresh. RunSerialDay moves the streak: it asks
// GetSerialStatus how today relates to the last saved date, then writes the count, the date and
// the newly opened day. Unreadable stored values fall back to zeros or to a broken streak.
constexpr const char* kSignData = "LocalData_SignData";
constexpr const char* kSerialLogin = "LocalData_SerialLogin";
constexpr const char* kLastLogin = "LocalData_LastLogin";

platform::SettingsStore& Store() { return *engine::Engine::Current().GetServices().store; }
platform::DateTime Now() { return engine::Engine::Current().GetServices().clock->Now(); }

std::unique_ptr<LoginData> instance;

}  // namespace

LoginData& LoginData::GetInstance() {
  if (!instance) instance = std::make_unique<LoginData>();
  return *instance;
}

void LoginData::Initialize() {
  if (!GM::GetInstance().IsNewUser()) GetInstance().RunSerialDay();
  CoreHooks::AdvanceSignIn = [] { GetInstance().RunSerialDay(); };
}

// The hooks are static and outlive the instance, so they are cleared with it; stored values stay.
void LoginData::ResetForTests() {
  instance.reset();
  CoreHooks::AdvanceSignIn = nullptr;
  CheckDot = nullptr;
}

// With the saved date on day D and its reward unclaimed, a run on D+1 returns without touching the
// date; on D+2 the difference is 2, the streak counts as broken and day 1 opens again.
void LoginData::RunSerialDay() {
  const int status = GetSerialStatus();
  int n = GetSerialLoginCount();
  if (status == 0) return;
  if (status == 1) {
    const auto days = GetSignInData();
    // An unclaimed day holds the streak; left for a whole day it breaks it.
    if (std::find(days.begin(), days.end(), kClaimable) != days.end()) return;
    // After a claimed day 7, n becomes 8, so the calendar is cleared and day 1 opens.
    if (++n > 7) {
      ResetSignData();
      n = 1;
    }
  } else {
    ResetSignData();
    n = 1;
  }
  // The calendar is written last because SetSignInData fires CheckDot, which then finds the new
  // count and date in the store.
  SetSerialLoginCount(n);
  SaveLastLoginTime(false);
  SetSignInData(n, kClaimable);
}

std::array<std::int32_t, 7> LoginData::GetSignInData() const {
  std::array<std::int32_t, 7> days{};
  auto parsed = ProfileText::ParseIntList(Store().GetString(kSignData, "-1"), days.size());
  if (parsed) std::copy(parsed->begin(), parsed->end(), days.begin());
  return days;
}

void LoginData::SetSignInData(int id, int value) {
  if (id < 1 || id > 7) return;
  auto days = GetSignInData();
  days[id - 1] = value;
  Store().SetString(kSignData, ConvertArrayToString(days));
  if (CheckDot) CheckDot();
}

int LoginData::GetSerialLoginCount() const {
  const int n = Store().GetInt(kSerialLogin, 0);
  return n >= 0 && n <= 7 ? n : 0;
}

void LoginData::SetSerialLoginCount(int value) { Store().SetInt(kSerialLogin, value); }

int LoginData::GetSerialStatus() const {
  // A count of 0, which is also how an out-of-range one reads, may advance without a look at the
  // date.
  if (GetSerialLoginCount() == 0) return 1;
  // A streak whose date is unreadable would otherwise never move again: count it as broken.
  auto last = ProfileText::ParseDate(Store().GetString(kLastLogin, "-1"));
  if (!last) return -1;
  const long long d = ProfileText::WholeDays(Now(), *last);
  // A difference other than 0 or 1, a negative one included, counts as broken.
  return d == 0 ? 0 : d == 1 ? 1 : -1;
}

platform::DateTime LoginData::GetLastLoginTime() const {
  auto last = ProfileText::ParseDate(Store().GetString(kLastLogin, "-1"));
  return last ? *last : Now();
}

void LoginData::SaveLastLoginTime(bool /*newUser*/) { Store().SetString(kLastLogin, ProfileText::FormatDate(Now())); }

void LoginData::ResetSignData() { Store().SetString(kSignData, ConvertArrayToString({})); }

std::string LoginData::ConvertArrayToString(const std::array<std::int32_t, 7>& array) {
  return ProfileText::JoinInts(std::vector<int>(array.begin(), array.end()));
}
