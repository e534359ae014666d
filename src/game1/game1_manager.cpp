// The game 1 play screen: set-up, the queue and its drags, taps, props, the guide, pause and the idle tip.
#include "game1/game1_manager.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "ads/ads_control.h"
#include "core/audio_manager.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/language.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "game1/g1_block.h"
#include "game1/g1_block_event.h"
#include "game1/g1_piece.h"
#include "game1/game1_data_loader.h"
#include "games_common/pause.h"
#include "platform/settings_store.h"
#include "shell/game.h"
#include "shell/game_list.h"
#include "shell/particles_control.h"
#include "shell/toast_manager.h"
#include "shell/utils.h"

namespace {

// Ties a template property to the member it fills. Load stores the chosen path under name, with
// path as the default, and Awake later looks the node up and writes it through the member pointer.
struct Field {
  const char* name;
  engine::Node* Game1Manager::*member;
  const char* path;
};

// A row added here makes a node both configurable and required, because Awake throws when any
// listed path finds nothing.
const Field kFields[] = {
    {"gameBox", &Game1Manager::gameBox, "gameBox"},
    {"bloodBox", &Game1Manager::bloodBox, "bloodBox"},
    {"m_pannel_props", &Game1Manager::m_pannel_props, "img_pros"},
    {"bgPs", &Game1Manager::bgPs, "bgPs"},
    {"txt_score", &Game1Manager::txt_score, "score/txt_score"},
    {"m_img_double", &Game1Manager::m_img_double, "m_img_double"},
    {"m_line", &Game1Manager::m_line, "m_line"},
    {"m_figner", &Game1Manager::m_figner, "m_figner"},
    {"m_mask", &Game1Manager::m_mask, "m_mask"},
    {"m_img_heart", &Game1Manager::m_img_heart, "boardTop/m_img_heart"},
};

// Slot 0 is the front of the queue, the one piece the player can drag; later slots move towards
// it.
const char* const kSlotPaths[] = {"bloodBox/pos0", "bloodBox/pos1", "bloodBox/pos2", "bloodBox/pos3", "bloodBox/pos4"};
// The order follows the prop ids: a picture or sound is picked with id - 1, so the hammer, second
// here, must have id 2. Reordering one list without the other and the ids mixes up the props.
const char* const kPropPaths[] = {"prop_bomb", "prop_hammer", "prop_star"};
const char* const kPropSounds[] = {"sound_eff_item_bomb", "sound_eff_item_hammer", "sound_eff_item_star"};
constexpr const char* kLifePrefab = "Prefabs/G00105";
constexpr const char* kGuideTip = "TXT_NO_70507";

constexpr int kBomb = Game1DataLoader::kBomb;
constexpr int kHammer = Game1DataLoader::kHammer;
constexpr int kStar = Game1DataLoader::kStar;

constexpr float kFingerBob = 10;            // the guide's finger bobs this far, half a second each way
constexpr float kFlightSeconds = 0.2f;      // a placed piece flying to its cell; the queue moves up as long
constexpr float kLandGrowSeconds = 0.5f;    // the landed piece grows over its cell while it fades
constexpr float kPropSettleSeconds = 0.5f;  // the cleared cells burst before the board falls
// A prop picture falls from this height at this speed (units per second) onto its cell.
constexpr float kPropFromY = 700;
constexpr float kPropFallSpeed = 800;
constexpr float kHammerBeside = 80;  // the hammer lands beside the cell so that its head strikes it
constexpr float kStarBurst = 15;     // the star's flash grows to this scale while it fades

engine::TweenManager& Tweens() { return engine::Engine::Current().Tweens(); }

void ShowStarFlash(engine::Node* star, bool flash) {
  if (engine::Node* icon = star->Find("icon")) icon->SetActive(!flash);
  if (engine::Node* glow = star->Find("flash")) glow->SetActive(flash);
}

platform::SettingsStore* Store() { return engine::Engine::Current().GetServices().store; }

// A missing key gives the whole default list. A list that is present replaces it entirely and is
// never merged, so a template that changes one path must repeat the others. The length is left for
// the caller to check.
std::vector<std::string> PathList(const nlohmann::json& props, const char* key, const std::vector<std::string>& def) {
  auto it = props.find(key);
  if (it == props.end()) return def;
  if (!it->is_array()) throw engine::props::Error(key, "must be a list of node paths");
  std::vector<std::string> out;
  for (const auto& p : *it) {
    if (!p.is_string()) throw engine::props::Error(key, "must be a list of node paths");
    out.push_back(p.get<std::string>());
  }
  return out;
}

}  // namespace

