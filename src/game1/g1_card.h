// Game 1's card on the carousel: the best block, the best score and the card's gentle tilt.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/tween.h"
#include "shell/game_card.h"

namespace engine {
class Node;
}

class CardBlock;

// Properties: node paths under the card "block" (a CardBlock), "score" (a Text), "decoration"
// (what tilts), and "game" (see GameCard).
class G1Card : public GameCard {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "G1Card"; }

  void Refresh() override;
  void PlayRecordAni(bool running) override;

  CardBlock* m_maxNumber01 = nullptr;
  engine::Node* m_txt_maxScore01 = nullptr;
  engine::Node* m_node001 = nullptr;

 private:
  std::string blockPath_ = "card/record/m_node001/block", scorePath_ = "card/record/txt_score";
  std::string decorationPath_ = "card/record/m_node001";
  engine::TweenPtr tilt_;
};
