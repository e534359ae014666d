// The game 2 play screen's animations of the model's turn steps: merges, the close-up, chains, the coin, new records, continues and the end.
#include <algorithm>
#include <iostream>

#include "core/audio_manager.h"
#include "core/gm.h"
#include "core/labels.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "game2/g2_block.h"
#include "game2/g2_board_generator.h"
#include "game2/g2_ui_manager.h"
#include "game2/game2_manager.h"
#include "games_common/finish.h"
#include "shell/dialog_manager.h"
#include "shell/overlay_number.h"
#include "shell/particles_control.h"

namespace {

using G2 = G2BoardGenerator;

// Plays the model's turn steps on the board's piece views and hands control back to the model with
// Next when a step's time is up. Delete leads the pieces of a merge into their target, Drop lets
// the rest close up, and the badge, banner and coin run beside them without holding the turn. The
// vector blocks maps each cell to its view and is rewritten as soon as a step starts, while the
// views are still travelling. GameOver and UseVedioRefresh act between turns: one stops the game
// at the line, the other clears pieces and lets the board run again.
constexpr const char* kNewNumberPrefab = "Prefabs/G00204";
// Taken from the piece's own step time, because Delete counts both the delays and the end of the
// merge in it; a separate number would let the callback drift from the moves.
constexpr float kMergeStep = G2Block::kStepSeconds;  // one cell of a merging piece's path
constexpr float kTargetPop = 1.18f;                  // the target swells as it takes the merge
constexpr float kCoinPop = 0.3f;

engine::Resources& Res() { return engine::Engine::Current().GetResources(); }
engine::TweenManager& Tweens() { return engine::Engine::Current().Tweens(); }

}  // namespace

// ---- merges ----

void Game2Manager::OnNullDelete() { ShowGuide(); }

// Each piece moves just one cell along its path, and the delays make the merge collapse from the
// outside in: the farthest pieces step first, onto cells whose own pieces leave later.
void Game2Manager::Delete(const std::vector<int>& list, int index) {
  PlayEffect("sound_eff_clear_2");
  const std::vector<PathRecord> paths = FindPath(list, index);
  ++m_dobleTotal;
  // FindPath sorts the longest path to the front, so its size gives the number of stages.
  const size_t longest = paths.empty() ? 0 : paths.front().nodes.size();
  float end = 0;
  for (const PathRecord& p : paths) {
    G2Block* view = BlockAt(p.idx);
    // The slot is emptied at once, so the end test and later steps no longer count this piece,
    // though its view is still moving.
    blocks[p.idx] = nullptr;
    if (!view) continue;
    view->ShowScore();
    // With fewer than two nodes no way to the target was found, so there is no step to animate and
    // the view goes back to the pool.
    if (p.nodes.size() < 2) {
      FreeBlock(view->GetNode());
      continue;
    }
    // The path's first step, back in board cells.
    const int left = G2::GetCol(p.idx) - p.nodes[0].x;
    // Path nodes count from the corner of the merge's bounding box. Subtracting the first node
    // from the piece's real cell gives that corner: a piece in column 3 whose first node has x 1
    // puts the box's left edge at column 2, so a second node with x 0 means board column 2.
    const int bottom = G2::GetRow(p.idx) - p.nodes[0].y;
    const int next = G2::GetIndex(bottom + p.nodes[1].y, left + p.nodes[1].x);
    // With a longest path of 4 nodes, pieces with 4, 3 and 2 nodes wait 0, 1 and 2 steps. The last
    // ones finish after 3 steps, which is the value end reaches.
    const float delay = static_cast<float>(longest - p.nodes.size()) * kMergeStep;
    view->DelayMove(next, delay);
    end = std::max(end, delay + kMergeStep);
  }
  RefreshScore(true);

  // Timed on the screen, not the board: a push-back stops the board's own tweens.
  auto seq = engine::Sequence::Create(GetNode());
  seq->AppendInterval(end);
  seq->AppendCallback([this, index] {
    PlayDoubleAni();
    BackMap(2);
    if (G2Block* target = BlockAt(index)) {
      // The target's number changes only now, when the pieces have arrived, and before Next, whose
      // step may move pieces so that index no longer names the target.
      target->setNum(model_->GetNumber(index));
      engine::Node* node = target->GetNode();
      // The pop starts from full size, whatever scale an earlier animation left behind.
      node->SetScale(1);
      auto pop = engine::Sequence::Create(node);
      pop->Append(engine::Scale(node, kTargetPop, 0.1f));
      pop->Append(engine::Scale(node, 1.0f, 0.15f)->SetEase(engine::Ease::OutBack));
      if (ParticlesControl* ps = ParticlesControl::psControl) ps->PlayExplodeEffic(node->WorldPosition(), target->GetCurrentColor());
    }
    model_->Next();  // the columns close up
  });
}

