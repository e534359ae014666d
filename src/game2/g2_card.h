// Game 2's card on the carousel: the best block twice, the best score, and two blocks merging.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/math.h"
#include "engine/tween.h"
#include "shell/game_card.h"

namespace engine {
class Node;
}

class CardBlock;

// Properties: node paths under the card "block" (the resting CardBlock), "mover" (what slides
// onto it), "moving" (the CardBlock that slides, inside the mover), "arrow" (the hint that
// blinks), "score" (a Text), and "game" (see GameCard).
class G2Card : public GameCard {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "G2Card"; }

  void Refresh() override;
  void PlayRecordAni(bool running) override;

  CardBlock* m_maxNumber02 = nullptr;
  CardBlock* m_maxNumber03 = nullptr;
  engine::Node* m_txt_maxScore02 = nullptr;
  engine::Node* m_node002 = nullptr;
  engine::Node* m_arrow = nullptr;
  int m_record_number = 0;        // the number last shown on the blocks
  engine::Vec2 m_savePage2Block;  // the mover's home, where each loop starts

 private:
  std::string blockPath_ = "card/record/block", moverPath_ = "card/record/m_node002";
  std::string movingPath_ = "card/record/m_node002/block", arrowPath_ = "card/record/arrow";
  std::string scorePath_ = "card/record/txt_score";
  engine::TweenPtr merge_;
};