// Gathers paths and tuning values without touching the node tree; Awake turns the paths into
// nodes. The two lists are flattened into paths_ as slot0, slot1 and so on, and prop0, prop1 and
// so on, so that one lookup serves single fields and lists alike.
void Game1Manager::Load(const nlohmann::json& props) {
  for (const Field& f : kFields) paths_[f.name] = engine::props::String(props, f.name, f.path);
  const auto slots = PathList(props, "bloodPosList", {std::begin(kSlotPaths), std::end(kSlotPaths)});
  const auto fly = PathList(props, "m_img_props", {std::begin(kPropPaths), std::end(kPropPaths)});
  if (slots.size() != Game1DataLoader::kQueue)
    throw engine::props::Error("bloodPosList", "must name the five queue slots");
  if (fly.size() != Game1DataLoader::kProps)
    throw engine::props::Error("m_img_props", "must name the bomb, hammer and star pictures");
  for (size_t i = 0; i < slots.size(); ++i) paths_["slot" + std::to_string(i)] = slots[i];
  for (size_t i = 0; i < fly.size(); ++i) paths_["prop" + std::to_string(i)] = fly[i];
  m_tipSeconds = engine::props::Float(props, "m_tipSeconds", m_tipSeconds);
  m_maxFinishOffers = engine::props::Int(props, "m_maxFinishOffers", m_maxFinishOffers);
}

// The order matters. Nodes are found first, then the model starts, then the views are built from
// its state, then its events are connected, and the guide comes last because it lifts board and
// queue views that must already exist.
void Game1Manager::Awake() {
  // Without template properties paths_ is still empty, so an empty object is loaded to fill in all
  // the defaults.
  if (paths_.empty()) Load(nlohmann::json::object());
  auto find = [this](const std::string& field) {
    engine::Node* n = GetNode()->Find(paths_[field]);
    if (!n) throw engine::AssetError(GetNode()->Path(), "the game 1 screen has no node \"" + paths_[field] + "\" for " + field);
    return n;
  };
  for (const Field& f : kFields) this->*f.member = find(f.name);
  bloodPosList.clear();
  for (int i = 0; i < Game1DataLoader::kQueue; ++i) bloodPosList.push_back(find("slot" + std::to_string(i)));
  m_img_props.clear();
  for (int i = 0; i < Game1DataLoader::kProps; ++i) m_img_props.push_back(find("prop" + std::to_string(i)));
  // Wired here rather than bound by name: a chosen prop's button is lifted out of this screen.
  for (int id = kBomb; id <= kStar; ++id) {
    engine::Node* item = m_pannel_props->Find("item" + std::to_string(id));
    auto* button = item ? item->GetComponent<engine::Button>() : nullptr;
    if (!button) throw engine::AssetError(m_pannel_props->Path(), "the props panel has no button item" + std::to_string(id));
    button->AddListener([this, id] { OnClickProp(id); });
  }
  guideTips_ = m_mask->Find("tips/txt");
  model_ = GetNode()->GetComponent<Game1DataLoader>();
  if (!model_) throw engine::AssetError(GetNode()->Path(), "the game 1 screen needs its Game1DataLoader");
  model_->Start();  // the board is ready before the views are built
  m_instance = this;

  // Prices come from the table the model charges from; the bomb is paid with a video.
  for (int id = kHammer; id <= kStar; ++id)
    if (engine::Node* price = m_pannel_props->Find("item" + std::to_string(id) + "/price/txt"))
      if (auto* label = price->GetComponent<engine::Text>()) label->SetText(std::to_string(Game1DataLoader::PropPrice(id)));

  Game1DataLoader* model = model_;
  // These handlers capture raw pointers to this screen and its model, so OnDestroy has to reset
  // the board entry before either pointer goes stale.
  BoardHandlers& board = Games::Board(Game1DataLoader::kGameId);
  board.StartNewGame = [model](int) { model->StartNewGame(); };
  board.OnClickReturnHandle = [this](GameList* page) { OnClickReturnHandle.Invoke(page); };
  // The key is picked with prop - kBomb. With no prop chosen, or an id out of range, the result is
  // an empty string instead of a read outside the array.
  board.PropTipKey = [model]() -> std::string {
    static const char* const keys[] = {"TXT_NO_50039", "TXT_NO_50040", "TXT_NO_50041"};  // bomb, hammer, star
    const int prop = model->CurPropId();
    return prop >= kBomb && prop <= kStar ? keys[prop - kBomb] : "";
  };

  // Both lists get their full size now because the builders below write by index and never append.
  // A null entry means an empty cell or slot.
  blocks.assign(Game1DataLoader::kCells, nullptr);
  bloodList.assign(Game1DataLoader::kQueue, nullptr);
  LoadUI();
  LoadBlock();
  ReadyNewNumber();
  InitEvent();
  runGuide();
}

