// Game 3 plugged into the shell. Its level page and board are still to come: until their
// templates ship, the card says so when tapped.
#include "game3/game3.h"

#include "engine/registry.h"
#include "game3/g3_card.h"
#include "shell/game.h"

namespace {

constexpr const char* kLevelsPage = "G003";

}  // namespace

void RegisterGame3() {
  Game game;
  game.id = 3;
  game.boardTemplate = "Prefabs/G00301";
  game.opensAtLevel = true;
  game.pages = {{kLevelsPage, kLevelsPage}};
  game.request = "Game03";
  // Without a level the player chooses one first.
  game.EntryPage = [](int value) -> std::string { return value == 0 ? kLevelsPage : ""; };
  game.RegisterComponents = [] { engine::ComponentRegistry::Instance().Register<G3Card>("G3Card"); };
  Games::Register(std::move(game));
}
