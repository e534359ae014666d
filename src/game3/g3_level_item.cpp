// A game 3 level button.
#include "game3/g3_level_item.h"

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/labels.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "game3/g3_map_data.h"

// Keeps a level button's number, key and open state, and redraws the whole face from them after
// each change. Load stores paths and colours, then Awake resolves and checks them before the first
// UpdateUI, which uses the text, the image and both colours unchecked. Init and the setters end in
// UpdateUI too, so they must come after Awake.
void G3LevelItem::Load(const nlohmann::json& props) {
  m_colors = engine::props::ColourList(props, "m_colors");
  textPath_ = engine::props::String(props, "m_text", textPath_);
  imagePath_ = engine::props::String(props, "m_image", imagePath_);
  lockPath_ = engine::props::String(props, "lock", lockPath_);
}

void G3LevelItem::Awake() {
  m_text = GetNode()->Find(textPath_);
  m_image = GetNode()->Find(imagePath_);
  lock_ = GetNode()->Find(lockPath_);
  if (!m_text || !m_image) throw engine::AssetError(GetNode()->Path(), "a level button needs \"" + textPath_ + "\" and \"" + imagePath_ + "\"");
  if (m_colors.size() < 2) throw engine::AssetError(GetNode()->Path(), "a level button needs its two colours");
  UpdateUI();
}

// Leaves the open state alone: a reused button stays open or closed until SetCheckpointStatus is
// called.
void G3LevelItem::Init(int num, int idx, const std::string& k) {
  number = num;
  index = idx;
  key = k;
  UpdateUI();
}

void G3LevelItem::SetNumber(int num) {
  number = num;
  UpdateUI();
}

void G3LevelItem::SetCheckpointStatus(bool open) {
  activity = open;
  UpdateUI();
}

void G3LevelItem::UpdateUI() {
  SetLabel(m_text, std::to_string(number));
  const engine::Color c = m_colors[activity ? 0 : 1];
  if (auto* rect = m_image->GetComponent<engine::RoundedRect>()) rect->SetFill(c);
  else m_image->SetColor(c);
  if (lock_) lock_->SetActive(!activity);
  // The lock takes the number's place on a closed button; without a lock node the number stays, so
  // the face is not blank.
  m_text->SetActive(activity || !lock_);
}

void G3LevelItem::OnClick() {
  // A closed button ignores the tap before any sound plays.
  if (!activity) return;
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_button");
  if (G3MapData* data = G3MapData::GetInstance()) data->DoClickCheckPointHandler.Invoke(this);
}

void G3LevelItem::DeclareHandlers(engine::Handlers<G3LevelItem>& h) { h.Add("OnClick", &G3LevelItem::OnClick); }
