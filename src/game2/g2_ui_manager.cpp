// The game 2 result panel.
#include "game2/g2_ui_manager.h"

#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "core/app_settings.h"
#include "core/audio_manager.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/labels.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "game2/g2_board_generator.h"
#include "shell/dialog_close.h"

// Shows the score and best score of a finished game, then lets the player continue by video, start
// again, go home or open the store page. Awake resolves the nodes and marks the game as over, so
// Load(score, maxScore) has to come after it. Again, home and a finished video share done_, so
// just one of them takes effect. Again and the video both save the game id that Awake had cleared,
// while home wipes the progress.
void G2UIManager::Load(const nlohmann::json& props) {
  scorePath_ = engine::props::String(props, "m_txt_score_value", scorePath_);
  recordPath_ = engine::props::String(props, "m_txt_record_value", recordPath_);
  circlePath_ = engine::props::String(props, "m_img_circle", circlePath_);
  recordBannerPath_ = engine::props::String(props, "m_newRecord", recordBannerPath_);
  gameID = engine::props::Int(props, "gameID", gameID);
}

// A missing required node or Text throws here, which lets Load(score, maxScore) use both labels
// without null checks.
void G2UIManager::Awake() {
  auto find = [this](const std::string& path) {
    engine::Node* n = GetNode()->Find(path);
    if (!n) throw engine::AssetError(kPrefab, "G2UIManager: no node at \"" + path + "\"");
    return n;
  };
  auto text = [&](const std::string& path) {
    auto* t = find(path)->GetComponent<engine::Text>();
    if (!t) throw engine::AssetError(kPrefab, "G2UIManager: \"" + path + "\" has no Text");
    return t;
  };
  m_txt_score_value = text(scorePath_);
  m_txt_record_value = text(recordPath_);
  m_img_circle = find(circlePath_);
  m_newRecord = recordBannerPath_.empty() ? nullptr : find(recordBannerPath_);
  if (m_newRecord) m_newRecord->SetActive(false);

  // The finished game can no longer be resumed.
  GM& gm = GM::GetInstance();
  gm.SetSavedGameID(0);
  gm.SaveScore(gameID, 0);
  if (G2BoardGenerator* model = G2BoardGenerator::GetInstance()) model->FinishCount(0);
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_victory");
  // One turn in 12 seconds is 30 degrees a second, and linear easing keeps that speed even where
  // one loop meets the next.
  engine::RotateBy(m_img_circle, -360.0f, 12.0f)->SetEase(engine::Ease::Linear)->SetLoops(-1);
}

// The video callback shares self_ and may outlive the panel; nulling the pointer inside it tells
// the callback to stop.
void G2UIManager::OnDestroy() {
  *self_ = nullptr;
  if (m_img_circle && engine::Engine::HasCurrent()) engine::Engine::Current().Tweens().KillTarget(m_img_circle);
}

void G2UIManager::DeclareHandlers(engine::Handlers<G2UIManager>& h) {
  h.Add("OnClickAgain", &G2UIManager::OnClickAgain);
  h.Add("OnClickHome", &G2UIManager::OnClickHome);
  h.Add("OnClickAds", &G2UIManager::OnClickAds);
  h.Add("OnClickRate", &G2UIManager::OnClickRate);
}

void G2UIManager::Load(int score, int maxScore) {
  m_txt_score_value->SetText(ScoreText(score));
  m_txt_record_value->SetText(ScoreText(maxScore));
  // A score of 120 against a best of 120 shows the banner, 90 against 120 hides it, and 0 against
  // 0 hides it too.
  if (m_newRecord) m_newRecord->SetActive(score > 0 && score >= maxScore);
}

void G2UIManager::ResetProgress(int gameID) {
  GM& gm = GM::GetInstance();
  gm.SaveScore(gameID, 0);
  gm.SetSavedGameID(0);
  gm.ResetToNewGame();
  gm.ResetConsumeCount();
}

void G2UIManager::OnClickAgain() {
  if (done_) return;
  done_ = true;
  GM::GetInstance().SetSavedGameID(gameID);
  if (G2BoardGenerator* model = G2BoardGenerator::GetInstance()) model->StartNewGame();
  CloseDialogOf(GetNode());
}

void G2UIManager::OnClickHome() {
  if (done_) return;
  done_ = true;
  if (G2BoardGenerator* model = G2BoardGenerator::GetInstance()) model->Score(0);
  ResetProgress(gameID);
  CloseDialogOf(GetNode());
  // The page request alone leaves a board on screen (the main page is already the current one):
  // going home first puts the game list back, as the pause dialog's home does.
  GlobalEventHandle::EmitDoGoHome();
  GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
}

// Only a video watched to the end continues; a cancelled one leaves the panel open.
void G2UIManager::OnClickAds() {
  if (done_) return;
  // done_ stays false while the video runs, so the callback tests it again in case another button
  // has closed the panel meanwhile.
  AdsManager::GetInstance().Play(AdsManager::UseProp, [token = self_] {
    G2UIManager* self = *token;
    if (!self || self->done_) return;
    self->done_ = true;
    GM::GetInstance().SetSavedGameID(self->gameID);
    // This is the last use of self: closing may destroy the panel, and the refresh after it needs
    // only the model.
    CloseDialogOf(self->GetNode());
    if (G2BoardGenerator* model = G2BoardGenerator::GetInstance()) model->DoVedioRefresh.Invoke();
  }, nullptr, 5, nullptr);
}

void G2UIManager::OnClickRate() {
  auto& services = engine::Engine::Current().GetServices();
  const AppSettings& settings = AppSettings::Get();
  if (services.openUrl) services.openUrl(settings.storePageAddress + settings.applicationId);
}
