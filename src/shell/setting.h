// The settings dialog (music and effect switches, language) and the language dialog.
#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handlers.h"

class AudioManager;

namespace engine {
class Image;
class Toggle;
}  // namespace engine

// Properties: "m_asset_switch_on", "m_asset_switch_off" (sprites), the node paths
// "m_img_music_switch", "m_img_effect_switch" and, optionally, "m_img_music_icon" and
// "m_img_effect_icon" with their "..._on"/"..._off" sprites.
class Setting : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  static void DeclareHandlers(engine::Handlers<Setting>& h);
  const char* TypeName() const override { return "Setting"; }

  void OnClickMusic();
  void OnClickEffect();
  void OnClickLanguage();
  void OnClickClose();
  // Shows each switch as it is stored.
  void Refresh();

  AudioManager* audioManager = nullptr;
  std::string m_asset_switch_off = "Textures/ui/switch_off";
  std::string m_asset_switch_on = "Textures/ui/switch_on";
  engine::Image* m_img_music_switch = nullptr;
  engine::Image* m_img_effect_switch = nullptr;

 private:
  struct Icon {
    std::string path, on, off;
    engine::Image* image = nullptr;
  };
  Icon musicIcon_, effectIcon_;
  std::string musicPath_ = "card/music/switch", effectPath_ = "card/effect/switch";
};

// Seven exclusive language toggles; choosing one switches the language at once.
// Property "m_toggles": the node paths of the toggles, in the order of m_dicts.
class SettingLanguage : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  static void DeclareHandlers(engine::Handlers<SettingLanguage>& h);
  const char* TypeName() const override { return "SettingLanguage"; }

  void OnClickToggle();
  void OnClickClose();
  // The toggle index that shows `language` (a system-language number).
  static int ToggleOf(int language);

  std::vector<engine::Toggle*> m_toggles;
  std::map<int, int> m_dicts;  // toggle index -> language

 private:
  std::vector<std::string> paths_;
};
