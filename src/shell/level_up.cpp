// The level-up dialog's content.
#include "shell/level_up.h"

#include <nlohmann/json.hpp>

#include "core/configs.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"

namespace {

// Replaces only the first "{0}": "Level {0}" with "7" gives "Level 7". A text without the mark
// comes back unchanged.
std::string Fill(std::string format, const std::string& value) {
  if (auto at = format.find("{0}"); at != std::string::npos) format.replace(at, 3, value);
  return format;
}

}  // namespace

void LevelUp::Load(const nlohmann::json& props) {
  circlePath_ = engine::props::String(props, "m_img_cirlce", circlePath_);
  levelPath_ = engine::props::String(props, "m_txt_lv_value", levelPath_);
  awardsPath_ = engine::props::String(props, "m_txt_awards", awardsPath_);
}

void LevelUp::Awake() {
  m_img_cirlce = GetNode()->Find(circlePath_);
  m_txt_lv_value = GetNode()->Find(levelPath_);
  m_txt_awards = GetNode()->Find(awardsPath_);
  const int lv = GM::GetInstance().Lv();
  // The level line is a translated "Level {0}".
  SetLabel(m_txt_lv_value, Fill(Language::GetInstance().GetText("TXT_NO_70404"), std::to_string(lv)));
  // A level with no row in the table leaves the award label as the template has it.
  if (const TPlayer* row = Configs::TPlayers.Find(lv)) SetLabel(m_txt_awards, "+" + std::to_string(row->Item));
  PlayCircleAni();
}

void LevelUp::PlayCircleAni() {
  engine::Node* c = m_img_cirlce;
  if (!c) return;
  auto loop = engine::Sequence::Create(c);
  // The reset is a step of the loop, so each pass starts small and opaque again. Fade and growth
  // share one second, then a second's pause follows: a pass lasts two seconds.
  loop->AppendCallback([c] {
    c->SetScale(0.8f);
    c->SetAlpha(1.0f);
  });
  loop->Append(engine::Fade(c, 0.0f, 1.0f));
  loop->Join(engine::Scale(c, 1.2f, 1.0f));
  loop->AppendInterval(1.0f);
  loop->SetLoops(-1);
}

void LevelUp::DeclareHandlers(engine::Handlers<LevelUp>& h) {
  h.Add("OnClickOK", &LevelUp::OnClickOK);
}

// Also run by the back key, through the action MainScene::ShowLevelUp sets. The reward is looked
// up again by the current level; without a row nothing is paid, but the board is still released
// and the dialog closed.
void LevelUp::OnClickOK() {
  if (const TPlayer* row = Configs::TPlayers.Find(GM::GetInstance().Lv())) GM::GetInstance().AddDiamond(row->Item, true);
  if (auto& pause = Games::Board(GM::GetInstance().GameId()).Pause) pause(false);
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->Close();
}
