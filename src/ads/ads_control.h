// The main screen's wrapper of the engine's ad service: availability, show, show with a result.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "ads/ad_service.h"
#include "engine/component.h"

// The first one created is the instance for the whole run; a later one stays inert.
class AdsControl : public engine::Component {
 public:
  static AdsControl* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  // Template properties "gameId" and "rewardPlacement"; absent ones come from the settings file.
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AdsControl"; }

  bool GetRewardAvailable() const;
  // Shows a video with the default options, whose result is ignored.
  void ShowRewardVideo();
  // `onVideoPlayed` runs exactly once: true when the video was watched to the end, false when
  // it was skipped, failed or none was ready.
  void PlayDelegateRewardVideo(std::function<void(bool)> onVideoPlayed);
  static void HandleShowResult(ShowResult) {}

  std::string gameId;
  std::string rewardPlacement;
  ShowOptions options;

 private:
  static inline AdsControl* m_instance = nullptr;
};
