// Rewarded-video requests, their outcome handlers and the free-gem cool-down.
#include "ads/ads_manager.h"

#include <charconv>
#include <cstdio>

#include "ads/ads_util.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/hooks.h"
#include "core/ui.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

namespace {

constexpr int kVideoTaskId = 100105;  // daily task: videos watched

platform::SettingsStore& Store() { return *engine::Engine::Current().GetServices().store; }

void Run(const AdsManager::Callback& callback) {
  if (callback) callback();
}

}  // namespace

AdsManager& AdsManager::GetInstance() {
  if (!m_instance) m_instance = std::make_unique<AdsManager>();
  return *m_instance;
}

void AdsManager::Initialize() {
  m_instance = std::make_unique<AdsManager>();
  m_instance->m_preVedioTime = m_instance->GetPreVedioTime();
  CoreHooks::TickAds = [] { GetInstance().Update(); };
}

void AdsManager::ResetForTests() { m_instance.reset(); }

void AdsManager::Update() {
  if (m_isWatch) return;
  const std::int64_t now = GetTimeStamp();
  // A last video "in the future" (clock set back, or a bad stored value) restarts the cool-down
  // from now, so the wait never exceeds one cool-down.
  if (now < m_preVedioTime) SaveVedioTime();
  const std::int64_t elapsed = now - m_preVedioTime;
  m_stimulateTimer = static_cast<float>(elapsed);
  std::int64_t remaining = kStimulateCoolDown - elapsed;  // whole seconds already
  if (remaining < 1) {
    m_stimulateTimer = 0;
    m_isWatch = true;
    remaining = 0;
  }
  GlobalEventHandle::EmitAdsHandle(FormatRemaining(static_cast<int>(remaining)), m_isWatch);
}

std::string AdsManager::FormatRemaining(int remaining) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", remaining / 60, remaining % 60);
  return text;
}

void AdsManager::Play(int type, Callback finishCallback, Callback cancelCallback, int awardValue, Callback) {
  switch (type) {
    case Stimulate:
      if (!m_isWatch) {
        Ui::Toast("TXT_NO_50013", true);
        return;
      }
      break;
    case GotoMainPage: case GetTask: case GetAchiev: case Refresh: case Continue: case Finish: case ForceGround:
      Run(finishCallback);
      return;
    case ResetLife: case MultiAwards: case UseProp: case Skin: case ResetLife2:
      break;
    default:
      return;
  }
  // A second request while a video is on screen would leave the first one's outcome to the second.
  if (AdsUtil::IsShowingVideo()) return;

  Callback complate, cancel;
  switch (type) {
    case Stimulate:
      complate = [awardValue] { OnStimulateComplate(awardValue); };
      break;
    case MultiAwards:
      complate = [awardValue, finishCallback] {
        GM::GetInstance().AddDiamond(awardValue, true);
        Run(finishCallback);
      };
      cancel = cancelCallback;
      break;
    default:
      complate = finishCallback;
      cancel = cancelCallback;
      break;
  }

  if (AdsUtil::isRewardAdsLoaded()) {
    AdsUtil::showRewardAds(std::move(complate), std::move(cancel));
  } else if (AdsUtil::isRewardISAdsLoaded()) {
    AdsUtil::showRewardISAds(std::move(complate), std::move(cancel));
  } else {
    Ui::Toast("TXT_NO_50014", true);
  }
}

// The instance is looked up when the outcome arrives: it may have been recreated since the request.
void AdsManager::OnStimulateComplate(int awardValue) {
  AdsManager& ads = GetInstance();
  ads.m_isWatch = false;
  ads.SaveVedioTime();
  GM::GetInstance().AddDiamond(awardValue, true);
  if (CoreHooks::TaskAdd) CoreHooks::TaskAdd(kVideoTaskId, 1, true);
}

void AdsManager::RefreshRewardTime() { m_stimulateTimer = static_cast<float>(GetTimeStamp() - m_preVedioTime); }

std::int64_t AdsManager::GetPreVedioTime() {
  const std::string text = Store().GetString(kPreVedioTimeKey, "nil");
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return 0;
  return value;
}

void AdsManager::SaveVedioTime() {
  m_preVedioTime = GetTimeStamp();
  Store().SetString(kPreVedioTimeKey, std::to_string(m_preVedioTime));
}

std::int64_t AdsManager::GetTimeStamp() { return engine::Engine::Current().GetServices().clock->UnixTime(); }
