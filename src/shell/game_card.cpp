// The carousel card's game id.
#include "shell/game_card.h"

#include "engine/errors.h"
#include "engine/node.h"
#include "engine/template_props.h"

void GameCard::Load(const nlohmann::json& props) { game = engine::props::Int(props, "game", game); }

// TypeName is virtual, so a derived card's error carries its own type name beside the card's path
// in the tree.
engine::Node* GameCard::Require(const std::string& path) const {
  engine::Node* n = GetNode()->Find(path);
  if (!n) throw engine::AssetError(GetNode()->Path(), std::string(TypeName()) + ": no node \"" + path + "\"");
  return n;
}
