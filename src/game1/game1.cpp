// Game 1 plugged into the shell: what the registry knows of it.
#include "game1/game1.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "games_common/finish.h"
#include "game1/g1_block.h"
#include "game1/g1_block_event.h"
#include "game1/g1_board_clip.h"
#include "game1/g1_board_manager.h"
#include "game1/g1_card.h"
#include "game1/g1_dialog.h"
#include "game1/g1_flash.h"
#include "game1/g1_lesson_block.h"
#include "game1/g1_ui_manager.h"
#include "game1/game1_data_loader.h"
#include "game1/game1_manager.h"
#include "platform/settings_store.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"

namespace {

// Describes game 1 to the shell by filling one Game record with its id, templates and functions.
// The shell can then register the components, pick the entry page, show a finish number, continue
// a game or open the result panel through that record alone. The functions keep no state of their
// own: they reach the running board through Game1DataLoader::GetInstance() and do nothing, or
// return early, when there is no model.
constexpr int kId = Game1DataLoader::kGameId;
constexpr const char* kLessonPage = "G00103";
constexpr const char* kResultPrefab = "Prefabs/G00102";

// The names are the keys under which the registry knows the component types, so they have to match
// the ones the templates use.
void RegisterComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<G1Card>("G1Card");
  r.Register<G1Dialog>("G1Dialog");
  r.Register<G1UIManager>("G1UIManager");
  r.Register<G1Block>("G1Block");
  r.Register<G1BlockEvent>("G1BlockEvent");
  r.Register<G1BoardManager>("G1BoardManager");
  r.Register<G1LessonBlock>("G1LessonBlock");
  r.Register<G1BoardClip>("G1BoardClip");
  r.Register<G1Flash>("G1Flash");
  r.Register<Game1DataLoader>("Game1DataLoader");
  r.Register<Game1Manager>("Game1Manager");
}

// The lesson comes before the first game.
std::string EntryPage(int) {
  platform::SettingsStore* store = engine::Engine::Current().GetServices().store;
  // The lesson is chosen only when a settings store exists and its guide value reads 0, which is
  // also the default passed for an unset key. Without a store the lesson is skipped.
  return store && store->GetInt(G1BoardManager::kGuideKey, 0) == 0 ? kLessonPage : "";
}

void ShowFinishNumber(engine::Node* piece, int number) {
  // A missing piece and a piece without a G1Block end in the same error, since both leave block
  // null.
  auto* block = piece ? piece->GetComponent<G1Block>() : nullptr;
  if (!block) throw engine::AssetError(Finish::kPrefab, "Finish: game 1's piece \"m_g00101\" needs a G1Block");
  block->setNum(number);
}

void ContinueGame() {
  if (Game1DataLoader* model = Game1DataLoader::GetInstance()) {
    // The refill comes first because listeners of DoFillLife read the queue when they are called.
    // FillLife also saves, so the continued game is stored before anything is animated.
    model->FillLife(false);
    model->DoFillLife.Invoke();
  }
}

void ShowResult() {
  DialogManager* dialogs = DialogManager::GetInstance();
  Game1DataLoader* model = Game1DataLoader::GetInstance();
  // Without a dialog manager or a model there is nothing to show, and this returns quietly; a
  // panel lacking its component is a broken template and throws.
  if (!dialogs || !model) return;
  engine::Node* panel = dialogs->Create(kResultPrefab);
  auto* result = panel->GetComponent<G1UIManager>();
  if (!result) throw engine::AssetError(kResultPrefab, "the result panel needs its G1UIManager component");
  // The scores are filled in before the panel is shown, so it does not appear with the template's
  // placeholder texts.
  result->Load(model->Score(), model->MaxScore());
  dialogs->show(panel, true);
}

}  // namespace

void RegisterGame1() {
  Game game;
  game.id = kId;
  game.boardTemplate = "Prefabs/G001";
  game.pages = {{kLessonPage, kLessonPage}};
  game.request = "Game01";
  game.EntryPage = EntryPage;
  game.RegisterComponents = RegisterComponents;
  game.ResetForTests = [] { Game1DataLoader::ResetForTests(); };
  game.ShowFinishNumber = ShowFinishNumber;
  game.ContinueGame = ContinueGame;
  game.ShowResult = ShowResult;
  // The record is moved into the registry, so game must not be used after this.
  Games::Register(std::move(game));
}