// The status alone is not enough, since m_guideStatus also starts at 0 before runGuide has read
// the saved value; the mask must be showing too.
void Game1Manager::OnEnable() { CoverTopButtons(m_guideStatus == 0 && m_mask->ActiveSelf()); }

void Game1Manager::OnDisable() { CoverTopButtons(false); }

void Game1Manager::CoverTopButtons(bool cover) {
  if (auto* page = GetNode()->GetComponentInParent<GameList>()) page->KeepTopButtonsUnderBoard(cover);
}

// Subscriptions and board handlers go first, so that nothing can call back into a screen that is
// being torn down. The instance pointer is cleared only if it still names this object, which
// leaves a newer screen's registration alone.
void Game1Manager::OnDestroy() {
  events_.clear();
  Games::Board(Game1DataLoader::kGameId) = {};
  // Lifted views stay where they are: the board they belong to is already gone.
  m_tranformObjs.clear();
  m_transformList.clear();
  if (m_instance == this) m_instance = nullptr;
}

void Game1Manager::DeclareHandlers(engine::Handlers<Game1Manager>& h) {
  h.Add("OnClickProp", &Game1Manager::OnClickProp);
}

void Game1Manager::PlayEffect(const char* name) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect(name);
}

bool Game1Manager::Idle() const { return model_ && model_->IsIdle(); }

// Returns null for an index outside the board as well as for an empty cell, so callers need one
// test for both.
G1Block* Game1Manager::BlockAt(int index) const {
  if (index < 0 || index >= static_cast<int>(blocks.size()) || !blocks[index]) return nullptr;
  return blocks[index]->GetComponent<G1Block>();
}

engine::Vec2 Game1Manager::ScreenPoint(engine::Node* n) const { return Screen()->WorldToLocal(n->WorldPosition()); }

// The point is measured from the board's centre, so half the size is added before dividing. On a
// board 500 wide with cells of 100, x = 0 gives 250 / 100 = 2.5, column 2. A point exactly on the
// far edge passes the first test and gives column 5, which IsInside then rejects if there are five
// columns.
int Game1Manager::CellAt(engine::Vec2 local, engine::Vec2 boardSize) {
  if (std::fabs(local.x) > boardSize.x * 0.5f || std::fabs(local.y) > boardSize.y * 0.5f) return -1;
  const int col = static_cast<int>(std::floor((local.x + boardSize.x * 0.5f) / g1piece::kCell));
  const int row = static_cast<int>(std::floor((local.y + boardSize.y * 0.5f) / g1piece::kCell));
  if (!Game1DataLoader::IsInside(row, col)) return -1;
  return Game1DataLoader::GetIndex(row, col);
}

// ---- building the views ----

void Game1Manager::LoadUI() {
  RefreshScore(false);
  InitLife();
  m_img_heart->SetActive(false);
}

void Game1Manager::LoadBlock() {
  for (int i = 0; i < Game1DataLoader::kCells; ++i) blocks[i] = CreateBlock(model_->GetNumber(i), i, gameBox);
}

// Rebuilds the queue views from the model's list. A slot past the end of the list, or holding 0,
// stays null. The old view is destroyed before its replacement is made, because CreateNewLife
// overwrites the entry without looking at it.
void Game1Manager::InitLife() {
  const std::vector<int>& life = model_->BloodList();
  for (int slot = 0; slot < Game1DataLoader::kQueue; ++slot) {
    if (bloodList[slot]) {
      bloodList[slot]->GetNode()->Destroy();
      bloodList[slot] = nullptr;
    }
    const int number = slot < static_cast<int>(life.size()) ? life[slot] : 0;
    if (number == 0) continue;
    G1BlockEvent* view = CreateNewLife(number, bloodBox, slot);
    view->GetNode()->SetPosition(bloodPosList[slot]->Position());
    view->GetNode()->SetScale(bloodPosList[slot]->Scale());
    view->DisableDrag(slot != 0);
  }
  // The piece under the finger may just have been destroyed. Forgetting it makes later drag and
  // release events for it fail the dragging_ test.
  dragging_ = nullptr;
  m_markTips = true;
}

