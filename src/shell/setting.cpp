// The settings and language dialogs.
#include "shell/setting.h"

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/language.h"
#include "engine/errors.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/template_props.h"
#include "engine/toggle.h"
#include "shell/dialog_manager.h"

namespace {

// Backs two dialogs, one that turns music and effects on or off and one that picks the language.
// Load reads node paths and sprites from the template and Awake resolves them to components,
// throwing AssetError when a lookup fails, so Load has to run first. In Setting the click handlers
// change a switch in AudioManager and then call Refresh, which reads the state back instead of
// keeping a copy. In SettingLanguage the toggle index is the key: m_dicts leads from it to a
// language number and ToggleOf leads back.
engine::Image* FindImage(engine::Node* from, const std::string& path, const char* what) {
  engine::Node* n = from->Find(path);
  auto* image = n ? n->GetComponent<engine::Image>() : nullptr;
  if (!image) throw engine::AssetError(from->Path(), std::string(what) + ": no Image at \"" + path + "\"");
  return image;
}

}  // namespace

void Setting::Load(const nlohmann::json& props) {
  // The current value is passed as the fallback, so a property the template leaves out keeps the
  // default from the class.
  m_asset_switch_on = engine::props::String(props, "m_asset_switch_on", m_asset_switch_on);
  m_asset_switch_off = engine::props::String(props, "m_asset_switch_off", m_asset_switch_off);
  musicPath_ = engine::props::String(props, "m_img_music_switch", musicPath_);
  effectPath_ = engine::props::String(props, "m_img_effect_switch", effectPath_);
  // The icons are optional. An empty path marks one as absent: Awake then skips the lookup, the
  // image stays null and Refresh passes it over.
  musicIcon_.path = engine::props::String(props, "m_img_music_icon", "");
  musicIcon_.on = engine::props::String(props, "m_img_music_icon_on", "");
  musicIcon_.off = engine::props::String(props, "m_img_music_icon_off", "");
  effectIcon_.path = engine::props::String(props, "m_img_effect_icon", "");
  effectIcon_.on = engine::props::String(props, "m_img_effect_icon_on", "");
  effectIcon_.off = engine::props::String(props, "m_img_effect_icon_off", "");
}

void Setting::Awake() {
  m_img_music_switch = FindImage(GetNode(), musicPath_, "Setting");
  m_img_effect_switch = FindImage(GetNode(), effectPath_, "Setting");
  for (Icon* icon : {&musicIcon_, &effectIcon_})
    if (!icon->path.empty()) icon->image = FindImage(GetNode(), icon->path, "Setting");
  audioManager = AudioManager::GetInstance();
  // Refresh uses both switch images without a null check, so it can run only after the lookups
  // above have succeeded.
  Refresh();
}

void Setting::DeclareHandlers(engine::Handlers<Setting>& h) {
  h.Add("OnClickMusic", &Setting::OnClickMusic);
  h.Add("OnClickEffect", &Setting::OnClickEffect);
  h.Add("OnClickLanguage", &Setting::OnClickLanguage);
  h.Add("OnClickClose", &Setting::OnClickClose);
}

void Setting::OnClickMusic() {
  if (!audioManager) return;
  // Only 1 counts as on, here and in Refresh; with any other value a click turns the music on.
  if (audioManager->Switch_bg() == 1) {
    audioManager->SetMusicSwitch(0);
    audioManager->StopBgMusic();
  } else {
    audioManager->SetMusicSwitch(1);
    audioManager->PlayBgMusic();
  }
  Refresh();
}

void Setting::OnClickEffect() {
  if (!audioManager) return;
  audioManager->SetEffectSwitch(audioManager->Switch_eff() == 1 ? 0 : 1);
  Refresh();
}

void Setting::OnClickLanguage() {
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->ShowPrefab("Prefabs/setting_language", false);
}

void Setting::OnClickClose() {
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->Close();
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_button");
}

void Setting::Refresh() {
  // Without an AudioManager both switches are drawn as off.
  const bool music = audioManager && audioManager->Switch_bg() == 1;
  const bool effect = audioManager && audioManager->Switch_eff() == 1;
  m_img_music_switch->SetSprite(music ? m_asset_switch_on : m_asset_switch_off);
  m_img_effect_switch->SetSprite(effect ? m_asset_switch_on : m_asset_switch_off);
  for (auto [icon, on] : {std::pair{&musicIcon_, music}, std::pair{&effectIcon_, effect}}) {
    const std::string& sprite = on ? icon->on : icon->off;
    // An icon with no sprite for the current state keeps the picture it has.
    if (icon->image && !sprite.empty()) icon->image->SetSprite(sprite);
  }
}

void SettingLanguage::Load(const nlohmann::json& props) {
  auto it = props.find("m_toggles");
  // Without the property a new component has no paths, and Awake then rejects it because the
  // toggle count is 0.
  if (it == props.end()) return;
  if (!it->is_array()) throw engine::props::Error("m_toggles", "must be a list of node paths");
  paths_.clear();
  for (auto& p : *it) {
    if (!p.is_string()) throw engine::props::Error("m_toggles", "must be a list of node paths");
    paths_.push_back(p.get<std::string>());
  }
}

void SettingLanguage::Awake() {
  // Has to agree with ToggleOf: index 2 gives 41 here, and ToggleOf(41) gives 2.
  m_dicts = {{0, 10}, {1, 6}, {2, 41}, {3, 20}, {4, 28}, {5, 22}, {6, 30}};
  m_toggles.clear();
  for (const std::string& path : paths_) {
    engine::Node* n = GetNode()->Find(path);
    auto* toggle = n ? n->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle) throw engine::AssetError(GetNode()->Path(), "SettingLanguage: no Toggle at \"" + path + "\"");
    m_toggles.push_back(toggle);
  }
  // Exactly one toggle per entry of m_dicts. This also lets the result of ToggleOf, 0 to 6, be
  // used as an index below without a range check.
  if (m_toggles.size() != m_dicts.size())
    throw engine::AssetError(GetNode()->Path(), "SettingLanguage needs seven toggles");
  // Clears whatever state the template gave the toggles before the stored language's toggle is
  // switched on.
  for (engine::Toggle* t : m_toggles) t->SetIsOn(false);
  m_toggles[static_cast<size_t>(ToggleOf(Language::GetInstance().Id()))]->SetIsOn(true);
}

void SettingLanguage::DeclareHandlers(engine::Handlers<SettingLanguage>& h) {
  h.Add("OnClickToggle", &SettingLanguage::OnClickToggle);
  h.Add("OnClickClose", &SettingLanguage::OnClickClose);
}

// Two numbers share toggle 1: both 6 and 40 show it, though choosing it stores 6. Numbers without
// a case, 10 among them, fall back to toggle 0.
int SettingLanguage::ToggleOf(int language) {
  switch (language) {
    case 6:
    case 40: return 1;
    case 41: return 2;
    case 20: return 3;
    case 28: return 4;
    case 22: return 5;
    case 30: return 6;
    default: return 0;
  }
}

void SettingLanguage::OnClickToggle() {
  // Goes through the whole list without stopping at the first hit, so if two toggles were on at
  // once the higher index would have the last word.
  for (size_t i = 0; i < m_toggles.size(); ++i)
    if (m_toggles[i]->IsOn()) Language::GetInstance().Set(m_dicts[static_cast<int>(i)]);
}

void SettingLanguage::OnClickClose() {
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->Close();
}