// Searches a grid cut down to the merge's bounding box, in which only the merging cells can be
// walked, so no path crosses a foreign piece or an empty cell. The target itself gets no record.
std::vector<Game2Manager::PathRecord> Game2Manager::FindPath(const std::vector<int>& list, int index) const {
  std::vector<PathRecord> out;
  // Without cells the limits below would stay inverted and give the grid a meaningless size.
  if (list.empty()) return out;
  int left = G2::kCols - 1, right = 0, bottom = G2::kRows - 1, top = 0;
  for (int i : list) {
    left = std::min(left, G2::GetCol(i));
    right = std::max(right, G2::GetCol(i));
    bottom = std::min(bottom, G2::GetRow(i));
    top = std::max(top, G2::GetRow(i));
  }
  // Cells in columns 1 to 3 and rows 2 to 3 give a grid of 3 by 2.
  pathfinding::Grid grid(right - left + 1, top - bottom + 1);
  for (int x = 0; x < grid.col; ++x)
    for (int y = 0; y < grid.row; ++y) grid.setWalk(x, y, false);
  for (int i : list) grid.setWalk(G2::GetCol(i) - left, G2::GetRow(i) - bottom, true);
  pathfinding::AStar search(grid, pathfinding::DiagonalMovement::NEVER, pathfinding::HeuristicType::MANHATTAN);
  const pathfinding::AVec2 end{G2::GetCol(index) - left, G2::GetRow(index) - bottom};
  for (int i : list) {
    if (i == index) continue;
    PathRecord record;
    record.idx = i;
    for (const pathfinding::Node* n : search.Find({G2::GetCol(i) - left, G2::GetRow(i) - bottom}, end))
      record.nodes.push_back({n->x, n->y});
    out.push_back(std::move(record));
  }
  // Longest first, as Delete expects of the front record; pieces at equal distance keep the order
  // of the list, and a piece without a path ends up last.
  std::stable_sort(out.begin(), out.end(), [](const PathRecord& a, const PathRecord& b) { return a.nodes.size() > b.nodes.size(); });
  return out;
}

// ---- closing up ----

void Game2Manager::Drop(const std::vector<sDropData>& dropList, const std::vector<int>&) {
  for (const sDropData& d : dropList) {
    engine::Node* view = blocks[d.srcIdx];
    // Clearing the source before filling the destination keeps a piece whose two cells are the
    // same. The list's order matters too: if one piece lands on the cell another leaves, the
    // leaving one must come first, or its view is overwritten.
    blocks[d.srcIdx] = nullptr;
    blocks[d.dstIdx] = view;
    if (G2Block* block = view ? view->GetComponent<G2Block>() : nullptr) block->Move(d.dstIdx);
  }
  // The coin keeps to its column's landing cell (the model has moved it already).
  if (model_->CoinIndex() != coinShown_ && model_->CoinIndex() >= 0) {
    // Remembered before the marker arrives, so that a following Drop compares with the cell it is
    // heading for. The marker travels for the same time as the pieces.
    coinShown_ = model_->CoinIndex();
    engine::Move(m_img_coin, G2Block::GetToPosition(coinShown_), G2Block::kMoveSeconds);
  }
  auto seq = engine::Sequence::Create(GetNode());
  // The wait is the same for an empty list, so the turn goes on even if nothing falls.
  seq->AppendInterval(G2Block::kMoveSeconds);
  seq->AppendCallback([this] {
    model_->Next();  // the chain's next merge, or the coin roll
    // Asked after Next, because that call may have finished the turn; the guide shows only on an
    // idle board.
    if (!model_->IsPlaying()) ShowGuide();
  });
}

// ---- decorations of a turn ----

void Game2Manager::PlayDoubleAni() {
  if (m_dobleTotal <= 1) return;  // the badge counts the merges of one move from the second on
  engine::Node* badge = m_img_double;
  if (engine::Node* txt = badge->Find("txt")) SetLabel(txt, OverlayNumber::Format("{0}", m_dobleTotal));
  std::clog << "Double:" << m_dobleTotal << "\n";
  // In a quick chain the previous merge's sequence may still be running, and its last callback
  // would hide the badge in the middle of this one.
  Tweens().KillTarget(badge);
  badge->SetAsLastSibling();
  badge->SetActive(true);
  badge->SetScale(0.5f);
  auto seq = engine::Sequence::Create(badge);
  seq->Append(engine::Scale(badge, 1.0f, 0.2f)->SetEase(engine::Ease::OutBack));
  seq->AppendInterval(0.5f);
  seq->AppendCallback([badge] { badge->SetActive(false); });
}

void Game2Manager::PlayNewNumber(int number) {
  engine::Node* banner = engine::Instantiate(Res(), kNewNumberPrefab, GetNode());
  if (engine::Node* piece = banner->Find("prefab_max")) {
    if (G2Block* block = piece->GetComponent<G2Block>()) block->setNum(number);
    // The banner shows an ordinary piece, which must not react to presses here.
    if (auto* button = piece->GetComponent<engine::Button>()) button->SetEnabled(false);
  }
  // Height 0 at full width makes the banner unfold vertically. It is created anew for each record
  // and destroys itself at the end.
  banner->SetScale(engine::Vec2{1, 0});
  auto seq = engine::Sequence::Create(banner);
  seq->Append(engine::Scale(banner, engine::Vec2{1, 1}, 0.1f));
  seq->AppendInterval(0.5f);
  seq->OnComplete([banner] { banner->Destroy(); });
  PlayEffect("sound_eff_newNum");
}

