// The level-up dialog: the new level, its gem reward, the glowing circle; OK pays the reward.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/handlers.h"

namespace engine {
class Node;
}

class LevelUp : public engine::Component {
 public:
  // Template properties: node paths "m_img_cirlce", "m_txt_lv_value", "m_txt_awards".
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  static void DeclareHandlers(engine::Handlers<LevelUp>& h);
  const char* TypeName() const override { return "LevelUp"; }

  void OnClickOK();

  engine::Node* m_img_cirlce = nullptr;
  engine::Node* m_txt_lv_value = nullptr;
  engine::Node* m_txt_awards = nullptr;

 private:
  void PlayCircleAni();

  std::string circlePath_ = "img_circle", levelPath_ = "txt_lv_value", awardsPath_ = "txt_awards";
};
