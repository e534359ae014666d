// A card of the game carousel: the game it opens, what it shows of the player's best, its loop.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"

namespace engine {
class Node;
}

// Property "game": the id of the game the card opens (0: a card that opens nothing). A game
// brings its own card type derived from this one to decorate it.
class GameCard : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  const char* TypeName() const override { return "GameCard"; }

  // The player's best results from the stores; again after every record.
  virtual void Refresh() {}
  // The card's decoration back at rest, and its loop started again while `running`.
  virtual void PlayRecordAni(bool running) { (void)running; }

  int game = 0;

 protected:
  // The node at `path` under the card; a missing one is a broken template.
  engine::Node* Require(const std::string& path) const;
};
