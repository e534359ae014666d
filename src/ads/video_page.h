// A page that shows the free-gem video button: its template paths, its handlers, its cool-down.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "ads/video_button.h"
#include "engine/component.h"

namespace engine {
class Node;
}

// Template properties "m_video" (the button) and "m_videoTimer" (its cool-down label), node paths
// under the page. The page calls the protected helpers from its Load and Awake, and declares
// OnClickAds among its handlers.
class VideoPage : public engine::Component {
 public:
  void OnClickAds() { VideoButton::OnClickAds(); }
  void OnRefreshAdsTimer(const std::string& timer, bool isWatch) { video_.OnRefreshAdsTimer(timer, isWatch); }
  void PlayAdsTipAni() { video_.PlayAdsTipAni(); }
  void StopAdsTipsAni() { video_.StopAdsTipsAni(); }

  engine::Node* m_video = nullptr;
  engine::Node* m_videoTimer = nullptr;

 protected:
  void LoadVideoButton(const nlohmann::json& props);
  // Finds the button and the label and follows the cool-down until the page goes. With
  // `required`, a path that is given but missing is a broken template; otherwise it is no button.
  void BindVideoButton(bool required);

  VideoButton video_;

 private:
  std::string videoPath_, videoTimerPath_;
};
