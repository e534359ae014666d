// The simulated video dialog: countdown, progress bar, caption and the early close.
#include "ads/ad_simulator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "ads/java_invoke_cshape.h"
#include "core/language.h"
#include "core/ui.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"

namespace {

constexpr const char* kChannel = "win";

// Fills in only the first "{0}": "Wait {0} s" with 5 gives "Wait 5 s". A text without the mark
// comes back unchanged.
std::string Format(std::string text, int value) {
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
  return text;
}

// True unless the whole scene is going away, when nobody is left to hear an outcome.
bool SceneAlive() {
  if (!engine::Engine::HasCurrent()) return false;
  engine::Node* root = engine::Engine::Current().SceneRoot();
  return root && !root->IsDestroyed();
}

}  // namespace

bool ADSimulator::Show(Result onResult) {
  if (m_instance) return false;
  engine::Node* view = Ui::CreateDialog(kPrefab);
  if (!view) return false;
  auto* simulator = view->GetComponent<ADSimulator>();
  if (!simulator) throw engine::AssetError(kPrefab, "the simulated video needs its ADSimulator component");
  // Set before the dialog is shown, so the outcome finds it. An empty one makes Report fall back
  // to the native callback receiver.
  simulator->onResult_ = std::move(onResult);
  Ui::ShowDialog(view, false);
  return true;
}

void ADSimulator::Load(const nlohmann::json& props) {
  timerPath_ = engine::props::String(props, "m_timer", timerPath_);
  captionPath_ = engine::props::String(props, "m_caption", captionPath_);
  progressPath_ = engine::props::String(props, "m_progress", progressPath_);
  captionKey_ = engine::props::String(props, "m_captionKey", captionKey_);
  // At least 1, because a count of 0 would append no steps in Awake, and without a Tick the video
  // could never complete.
  m_count = std::max(1, engine::props::Int(props, "m_count", m_count));
}

void ADSimulator::Awake() {
  engine::Node* timer = GetNode()->Find(timerPath_);
  engine::Node* caption = GetNode()->Find(captionPath_);
  engine::Node* progress = GetNode()->Find(progressPath_);
  m_timer = timer ? timer->GetComponent<engine::Text>() : nullptr;
  caption_ = caption ? caption->GetComponent<engine::Text>() : nullptr;
  progress_ = progress ? progress->GetComponent<engine::Image>() : nullptr;
  if (!m_timer || !caption_ || !progress_)
    throw engine::AssetError(kPrefab, "needs texts at m_timer and m_caption and a picture at m_progress");
  // Set only after the three parts were found: a template that throws above never becomes the open
  // dialog, which would make each later Show return false.
  m_instance = this;
  ShowCount();

  // One step per second; the dialog's destruction kills both with its node.
  countdown_ = engine::Sequence::Create(GetNode());
  // With m_count at 5 this queues five waits of a second, each followed by a Tick. The Ticks bring
  // the count to 4, 3, 2, 1 and 0, and the last one finishes the video.
  for (int i = 0; i < m_count; ++i) countdown_->AppendInterval(1.0f)->AppendCallback([this] { Tick(); });
  progress_->SetFillAmount(0);
  engine::Image* bar = progress_;
  // Fills the bar evenly from 0 to 1 over m_count seconds, so it is full when the last Tick comes.
  progressTween_ = engine::Tween::To([bar] { return bar->FillAmount(); }, [bar](float v) { bar->SetFillAmount(v); }, 1.0f,
                                     static_cast<float>(m_count), progress_->GetNode());
  progressTween_->SetEase(engine::Ease::Linear);
}

void ADSimulator::OnDestroy() {
  if (countdown_) countdown_->Kill();
  if (progressTween_) progressTween_->Kill();
  if (m_instance == this) m_instance = nullptr;
  // Closed some other way (the back key): that is closing early too.
  if (!reported_ && SceneAlive()) Report(false);
}

void ADSimulator::DeclareHandlers(engine::Handlers<ADSimulator>& h) {
  h.Add("OnClickClose", &ADSimulator::OnClickClose);
}

// Takes one second off and redraws the number. Above 0 it only animates; at 0 it closes the dialog
// and reports a full watch.
void ADSimulator::Tick() {
  if (reported_) return;
  --m_count;
  ShowCount();
  if (m_count > 0) {
    engine::Node* number = m_timer->GetNode();
    // The new number starts a quarter larger and shrinks back within 0.25 seconds, well before the
    // next Tick sets the scale again.
    number->SetScale(1.25f);
    engine::Scale(number, 1.0f, 0.25f)->SetEase(engine::Ease::OutBack);
    return;
  }
  CloseDialog();
  Report(true);
}

void ADSimulator::OnClickClose() {
  if (reported_) return;
  // Stops the count first, so no further Tick can bring it to 0 while the dialog is closing.
  if (countdown_) countdown_->Kill();
  CloseDialog();
  Report(false);
}

// Another dialog may have opened on top meanwhile: only this one goes.
void ADSimulator::CloseDialog() { Ui::CloseDialogOf(GetNode()); }

void ADSimulator::ShowCount() {
  m_timer->SetText(std::to_string(m_count));
  Language& language = Language::GetInstance();
  // Text and font are fetched again at each count, so the caption follows the language in use at
  // that moment.
  caption_->SetText(Format(language.GetText(captionKey_), m_count));
  caption_->SetFont(language.GetFont());
}

void ADSimulator::Report(bool complate) {
  if (reported_) return;
  // Set before anything is called, so a callback that leads back here, or to OnDestroy, cannot
  // produce a second outcome.
  reported_ = true;
  if (onResult_) {
    // Moved to a local so the function stays alive while it runs, even if it brings about the end
    // of this component. No member is touched afterwards.
    Result run = std::move(onResult_);
    onResult_ = nullptr;
    run(complate);
    return;
  }
  // Reached when Show was given no callback, as from AdsUtil::Show, which leaves its handlers with
  // this receiver. With no receiver the outcome is dropped.
  JavaInvokeCShape* receiver = JavaInvokeCShape::GetInstance();
  if (!receiver) return;
  if (complate) receiver->OnAdsComplateCallback(kChannel);
  else receiver->OnAdsCancelCallback(kChannel);
}
