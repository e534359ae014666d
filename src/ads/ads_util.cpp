// Native helper calls on Android; the simulated video dialog on desktop.
#include "ads/ads_util.h"

#include "ads/ad_simulator.h"
#include "ads/java_invoke_cshape.h"
#include "ads/native_bridge.h"
#include "engine/engine.h"

namespace {

bool OnAndroid() { return engine::Engine::Current().GetServices().platform == engine::RuntimePlatform::Android; }

}  // namespace

bool AdsUtil::IsLoaded(const char* helper) {
  if (!OnAndroid()) return true;
  // Keeps its false when no bridge is installed, so on Android a missing bridge reads as no video
  // loaded.
  bool loaded = false;
  CallAndroiSDKdFunc<bool>(helper, "isRewardVedioAdLoaded", loaded);
  return loaded;
}

// The simulated video is opened without a callback of its own, so its outcome travels through the
// receiver, just as a native one does.
int AdsUtil::Show(const char* helper, Callback finishCallback, Callback cancelCallback) {
  int result = 0;
  if (OnAndroid()) CallAndroiSDKdFunc<int>(helper, "showRewardVideoAds", result);
  else ADSimulator::Show();
  // Replaces both handlers of any earlier request. With no receiver the two callbacks are dropped
  // and never run.
  if (JavaInvokeCShape* receiver = JavaInvokeCShape::GetInstance())
    receiver->SetAdsHandles(std::move(finishCallback), std::move(cancelCallback));
  return result;
}

bool AdsUtil::isRewardAdsLoaded() { return IsLoaded(kFacebookHelper); }
bool AdsUtil::isRewardISAdsLoaded() { return IsLoaded(kIronsourceHelper); }

int AdsUtil::showRewardAds(Callback finishCallback, Callback cancelCallback) {
  return Show(kFacebookHelper, std::move(finishCallback), std::move(cancelCallback));
}

int AdsUtil::showRewardISAds(Callback finishCallback, Callback cancelCallback) {
  return Show(kIronsourceHelper, std::move(finishCallback), std::move(cancelCallback));
}

void AdsUtil::LoadRewardAds() {
  // Nothing to load elsewhere: IsLoaded already answers true there.
  if (!OnAndroid()) return;
  int ignored = 0;
  CallAndroiSDKdFunc<int>(kFacebookHelper, "loadRewardVedioAds", ignored);
}

// On Android this is false even during a video, so AdsManager::Play holds back a second request
// only where the video is simulated.
bool AdsUtil::IsShowingVideo() { return !OnAndroid() && ADSimulator::GetInstance() != nullptr; }
