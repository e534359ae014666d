// The game 1 play screen's animations of the model's turn steps: merges, drops, hearts, combos, score, the end.
#include <algorithm>
#include <iostream>

#include "core/audio_manager.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "game1/g1_block.h"
#include "game1/g1_block_event.h"
#include "games_common/finish.h"
#include "game1/g1_dialog.h"
#include "game1/g1_piece.h"
#include "game1/g1_ui_manager.h"
#include "game1/game1_data_loader.h"
#include "game1/game1_manager.h"
#include "shell/dialog_manager.h"
#include "shell/overlay_number.h"

namespace {

// Turns the model's decisions into motion. Delete slides a group together, Drop closes the board
// and brings new pieces in, and UseHeart spends the heart; each then calls model_->Next() from a
// delayed callback, so the model takes its following step only once the picture has caught up. The
// blocks array holds the view of each cell and is updated as soon as a motion starts, not when it
// ends. Numbers and score are read from the model and never worked out here. GameOver is tried
// after a step and returns at once unless the model is idle and over.
constexpr const char* kNewNumberPrefab = "Prefabs/G00104";
constexpr const char* kBlockPrefab = "Prefabs/G00101";
constexpr float kHeartHop = 10;                      // the heart's small hop on its way to the raised cell
constexpr float kMergeStep = g1piece::kStepSeconds;  // one cell of a merging piece's path
constexpr float kDropRest = 0.2f;                    // after the fall, a rest before the chain looks again
constexpr int kGroupedFrom = 1000;                   // scores from here on are shown with a group separator

engine::Resources& Res() { return engine::Engine::Current().GetResources(); }
engine::TweenManager& Tweens() { return engine::Engine::Current().Tweens(); }

// A score of 999 takes the plain format, and 1000 is the first to take the grouped one.
std::string ScoreText(int score) { return OverlayNumber::Format(score < kGroupedFrom ? "{0}" : "{0:0,00}", score); }

}  // namespace

// ---- merges ----

void Game1Manager::Delete(const std::vector<int>& list, int index) {
  PlayEffect("sound_eff_clear_1");
  const std::vector<PathRecord> paths = FindPath(list, index);
  ++m_dobleTotal;
  // FindPath returns the longest path first, so the front record alone gives the length of the
  // whole merge.
  const size_t longest = paths.empty() ? 0 : paths.front().nodes.size();
  float end = 0;
  for (const PathRecord& p : paths) {
    G1Block* view = BlockAt(p.idx);
    // The cell is emptied when the merge starts, while the view is still sliding, so the following
    // Drop cannot pick up a piece that is on its way out.
    blocks[p.idx] = nullptr;
    if (!view) continue;
    view->ShowScore();
    // A path needs its own cell and at least one more; without a step to take the piece goes
    // straight back to the pool and adds nothing to the waiting time.
    if (p.nodes.size() < 2) {
      FreeBlock(view->GetNode());
      continue;
    }
    // The path's first step, back in board cells.
    const int left = Game1DataLoader::GetCol(p.idx) - p.nodes[0].x;
    const int bottom = Game1DataLoader::GetRow(p.idx) - p.nodes[0].y;
    const int next = Game1DataLoader::GetIndex(bottom + p.nodes[1].y, left + p.nodes[1].x);
    // The farthest pieces go first and the target's neighbours last, so the group folds in ring by
    // ring. With a longest path of 4 nodes, that piece starts at once, one with 3 nodes waits one
    // step and one with 2 nodes waits two.
    const float delay = static_cast<float>(longest - p.nodes.size()) * kMergeStep;
    view->DelayMove(next, delay);
    end = std::max(end, delay + kMergeStep);
  }
  RefreshScore(true);

  auto seq = engine::Sequence::Create(gameBox);
  // One more step passes after the last slide. In the example of 4 nodes the last slide ends after
  // 3 steps and the callback runs after 4; with no paths it runs after one.
  seq->AppendInterval(end + kMergeStep);
  seq->AppendCallback([this, index] {
    PlayDoubleAni();
    // The target shows its raised number only now, when the others have reached it; changing it at
    // the start would give the result away before the slide.
    if (G1Block* target = BlockAt(index)) target->setNum(model_->GetNumber(index));
    model_->Next();  // one piece back, then the fall
  });
}

