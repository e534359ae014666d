// The video button's attention loop and cool-down label, shared by the pages.
#include "ads/video_button.h"

#include "ads/ads_manager.h"
#include "core/global_event_handle.h"
#include "core/labels.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_tweens.h"

namespace {

// Keeps a video button in one of two looks, chosen by one flag. When ready, the label shows a
// fixed text key and the button plays an endless loop; otherwise the label shows the timer text
// and the button rests. The subscription made in Listen feeds each tick to OnRefreshAdsTimer,
// while ShowReady sets the ready look without waiting for a tick.
constexpr const char* kReadyKey = "TXT_NO_50037";
constexpr int kFreeGems = 5;  // what the free-gem video pays

}  // namespace

engine::TweenPtr PlayVideoButtonTip(engine::Node* button) {
  // Also resets angle and scale, so the new loop starts from rest and not from the middle of a
  // shake.
  StopVideoButtonTip(button);
  if (!button) return nullptr;
  using engine::Ease;
  auto wiggle = engine::Sequence::Create(button);
  wiggle->Append(engine::Scale(button, 1.2f, 1.0f)->SetEase(Ease::Linear));
  wiggle->Append(engine::Scale(button, 1.0f, 1.0f)->SetEase(Ease::Linear));
  // The angles add up to zero (20 - 20 + 10 - 10 + 0), so repeated rounds do not drift.
  const float turns[][2] = {{20, 0.2f}, {-20, 0.2f}, {10, 0.1f}, {-10, 0.1f}, {0, 0.1f}};
  for (const auto& t : turns) wiggle->Append(engine::RotateBy(button, t[0], t[1])->SetEase(Ease::Linear));
  return wiggle->SetLoops(-1);
}

void StopVideoButtonTip(engine::Node* button) {
  if (!button) return;
  // Kill first: a tween still running would overwrite the reset values below.
  engine::Engine::Current().Tweens().KillTarget(button);
  button->SetRotation(0);
  button->SetScale(1.0f);
}

void ShowVideoButtonTimer(engine::Node* label, const std::string& timer, bool ready) {
  if (!label) return;
  if (ready) SetLabelKey(label, kReadyKey);
  else SetLabel(label, timer);
}

void VideoButton::Listen() {
  // The handler captures this, so the object must stay at the same address while event_ is held.
  event_ = GlobalEventHandle::AdsHandle.Scoped(
      [this](const std::string& timer, bool isWatch) { OnRefreshAdsTimer(timer, isWatch); });
}

void VideoButton::ShowReady() {
  // During the cool-down nothing is touched here; the next tick sets the label and the button.
  if (!AdsManager::GetInstance().IsWatch()) return;
  ShowVideoButtonTimer(label_, "", true);
  PlayAdsTipAni();
}

void VideoButton::OnRefreshAdsTimer(const std::string& timer, bool isWatch) {
  ShowVideoButtonTimer(label_, timer, isWatch);
  if (isWatch) PlayAdsTipAni();
  else StopAdsTipsAni();
}

void VideoButton::OnClickAds() { AdsManager::GetInstance().Play(AdsManager::Stimulate, nullptr, nullptr, kFreeGems); }
