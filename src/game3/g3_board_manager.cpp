// The game 3 board screen: pieces from the model's events, the pointer, hints, victory, pause and the finger.
#include "game3/g3_board_manager.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "game3/g3_block.h"
#include "game3/g3_line.h"
#include "game3/g3_win_dialog.h"
#include "games_common/pause.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"
#include "shell/game_list.h"
#include "shell/toast_manager.h"

namespace {

// Connects the game 3 model to the nodes on screen, in both directions. A pointer event is turned
// into a position local to gameBox and passed to the model, and the index the model returns is
// kept in isDragTarget for the next move. The model's four events come back here and build, add,
// remove or redraw pieces. m_boards and m_maps hold one entry per cell in cell-index order, while
// m_blocks holds just the path pieces, in the order they were added. Awake has to run first,
// because it finds the nodes and the model that the rest relies on.
constexpr int kGameId = G3BoardGenerator::kGameId;
constexpr const char* kLevelKey = "TXT_NO_70704";   // "Level {0}"
constexpr const char* kPauseCaption = "TXT_NO_10007";
constexpr const char* kNoGemsKey = "TXT_NO_50001";
constexpr const char* kLevelsPage = "G003";
// The solved board: each cell pulses a tenth of a second after the one up or left of it.
constexpr float kWaveStep = 0.1f;
constexpr float kPulseSeconds = 0.04f;
constexpr float kFingerRest = 0.2f;

// Each pair is a property name and the node path used when the properties don't give one. The name
// is also the key into paths_.
const std::pair<const char*, const char*> kPaths[] = {
    {"gameBox", "gameBox"},       {"guide_finger", "gameBox/guide_finger"}, {"txt_level", "level/txt_level"},
    {"txt_tips", "tips"},         {"btn_symbols", "buttons/btn_symbols"},
};

engine::TweenManager& Tweens() { return engine::Engine::Current().Tweens(); }

engine::Resources& Res() { return engine::Engine::Current().GetResources(); }

// Fetches the script a template must carry. A template without it fails here with the prefab's
// name, before a null pointer can reach the piece lists.
template <class T>
T* Made(engine::Node* node, const std::string& prefab, const char* type) {
  auto* c = node->GetComponent<T>();
  if (!c) throw engine::AssetError(prefab, std::string("the template needs its ") + type);
  return c;
}

}  // namespace

void G3BoardManager::Load(const nlohmann::json& props) {
  for (auto [field, path] : kPaths) paths_[field] = engine::props::String(props, field, path);
  // The current value is passed as the fallback, so a property that is absent keeps the default
  // from the header.
  cellPrefab_ = engine::props::String(props, "m_cellPrefab", cellPrefab_);
  piecePrefab_ = engine::props::String(props, "m_piecePrefab", piecePrefab_);
  winPrefab_ = engine::props::String(props, "m_winPrefab", winPrefab_);
  tipKeys_ = engine::props::TextList(props, "m_tipKeys");
}