std::vector<Game1Manager::PathRecord> Game1Manager::FindPath(const std::vector<int>& list, int index) const {
  std::vector<PathRecord> out;
  if (list.empty()) return out;
  // The limits start inside out, so the first cell replaces all four of them and the rest only
  // widen the box.
  int left = Game1DataLoader::kCols - 1, right = 0, bottom = Game1DataLoader::kRows - 1, top = 0;
  for (int i : list) {
    left = std::min(left, Game1DataLoader::GetCol(i));
    right = std::max(right, Game1DataLoader::GetCol(i));
    bottom = std::min(bottom, Game1DataLoader::GetRow(i));
    top = std::max(top, Game1DataLoader::GetRow(i));
  }
  // The grid covers just the group's bounding box, which keeps the search small and is why both
  // coordinates are shifted by left and bottom.
  pathfinding::Grid grid(right - left + 1, top - bottom + 1);
  // All cells are closed first and only the group's are opened below, so a path runs over merging
  // pieces and never across a foreign one.
  for (int x = 0; x < grid.col; ++x)
    for (int y = 0; y < grid.row; ++y) grid.setWalk(x, y, false);
  for (int i : list) grid.setWalk(Game1DataLoader::GetCol(i) - left, Game1DataLoader::GetRow(i) - bottom, true);
  // Without diagonals a step joins two cells that share an edge, the only way pieces belong to one
  // group, and the Manhattan distance is the matching estimate.
  pathfinding::AStar search(grid, pathfinding::DiagonalMovement::NEVER, pathfinding::HeuristicType::MANHATTAN);
  const pathfinding::AVec2 end{Game1DataLoader::GetCol(index) - left, Game1DataLoader::GetRow(index) - bottom};

  // Sorting a copy makes the result independent of the order in which the model collected the
  // group.
  std::vector<int> cells(list.begin(), list.end());
  std::sort(cells.begin(), cells.end());
  for (int i : cells) {
    if (i == index) continue;
    PathRecord record;
    record.idx = i;
    // The coordinates are copied out of the search's nodes, so a record does not depend on them
    // when the next search runs.
    for (const pathfinding::Node* n : search.Find({Game1DataLoader::GetCol(i) - left, Game1DataLoader::GetRow(i) - bottom}, end))
      record.nodes.push_back({n->x, n->y});
    out.push_back(std::move(record));
  }
  // Delete relies on this order for its timing. The sort is stable, so paths of equal length stay
  // in order of cell index.
  std::stable_sort(out.begin(), out.end(), [](const PathRecord& a, const PathRecord& b) { return a.nodes.size() > b.nodes.size(); });
  return out;
}

void Game1Manager::AddNewLife(int slot) {
  // The slot indexes both the queue and the anchors without a check, so it must be valid in both.
  // The view starts at the anchor's place in full size and then eases to the anchor's own scale.
  G1BlockEvent* view = CreateNewLife(model_->BloodList()[slot], bloodBox, slot);
  engine::Node* node = view->GetNode();
  engine::Node* anchor = bloodPosList[slot];
  node->SetPosition(anchor->Position());
  node->SetScale(1);
  engine::Scale(node, anchor->Scale(), 0.3f);
  // A piece given back to an empty queue is the next one to play.
  view->DisableDrag(slot != 0);
}

// ---- gravity and refill ----

void Game1Manager::Drop(const std::vector<sDropData>& dropList, const std::vector<int>& newList) {
  for (const sDropData& d : dropList) {
    // Moves are applied in list order. A piece falling into a cell that another has yet to leave
    // would overwrite that one's view, so the model must list the leaving piece first.
    engine::Node* view = blocks[d.srcIdx];
    blocks[d.srcIdx] = nullptr;
    blocks[d.dstIdx] = view;
    if (G1Block* block = view ? view->GetComponent<G1Block>() : nullptr) block->Move(d.dstIdx);
  }
  // Counts the new pieces of each column, so that they queue up above the board: the first starts
  // at row kRows, the second at kRows + 1, and they fall without overlapping. This keeps their
  // order if newList names a column's lower cells first.
  int entered[Game1DataLoader::kCols] = {};
  for (int idx : newList) {
    const int col = Game1DataLoader::GetCol(idx);
    engine::Node* view = CreateBlock(model_->GetNumber(idx), idx, gameBox);
    blocks[idx] = view;
    G1Block* block = view->GetComponent<G1Block>();
    block->SetPosition(Game1DataLoader::kRows + entered[col]++, col);
    block->Move(idx);
  }
  auto seq = engine::Sequence::Create(gameBox);
  seq->AppendInterval(g1piece::kMoveSeconds + kDropRest);
  seq->AppendCallback([this] {
    // Next may start another merge at once; the GameOver after it then finds the model busy and
    // does nothing.
    model_->Next();  // the chain's next merge, or the heart
    GameOver();
  });
}

