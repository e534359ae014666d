// The game 2 result panel: score and best score, a last continue by video, again, home and the store rating.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/handlers.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class G2UIManager : public engine::Component {
 public:
  static constexpr const char* kPrefab = "Prefabs/G00203";

  // Template properties: node paths "m_txt_score_value", "m_txt_record_value", "m_img_circle",
  // "m_newRecord" (the new-best banner, optional); "gameID".
  void Load(const nlohmann::json& props) override;
  // Ends the game unless the player continues.
  void Awake() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<G2UIManager>& h);
  const char* TypeName() const override { return "G2UIManager"; }

  // "{0}" below 1000, thousands grouped from 1000 on; the banner shows for a new best score.
  void Load(int score, int maxScore);

  void OnClickAgain();
  void OnClickHome();
  void OnClickAds();
  void OnClickRate();

  engine::Text* m_txt_score_value = nullptr;
  engine::Text* m_txt_record_value = nullptr;
  engine::Node* m_img_circle = nullptr;
  engine::Node* m_newRecord = nullptr;
  int gameID = 2;

 private:
  static void ResetProgress(int gameID);

  std::string scorePath_ = "m_txt_score_value", recordPath_ = "m_txt_record_value", circlePath_ = "m_img_circle";
  std::string recordBannerPath_;
  bool done_ = false;  // continued or left: nothing more may happen
  std::shared_ptr<G2UIManager*> self_ = std::make_shared<G2UIManager*>(this);  // cleared when destroyed
};
