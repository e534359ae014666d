// Game 2 plugged into the shell: what the registry knows of it.
#include "game2/game2.h"

#include "engine/errors.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "game2/g2_block.h"
#include "game2/g2_board_clip.h"
#include "game2/g2_board_generator.h"
#include "game2/g2_card.h"
#include "game2/g2_touch_area.h"
#include "game2/g2_ui_manager.h"
#include "game2/game2_manager.h"
#include "games_common/finish.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"

namespace {

// Fills in one Game record for the shell: the component types, the board template and the
// callbacks that show numbers, continue play and open the result panel. RegisterGame2 hands the
// record over. The callbacks look up the current board when they are called, so no pointer to it
// is kept here.
constexpr int kId = G2BoardGenerator::kGameId;

void RegisterComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<G2Card>("G2Card");
  r.Register<G2Block>("G2Block");
  r.Register<G2BoardClip>("G2BoardClip");
  r.Register<G2TouchArea>("G2TouchArea");
  r.Register<G2UIManager>("G2UIManager");
  r.Register<G2BoardGenerator>("G2BoardGenerator");
  r.Register<Game2Manager>("Game2Manager");
}

// A null piece and a piece without a G2Block end in the same AssetError.
void ShowFinishNumber(engine::Node* piece, int number) {
  auto* block = piece ? piece->GetComponent<G2Block>() : nullptr;
  if (!block) throw engine::AssetError(Finish::kPrefab, "Finish: game 2's piece \"m_g00201\" needs a G2Block");
  block->setNum(number);
}

// Raises the same event as the result panel's video, and does nothing without a board.
void ContinueGame() {
  if (G2BoardGenerator* model = G2BoardGenerator::GetInstance()) model->DoVedioRefresh.Invoke();
}

void ShowResult() {
  DialogManager* dialogs = DialogManager::GetInstance();
  G2BoardGenerator* model = G2BoardGenerator::GetInstance();
  if (!dialogs || !model) return;
  engine::Node* panel = dialogs->Create(G2UIManager::kPrefab);
  auto* result = panel->GetComponent<G2UIManager>();
  if (!result) throw engine::AssetError(G2UIManager::kPrefab, "the result panel needs its G2UIManager component");
  // The scores go in before the panel is shown, so it never appears with the template's own texts.
  result->Load(model->Score(), model->MaxScore());
  dialogs->show(panel, true);
}

}  // namespace

void RegisterGame2() {
  Game game;
  game.id = kId;
  game.boardTemplate = "Prefabs/G002";
  game.RegisterComponents = RegisterComponents;
  game.ResetForTests = [] {
    G2BoardGenerator::ResetForTests();
    Game2Manager::ResetForTests();
  };
  game.ShowFinishNumber = ShowFinishNumber;
  game.ContinueGame = ContinueGame;
  game.ShowResult = ShowResult;
  Games::Register(std::move(game));
}
