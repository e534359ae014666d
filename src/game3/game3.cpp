// Game 3 plugged into the shell: its board, its level page, its card and the check of its levels.
#include "game3/game3.h"

#include "engine/registry.h"
#include "game3/g3_block.h"
#include "game3/g3_board_generator.h"
#include "game3/g3_board_manager.h"
#include "game3/g3_card.h"
#include "game3/g3_category.h"
#include "game3/g3_level_item.h"
#include "game3/g3_line.h"
#include "game3/g3_map_data.h"
#include "game3/g3_win_dialog.h"
#include "game3/game3_manager.h"
#include "shell/game.h"

namespace {

// Fills in one Game record and moves it into the registry. The record holds the board template,
// the single page, the rule that picks the entry page (a value of 0 leads to the level page), and
// callbacks that register component types, check the levels and clear static state. RegisterGame3
// registers no component type itself; that waits until the record's RegisterComponents callback
// runs.
constexpr const char* kLevelsPage = "G003";

void RegisterComponents() {
  // Templates refer to components by these strings, so a renamed entry also has to be renamed in
  // the templates that use it.
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<G3Card>("G3Card");
  r.Register<G3MapData>("G3MapData");
  r.Register<G3BoardGenerator>("G3BoardGenerator");
  r.Register<G3BoardManager>("G3BoardManager");
  r.Register<G3Block>("G3Block");
  r.Register<G3Line>("G3Line");
  r.Register<G3WinDialog>("G3WinDialog");
  r.Register<G3Category>("G3Category");
  r.Register<G3LevelItem>("G3LevelItem");
  r.Register<Game3Manager>("Game3Manager");
}

void ResetForTests() {
  G3BoardGenerator::ResetForTests();
  G3MapData::ResetForTests();
  G3BoardManager::ResetForTests();
  Game3Manager::ResetForTests();
}

}  // namespace

void RegisterGame3() {
  Game game;
  game.id = G3BoardGenerator::kGameId;
  game.boardTemplate = "Prefabs/G00301";
  game.opensAtLevel = true;
  game.pages = {{kLevelsPage, kLevelsPage}};
  game.request = "Game03";
  // Without a level the player chooses one first.
  game.EntryPage = [](int value) -> std::string { return value == 0 ? kLevelsPage : ""; };
  game.RegisterComponents = RegisterComponents;
  game.CheckContent = [] { G3BoardGenerator::CheckLevels(); };
  game.ResetForTests = ResetForTests;
  Games::Register(std::move(game));
}