// Every piece gets the same three pointer handlers, whatever its slot. The handlers themselves
// decide whether the piece may move, so a view needs no rewiring when it advances to the front.
G1BlockEvent* Game1Manager::CreateNewLife(int number, engine::Node* parent, int idx) {
  engine::Node* node = engine::Instantiate(engine::Engine::Current().GetResources(), kLifePrefab, parent);
  auto* view = node->GetComponent<G1BlockEvent>();
  if (!view) throw engine::AssetError(node->Path(), "a queue piece needs a G1BlockEvent");
  view->Init(number, idx);
  view->OnDownHandle = [this](G1BlockEvent* v, const engine::PointerEvent& e) { onBegainDragLife(v, e); };
  view->OnDragHandle = [this](G1BlockEvent* v, const engine::PointerEvent& e) { OnDragLife(v, e); };
  view->OnUpHandle = [this](G1BlockEvent* v, const engine::PointerEvent& e) { OnEndDragLife(v, e); };
  bloodList[idx] = view;
  return view;
}

void Game1Manager::InitEvent() {
  // Cleared first so that a repeated call does not leave two subscriptions to the same event,
  // which would run every animation twice.
  events_.clear();
  Game1DataLoader& m = *model_;
  events_.push_back(m.DoRefreshHandle.Scoped([this] { RefreshMap(); }));
  events_.push_back(m.DoDeleteHandle.Scoped([this](const std::vector<int>& list, int index) { Delete(list, index); }));
  events_.push_back(m.DoDropHandle.Scoped(
      [this](const std::vector<sDropData>& drops, const std::vector<int>& news) { Drop(drops, news); }));
  events_.push_back(m.DoFillLife.Scoped([this] { InitLife(); }));
  events_.push_back(m.DoAddLifeHandle.Scoped([this](int slot) { AddNewLife(slot); }));
  events_.push_back(m.DoCompMaxNumber.Scoped([this](int number) { PlayNewNumber(number); }));
  events_.push_back(m.OnRandomHeartHandle.Scoped([this] { OnRandomHeart(); }));
  events_.push_back(m.OnUseHeartHandle.Scoped([this](int idx) { UseHeart(idx); }));
  events_.push_back(DoClickBlock.Scoped([this](engine::Node* block) { OnClickBlock(block); }));
  events_.push_back(OnClickReturnHandle.Scoped([this](GameList* page) { OnClickReturn(page); }));
}

void Game1Manager::RefreshMap() {
  // A filled m_transformList means the guide has views lifted. They, and any views lifted for a
  // prop, must go back before the loops below free them, or those lists would keep pointing at
  // discarded nodes. The guide then starts again on the new views.
  const bool guide = !m_transformList.empty();
  if (guide) StopGuide();
  if (!m_tranformObjs.empty()) ControlPropsPannel(true);
  for (engine::Node*& view : blocks) {
    if (view) FreeBlock(view);
    view = nullptr;
  }
  for (G1BlockEvent*& life : bloodList) {
    if (life) life->GetNode()->Destroy();
    life = nullptr;
  }
  dragging_ = nullptr;
  LoadBlock();
  LoadUI();
  if (guide) runGuide();
}

// ---- the first-game guide ----

void Game1Manager::runGuide() {
  platform::SettingsStore* store = Store();
  // 0 means the guide has not been completed. Without a settings store it counts as done, since
  // completing it could not be remembered.
  m_guideStatus = store ? store->GetInt(kGuideKey, 0) : 1;
  if (m_guideStatus != 0) {
    m_mask->SetActive(false);
    m_figner->SetActive(false);
    CoverTopButtons(false);
    return;
  }
  CoverTopButtons(true);
  std::vector<engine::Node*> lifted;
  for (int idx : kGuideCells)
    if (blocks[idx]) lifted.push_back(blocks[idx]);
  if (bloodList[0]) lifted.push_back(bloodList[0]->GetNode());
  ToMask(lifted, kGuideTip, false, {});

  engine::Node* finger = m_figner;
  Tweens().KillTarget(finger);
  // The cell centre goes from board coordinates to world and then into those of the finger's
  // parent, because the two nodes have different parents. The offset of (100, -70) then puts the
  // finger beside the cell, and the bob starts from there.
  const engine::Vec2 centre = finger->Parent()->WorldToLocal(gameBox->LocalToWorld(G1Block::GetToPosition(kGuideCell)));
  const engine::Vec2 home = centre + m_fingerRect2;
  finger->SetPosition(home);
  finger->SetActive(true);
  auto bob = engine::Sequence::Create(finger);
  bob->Append(engine::MoveY(finger, home.y - kFingerBob, 0.5f));
  bob->Append(engine::MoveY(finger, home.y, 0.5f));
  bob->SetLoops(-1);
}

