// The game 1 result panel: score and best score, a last continue for gems or a video, home, again, rating.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handlers.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class G1UIManager : public engine::Component {
 public:
  static constexpr const char* kPrefab = "Prefabs/G00102";
  static constexpr int kBasePrice = 100;  // doubles with every continue bought since the last new game

  // The gem price of a continue after `consumeCount` bought ones; a price beyond what a balance
  // can hold stays at the largest one.
  static int Price(int consumeCount);

  // Template properties: node paths "m_txt_score_value", "m_txt_record_value", "m_txt_needGEM",
  // "m_img_circle", "m_txt_tips", "m_newRecord" (the new-best banner, optional); "gameID";
  // "m_tips_component" (node paths where a tip may sit) with "m_tips_content" (their text keys).
  void Load(const nlohmann::json& props) override;
  // Prices the continue and ends the game unless the player continues.
  void Awake() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<G1UIManager>& h);
  const char* TypeName() const override { return "G1UIManager"; }

  // "{0}" below 1000, thousands grouped from 1000 on; the banner shows for a new best score.
  void Load(int score, int maxScore);

  void OnClickDiamond();
  void OnClickAds();
  void OnClickHome();
  void OnClickAgain();
  void OnClickShare();

  engine::Text* m_txt_score_value = nullptr;
  engine::Text* m_txt_record_value = nullptr;
  engine::Text* m_txt_needGEM = nullptr;
  engine::Node* m_img_circle = nullptr;
  engine::Node* m_txt_tips = nullptr;
  engine::Node* m_newRecord = nullptr;
  double m_needGEM = kBasePrice;
  int gameID = 1;
  std::vector<engine::Node*> m_tips_component;
  std::vector<std::string> m_tips_content;

 private:
  // The board goes on with a fresh queue; this panel closes.
  void ContinueGame();
  void ShowTip();
  static void ResetProgress(int gameID);

  std::string scorePath_ = "m_txt_score_value", recordPath_ = "m_txt_record_value", needPath_ = "m_txt_needGEM";
  std::string circlePath_ = "m_img_circle", tipsPath_ = "m_txt_tips", recordBannerPath_;
  std::vector<std::string> tipAnchorPaths_;
  bool done_ = false;  // continued or left: nothing more may happen
  std::shared_ptr<G1UIManager*> self_ = std::make_shared<G1UIManager*>(this);  // cleared when destroyed
};