void G3BoardManager::Awake() {
  // Without properties, Load on an empty object still fills in the default paths. Otherwise
  // paths_[field] would insert empty strings and the lookups below would search for those.
  if (paths_.empty()) Load(nlohmann::json::object());
  auto find = [this](const char* field) {
    engine::Node* n = GetNode()->Find(paths_[field]);
    if (!n) throw engine::AssetError(GetNode()->Path(), std::string("the game 3 board has no node \"") + paths_[field] + "\" for " + field);
    return n;
  };
  gameBox = find("gameBox");
  guide_finger = find("guide_finger");
  txtLevel_ = find("txt_level");
  txtTips_ = find("txt_tips");
  btnSymbols_ = find("btn_symbols");
  // The results are dropped on purpose: Layer throws when a layer is missing, so a broken screen
  // fails here and not when the first piece is made.
  for (const char* layer : {"game_board", "game_line", "game_block"}) Layer(layer);
  model_ = GetNode()->GetComponent<G3BoardGenerator>();
  if (!model_) throw engine::AssetError(GetNode()->Path(), "the game 3 board needs its G3BoardGenerator");
  m_instance = this;
  model_->SetView(this);

  G3BoardGenerator& m = *model_;
  // The handlers capture this, so their subscriptions are kept in events_, which OnDestroy clears.
  events_.push_back(m.DoReloadMapsHandle.Scoped([this] { ReloadMaps(); }));
  events_.push_back(m.DoRefreshHandle.Scoped([this] { RefreshMaps(); }));
  events_.push_back(m.DoAddBlockHandle.Scoped([this](int i) { AddBlock(i); }));
  events_.push_back(m.DoRemoveBlockHandle.Scoped([this](int i) { RemoveBlock(i); }));
  m.OnClickReturnHandle = [this](GameList* page) { OnClickReturn(page); };
  BoardHandlers& board = Games::Board(kGameId);
  board.StartNewGame = [this](int level) { StartLevel(level); };
  board.OnClickReturnHandle = [this](GameList* page) {
    if (model_->OnClickReturnHandle) model_->OnClickReturnHandle(page);
  };

  guide_finger->SetActive(false);
  txtTips_->SetActive(false);
  ShowSymbolsButton();
}

void G3BoardManager::OnDestroy() {
  // The subscriptions, the board handlers and the model's view pointer lead back to this screen,
  // so they are dropped before it goes. m_instance is cleared only while it still names this
  // screen.
  events_.clear();
  Games::Board(kGameId) = {};
  if (model_) model_->SetView(nullptr);
  if (m_instance == this) m_instance = nullptr;
}

void G3BoardManager::DeclareHandlers(engine::Handlers<G3BoardManager>& h) {
  h.Add("OnClickPrompted", &G3BoardManager::OnClickPrompted);
  h.Add("OnClickSymbols", &G3BoardManager::OnClickSymbols);
}

void G3BoardManager::PlayEffect(const char* name) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect(name);
}

engine::Node* G3BoardManager::Layer(const char* name) const {
  engine::Node* n = gameBox->Find(name);
  if (!n) throw engine::AssetError(gameBox->Path(), std::string("the game 3 board has no layer \"") + name + "\"");
  return n;
}

// ---- levels ----

void G3BoardManager::StartLevel(int level) {
  if (model_->StartNewGame(level)) return;
  OpenLevelChoice();
}

// Deferred a frame: the game list may be in the middle of opening this board.
void G3BoardManager::OpenLevelChoice() {
  GM::GetInstance().SetSavedGameID(0);
  auto later = engine::Sequence::Create(GetNode());
  later->AppendInterval(0);
  later->AppendCallback([] {
    GlobalEventHandle::EmitDoGoHome();
    GlobalEventHandle::EmitClickPageButtonHandle(kLevelsPage, 0);
  });
}

void G3BoardManager::ShowLevel() {
  SetLabel(txtLevel_, FormatNumber(Language::GetInstance().GetText(kLevelKey), model_->Map_config().Level));
}

void G3BoardManager::ShowTip(int step) {
  // A step without a tip key hides the tip, so with no m_tipKeys the tutorial runs with the finger
  // alone.
  const bool show = step >= 0 && step < static_cast<int>(tipKeys_.size());
  txtTips_->SetActive(show);
  if (show)
    if (engine::Node* txt = txtTips_->Find("txt")) SetLabelKey(txt, tipKeys_[static_cast<size_t>(step)]);
}

// ---- pointer ----

engine::Vec2 G3BoardManager::InputPosTransformToLocalPos(engine::Vec2 canvas, engine::Node* obj) const {
  return obj->WorldToLocal(canvas);
}

// Gives -1 outside the board or before a level is loaded. Otherwise row and column become one
// index: with 5 columns, row 2 and column 3 give 2 * 5 + 3 = 13.
int G3BoardManager::CellUnder(engine::Vec2 local) const {
  if (!G3BoardGenerator::IsInsideBoard(local) || model_->Maps().empty()) return -1;
  auto [row, col] = model_->GetMousePosRowCol(local);
  return model_->GetIndex(row, col);
}

