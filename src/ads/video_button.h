// The free-gem video button every page shows: its attention loop, its cool-down label, its video.
#pragma once
#include <string>

#include "core/multicast.h"
#include "engine/tween.h"

namespace engine {
class Node;
}

// Grow and shrink, then a short shake, for ever; any earlier loop on the button is stopped first.
// Returns the loop; nullptr without a button.
engine::TweenPtr PlayVideoButtonTip(engine::Node* button);
// Kills the button's tweens and puts it back upright at full size.
void StopVideoButtonTip(engine::Node* button);
// The countdown, or the "Free" key while the video is ready.
void ShowVideoButtonTimer(engine::Node* label, const std::string& timer, bool ready);

// What a page does with its video button: the page keeps one and forwards its handlers to it.
class VideoButton {
 public:
  // The wiggling button and the cool-down label; either may be missing.
  void Bind(engine::Node* button, engine::Node* label) {
    button_ = button;
    label_ = label;
  }
  // Follows the cool-down until the page goes (or Unlisten).
  void Listen();
  void Unlisten() { event_.Reset(); }
  // When the page shows: "Free" and the loop if the video is ready.
  void ShowReady();
  // The cool-down tick: the countdown or "Free", the loop while the video is ready.
  void OnRefreshAdsTimer(const std::string& timer, bool isWatch);
  engine::TweenPtr PlayAdsTipAni() { return PlayVideoButtonTip(button_); }
  void StopAdsTipsAni() { StopVideoButtonTip(button_); }
  // The free-gem video (refused with a notice during the cool-down).
  static void OnClickAds();

  engine::Node* Button() const { return button_; }
  engine::Node* Label() const { return label_; }

 private:
  engine::Node* button_ = nullptr;
  engine::Node* label_ = nullptr;
  Subscription event_;
};
