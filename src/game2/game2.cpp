// Game 2 plugged into the shell. Its board is still to come: until its template ships, the
// card says so when tapped.
#include "game2/game2.h"

#include "engine/registry.h"
#include "game2/g2_card.h"
#include "shell/game.h"

void RegisterGame2() {
  Game game;
  game.id = 2;
  game.boardTemplate = "Prefabs/G002";
  game.RegisterComponents = [] { engine::ComponentRegistry::Instance().Register<G2Card>("G2Card"); };
  Games::Register(std::move(game));
}