void G3BoardManager::OnPointerDown(const engine::PointerEvent& e) {
  if (model_->Mask_isVictory()) return;
  const engine::Vec2 local = InputPosTransformToLocalPos(e.position, gameBox);
  mouseClickPosition = local;
  // The click must come before the drop below, since it sets isDragTarget and CheckMouseDrop does
  // nothing while that is -1.
  CheckMouseClick(local);
  // Held in the frame it went down as well.
  mousePosition = local;
  CheckMouseDrop(local);
  lastCell_ = CellUnder(local);
}

void G3BoardManager::OnDrag(const engine::PointerEvent& e) {
  if (model_->Mask_isVictory()) return;
  mousePosition = InputPosTransformToLocalPos(e.position, gameBox);
  const int cell = CellUnder(mousePosition);
  // Leaving the board changes the cell to -1, so the model gets one drop with an outside position.
  // Coming back into the same cell then counts as entering it anew.
  if (cell == lastCell_) return;
  lastCell_ = cell;
  CheckMouseDrop(mousePosition);
}

void G3BoardManager::OnPointerUp(const engine::PointerEvent& e) {
  if (model_->Mask_isVictory()) return;
  CheckMouseUp(InputPosTransformToLocalPos(e.position, gameBox));
  // Cell colours and stars are not touched while dragging, when the model's events update just the
  // path pieces. They catch up here, once the model has handled the release.
  RefreshBoard();
  isDragTarget = -1;
  lastCell_ = -1;
}

void G3BoardManager::CheckMouseClick(engine::Vec2 pos) { isDragTarget = m_isCanClick ? model_->CheckClickPos(pos) : -1; }

// Once the board is solved a drag still in progress changes nothing.
void G3BoardManager::CheckMouseDrop(engine::Vec2 pos) {
  if (isDragTarget == -1 || !m_isCanClick) return;
  const int r = model_->CheckDropPos(isDragTarget, pos);
  // A result of -1 keeps the old start, so the next move is still tried from the last index the
  // model accepted.
  if (r != -1) isDragTarget = r;
}

void G3BoardManager::CheckMouseUp(engine::Vec2 pos) { model_->CheckUpPos(pos); }

void G3BoardManager::RefreshBoard() {
  const int cells = model_->CellCount();
  // Both limits matter: the model's default size is 5 x 5, or 25 cells, even while m_boards is
  // still empty.
  for (int i = 0; i < cells && i < static_cast<int>(m_boards.size()); ++i) {
    const Color_Node* n = model_->GetNode(i);
    const bool lonely = n->type == Node_type::TARGET && n->IsUnlinked();
    // An end point with no links gets colour 0 on its cell although its node keeps its own colour.
    // The cell takes the node's colour once a path leaves or reaches it.
    m_boards[static_cast<size_t>(i)]->SetColor(lonely ? 0 : n->color);
  }
  for (G3Line* piece : m_maps) {
    if (piece->Type() != Node_type::TARGET) continue;
    if (model_->CheckIsConnected(model_->GetNode(piece->Index()))) piece->ShowStar();
    else piece->HideStar();
  }
}

// ---- building ----

void G3BoardManager::LoadBoard() {
  engine::Node* layer = Layer("game_board");
  const float w = model_->Cell_width(), h = model_->Cell_height();
  for (int i = 0; i < model_->CellCount(); ++i) {
    engine::Node* node = engine::Instantiate(Res(), cellPrefab_, layer);
    auto* cell = Made<G3Block>(node, cellPrefab_, "G3Block");
    node->SetActive(true);
    cell->SetContentSize(w, h);
    cell->Init(i, 0);
    // Cells are added in index order, which lets RefreshBoard use the same number for m_boards and
    // for the model.
    m_boards.push_back(cell);
  }
}