void Game1Manager::ToMask(const std::vector<engine::Node*>& list, const std::string& txt, bool isOut, engine::Vec2) {
  // One method works both ways. Going in, it shows the mask, records each view's parent and moves
  // the view under the mask. Going out, it ignores the list and text, hides the mask and returns
  // the recorded views, skipping destroyed ones. The record is appended to, so each lift needs its
  // matching return.
  m_mask->SetActive(!isOut);
  if (!isOut) {
    if (guideTips_)
      if (auto* lang = guideTips_->GetComponent<LanguageComponent>()) lang->SetText(txt);
    for (engine::Node* view : list) {
      if (!view) continue;
      m_transformList.push_back({view->Parent(), view});
      view->SetParent(m_mask, true);
    }
    return;
  }
  for (const TransformControl& t : m_transformList)
    if (t.self && !t.self->IsDestroyed() && t.parent) t.self->SetParent(t.parent, true);
  m_transformList.clear();
}

// Takes the guide off the screen but leaves m_guideStatus and the saved value alone. That lets
// RefreshMap stop and restart an unfinished guide, while MoveBloodToMap marks it as done before
// calling this.
void Game1Manager::StopGuide() {
  CoverTopButtons(false);
  Tweens().KillTarget(m_figner);
  m_figner->SetActive(false);
  ToMask({}, "", true, {});
}

// ---- placing a piece ----

void Game1Manager::MoveBloodToMap(engine::Node* toObj) {
  G1Block* target = toObj ? toObj->GetComponent<G1Block>() : nullptr;
  G1BlockEvent* flying = bloodList[0];
  if (!target || !flying) return;
  const int index = target->Index();
  // This is the commit point. When the model refuses the cell, nothing has been changed here; once
  // it accepts, its queue and board have moved on and the views must follow.
  if (!model_->PutBlood(index)) return;
  // The first accepted piece completes the guide. StopGuide runs before the piece is moved to the
  // screen root below, since it would otherwise put the piece back under its old parent in the
  // middle of the flight.
  if (m_guideStatus == 0) {
    m_guideStatus = 1;
    if (platform::SettingsStore* store = Store()) store->SetInt(kGuideKey, 1);
    StopGuide();
  }
  // Read after PutBlood, so it is the cell's resulting number. The callbacks below use this copy,
  // and a value under 1 means that the cell was emptied.
  const int n = model_->GetNumber(index);

  engine::Node* fly = flying->GetNode();
  Tweens().KillTarget(fly);
  fly->SetParent(Screen(), true);
  flying->DisableDrag(true);
  flying->SetEnabled(false);  // while it fades over the cell it must not take the next tap
  dragging_ = nullptr;
  auto seq = engine::Sequence::Create(fly);
  seq->Append(engine::Move(fly, ScreenPoint(toObj), kFlightSeconds));
  // The board view is brought in line with the model before Next, because the events Next raises
  // are animated on the entries of blocks. An emptied cell must already be null there, and a
  // changed one must show its new number.
  seq->AppendCallback([this, toObj, index, n] {
    if (n < 1) {
      FreeBlock(toObj);
      if (blocks[index] == toObj) blocks[index] = nullptr;
    } else if (G1Block* block = toObj->GetComponent<G1Block>()) {
      block->setNum(n);
    }
    m_dobleTotal = 0;
    model_->Next();  // landed: the merge, or the fall of an emptied cell
    GameOver();
  });
  // The landed piece grows and fades while the model's turn already runs on. For an emptied cell
  // this part is left out, and the flying view is destroyed as soon as it lands.
  if (n > 0) {
    seq->AppendCallback([flying, target] { flying->FadeOut(target->GetCurrentColor()); });
    seq->Append(engine::Scale(fly, 1.5f, kLandGrowSeconds));
    seq->AppendInterval(g1piece::kFadeSeconds - kLandGrowSeconds);  // the rest of its fade
  }
  seq->OnComplete([fly] { fly->Destroy(); });

  // Moves each view one slot forward, 1 to 0, then 2 to 1, and so on. Going upwards means an entry
  // is overwritten only after it has been passed on; the old front survives as flying. The new
  // front becomes draggable once it has reached full size, and the last slot is left null for a
  // new piece.
  for (int i = 1; i < Game1DataLoader::kQueue; ++i) {
    G1BlockEvent* view = bloodList[i];
    bloodList[i - 1] = view;
    if (!view) continue;
    engine::Node* node = view->GetNode();
    Tweens().KillTarget(node);
    engine::Move(node, bloodPosList[i - 1]->Position(), kFlightSeconds);
    auto grow = engine::Scale(node, bloodPosList[i - 1]->Scale(), kFlightSeconds);
    if (i == 1) grow->OnComplete([view] { view->DisableDrag(false); });
  }
  bloodList[Game1DataLoader::kQueue - 1] = nullptr;
}

