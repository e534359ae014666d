// The rewarded-video calls to the native ad helpers, with the simulated video where there is none.
#pragma once
#include <functional>

class AdsUtil {
 public:
  using Callback = std::function<void()>;

  static constexpr const char* kFacebookHelper = "FacebookHelper";
  static constexpr const char* kIronsourceHelper = "IronsourceHelper";

  // Whether the helper has a video loaded (always on desktop, where the video is simulated).
  static bool isRewardAdsLoaded();
  static bool isRewardISAdsLoaded();
  // Shows a video (on desktop the simulated one), then installs the two callbacks as the
  // outcome handlers of the receiver. Returns the native result (0 on desktop).
  static int showRewardAds(Callback finishCallback, Callback cancelCallback);
  static int showRewardISAds(Callback finishCallback, Callback cancelCallback);
  static void LoadRewardAds();
  // True while a video is on screen and its outcome is still to come (desktop only: the native
  // side owns its own screen).
  static bool IsShowingVideo();

 private:
  static bool IsLoaded(const char* helper);
  static int Show(const char* helper, Callback finishCallback, Callback cancelCallback);
};