void G3BoardManager::ReloadMaps() {
  if (!m_boards.empty() || !m_maps.empty() || !m_blocks.empty()) DestroyMap();
  Tweens().KillTarget(gameBox);
  LoadBoard();
  engine::Node* layer = Layer("game_block");
  const float w = model_->Cell_width(), h = model_->Cell_height();
  for (int i = 0; i < model_->CellCount(); ++i) {
    const Color_Node* n = model_->GetNode(i);
    engine::Node* node = engine::Instantiate(Res(), piecePrefab_, layer);
    auto* piece = Made<G3Line>(node, piecePrefab_, "G3Line");
    node->SetActive(true);
    piece->SetContentSize(w, h);
    piece->Init(n->index, n->color, n->type);
    // An empty cell's piece draws nothing: it waits off the draw list.
    node->SetActive(n->type != Node_type::NONE);
    // Empty cells get an entry too, so a cell index is also a position in m_maps. GetBlockPosition
    // depends on this when the finger crosses cells without an end point.
    m_maps.push_back(piece);
  }
  // Opens the board to input again after ShowVictory has closed it.
  m_isCanClick = true;
  isDragTarget = -1;
  ShowLevel();
}

G3Line* G3BoardManager::CreateBlock() {
  engine::Node* layer = Layer("game_line");
  engine::Node* node = nullptr;
  // Hidden pieces are reused before new ones are made, oldest first. A reused piece still carries
  // its former cell and colour, so the caller must call Init on it.
  if (!m_recovery.empty()) {
    node = m_recovery.front();
    m_recovery.pop_front();
    if (node->Parent() != layer) node->SetParent(layer, false);
  } else {
    node = engine::Instantiate(Res(), piecePrefab_, layer);
  }
  node->SetActive(true);
  return Made<G3Line>(node, piecePrefab_, "G3Line");
}

void G3BoardManager::AddBlock(int index) {
  // Keeps one piece per cell when the event is raised twice. A piece already there gets a changed
  // colour or direction from RefreshMaps instead.
  if (ExistInBlocks(index) != -1) return;
  const Color_Node* n = model_->GetNode(index);
  if (!n) return;
  G3Line* piece = CreateBlock();
  piece->SetContentSize(model_->Cell_width(), model_->Cell_height());
  piece->Init(n->index, n->color, Node_type::SEGMENT);
  m_blocks.push_back(piece);
  PlayEffect("sound_eff_click_2");
}

void G3BoardManager::RemoveBlock(int index) {
  const int at = ExistInBlocks(index);
  if (at == -1) return;
  G3Line* piece = m_blocks[static_cast<size_t>(at)];
  // Erasing shifts the later entries, so a place in m_blocks says nothing about the cell, and
  // ExistInBlocks has to search by index.
  m_blocks.erase(m_blocks.begin() + at);
  RecoveryBlock(piece);
}

void G3BoardManager::RecoveryBlock(G3Line* block) {
  engine::Node* node = block->GetNode();
  node->SetActive(false);
  // A tween left running would go on changing the piece after CreateBlock hands it out for another
  // cell.
  Tweens().KillTarget(node);
  m_recovery.push_back(node);
}

int G3BoardManager::ExistInBlocks(int index) const {
  for (size_t i = 0; i < m_blocks.size(); ++i)
    if (m_blocks[i]->Index() == index) return static_cast<int>(i);
  return -1;
}

// The way the path enters the cell, from its previous cell.
void G3BoardManager::ResetDirection(G3Line* block, const Color_Node& node) {
  const int i = node.index, col = model_->Col();
  Direction d = Direction::NONE;
  // With 5 columns and cell 7, a previous cell of 2 gives DOWN, 8 gives LEFT, 12 gives UP and 6
  // gives RIGHT. A node whose per is 7 itself has no previous cell and stays NONE.
  if (node.per == i - col) d = Direction::DOWN;
  else if (node.per == i + 1) d = Direction::LEFT;
  else if (node.per == i + col) d = Direction::UP;
  else if (node.per == i - 1) d = Direction::RIGHT;
  block->SetDirection(d);
}

void G3BoardManager::RefreshMaps() {
  for (G3Line* piece : m_blocks) {
    const Color_Node* n = model_->GetNode(piece->Index());
    if (!n) continue;
    ResetDirection(piece, *n);
    piece->SetColor(n->color);
  }
}

