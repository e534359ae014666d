// The engine ad service wrapper.
#include "ads/ads_control.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/app_settings.h"
#include "engine/template_props.h"

// Each current value serves as the fallback. A field still empty after this is filled from the
// settings in Awake, so loading has to come first.
void AdsControl::Load(const nlohmann::json& props) {
  gameId = engine::props::String(props, "gameId", gameId);
  rewardPlacement = engine::props::String(props, "rewardPlacement", rewardPlacement);
}

void AdsControl::Awake() {
  if (m_instance && m_instance != this) return;
  m_instance = this;
  const AppSettings& settings = AppSettings::Get();
  if (gameId.empty()) gameId = settings.adsGameId;
  if (rewardPlacement.empty()) rewardPlacement = settings.adsRewardPlacement;
  options.resultCallback = &AdsControl::HandleShowResult;
  AdService::Initialize(gameId);
}

void AdsControl::OnDestroy() {
  // A later, inert copy also ends up here and must not clear the first one's registration.
  if (m_instance == this) m_instance = nullptr;
}

bool AdsControl::GetRewardAvailable() const { return AdService::IsReady(rewardPlacement); }

void AdsControl::ShowRewardVideo() { AdService::Show(rewardPlacement, options); }

void AdsControl::PlayDelegateRewardVideo(std::function<void(bool)> onVideoPlayed) {
  // Shared, because std::function copies the lambda: all copies of `answer` then empty the same
  // slot, and only the first answer reaches the caller.
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(onVideoPlayed));
  auto answer = [pending](bool played) {
    // Taken out before it runs, so a callback that leads to another answer finds the slot empty.
    std::function<void(bool)> run = std::move(*pending);
    *pending = nullptr;
    if (run) run(played);
  };
  if (!GetRewardAvailable()) {
    answer(false);
    return;
  }
  // A separate object, so the member `options` keeps its default handler for ShowRewardVideo.
  ShowOptions once;
  // Skipped and Failed both become false.
  once.resultCallback = [answer](ShowResult result) { answer(result == ShowResult::Finished); };
  AdService::Show(rewardPlacement, once);
}