void Game2Manager::RefreshScore(bool isAni) {
  auto* counter = txt_score->GetComponent<OverlayNumber>();
  if (!counter) {
    SetLabel(txt_score, ScoreText(model_->Score()));
    return;
  }
  // False means a fresh count: the start number goes back to 0 before the score is set. True
  // leaves the start number alone. A label without a counter gets the score as plain text.
  if (!isAni) counter->SetStartNumber(0);
  counter->setNum(model_->Score());
}

// ---- the coin ----

void Game2Manager::PlaceCoin(bool animate) {
  const int coin = model_->CoinIndex();
  coinShown_ = coin;
  engine::Node* marker = m_img_coin;
  // A move begun by Drop would otherwise carry the marker away from the cell set below.
  Tweens().KillTarget(marker);
  marker->SetActive(coin >= 0);
  if (coin < 0) return;
  marker->SetPosition(G2Block::GetToPosition(coin));
  marker->SetAsLastSibling();
  // The scale is set in both cases, since a pop that was just stopped may have left the marker
  // half grown.
  marker->SetScale(animate ? 0 : 1);
  if (animate) engine::Scale(marker, 1.0f, kCoinPop)->SetEase(engine::Ease::OutBack);
}

void Game2Manager::OnRandomCoin() { PlaceCoin(true); }

void Game2Manager::OnGetCoin(int) {
  // The burst comes first, while the marker still stands on the collected cell; PlaceCoin then
  // hides it or moves it to the model's new cell.
  if (ParticlesControl* ps = ParticlesControl::psControl)
    ps->PlayExplodeEffic(m_img_coin->WorldPosition(), engine::Color::FromHex("#FFC83D").value_or(engine::Color::White()));
  PlayEffect("sound_eff_coin");
  PlaceCoin(false);
}

// ---- the end, continues ----

bool Game2Manager::GameOver() {
  G2BoardGenerator& m = *model_;
  // Nothing ends in the middle of a turn, and a game already over answers false, so true comes
  // once per ending.
  if (m.IsPlaying() || m.IsGameOver()) return false;
  if (m_mask->Position().y > 0) {
    // World heights are compared. With the end mark at -300 and a tolerance of 55 the line is
    // -245: a piece at -250 ends the game, one at -240 does not. Once the mask is at 0 or below,
    // the game ends without this test.
    const float line = m_objEndPos->WorldPosition().y + m_endTolerance;
    const bool reached = std::any_of(blocks.begin(), blocks.end(), [line](engine::Node* v) { return v && v->WorldPosition().y <= line; });
    if (!reached) return false;
  }
  // The flags are set before any dialog is made, so the game stops even without a dialog manager.
  m.IsStart(false);
  m.IsGameOver(true);
  DialogManager* dialogs = DialogManager::GetInstance();
  if (!dialogs) return true;
  if (m.FinishCount() < m_maxFinishOffers) {
    // The offer is counted when it is shown, whether or not it is taken. With a limit of 2, two
    // endings bring the offer and the third the result panel.
    m.FinishCount(m.FinishCount() + 1);
    engine::Node* dialog = dialogs->Create(Finish::kPrefab);
    if (auto* finish = dialog->GetComponent<Finish>()) finish->Load(G2::kGameId, m.GetMapMaxNumber());
    ShowDialog(dialog);
    return true;
  }
  engine::Node* panel = dialogs->Create(G2UIManager::kPrefab);
  if (auto* result = panel->GetComponent<G2UIManager>()) result->Load(m.Score(), m.MaxScore());
  ShowDialog(panel);
  return true;
}

void Game2Manager::ShowDialog(engine::Node* dialog) {
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->show(dialog, true);
}

// A granted continue: the three lowest rows of pieces go and the board is pushed back a whole
// height. With nothing at the line (the board slid its whole height) nothing is cleared, but the
// board is still pushed back and runs again, so a paid continue is never lost.
void Game2Manager::UseVedioRefresh() {
  int lowest = -1;
  if (m_mask->Position().y > 0) {
    const float line = m_objEndPos->WorldPosition().y + m_endTolerance;
    // Stops at the first occupied cell at or under the line, the same line GameOver tests, and
    // hands that cell to the model, which answers with the cells to clear.
    for (int i = 0; i < G2::kCells && lowest < 0; ++i)
      if (blocks[i] && blocks[i]->WorldPosition().y <= line) lowest = i;
  }
  for (int i : model_->Continue(lowest)) {
    G2Block* gone = BlockAt(i);
    if (!gone) continue;
    if (ParticlesControl* ps = ParticlesControl::psControl) ps->PlayExplodeEffic(blocks[i]->WorldPosition(), gone->GetCurrentColor());
    FreeBlock(blocks[i]);
    // A recycled view left in its slot would still count as a piece in the end test.
    blocks[i] = nullptr;
  }
  if (model_->CoinIndex() != coinShown_) PlaceCoin(false);
  BackMap(3);
  ShowTxtTips();
}