engine::Vec2 G3BoardManager::GetBlockPosition(int index) const {
  // An index outside the built board gives a default position, so callers need no check of their
  // own.
  if (index < 0 || index >= static_cast<int>(m_maps.size())) return {};
  return m_maps[static_cast<size_t>(index)]->GetPosition();
}

// ---- buttons ----

void G3BoardManager::OnClickPrompted() {
  if (!m_isCanClick || model_->Maps().empty()) return;
  PlayEffect("sound_eff_button");
  // The gems are checked before the model is asked, so too few of them show a toast and leave the
  // board as it was.
  if (!GM::GetInstance().isFullGEM(G3BoardGenerator::kHintPrice)) {
    ToastManager::Show(kNoGemsKey, true);
    return;
  }
  model_->GetPrompted();
  // A hint involves no pointer release, so the cell colours and stars must be refreshed here.
  RefreshBoard();
}

void G3BoardManager::OnClickSymbols() {
  PlayEffect("sound_eff_button");
  // The setting is shared by all G3Line pieces, but each piece in m_maps has to be told to show
  // the change.
  G3Line::SetSymbolsOn(!G3Line::SymbolsOn());
  for (G3Line* piece : m_maps) piece->RefreshSymbol();
  ShowSymbolsButton();
}

void G3BoardManager::ShowSymbolsButton() {
  const bool on = G3Line::SymbolsOn();
  if (engine::Node* n = btnSymbols_->Find("on")) n->SetActive(on);
  if (engine::Node* n = btnSymbols_->Find("off")) n->SetActive(!on);
}

void G3BoardManager::OnClickReturn(GameList* obj) {
  // The solved board is on its way to the win dialog.
  if (!m_isCanClick || model_->Maps().empty()) return;
  // Both callbacks run later, from the pause dialog, so they capture the model pointer and a
  // copied lv and not this.
  G3BoardGenerator* model = model_;
  const int lv = model->Map_config().G003;
  Pause* pause = Pause::Show(
      model->Map_config().Level,
      [model, lv, obj] {
        model->DestroyMap();
        GlobalEventHandle::EmitDoRefreshCheckPoint(lv);
        GM& gm = GM::GetInstance();
        gm.SetSavedGameID(0);
        gm.ResetToNewGame();
        gm.ResetConsumeCount();
        GlobalEventHandle::EmitDoGoHome();
        GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
        if (obj && obj->m_video) obj->m_video->SetActive(false);
      },
      [model] {
        GM::GetInstance().SetSavedGameID(kGameId);
        // The level is read before the board is torn down, then used to start the same one again.
        const int level = model->CheckPoint();
        model->DestroyMap();
        model->StartNewGame(level);
      },
      nullptr);
  if (pause) pause->SetTitle(kPauseCaption);
}

// ---- victory ----

void G3BoardManager::ShowVictory() {
  // Blocks clicks, drags, hints and the return button during the wave. The model's own victory
  // flag is set only when the wave ends.
  m_isCanClick = false;
  PlayEffect("sound_eff_star_2");
  Tweens().KillTarget(gameBox);
  // Tweens still running on a cell would compete with the wave for its scale.
  for (G3Block* cell : m_boards) Tweens().KillTarget(cell->GetNode());
  StopHandAnimation();
  txtTips_->SetActive(false);

  auto wave = engine::Sequence::Create(gameBox);
  for (G3Block* cell : m_boards) {
    engine::Node* n = cell->GetNode();
    // A cell whose row and column add up to 5 starts at 0.5 s: it shrinks then, grows at 0.7 s and
    // returns to full size at 0.9 s. Cells on one diagonal share a sum and move together.
    const float t = static_cast<float>(cell->Row() + cell->Col()) * kWaveStep;
    wave->Insert(t, engine::Scale(n, 0.95f, kPulseSeconds));
    wave->Insert(t + 0.2f, engine::Scale(n, 1.05f, kPulseSeconds));
    wave->Insert(t + 0.4f, engine::Scale(n, 1.0f, kPulseSeconds));
  }
  // The score is saved and the victory flag set even when no dialog could be made. As for the
  // first-solve test, a record of 6 makes level 7 a first solve, since 6 + 1 <= 7, but not level
  // 6.
  wave->OnComplete([this] {
    DialogManager* dialogs = DialogManager::GetInstance();
    const LevelModel level = model_->Map_config();
    // Only a level above the game record is a first solve; SaveScore raises the record after this.
    const bool first = GM::GetInstance().GetScoreRecord(kGameId) + 1 <= level.ID;
    engine::Node* dialog = dialogs ? dialogs->Create(winPrefab_) : nullptr;
    if (dialog) {
      auto* win = Made<G3WinDialog>(dialog, winPrefab_, "G3WinDialog");
      win->Load(level.ID, level.Next, level.G003, level.Award, level.Target * 10);
      win->IsShowAward(first);
    }
    model_->SaveScore();
    model_->Mask_isVictory(true);
    if (dialog) dialogs->show(dialog, true);
  });
}

