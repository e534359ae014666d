// The carousel card's game id.
#include "shell/game_card.h"

#include "engine/template_props.h"

void GameCard::Load(const nlohmann::json& props) { game = engine::props::Int(props, "game", game); }
