// Game 3's card on the carousel: the best level reached, as "{0}/300".
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "shell/game_card.h"

namespace engine {
class Node;
}

// Properties: "score" (node path of a Text under the card) and "game" (see GameCard).
class G3Card : public GameCard {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "G3Card"; }

  void Refresh() override;

  engine::Node* m_txt_maxScore03 = nullptr;

 private:
  std::string scorePath_ = "card/record/txt_score";
};