// ---- decorations of a turn ----

void Game1Manager::PlayDoubleAni() {
  if (m_dobleTotal <= 1) return;  // the badge counts the merges of one move from the second on
  engine::Node* badge = m_img_double;
  if (engine::Node* txt = badge->Find("txt"))
    if (auto* label = txt->GetComponent<engine::Text>()) label->SetText(OverlayNumber::Format("{0}", m_dobleTotal));
  std::clog << "Double:" << m_dobleTotal << "\n";
  // An earlier showing may still be running, and its last callback would hide the badge in the
  // middle of this one.
  Tweens().KillTarget(badge);
  badge->SetAsLastSibling();  // over the score pop-ups of the merge
  badge->SetActive(true);
  badge->SetScale(0.5f);
  auto seq = engine::Sequence::Create(badge);
  // OutBack carries the badge a little past full size before it settles. Growth and rest together
  // take 0.7 seconds.
  seq->Append(engine::Scale(badge, 1.0f, 0.2f)->SetEase(engine::Ease::OutBack));
  seq->AppendInterval(0.5f);
  seq->AppendCallback([badge] { badge->SetActive(false); });
}

void Game1Manager::OnRandomHeart() {
  engine::Node* heart = m_img_heart;
  // The pulse started below never ends by itself, so a heart shown again has to drop the old one
  // first.
  Tweens().KillTarget(heart);
  heart->SetPosition(G1Block::GetToPosition(model_->HeartIndex()));
  heart->SetScale(0.2f);
  heart->SetActive(true);
  auto seq = engine::Sequence::Create(heart);
  seq->Append(engine::Scale(heart, 1.1f, 0.5f));
  seq->Append(engine::Scale(heart, 1.0f, 0.3f));
  // The pulse is a sequence of its own because looping repeats a whole sequence; in one piece the
  // heart would shrink to 0.2 and grow again on every round.
  seq->AppendCallback([heart] {
    auto pulse = engine::Sequence::Create(heart);
    pulse->Append(engine::Scale(heart, 1.1f, 0.5f));
    pulse->Append(engine::Scale(heart, 1.0f, 0.5f));
    pulse->SetLoops(-1);
  });
}

void Game1Manager::UseHeart(int idx) {
  engine::Node* heart = m_img_heart;
  // Ends the endless pulse, which would otherwise go on changing the scale during the jump.
  Tweens().KillTarget(heart);
  heart->SetScale(1);
  heart->SetActive(true);
  engine::Jump(heart, G1Block::GetToPosition(idx), kHeartHop, 1, 0.5f)->OnComplete([this, heart, idx] {
    heart->SetActive(false);
    G1Block* view = BlockAt(idx);
    // Even without a piece to raise, Next must be called, or the turn would stop here for good.
    if (!view) {
      model_->Next();
      GameOver();
      return;
    }
    view->setNum(model_->GetNumber(idx));
    // The ghost is a second piece on the screen node and is not entered in blocks: it swells and
    // fades over the board while the real piece stays in its cell with the new number.
    engine::Node* copy = engine::Instantiate(Res(), kBlockPrefab, Screen());
    // The two pieces have different parents, so the place has to be converted to the screen's
    // coordinates.
    copy->SetPosition(ScreenPoint(view->GetNode()));
    G1Block* ghost = copy->GetComponent<G1Block>();
    ghost->setNum(view->Number());
    if (auto* button = copy->GetComponent<engine::Button>()) button->SetEnabled(false);
    engine::Scale(copy, 1.5f, 0.5f);
    // The turn goes on only when the ghost has faded, and the callback destroys the copy because
    // nothing else keeps track of it.
    ghost->FadeOut()->OnComplete([this, copy] {
      copy->Destroy();
      model_->Next();  // the heart is spent; the chain looks again
      GameOver();
    });
    PlayEffect("sound_eff_click_1");
    GameOver();
  });
}

