// The game 1 result panel.
#include "game1/g1_ui_manager.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "core/labels.h"
#include "core/app_settings.h"
#include "core/audio_manager.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/random.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "game1/game1_data_loader.h"
#include "shell/dialog_close.h"
#include "shell/toast_manager.h"

namespace {

// Runs the end-of-game panel. Loading the properties stores node paths, Awake turns them into
// pointers and marks the saved game as ended, and Load(score, maxScore) then writes the texts, so
// it has to come after Awake. From there a paid or video continue ends in ContinueGame, while home
// and again go through ResetProgress. These four share done_, so once one has taken effect the
// others do nothing. Sharing only opens the store page and leaves the panel as it is.
std::vector<std::string> Strings(const nlohmann::json& props, const char* key) {
  auto it = props.find(key);
  if (it == props.end()) return {};
  if (!it->is_array()) throw engine::props::Error(key, "must be a list of texts");
  std::vector<std::string> out;
  for (const auto& v : *it) {
    if (!v.is_string()) throw engine::props::Error(key, "must be a list of texts");
    out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace

// Doubles per bought continue: 0 gives 100, 3 gives 800, and a negative count is priced like 0.
// The power is taken in double because 100 x 2^25 is already past INT_MAX, so from 25 on the price
// stays at INT_MAX instead of overflowing the cast.
int G1UIManager::Price(int consumeCount) {
  const double price = kBasePrice * std::pow(2.0, consumeCount < 0 ? 0 : consumeCount);
  return price >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(price);
}

// Each path falls back to its current value, so a template names only what differs. The two lists
// are replaced instead, and an absent key leaves them empty.
void G1UIManager::Load(const nlohmann::json& props) {
  scorePath_ = engine::props::String(props, "m_txt_score_value", scorePath_);
  recordPath_ = engine::props::String(props, "m_txt_record_value", recordPath_);
  needPath_ = engine::props::String(props, "m_txt_needGEM", needPath_);
  circlePath_ = engine::props::String(props, "m_img_circle", circlePath_);
  tipsPath_ = engine::props::String(props, "m_txt_tips", tipsPath_);
  recordBannerPath_ = engine::props::String(props, "m_newRecord", recordBannerPath_);
  gameID = engine::props::Int(props, "gameID", gameID);
  tipAnchorPaths_ = Strings(props, "m_tips_component");
  m_tips_content = Strings(props, "m_tips_content");
}

void G1UIManager::Awake() {
  auto find = [this](const std::string& path) {
    engine::Node* n = GetNode()->Find(path);
    if (!n) throw engine::AssetError(kPrefab, "G1UIManager: no node at \"" + path + "\"");
    return n;
  };
  auto text = [&](const std::string& path) {
    auto* t = find(path)->GetComponent<engine::Text>();
    if (!t) throw engine::AssetError(kPrefab, "G1UIManager: \"" + path + "\" has no Text");
    return t;
  };
  m_txt_score_value = text(scorePath_);
  m_txt_record_value = text(recordPath_);
  m_txt_needGEM = text(needPath_);
  m_img_circle = find(circlePath_);
  m_txt_tips = find(tipsPath_);
  // The banner has no default path, so a template without one leaves this null and later uses test
  // for it. The other nodes are required and throw when absent.
  m_newRecord = recordBannerPath_.empty() ? nullptr : find(recordBannerPath_);
  for (const std::string& path : tipAnchorPaths_) m_tips_component.push_back(find(path));
  if (m_newRecord) m_newRecord->SetActive(false);

  GM& gm = GM::GetInstance();
  m_needGEM = Price(gm.ConsumeCount());
  m_txt_needGEM->SetText(std::to_string(Price(gm.ConsumeCount())));
  // From here the saved game counts as over, so a restart with the panel open deals a new board.
  // The model keeps its own score in memory, and a continue writes that back through FillLife and
  // SaveGame.
  gm.SetSavedGameID(0);
  gm.SaveScore(gameID, 0);
  if (Game1DataLoader* model = Game1DataLoader::GetInstance()) model->FinishCount(0);
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_victory");

  // The rotation loops without end, so OnDestroy has to stop it.
  engine::RotateBy(m_img_circle, -360.0f, 12.0f)->SetEase(engine::Ease::Linear)->SetLoops(-1);
  ShowTip();
}

// Emptying the shared token tells a video callback that outlives the panel that there is nothing
// left to continue.
void G1UIManager::OnDestroy() {
  *self_ = nullptr;
  if (m_img_circle && engine::Engine::HasCurrent()) engine::Engine::Current().Tweens().KillTarget(m_img_circle);
}

void G1UIManager::DeclareHandlers(engine::Handlers<G1UIManager>& h) {
  h.Add("OnClickDiamond", &G1UIManager::OnClickDiamond);
  h.Add("OnClickAds", &G1UIManager::OnClickAds);
  h.Add("OnClickHome", &G1UIManager::OnClickHome);
  h.Add("OnClickAgain", &G1UIManager::OnClickAgain);
  h.Add("OnClickShare", &G1UIManager::OnClickShare);
}

// One of the template's tips, at its anchor when it has one.
void G1UIManager::ShowTip() {
  if (m_tips_content.empty()) return;
  const int k = engine::Random::Range(0, static_cast<int>(m_tips_content.size()));
  if (auto* binding = m_txt_tips->GetComponent<LanguageComponent>()) binding->SetText(m_tips_content[static_cast<size_t>(k)]);
  if (m_tips_component.empty()) return;
  // Tip k uses anchor k, and tips beyond the last anchor share it: with three anchors, tip 4 sits
  // at anchor 2.
  const size_t anchor = std::min(static_cast<size_t>(k), m_tips_component.size() - 1);
  m_txt_tips->SetWorldPosition(m_tips_component[anchor]->WorldPosition());
}

void G1UIManager::Load(int score, int maxScore) {
  m_txt_score_value->SetText(ScoreText(score));
  m_txt_record_value->SetText(ScoreText(maxScore));
  // The model raises its record together with the score, so a new best arrives here as equal, not
  // greater. The test for 0 keeps the banner off when nothing was scored.
  if (m_newRecord) m_newRecord->SetActive(score > 0 && score >= maxScore);
}

void G1UIManager::OnClickDiamond() {
  if (done_) return;
  GM& gm = GM::GetInstance();
  // The price was fixed in Awake, so the player pays what the label shows. Price never exceeds
  // INT_MAX, which keeps this cast in range.
  const int price = static_cast<int>(m_needGEM);
  if (!gm.isFullGEM(price)) {
    ToastManager::Show("TXT_NO_50001", true);
    return;
  }
  // Awake cleared the saved game's id; without setting it again, the continued board would not be
  // restored after a restart.
  gm.SetSavedGameID(gameID);
  gm.ConsumeGEM(price);
  gm.AddConsumeCount();
  ContinueGame();
}

void G1UIManager::OnClickAds() {
  if (done_) return;
  // The callback holds a copy of the token, not the panel, because the panel may be gone when the
  // video ends. This way of continuing leaves the consume count, and so the next gem price,
  // unchanged.
  AdsManager::GetInstance().Play(AdsManager::ResetLife, [token = self_] {
    G1UIManager* self = *token;
    // Another button may have closed the game while the video was running.
    if (!self || self->done_) return;
    GM::GetInstance().SetSavedGameID(self->gameID);
    self->ContinueGame();
  }, nullptr, 5, nullptr);
}

void G1UIManager::ContinueGame() {
  done_ = true;
  if (Game1DataLoader* model = Game1DataLoader::GetInstance()) {
    // The queue is filled before the event, so listeners read the new pieces.
    model->FillLife(false);
    model->DoFillLife.Invoke();
  }
  CloseDialogOf(GetNode());
}

// Clearing the consume count brings the next continue back to the base price.
void G1UIManager::ResetProgress(int gameID) {
  GM& gm = GM::GetInstance();
  gm.SaveScore(gameID, 0);
  gm.SetSavedGameID(0);
  gm.ResetToNewGame();
  gm.ResetConsumeCount();
}

void G1UIManager::OnClickHome() {
  if (done_) return;
  done_ = true;
  // SaveGame writes the model's score, so the model is zeroed too; otherwise a later save would
  // bring the old score back.
  if (Game1DataLoader* model = Game1DataLoader::GetInstance()) model->Score(0);
  ResetProgress(gameID);
  CloseDialogOf(GetNode());
  GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
}

void G1UIManager::OnClickAgain() {
  if (done_) return;
  done_ = true;
  // This must run before StartNewGame, which sets the saved game's id again; in the other order
  // the new game would be left without it.
  ResetProgress(gameID);
  if (Game1DataLoader* model = Game1DataLoader::GetInstance()) {
    model->Score(0);
    model->StartNewGame();
  }
  CloseDialogOf(GetNode());
}

void G1UIManager::OnClickShare() {
  auto& services = engine::Engine::Current().GetServices();
  const AppSettings& settings = AppSettings::Get();
  if (services.openUrl) services.openUrl(settings.storePageAddress + settings.applicationId);
}
