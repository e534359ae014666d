// The game 3 win dialog.
#include "game3/g3_win_dialog.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "ads/ads_control.h"
#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "game3/g3_board_generator.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"

namespace {

// Shows the solved level, pays its reward and sends the player to the next level or home. The
// five-number Load fills the texts on nodes found by Awake, and Start pays from the stored values,
// so Load and IsShowAward must both come before Start. The buttons share one latch, chosen_, so a
// single choice is carried out. Either way out destroys the old board's map, asks for a refresh of
// category m_lv and closes the top dialog.
constexpr const char* kLevelKey = "TXT_NO_70704";  // "Level {0}"
constexpr float kRaysTurnSeconds = 12;

void PlayEffect(const char* name) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect(name);
}

void CloseTop() {
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->Close();
}

}  // namespace

void G3WinDialog::Load(const nlohmann::json& props) {
  circlePath_ = engine::props::String(props, "m_img_circle", circlePath_);
  coinPath_ = engine::props::String(props, "m_txt_coin", coinPath_);
  awardPath_ = engine::props::String(props, "panel_award", awardPath_);
  levelPath_ = engine::props::String(props, "txt_level", levelPath_);
  bonus_ = engine::props::Int(props, "m_bonus", bonus_);
}

void G3WinDialog::Awake() {
  auto find = [this](const std::string& path) {
    engine::Node* n = GetNode()->Find(path);
    if (!n) throw engine::AssetError(GetNode()->Path(), "the win dialog has no node \"" + path + "\"");
    return n;
  };
  m_img_circle = find(circlePath_);
  m_txt_coin = find(coinPath_);
  panelAward_ = find(awardPath_);
  txtLevel_ = find(levelPath_);
  // Applies a flag that IsShowAward may have set before the panel was found.
  panelAward_->SetActive(isShowAward);
}

void G3WinDialog::Start() {
  GM& gm = GM::GetInstance();
  gm.SetSavedGameID(0);
  // The reward is paid here and not in a button handler, so it arrives whichever way the player
  // leaves.
  if (isShowAward) {
    gm.AddDiamond(m_award, true);
    gm.AddExp(m_exp);
  }
  engine::RotateBy(m_img_circle, -360, kRaysTurnSeconds)->SetEase(engine::Ease::Linear)->SetLoops(-1);
}

void G3WinDialog::OnDestroy() {
  // The rays turn in an endless loop, so the tween has to be ended before its node goes. The
  // pointer is null if Awake never found the node.
  if (m_img_circle) engine::Engine::Current().Tweens().KillTarget(m_img_circle);
}

void G3WinDialog::DeclareHandlers(engine::Handlers<G3WinDialog>& h) {
  h.Add("OnClickNext", &G3WinDialog::OnClickNext);
  h.Add("OnClickAgain", &G3WinDialog::OnClickAgain);
  h.Add("OnClickHome", &G3WinDialog::OnClickHome);
}

// Separate from the property Load above: this one takes the result of a game. score is the level's
// ID, not its number; the title shows the number from the table, or 0 for an unknown ID.
void G3WinDialog::Load(int score, int next, int lv, int award, int exp) {
  m_level = score;
  m_next = next;
  m_lv = lv;
  m_award = award;
  m_exp = exp;
  SetLabel(m_txt_coin, "+ " + std::to_string(award));
  const LevelModel* level = Configs::TG00301.Find(score);
  SetLabel(txtLevel_, FormatNumber(Language::GetInstance().GetText(kLevelKey), level ? level->Level : 0));
  if (score > 15) GM::GetInstance().SetFirstFinishGame();
}

void G3WinDialog::IsShowAward(bool show) {
  isShowAward = show;
  if (panelAward_) panelAward_->SetActive(show);
}

bool G3WinDialog::Choose() {
  // Tests and sets in one step: the first caller gets true, and a second tap or another button
  // gets false.
  if (chosen_) return false;
  chosen_ = true;
  return true;
}

void G3WinDialog::OnClickNext() {
  if (!Choose()) return;
  std::clog << "On next lv\n";
  // Start set the saved game to 0; going on to another level marks game 3 again.
  GM::GetInstance().SetSavedGameID(gameID);
  // The old map goes before the start call below sets up the next level.
  if (G3BoardGenerator* model = G3BoardGenerator::GetInstance()) model->DestroyMap();
  // An m_next that the table does not hold leads to a start with 0.
  const LevelModel* next = Configs::TG00301.Find(m_next);
  // The board falls back to the level choice for a level it cannot start.
  if (auto& start = Games::Board(gameID).StartNewGame) start(next ? next->ID : 0);
  GlobalEventHandle::EmitDoRefreshCheckPoint(m_lv);
  PlayEffect("sound_eff_button");
  CloseTop();
}

// The bonus is paid at once, whether or not a video shows.
void G3WinDialog::OnClickAgain() {
  // Only looks at the latch. Calling Choose here would set it, and OnClickNext at the end would
  // then return without moving on or closing the dialog.
  if (chosen_) return;
  if (AdsControl* ads = AdsControl::GetInstance()) ads->ShowRewardVideo();
  GM::GetInstance().AddDiamond(bonus_, true);
  GlobalEventHandle::EmitDoRefreshCheckPoint(m_lv);
  OnClickNext();
}

void G3WinDialog::OnClickHome() {
  // Takes the same latch as OnClickNext, so home cannot follow a choice already made.
  if (!Choose()) return;
  if (G3BoardGenerator* model = G3BoardGenerator::GetInstance()) model->DestroyMap();
  GM& gm = GM::GetInstance();
  gm.SetSavedGameID(0);
  gm.ResetToNewGame();
  gm.ResetConsumeCount();
  // The board goes with the dialog: the game list comes back as after the pause dialog's home.
  GlobalEventHandle::EmitDoGoHome();
  GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
  // m_lv is read here, before the dialog that holds it is closed.
  GlobalEventHandle::EmitDoRefreshCheckPoint(m_lv);
  PlayEffect("sound_eff_button");
  CloseTop();
}
