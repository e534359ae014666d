// Game 2 plugged into the shell: what the registry knows of it.
#include "game2/game2.h"

#include "engine/registry.h"
#include "game2/g2_board_generator.h"
#include "game2/g2_card.h"
#include "shell/game.h"

namespace {

void RegisterComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<G2Card>("G2Card");
  r.Register<G2BoardGenerator>("G2BoardGenerator");
}

}  // namespace

void RegisterGame2() {
  Game game;
  game.id = G2BoardGenerator::kGameId;
  game.boardTemplate = "Prefabs/G002";
  game.RegisterComponents = RegisterComponents;
  game.ResetForTests = [] { G2BoardGenerator::ResetForTests(); };
  Games::Register(std::move(game));
}
