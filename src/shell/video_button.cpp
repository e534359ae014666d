// The video button's attention loop and cool-down label, shared by the pages.
#include "shell/video_button.h"

#include "core/language.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/text.h"

namespace {

// Runs the attention loop on a video button and writes its cool-down label. The loop has the
// button as its target, so StopVideoButtonTip can end it knowing only the node, and
// PlayVideoButtonTip calls that first to keep loops from piling up.
constexpr const char* kReadyKey = "TXT_NO_50037";

void SetLabel(engine::Node* node, const std::string& text) {
  if (auto* t = node->GetComponent<engine::Text>()) t->SetText(text);
}

}  // namespace

engine::TweenPtr PlayVideoButtonTip(engine::Node* button) {
  StopVideoButtonTip(button);
  if (!button) return nullptr;
  using engine::Ease;
  auto wiggle = engine::Sequence::Create();
  wiggle->Append(engine::Scale(button, 1.2f, 1.0f)->SetEase(Ease::Linear));
  wiggle->Append(engine::Scale(button, 1.0f, 1.0f)->SetEase(Ease::Linear));
  // Angle and seconds of each turn. The angles cancel out and end on 0, so a pass finishes
  // upright. With the scaling a pass takes 1 + 1 + 0.7 = 2.7 seconds.
  const float turns[][2] = {{20, 0.2f}, {-20, 0.2f}, {10, 0.1f}, {-10, 0.1f}, {0, 0.1f}};
  for (const auto& t : turns) wiggle->Append(engine::RotateBy(button, t[0], t[1])->SetEase(Ease::Linear));
  // The sequence was created without a node, so this target is what lets KillTarget find it.
  return wiggle->SetLoops(-1)->SetTarget(button);
}

void StopVideoButtonTip(engine::Node* button) {
  if (!button) return;
  engine::Engine::Current().Tweens().KillTarget(button);
  // The loop can be cut off at any angle or size, so both are put back.
  button->SetRotation(0);
  button->SetScale(1.0f);
}

// Through the label's binding when it has one, so "Free" follows language changes.
void ShowVideoButtonTimer(engine::Node* label, const std::string& timer, bool ready) {
  if (!label) return;
  if (!ready) SetLabel(label, timer);
  else if (auto* lang = label->GetComponent<LanguageComponent>()) lang->SetText(kReadyKey);
  else SetLabel(label, Language::GetInstance().GetText(kReadyKey));
}