void Game1Manager::onBegainDragLife(G1BlockEvent* life, const engine::PointerEvent&) {
  // DisableDrag also covers a front piece that is still growing into its slot or sliding back
  // after a refused drop, so it cannot be grabbed halfway.
  if (!Idle() || life != bloodList[0] || life->DisableDrag()) return;
  dragging_ = life;
  dragged_ = false;
  engine::Node* node = life->GetNode();
  Tweens().KillTarget(node);
  engine::Scale(node, 1.0f, 0.1f);
}

void Game1Manager::OnDragLife(G1BlockEvent* life, const engine::PointerEvent& e) {
  if (life != dragging_) return;
  dragged_ = true;
  m_markTips = false;
  engine::Node* node = life->GetNode();
  Tweens().KillTarget(node);
  engine::Scale(node, 1.0f, 0.1f);
  // During the guide the piece stays under the mask, where it is lifted above the dimming.
  // Otherwise it moves to the screen root, out of the queue's container.
  if (m_guideStatus != 0 && node->Parent() != Screen()) node->SetParent(Screen(), true);
  // With the lift of 100, a finger at (40, -300) in the parent's coordinates puts the piece at
  // (40, -200), where the hand does not hide it.
  node->SetPosition(node->Parent()->WorldToLocal(e.position) + engine::Vec2{0, kDragLift});
}

void Game1Manager::OnEndDragLife(G1BlockEvent* life, const engine::PointerEvent&) {
  if (life != dragging_) return;
  dragging_ = nullptr;
  m_markTips = true;
  engine::Node* node = life->GetNode();
  // A touch without a drag places nothing. The piece shrinks back to its slot's scale and refuses
  // a new grab for that tenth of a second.
  if (!dragged_) {
    life->DisableDrag(true);
    Tweens().KillTarget(node);
    engine::Scale(node, bloodPosList[0]->Scale(), 0.1f)->OnComplete([life] { life->DisableDrag(false); });
    return;
  }
  // The cell is taken from the piece's own position and not from the finger, which is 100 lower,
  // so the piece lands where the player sees it.
  const int idx = CellAt(gameBox->WorldToLocal(node->WorldPosition()), gameBox->Size());
  const bool accepted = idx >= 0 && blocks[idx] && (m_guideStatus != 0 || idx == kGuideCell);
  if (!accepted) {
    SendBack(life);
    return;
  }
  PlayEffect("sound_eff_click_1");
  MoveBloodToMap(blocks[idx]);
}

void Game1Manager::SendBack(G1BlockEvent* life) {
  engine::Node* node = life->GetNode();
  life->DisableDrag(true);
  Tweens().KillTarget(node);
  engine::Node* anchor = bloodPosList[0];
  // The move is made in world coordinates because the piece may hang under the screen root or the
  // mask, while the slot has another parent. Settle waits for the scaling, which takes as long as
  // the move.
  engine::WorldMove(node, anchor->WorldPosition(), 0.1f);
  engine::Scale(node, anchor->Scale(), 0.1f)->OnComplete([this, life] { Settle(life, 0); });
}

// Back in its slot: under the queue again (or the guide's mask), draggable.
void Game1Manager::Settle(G1BlockEvent* life, int slot) {
  engine::Node* node = life->GetNode();
  // The slot's position is local to bloodBox, so it is copied only when the piece is back there.
  // Under the guide's mask the piece keeps the world position that SendBack moved it to.
  engine::Node* home = m_guideStatus == 0 ? m_mask : bloodBox;
  if (node->Parent() != home) node->SetParent(home, true);
  if (home == bloodBox) node->SetPosition(bloodPosList[slot]->Position());
  life->DisableDrag(false);
}

// ---- taps and props ----