void Game1Manager::ReadyNewNumber() {
  // One badge drawn now and kept hidden holds its card's picture, which a merge's badge would
  // otherwise read from the raster cache on the frame it pops.
  engine::Node* badge = engine::Instantiate(Res(), kNewNumberPrefab, Screen());
  engine::Engine::Current().Ready(badge);
  badge->SetActive(false);
}

void Game1Manager::PlayNewNumber(int number) {
  engine::Node* badge = engine::Instantiate(Res(), kNewNumberPrefab, Screen());
  if (engine::Node* piece = badge->Find("prefab_max")) {
    if (G1Block* block = piece->GetComponent<G1Block>()) block->setNum(number);
    if (auto* button = piece->GetComponent<engine::Button>()) button->SetEnabled(false);
  }
  // With no height at first, the badge unfolds vertically in a tenth of a second, stays for one
  // more and destroys itself.
  badge->SetScale(engine::Vec2{1, 0});
  auto seq = engine::Sequence::Create(badge);
  seq->Append(engine::Scale(badge, engine::Vec2{1, 1}, 0.1f));
  seq->AppendInterval(1.0f);
  seq->OnComplete([badge] { badge->Destroy(); });
  PlayEffect("sound_eff_newNum");
}

void Game1Manager::RefreshScore(bool isAni) {
  auto* counter = txt_score->GetComponent<OverlayNumber>();
  const int score = model_->Score();
  // An animated request without a counter falls through to the plain text below, so the score is
  // still shown.
  if (isAni && counter) {
    counter->setNum(score);
    return;
  }
  // A rebuilt board shows its score at once rather than counting up from nothing again.
  if (counter) counter->SetStartNumber(score);
  if (auto* label = txt_score->GetComponent<engine::Text>()) label->SetText(ScoreText(score));
}

// ---- the end of the game, the idle tip ----

void Game1Manager::ShowDialog(engine::Node* dialog) {
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->show(dialog, true);
}

void Game1Manager::GameOver() {
  // Both conditions are needed: a board may look lost between two steps of a chain that is about
  // to free cells.
  if (!model_->IsIdle() || !model_->IsGameOver()) return;
  DialogManager* dialogs = DialogManager::GetInstance();
  if (!dialogs) return;
  m_markTips = false;
  // With m_maxFinishOffers at 1, the first end finds a count of 0, raises it to 1 and makes the
  // offer; the next end goes straight to the result panel. The count is kept in the model and not
  // in this screen.
  if (model_->FinishCount() < m_maxFinishOffers) {
    model_->FinishCount(model_->FinishCount() + 1);
    engine::Node* dialog = dialogs->Create(Finish::kPrefab);
    if (auto* finish = dialog->GetComponent<Finish>()) finish->Load(Game1DataLoader::kGameId, model_->GetMapMaxNumber());
    ShowDialog(dialog);
    return;
  }
  engine::Node* panel = dialogs->Create(G1UIManager::kPrefab);
  if (auto* result = panel->GetComponent<G1UIManager>()) result->Load(model_->Score(), model_->MaxScore());
  ShowDialog(panel);
}

void Game1Manager::OpenTip() {
  DialogManager* dialogs = DialogManager::GetInstance();
  if (!dialogs) return;
  engine::Node* dialog = dialogs->Create(G1Dialog::kPrefab);
  if (auto* tip = dialog->GetComponent<G1Dialog>()) {
    // Accepting acts as a click on the bomb prop. The two outcomes leave m_markTips in opposite
    // states, and the handlers use this manager, so it has to exist as long as the dialog can be
    // clicked.
    tip->OnClickAdsHandle = [this] {
      OnClickProp(Game1DataLoader::kBomb);
      m_markTips = false;
    };
    tip->OnClickCloseHandle = [this] { m_markTips = true; };
  }
  dialogs->show(dialog, false);
}
