// The pause dialog.
#include "games_common/pause.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/labels.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "shell/dialog_close.h"
#include "shell/dialog_manager.h"

namespace {

// Shows a number under a caption and turns the player's choice of home, restart or resume into one
// callback. Show creates the dialog, stores the callbacks and only then puts it on the stack. The
// buttons go through Choose, while destruction without a choice counts as resuming; chosen_ keeps
// a second callback from running. SceneAlive separates a dialog closed during play from one torn
// down with its scene or engine, when there is no game to resume.
bool SceneAlive() {
  if (!engine::Engine::HasCurrent()) return false;
  engine::Node* root = engine::Engine::Current().SceneRoot();
  return root && !root->IsDestroyed();
}

}  // namespace

void Pause::Load(const nlohmann::json& props) {
  titlePath_ = engine::props::String(props, "m_lb_title", titlePath_);
  scorePath_ = engine::props::String(props, "m_lb_score", scorePath_);
  valuePath_ = engine::props::String(props, "m_lb_score_value", valuePath_);
  homePath_ = engine::props::String(props, "m_btn_home", homePath_);
  refreshPath_ = engine::props::String(props, "m_btn_refresh", refreshPath_);
  continuePath_ = engine::props::String(props, "m_btn_continue", continuePath_);
}

void Pause::Awake() {
  auto find = [this](const std::string& path) {
    engine::Node* n = GetNode()->Find(path);
    if (!n) throw engine::AssetError(kPrefab, "Pause: no node at \"" + path + "\"");
    return n;
  };
  auto text = [&](const std::string& path) {
    auto* t = find(path)->GetComponent<engine::Text>();
    if (!t) throw engine::AssetError(kPrefab, "Pause: \"" + path + "\" has no Text");
    return t;
  };
  m_lb_title = text(titlePath_);
  m_lb_score = text(scorePath_);
  m_lb_score_value = text(valuePath_);
  m_btn_home = find(homePath_);
  m_btn_refresh = find(refreshPath_);
  m_btn_continue = find(continuePath_);
}

// The back key closes the dialog without a button: that is resuming, or a paused game would
// stay paused with nothing left to resume it.
void Pause::OnDestroy() {
  if (chosen_ || !SceneAlive()) return;
  chosen_ = true;
  if (OnClickContinueHandle) OnClickContinueHandle();
}

void Pause::DeclareHandlers(engine::Handlers<Pause>& h) {
  h.Add("OnClickHome", &Pause::OnClickHome);
  h.Add("OnClickRefresh", &Pause::OnClickRefresh);
  h.Add("OnClickContinue", &Pause::OnClickContinue);
}

void Pause::SetScore(int score) {
  if (m_lb_score_value) m_lb_score_value->SetText(ScoreText(score));
}

// The caption is m_lb_score, not m_lb_title. The language component is attached on the first call
// if the node has none, and reused later.
void Pause::SetTitle(const std::string& id) {
  if (!m_lb_score) return;
  engine::Node* node = m_lb_score->GetNode();
  auto* binding = node->GetComponent<LanguageComponent>();
  if (!binding) {
    auto made = std::make_unique<LanguageComponent>();
    made->m_linespace_default = 0;  // keep the template's spacing
    made->m_id = id;
    // The plain pointer is taken before ownership moves to the node, which leaves made empty.
    binding = made.get();
    node->AttachComponent(std::move(made));
  }
  // Set for a found component as well as a new one, so SetText has its label.
  binding->m_text = m_lb_score;
  binding->SetText(id);
}

void Pause::OnClickHome() { Choose(OnClickHomeHandle); }
void Pause::OnClickRefresh() { Choose(OnClickRefreshHandle); }
void Pause::OnClickContinue() { Choose(OnClickContinueHandle); }

void Pause::Choose(const Callback& action) {
  if (chosen_) return;  // a second tap in the frame the dialog goes
  // Set before the action and the close, so that OnDestroy does not resume the game on top of the
  // choice.
  chosen_ = true;
  Callback run = action;  // the dialog and its handlers go at the end of the frame
  // An empty callback is allowed; the dialog then simply closes.
  if (run) run();
  CloseDialogOf(GetNode());
}

Pause* Pause::Show(int score, Callback homeCallFunc, Callback refreshCallFunc, Callback continueCallFunc) {
  DialogManager* dialogs = DialogManager::GetInstance();
  // None of the callbacks runs in this case, so a caller that has already paused its game must
  // handle the null.
  if (!dialogs) return nullptr;
  engine::Node* view = dialogs->Create(kPrefab);
  auto* pause = view->GetComponent<Pause>();
  if (!pause) throw engine::AssetError(kPrefab, "the dialog needs a Pause component");
  pause->OnClickHomeHandle = std::move(homeCallFunc);
  pause->OnClickRefreshHandle = std::move(refreshCallFunc);
  pause->OnClickContinueHandle = std::move(continueCallFunc);
  // Filled in before the dialog is shown, so the template's own number does not appear.
  pause->SetScore(score);
  dialogs->show(view, false);
  return pause;
}