void Game1Manager::OnClickBlock(engine::Node* block) {
  G1Block* view = block ? block->GetComponent<G1Block>() : nullptr;
  if (!view || !Idle()) return;
  // Without a prop, a tap is a shortcut for dragging the front piece onto that cell. With one, the
  // tap picks the cell the prop strikes.
  const int prop = model_->CurPropId();
  if (prop == Game1DataLoader::kNoProp) {
    // The guide teaches the centre cell: the other lifted cells only show what it joins.
    if (m_guideStatus == 0 && view->Index() != kGuideCell) return;
    MoveBloodToMap(block);
    return;
  }
  m_dobleTotal = 0;
  if (prop == kBomb) {
    AdsControl* ads = AdsControl::GetInstance();
    if (!ads || !ads->GetRewardAvailable()) return;
    ads->PlayDelegateRewardVideo([this, block](bool) {
      // The video ends much later, so everything is checked again. The instance comes first: if
      // this screen is gone, the rest of the condition, which reads its members, is not evaluated.
      if (m_instance != this || block->IsDestroyed() || model_->CurPropId() != kBomb) return;
      model_->IsPlaying(true);
      ControlPropsPannel(true);
      UseProps(block);
      m_markTips = true;
    });
    return;
  }
  // Marking the model as playing blocks further input for the whole animation. The panel then
  // closes so that the lifted blocks are back in gameBox before the prop falls; closing it leaves
  // the chosen prop id in the model, where UseProps still reads it.
  model_->IsPlaying(true);
  ControlPropsPannel(true);
  UseProps(block);
}

void Game1Manager::UseProps(engine::Node* block) {
  G1Block* view = block->GetComponent<G1Block>();
  const int idx = view->Index();
  const int prop = model_->CurPropId();
  // The cell index and prop id are captured by value and the model is not asked to clear anything
  // until the picture has landed, so the cells stay visible during the fall.
  PlayUseProp(block, prop, [this, idx, prop] {
    const std::vector<int> cleared = model_->Use(idx);
    if (!cleared.empty()) PlayEffect(kPropSounds[prop - 1]);
    for (int i : cleared) {
      G1Block* gone = BlockAt(i);
      if (!gone) continue;
      // Position and colour are read from the view, so the burst has to start before the view goes
      // back to the pool.
      if (ParticlesControl* ps = ParticlesControl::psControl) ps->PlayExplodeEffic(blocks[i]->WorldPosition(), gone->GetCurrentColor());
      FreeBlock(blocks[i]);
      blocks[i] = nullptr;
    }
    auto wait = engine::Sequence::Create(gameBox);
    wait->AppendInterval(kPropSettleSeconds);
    wait->AppendCallback([this] { model_->Next(); });  // the fall; the prop is spent
  });
}

void Game1Manager::PlayUseProp(engine::Node* toBlock, int propID, std::function<void()> callfunc) {
  if (propID < kBomb || propID > kStar) return;
  engine::Node* prop = m_img_props[propID - 1];
  const engine::Vec2 target = ScreenPoint(toBlock);
  Tweens().KillTarget(prop);
  prop->SetPosition({target.x, kPropFromY});
  prop->SetActive(true);
  // The fall time follows the distance at a constant speed: a cell at y = -100 is 800 below the
  // start and takes 1 second, one at y = 300 takes half a second.
  const float t = std::fabs(target.y - kPropFromY) / kPropFallSpeed;
  auto seq = engine::Sequence::Create(prop);
  switch (propID) {
    case kBomb:
      seq->Append(engine::Move(prop, target, t)->SetEase(engine::Ease::OutBounce));
      break;
    case kHammer:
      // The two turns below add up to 40, so without this reset each use would start from a more
      // tilted hammer.
      prop->SetRotation(0);
      seq->Append(engine::Move(prop, target + engine::Vec2{kHammerBeside, 0}, t)->SetEase(engine::Ease::OutBounce));
      seq->AppendInterval(0.2f);
      seq->Append(engine::RotateBy(prop, -50, 0.2f));  // raised,
      seq->Append(engine::RotateBy(prop, 90, 0.1f));   // and down on the cell
      break;
    default:
      prop->SetScale(1);
      prop->SetColor(engine::Color::White());
      prop->SetOpacity(1);
      ShowStarFlash(prop, false);
      // The star flies to the middle of the board, whichever cell was tapped.
      seq->Append(engine::Move(prop, ScreenPoint(gameBox), t)->SetEase(engine::Ease::OutBounce));
      seq->AppendInterval(0.2f);
      // Grown fifteen times the star would be rasterised huge; a plain flash grows in its place.
      seq->AppendCallback([prop] { ShowStarFlash(prop, true); });
      seq->Append(engine::Scale(prop, kStarBurst, 0.5f));
      // Inserted at the time when the move and the pause are over, which is when the growth
      // starts, so both run together. Appended, the fade would wait until the star had fully
      // grown.
      seq->Insert(t + 0.2f, engine::FadeOpacity(prop, 0, 0.5f));
      break;
  }
  seq->OnComplete([prop, propID, callfunc] {
    prop->SetActive(false);
    if (propID == kStar) {
      prop->SetScale(1);
      prop->SetOpacity(1);
      ShowStarFlash(prop, false);
    }
    if (callfunc) callfunc();
  });
}