void G3BoardManager::DestroyMap() {
  StopHandAnimation();
  // The victory wave belongs to gameBox and scales the cells, so it is stopped before their nodes
  // are destroyed.
  Tweens().KillTarget(gameBox);
  std::clog << "Clear the recovery: " << m_recovery.size() << ", the blocks: " << m_blocks.size()
            << ", the maps: " << m_maps.size() << ", the board: " << m_boards.size() << '\n';
  // No node is destroyed twice, because RemoveBlock takes a piece out of m_blocks before it joins
  // m_recovery. The lists are cleared afterwards so that nothing reaches the destroyed pieces
  // through them.
  for (engine::Node* n : m_recovery) n->Destroy();
  for (G3Line* p : m_blocks) p->GetNode()->Destroy();
  for (G3Line* p : m_maps) p->GetNode()->Destroy();
  for (G3Block* c : m_boards) c->GetNode()->Destroy();
  m_recovery.clear();
  m_blocks.clear();
  m_maps.clear();
  m_boards.clear();
  m_isCanClick = true;
  isDragTarget = -1;
}

// ---- the tutorial finger ----

void G3BoardManager::PlayHandAnimation(int idx) {
  // An index that names no tutorial step, such as -1, puts the finger away.
  if (idx < 0 || idx >= static_cast<int>(G3BoardGenerator::kGuideSteps.size())) {
    StopHandAnimation();
    return;
  }
  if (handAni_) handAni_->Kill();
  Tweens().KillTarget(guide_finger);
  const auto& step = G3BoardGenerator::kGuideSteps[static_cast<size_t>(idx)];
  engine::Node* finger = guide_finger;
  finger->SetAsLastSibling();
  finger->SetActive(true);
  // Positions are read from the pieces in m_maps, so the board must be built before the finger
  // starts.
  const engine::Vec2 first = GetBlockPosition(step.route.front());
  finger->SetPosition(first);
  auto seq = engine::Sequence::Create(finger);
  // Puts the finger back on the first cell at the start of each loop, since the moves leave it on
  // the last one.
  seq->AppendCallback([finger, first] { finger->SetPosition(first); });
  // There is one time fewer than there are cells: a route of three cells uses times[0] to reach
  // the second and times[1] to reach the third.
  for (size_t k = 1; k < step.route.size(); ++k) seq->Append(engine::Move(finger, GetBlockPosition(step.route[k]), step.times[k - 1]));
  seq->AppendInterval(kFingerRest);
  // The sequence repeats without end, so the handle is kept for StopHandAnimation or the next step
  // to kill it.
  handAni_ = seq->SetLoops(-1);
  ShowTip(idx);
}

void G3BoardManager::StopHandAnimation() {
  // The check allows a call when no finger is running, as happens when ShowVictory or DestroyMap
  // is reached outside the tutorial.
  if (handAni_) handAni_->Kill();
  handAni_.reset();
  Tweens().KillTarget(guide_finger);
  guide_finger->SetActive(false);
  txtTips_->SetActive(false);
}