void Game1Manager::OnClickProp(int type) {
  m_markTips = true;
  if (!Idle() || type < kBomb || type > kStar) return;
  // While a prop is chosen, a tap on any prop button cancels it, even a different one; picking
  // another takes a second tap.
  if (model_->CurPropId() != Game1DataLoader::kNoProp) {
    model_->CurPropId(Game1DataLoader::kNoProp);
    ControlPropsPannel(true);
    return;
  }
  if (!GM::GetInstance().isFullGEM(Game1DataLoader::PropPrice(type))) {
    ToastManager::Show("TXT_NO_50001", true);
    return;
  }
  // Set before the panel opens, because ControlPropsPannel uses this id to find the button to
  // lift.
  model_->CurPropId(type);
  ControlPropsPannel(false);
}

void Game1Manager::ControlPropsPannel(bool isDel) {
  // Opening collects the board views and then the prop's button, and the event hands the list to
  // its listeners. Closing relies on that order: the last entry goes back to the props panel and
  // all before it to gameBox. An empty list means nothing is lifted, so a second close does
  // nothing.
  if (!isDel) {
    m_tranformObjs.clear();
    for (engine::Node* view : blocks)
      if (view) m_tranformObjs.push_back(view);
    if (engine::Node* item = m_pannel_props->Find("item" + std::to_string(model_->CurPropId()))) {
      if (engine::Node* glow = item->Find("img01")) glow->SetActive(true);
      m_tranformObjs.push_back(item);
    }
    GlobalEventHandle::EmitDoUseProps(false, m_tranformObjs);
    return;
  }
  if (m_tranformObjs.empty()) return;
  for (size_t i = 0; i + 1 < m_tranformObjs.size(); ++i)
    if (!m_tranformObjs[i]->IsDestroyed()) m_tranformObjs[i]->SetParent(gameBox, true);
  engine::Node* item = m_tranformObjs.back();
  if (!item->IsDestroyed()) {
    item->SetParent(m_pannel_props, true);
    if (engine::Node* glow = item->Find("img01")) glow->SetActive(false);
  }
  m_tranformObjs.clear();
  GlobalEventHandle::EmitDoUseProps(true, m_tranformObjs);
}

void Game1Manager::CancelProp() {
  if (model_->CurPropId() == Game1DataLoader::kNoProp && m_tranformObjs.empty()) return;
  model_->CurPropId(Game1DataLoader::kNoProp);
  ControlPropsPannel(true);
}

// ---- leaving, the idle tip ----

void Game1Manager::OnClickReturn(GameList* obj) {
  if (model_->IsPlaying()) return;
  page_ = obj;
  // The idle tip must not open over the pause panel. Restarting and resuming switch it on again;
  // going home does not.
  m_markTips = false;
  CancelProp();
  // Shared by going home and restarting: it wipes the saved score and game id, so that the
  // abandoned game cannot be resumed.
  auto reset = [] {
    GM& gm = GM::GetInstance();
    gm.SaveScore(Game1DataLoader::kGameId, 0);
    gm.SetSavedGameID(0);
    gm.ResetToNewGame();
    gm.ResetConsumeCount();
  };
  Game1DataLoader* model = model_;
  Pause::Show(
      model->Score(),
      [this, model, reset] {
        model->Score(0);
        reset();
        GlobalEventHandle::EmitDoGoHome();
        GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
        if (page_ && page_->m_video) page_->m_video->SetActive(false);
      },
      [this, model, reset] {
        reset();
        model->Score(0);
        model->StartNewGame();
        m_tips_time = 0;
        m_markTips = true;
      },
      [this] { m_markTips = true; });
}

void Game1Manager::Update(float dt) {
  const std::vector<int>& life = model_->BloodList();
  // The queue fills from the front, so an empty second slot means that one piece at most is left.
  const bool lastPiece = life.size() < 2 || life[1] == 0;
  if (!lastPiece || !m_markTips) return;
  // Time adds up while the tip is allowed and stands still otherwise: 20 seconds before a drag and
  // 10 after it reach the default of 30. Once the tip has opened, m_markTips stays off until some
  // later action, such as a finished drag or a refill, sets it again.
  m_tips_time += dt;
  if (m_tips_time < m_tipSeconds) return;
  m_tips_time = 0;
  m_markTips = false;
  OpenTip();
}
