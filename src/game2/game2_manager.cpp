// The game 2 play screen: set-up, the slide and its push-backs, shots from the launch points, props, the guide and pause.
#include "game2/game2_manager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/ads_control.h"
#include "core/audio_manager.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "game2/g2_block.h"
#include "game2/g2_board_generator.h"
#include "game2/g2_touch_area.h"
#include "games_common/pause.h"
#include "shell/game.h"
#include "shell/game_list.h"
#include "shell/particles_control.h"
#include "shell/toast_manager.h"

namespace {

using G2 = G2BoardGenerator;

// Drives the game 2 play screen on top of G2BoardGenerator, which holds the numbers while this
// code holds the views. Awake resolves the nodes, starts the model, builds the views and then
// subscribes to the model's events. Update slides the board down, and landed shots push it back
// up. A touch ends in OnClickBox, which asks the model to shoot, animates the piece and calls Next
// once it has landed. Props follow a similar path: choose, tap a piece, animate, clear, Next.
// Three hold flags and propFalling_ keep these actions from overlapping.
struct Field {
  const char* name;
  engine::Node* Game2Manager::*member;
  const char* path;
};

// Each row gives a property name, the member to fill and the default path. The two touch rows have
// no member: Awake needs their G2TouchArea rather than the node, so only their paths are stored.
const Field kFields[] = {
    {"m_map", &Game2Manager::m_map, "stage/m_map"},
    {"m_mask", &Game2Manager::m_mask, "stage/m_mask"},
    {"m_objEndPos", &Game2Manager::m_objEndPos, "m_objEndPos"},
    {"m_pannel_props", &Game2Manager::m_pannel_props, "img_pros"},
    {"m_img_coin", &Game2Manager::m_img_coin, "stage/m_map/m_img_coin"},
    {"m_txt_tips", &Game2Manager::m_txt_tips, "m_txt_tips"},
    {"txt_score", &Game2Manager::txt_score, "score/txt_score"},
    {"m_img_finger", &Game2Manager::m_img_finger, "m_img_finger"},
    {"m_img_double", &Game2Manager::m_img_double, "m_img_double"},
    {"touchBox", nullptr, "touchBox"},
    {"touchMap", nullptr, "stage"},
};

const char* const kLaunchPaths[] = {"launch/pos0", "launch/pos1", "launch/pos2", "launch/pos3", "launch/pos4"};
const char* const kPropPaths[] = {"prop_bomb", "prop_hammer", "prop_star"};
const char* const kPropTips[] = {"TXT_NO_50039", "TXT_NO_70604", "TXT_NO_50041"};  // bomb, hammer, star

constexpr int kBomb = G2::kBomb;
constexpr int kHammer = G2::kHammer;
constexpr int kStar = G2::kStar;
constexpr float kBackSeconds = 0.1f;
constexpr float kFingerBob = 10;
constexpr float kTipPulse = 0.95f;
constexpr float kShake = 9;                // a full column shakes the next piece this far
constexpr float kPropFromY = 700;          // props fall from above the screen...
constexpr float kPropFallSpeed = 900;      // ...at this speed
constexpr float kPropSettleSeconds = 0.4f; // bursts before the columns close up
constexpr float kHammerBeside = 80;
constexpr float kStarBurst = 3;
constexpr float kFingerStep = G2::CONSTANT_CELL_WIDTH;  // the guide's third shot is one column right

engine::TweenManager& Tweens() { return engine::Engine::Current().Tweens(); }

// A missing key gives the default list, but a present value that is not an array, or has one entry
// that is not a string, throws instead of falling back.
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

void Game2Manager::Load(const nlohmann::json& props) {
  for (const Field& f : kFields) paths_[f.name] = engine::props::String(props, f.name, f.path);
  const auto launch = PathList(props, "bloodPosList", {std::begin(kLaunchPaths), std::end(kLaunchPaths)});
  const auto fly = PathList(props, "m_img_props", {std::begin(kPropPaths), std::end(kPropPaths)});
  // Awake looks the paths up as launch0, launch1 and so on, once per column, so a list of another
  // length would leave columns without a point or paths unused.
  if (launch.size() != G2::kCols) throw engine::props::Error("bloodPosList", "must name the five launch points");
  if (fly.size() != G2::kProps) throw engine::props::Error("m_img_props", "must name the bomb, hammer and star pictures");
  for (size_t i = 0; i < launch.size(); ++i) paths_["launch" + std::to_string(i)] = launch[i];
  for (size_t i = 0; i < fly.size(); ++i) paths_["prop" + std::to_string(i)] = fly[i];
  m_downSpeed = engine::props::Float(props, "m_downSpeed", m_downSpeed);
  m_backLength = engine::props::Int(props, "m_backLength", m_backLength);
  m_deleteBackLength = engine::props::Int(props, "m_deleteBackLength", m_deleteBackLength);
  m_upSpeed = engine::props::Float(props, "m_upSpeed", m_upSpeed);
  m_continueBackLength = engine::props::Int(props, "m_continueBackLength", m_continueBackLength);
  m_endTolerance = engine::props::Float(props, "m_endTolerance", m_endTolerance);
  m_maxFinishOffers = engine::props::Int(props, "m_maxFinishOffers", m_maxFinishOffers);
  m_fingerOffset = engine::props::Vector(props, "m_fingerOffset", m_fingerOffset);
  // OnClickBox divides the flight distance by this speed.
  if (m_upSpeed <= 0) throw engine::props::Error("m_upSpeed", "must be above 0");
}

void Game2Manager::Awake() {
  // Without template properties Load has not run, so an empty object is loaded to fill paths_ with
  // the defaults.
  if (paths_.empty()) Load(nlohmann::json::object());
  auto find = [this](const std::string& field) {
    engine::Node* n = GetNode()->Find(paths_[field]);
    if (!n) throw engine::AssetError(GetNode()->Path(), "the game 2 screen has no node \"" + paths_[field] + "\" for " + field);
    return n;
  };
  for (const Field& f : kFields)
    if (f.member) this->*f.member = find(f.name);
  bloodPosList.clear();
  for (int i = 0; i < G2::kCols; ++i) bloodPosList.push_back(find("launch" + std::to_string(i)));
  m_img_props.clear();
  for (int i = 0; i < G2::kProps; ++i) m_img_props.push_back(find("prop" + std::to_string(i)));
  auto area = [&](const char* field) {
    auto* a = find(field)->GetComponent<G2TouchArea>();
    if (!a) throw engine::AssetError(GetNode()->Path(), std::string("the game 2 ") + field + " needs a G2TouchArea");
    return a;
  };
  G2TouchArea* box = area("touchBox");
  // The box handles a whole press, so the preview can follow the finger and fire on release; the
  // map below it needs only the press and fires at once.
  box->OnDown = [this](const engine::PointerEvent& e) { OnTouchStartBox(e); };
  box->OnMove = [this](const engine::PointerEvent& e) { OnTouchMoveBox(e); };
  box->OnUp = [this](const engine::PointerEvent& e) { onTouchEndBox(e); };
  area("touchMap")->OnDown = [this](const engine::PointerEvent& e) { OnTouchMap(e); };
  // Wired here rather than bound by name: a chosen prop's button is lifted out of this screen.
  for (int id = kBomb; id <= kStar; ++id) {
    engine::Node* item = m_pannel_props->Find("item" + std::to_string(id));
    auto* button = item ? item->GetComponent<engine::Button>() : nullptr;
    if (!button) throw engine::AssetError(m_pannel_props->Path(), "the props panel has no button item" + std::to_string(id));
    button->AddListener([this, id] { OnClickProp(id); });
    if (engine::Node* price = item->Find("price/txt")) SetLabel(price, std::to_string(G2::PropPrice(id)));
  }
  model_ = GetNode()->GetComponent<G2BoardGenerator>();
  if (!model_) throw engine::AssetError(GetNode()->Path(), "the game 2 screen needs its G2BoardGenerator");
  // LoadUI and LoadBlock read their numbers from the model, so it has to start first.
  model_->Start();  // the board is ready before the views are built
  m_instance = this;
  // The template position is the board's upper limit: LoadUI clamps to it and BackMap never pushes
  // past it.
  mapHome_ = m_map->Position();
  fingerHome_ = m_saveFingerPos = m_img_finger->Position();

  G2BoardGenerator* model = model_;
  // These handlers capture this screen and its model as plain pointers, which is why OnDestroy
  // resets the whole entry.
  BoardHandlers& board = Games::Board(G2::kGameId);
  board.StartNewGame = [model](int) { model->StartNewGame(); };
  board.OnClickReturnHandle = [model](GameList* page) { model->OnClickReturnHandle.Invoke(page); };
  board.Pause = [this](bool paused) { HoldForLevelUp(paused); };
  board.PropTipKey = [model]() -> std::string {
    const int prop = model->CurPropId();
    // The tips are stored from the bomb on, so the bomb reads entry 0; no chosen prop gives an
    // empty key.
    return prop >= kBomb && prop <= kStar ? kPropTips[prop - kBomb] : "";
  };

  // Both lists get their full size before LoadUI, because InitLife writes to bloodList by slot.
  blocks.assign(G2::kCells, nullptr);
  bloodList.assign(G2::kSlots, nullptr);
  m_step = model_->IsFinishGuide() ? kGuideSteps : 0;
  LoadUI();
  LoadBlock();
  InitEvent();
  PlaceCoin(false);
}

void Game2Manager::OnDestroy() {
  // Dropping the subscriptions first means that no model event can reach a screen that is being
  // taken down.
  events_.clear();
  Games::Board(G2::kGameId) = {};
  // Lifted views stay where they are: the board they belong to is already gone.
  m_tranformObjs.clear();
  m_blockPool.Clear();
  if (m_instance == this) m_instance = nullptr;
}

void Game2Manager::DeclareHandlers(engine::Handlers<Game2Manager>& h) {
  h.Add("OnClickProp", &Game2Manager::OnClickProp);
  h.Add("OnClickBox", &Game2Manager::OnClickBox);
}

void Game2Manager::PlayEffect(const char* name) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect(name);
}

// Gives null for an index outside the board and for an empty cell alike, so callers need a single
// check.
G2Block* Game2Manager::BlockAt(int index) const {
  if (index < 0 || index >= static_cast<int>(blocks.size()) || !blocks[index]) return nullptr;
  return blocks[index]->GetComponent<G2Block>();
}

engine::Vec2 Game2Manager::ScreenPoint(engine::Node* n) const { return GetNode()->WorldToLocal(n->WorldPosition()); }

// The board runs only when all three reasons are gone. Closing the pause dialog, for example, does
// not restart the slide while a level-up still holds it. Change a flag and then call this; the
// model is not updated otherwise.
void Game2Manager::Hold() { model_->IsPuase(propHeld_ || pauseHeld_ || levelUpHeld_); }

void Game2Manager::HoldForLevelUp(bool held) {
  levelUpHeld_ = held;
  Hold();
}

// ---- building ----

void Game2Manager::LoadUI() {
  RefreshScore(false);
  InitLife();
  ShowTxtTips();
  // A push-back still running from the previous board would go on moving the map after it is
  // placed below, so it is stopped and its running total cleared.
  Tweens().KillTarget(m_map);
  Tweens().KillTarget(m_mask);
  backTween_.reset();
  m_isBack = false;
  m_backTotal = 0;
  // A stored position outside the board's run (an edited profile) is brought back onto it.
  const engine::Vec2 saved = GM::GetInstance().GetSavedPos();
  const float height = m_map->Size().y;
  // With home at 0 and a height of 900, a saved 300 becomes 0 and a saved -1200 becomes -900.
  const float y = std::clamp(saved.y, mapHome_.y - height, mapHome_.y);
  m_map->SetPosition({mapHome_.x, y});
  // The mask sits exactly one board height above the map. DownMap and BackMap move both by the
  // same amount to keep that distance.
  m_mask->SetPosition({mapHome_.x, y + height});
  m_img_finger->SetPosition(m_saveFingerPos);
  if (!model_->IsFinishGuide()) {
    PlayFingerAni();
    // The index is capped at the last guide step, so a larger m_step cannot read past the guide's
    // texts.
    SetLabelKey(m_txt_tips, m_data_tiptxts[static_cast<size_t>(std::min(m_step, kGuideSteps - 1))]);
  } else {
    StopFinger();
  }
}

void Game2Manager::InitLife() {
  // Expects bloodList to hold only nulls, as Awake and RefreshMap leave it; a view still in a slot
  // would be overwritten without being freed.
  const std::vector<int>& life = model_->BloodList();
  for (int slot = 0; slot < G2::kSlots; ++slot) {
    const int number = slot < static_cast<int>(life.size()) ? life[slot] : 0;
    if (number == 0) continue;
    // These pieces wait at a launch point and have no cell, so index 0 is only a filler and the
    // position is set to the point's centre right after.
    engine::Node* view = CreateBlock(number, 0, bloodPosList[slot]);
    view->SetPosition({0, 0});
    bloodList[slot] = view->GetComponent<G2Block>();
  }
}

void Game2Manager::ShowTxtTips() {
  engine::Node* tips = m_txt_tips;
  tips->SetActive(true);
  // A pulse that is already running is kept, so repeated calls do not stack sequences on the
  // label.
  if (Tweens().IsTweening(tips)) return;
  tips->SetScale(1);
  auto pulse = engine::Sequence::Create(tips);
  pulse->Append(engine::Scale(tips, kTipPulse, 1.0f));
  pulse->Append(engine::Scale(tips, 1.0f, 1.0f));
  pulse->SetLoops(-1);
}

void Game2Manager::LoadBlock() {
  blocks.assign(G2::kCells, nullptr);
  for (int idx = 0; idx < G2::kCells; ++idx) {
    const int number = model_->GetNumber(idx);
    if (number > 0) blocks[idx] = CreateBlock(number, idx, m_map);
  }
  // The new pieces were added to m_map after the coin, so the coin is moved behind them in the
  // child order again.
  m_img_coin->SetAsLastSibling();
}

void Game2Manager::InitEvent() {
  // Clearing first keeps a second call from subscribing every handler twice. The scoped
  // subscriptions live as long as their entries in events_.
  events_.clear();
  G2BoardGenerator& m = *model_;
  events_.push_back(m.DoRefreshHandle.Scoped([this] { RefreshMap(); }));
  events_.push_back(m.DoDeleteHandle.Scoped([this](const std::vector<int>& list, int index) { Delete(list, index); }));
  events_.push_back(m.DoDropHandle.Scoped(
      [this](const std::vector<sDropData>& drops, const std::vector<int>& news) { Drop(drops, news); }));
  events_.push_back(m.DoClickBlock.Scoped([this](engine::Node* block) { OnClickBlock(block); }));
  events_.push_back(m.DoNullDelete.Scoped([this] { OnNullDelete(); }));
  events_.push_back(m.DoCompMaxNumber.Scoped([this](int number) { PlayNewNumber(number); }));
  events_.push_back(m.DoVedioRefresh.Scoped([this] { UseVedioRefresh(); }));
  events_.push_back(m.OnClickReturnHandle.Scoped([this](GameList* page) { OnClickReturn(page); }));
  events_.push_back(m.OnRandomCoinHandle.Scoped([this] { OnRandomCoin(); }));
  events_.push_back(m.OnGetCoinHandle.Scoped([this](int index) { OnGetCoin(index); }));
}

void Game2Manager::RefreshMap() {
  // Comes first because a chosen prop has lifted the pieces out of the map; they must return to it
  // before they are freed below.
  CancelProp();
  propFalling_ = false;
  pressed_ = false;
  for (engine::Node*& view : blocks) {
    if (view) FreeBlock(view);
    view = nullptr;
  }
  for (G2Block*& life : bloodList) {
    if (life) FreeBlock(life->GetNode());
    life = nullptr;
  }
  m_dobleTotal = 0;
  m_step = model_->IsFinishGuide() ? kGuideSteps : 0;
  // The finger's home and m_step are reset before LoadUI, which places the finger and picks the
  // tip text from them.
  m_saveFingerPos = fingerHome_;
  LoadBlock();
  LoadUI();
  OnRandomCoin();
}

// ---- the frame: the slide, the end line ----

void Game2Manager::Update(float dt) {
  G2BoardGenerator& m = *model_;
  // The slide waits until the guide is finished, and pauses during a push-back so that the two do
  // not move the map at once.
  if (m.IsStart() && !m.IsPuase() && !m.IsGameOver() && m.IsFinishGuide() && !m_isBack) DownMap(dt);
}

void Game2Manager::DownMap(float dt) {
  // Scaling by dt makes the speed independent of the frame rate: at speed 20, a frame of 0.05
  // seconds moves the board down by 1.
  const engine::Vec2 step{0, -m_downSpeed * dt};
  m_map->SetPosition(m_map->Position() + step);
  m_mask->SetPosition(m_mask->Position() + step);
  // The new position is stored before the end check, so the saved value matches the one being
  // checked.
  SavePosition();
  GameOver();
}

void Game2Manager::SavePosition() {
  const engine::Vec2 p = m_map->Position();
  GM::GetInstance().SaveGame("", "", p.x, p.y);
}

void Game2Manager::BackMap(int type) {
  // Type 1 is a landed shot and 3 uses the continue length; any other value gets the length for
  // deletions.
  const float amount = type == 1 ? m_backLength : type == 3 ? m_continueBackLength : m_deleteBackLength;
  m_backTotal += amount;
  // The board never rises above where it started.
  const float y = m_map->Position().y;
  // With home at 0 and the board at -50, a total of 80 is cut to 50, which ends exactly at home.
  if (y + m_backTotal > mapHome_.y) m_backTotal = mapHome_.y - y;
  m_isBack = true;
  Tweens().KillTarget(m_map);
  Tweens().KillTarget(m_mask);
  engine::MoveBy(m_mask, {0, m_backTotal}, kBackSeconds);
  backTween_ = engine::MoveBy(m_map, {0, m_backTotal}, kBackSeconds)->OnComplete([this] {
    m_backTotal = 0;
    m_isBack = false;
    SavePosition();
  });
}

// ---- shots ----

int Game2Manager::LaunchPointAt(engine::Vec2 canvas) const {
  // Returns the first launch point that contains the position, or -1 when the finger is beside all
  // of them.
  for (int i = 0; i < G2::kCols; ++i)
    if (bloodPosList[i]->ContainsWorldPoint(canvas)) return i;
  return -1;
}

void Game2Manager::MovePreview(int point) {
  G2Block* preview = bloodList[G2::kNextSlot];
  // A finger between the points gives -1, which leaves the preview where it last was instead of
  // hiding it.
  if (!preview || point < 0) return;
  engine::Node* node = preview->GetNode();
  if (node->Parent() != bloodPosList[point]) node->SetParent(bloodPosList[point], false);
}

void Game2Manager::OnTouchStartBox(const engine::PointerEvent& eventData) {
  // A press that begins while the board is busy is dropped whole: with pressed_ false, its later
  // move and release do nothing.
  pressed_ = false;
  if (model_->IsPuase() || model_->IsPlaying() || propFalling_) return;
  pressed_ = true;
  MovePreview(LaunchPointAt(eventData.position));
}

void Game2Manager::OnTouchMoveBox(const engine::PointerEvent& eventData) {
  if (!pressed_) return;
  MovePreview(LaunchPointAt(eventData.position));
}

void Game2Manager::onTouchEndBox(const engine::PointerEvent& eventData) {
  if (!pressed_) return;
  pressed_ = false;
  const int point = LaunchPointAt(eventData.position);
  // The preview goes back to its resting slot even when the release hits no launch point and
  // nothing is fired.
  MovePreview(G2::kNextSlot);
  if (point >= 0) OnClickBox(point);
}

void Game2Manager::OnTouchMap(const engine::PointerEvent& eventData) {
  const engine::Vec2 local = m_map->WorldToLocal(eventData.position);
  // Local x is measured from the board's centre, so half the width is added first. On a board 500
  // wide with cells of 100, x = -130 gives 3.7 - 2.5 = 1.2, column 1. Rounding down also turns a
  // touch just left of the board into -1, which is refused, where a plain cast would give column
  // 0.
  const float col = std::floor((m_map->Size().x * 0.5f + local.x) / G2::CONSTANT_CELL_WIDTH);
  if (col >= 0 && col < G2::kCols) OnClickBox(static_cast<int>(col));
}

void Game2Manager::Shake(engine::Node* node) {
  Tweens().KillTarget(node);
  // Starting from the centre keeps quick repeated taps from leaving the piece off its place; the
  // last of the five moves ends at 0 as well, after 0.2 seconds.
  node->SetPosition({0, 0});
  auto seq = engine::Sequence::Create(node);
  for (float x : {kShake, -kShake, kShake * 0.6f, -kShake * 0.6f, 0.0f}) seq->Append(engine::MoveX(node, x, 0.04f));
}

// Both touch paths end here. The model takes the shot at once, while the view is entered in blocks
// only when it lands, so the model is ahead of the screen during the flight.
void Game2Manager::OnClickBox(int idx) {
  G2BoardGenerator& m = *model_;
  if (idx < 0 || idx >= G2::kCols || propFalling_ || !m.IsIdle()) return;
  int column = idx;
  bool guideDone = false;
  // The guide overrides the tapped column: steps 0 and 1 use kGuideColumn, step 2 the one to its
  // right, and later steps leave the choice to the player.
  if (!m.IsFinishGuide()) {
    if (m_step <= 1) column = kGuideColumn;
    else if (m_step == 2) column = kGuideColumn + 1;
  }
  const int row = m.Shoot(column);
  G2Block* preview = bloodList[G2::kNextSlot];
  // This return comes before the step count, so a refused shot does not advance the guide.
  if (row < 0) {
    if (preview) Shake(preview->GetNode());  // a full column: the piece stays
    return;
  }
  if (!m.IsFinishGuide()) {
    ++m_step;
    if (m_step >= kGuideSteps) {
      m.FinishGuide();
      guideDone = true;
    }
  }
  m_dobleTotal = 0;
  const int index = m.ShotIndex();
  engine::Node* view = CreateBlock(m.GetNumber(index), index, m_map);
  // The view is a child of the map but starts at the launch point, so its place is set in world
  // space. The target and the distance below are then both in map space.
  view->SetWorldPosition(bloodPosList[column]->WorldPosition());
  const engine::Vec2 target = G2Block::GetToPosition(index);
  // From y = -800 to -200 at speed 3000 the flight takes 0.2 seconds. A target below the start
  // gives 0, not a negative time.
  const float seconds = std::max(0.0f, target.y - view->Position().y) / m_upSpeed;
  // The preview view is reused: it stops shaking, returns to the centre and shows the model's next
  // number.
  if (preview) {
    Tweens().KillTarget(preview->GetNode());
    preview->GetNode()->SetPosition({0, 0});
    preview->setNum(m.GetBlood());
    MovePreview(G2::kNextSlot);
  }
  m_txt_tips->SetActive(false);
  if (guideDone) SetLabelKey(m_txt_tips, m_data_tiptxts[0]);
  StopFinger();
  PlayEffect("sound_eff_click_1");
  engine::Move(view, target, seconds)->SetEase(engine::Ease::Linear)->OnComplete([this, view, index] {
    // Next comes last because the model's next step may act on this cell, which needs its view in
    // blocks by then.
    blocks[index] = view;
    BackMap(1);
    model_->Next();  // landed: the coin, then the merge or the end of the move
  });
}

// ---- props ----

void Game2Manager::OnClickProp(int type) {
  G2BoardGenerator& m = *model_;
  if (type < kBomb || type > kStar || m.IsPlaying() || !m.IsStart() || m.IsGameOver() || propFalling_) return;
  if (!m.IsFinishGuide() || pauseHeld_ || levelUpHeld_) return;
  // With a prop chosen, a tap on any prop button cancels the choice; it does not switch to the
  // other prop.
  if (m.CurPropId() != G2::kNoProp) {
    CancelProp();
    return;
  }
  if (!GM::GetInstance().isFullGEM(G2::PropPrice(type))) {
    ToastManager::Show("TXT_NO_50001", true);
    return;
  }
  // Set before ControlPropsPannel, which uses the current id to find the button to lift.
  m.CurPropId(type);
  propHeld_ = true;
  Hold();
  ControlPropsPannel(false);
}

void Game2Manager::ControlPropsPannel(bool isDel) {
  if (!isDel) {
    m_tranformObjs.clear();
    for (engine::Node* view : blocks) {
      if (!view) continue;
      if (G2Block* block = view->GetComponent<G2Block>()) block->AddClickListener();
      m_tranformObjs.push_back(view);
    }
    if (engine::Node* item = m_pannel_props->Find("item" + std::to_string(model_->CurPropId()))) {
      if (engine::Node* glow = item->Find("img01")) glow->SetActive(true);
      // The button goes in last, after all pieces. The way back relies on this order: it treats
      // the last entry as the button and the rest as pieces.
      m_tranformObjs.push_back(item);
    }
    GlobalEventHandle::EmitDoUseProps(false, m_tranformObjs);
    return;
  }
  if (m_tranformObjs.empty()) return;
  for (size_t i = 0; i + 1 < m_tranformObjs.size(); ++i) {
    engine::Node* view = m_tranformObjs[i];
    if (view->IsDestroyed()) continue;
    view->SetParent(m_map, true);
    if (G2Block* block = view->GetComponent<G2Block>()) block->RemoveClick();
  }
  engine::Node* item = m_tranformObjs.back();
  if (!item->IsDestroyed()) {
    item->SetParent(m_pannel_props, true);
    if (engine::Node* glow = item->Find("img01")) glow->SetActive(false);
  }
  // Cleared before the event, so listeners get an empty list along with the flag that ends the
  // prop mode.
  m_tranformObjs.clear();
  GlobalEventHandle::EmitDoUseProps(true, m_tranformObjs);
  m_img_coin->SetAsLastSibling();
}

void Game2Manager::CancelProp() {
  // Does nothing when no prop is chosen and nothing is lifted, so callers such as RefreshMap can
  // use it without checking.
  if (model_->CurPropId() == G2::kNoProp && m_tranformObjs.empty()) return;
  model_->CurPropId(G2::kNoProp);
  ControlPropsPannel(true);
  propHeld_ = false;
  Hold();
}

// A tap on a piece while a prop is chosen uses it: the bomb once its video has been watched, the
// hammer and the star for their gems. The board stays held until the prop has struck.
void Game2Manager::OnClickBlock(engine::Node* block) {
  G2Block* view = block ? block->GetComponent<G2Block>() : nullptr;
  G2BoardGenerator& m = *model_;
  const int prop = m.CurPropId();
  if (!view || prop == G2::kNoProp || m.IsPlaying() || propFalling_) return;
  if (!GM::GetInstance().isFullGEM(G2::PropPrice(prop))) {
    ToastManager::Show("TXT_NO_50001", true);
    return;
  }
  if (prop != kBomb) {
    UseProps(block);
    return;
  }
  AdsControl* ads = AdsControl::GetInstance();
  if (!ads || !ads->GetRewardAvailable()) return;
  propFalling_ = true;  // nothing else starts while the video is up
  ads->PlayDelegateRewardVideo([this, block](bool) {
    // OnDestroy clears m_instance, so a video that ends after the screen has gone stops here.
    if (m_instance != this) return;
    propFalling_ = false;
    // The board may have changed during the video: the piece can be gone or the choice cancelled,
    // and then the bomb is not used.
    if (block->IsDestroyed() || model_->CurPropId() != kBomb) return;
    UseProps(block);
  });
}

void Game2Manager::UseProps(engine::Node* block) {
  G2Block* view = block->GetComponent<G2Block>();
  // The cell is read now and captured by value, as the callback runs only after the animation.
  const int idx = view->Index();
  const int prop = model_->CurPropId();
  propFalling_ = true;
  // Pieces and button return to the screen before the prop falls, but propHeld_ stays set, so the
  // slide waits until the prop has struck.
  ControlPropsPannel(true);
  PlayUseProp(block, prop, [this, idx] {
    propFalling_ = false;
    const std::vector<int> cleared = model_->UseProp(idx);
    propHeld_ = false;
    Hold();
    if (cleared.empty()) {  // nothing was charged or cleared: the board simply runs on
      // The panel is already back, so this mainly clears the prop id that is still chosen.
      CancelProp();
      return;
    }
    PlayEffect("sound_eff_clear_2");
    for (int i : cleared) {
      G2Block* gone = BlockAt(i);
      if (!gone) continue;
      // The burst needs the view's position and colour, so it is played before the view is freed.
      if (ParticlesControl* ps = ParticlesControl::psControl) ps->PlayExplodeEffic(blocks[i]->WorldPosition(), gone->GetCurrentColor());
      FreeBlock(blocks[i]);
      blocks[i] = nullptr;
    }
    m_dobleTotal = 0;
    auto wait = engine::Sequence::Create(GetNode());
    wait->AppendInterval(kPropSettleSeconds);
    wait->AppendCallback([this] { model_->Next(); });  // the columns close up, the chain runs
  });
}

void Game2Manager::PlayUseProp(engine::Node* toBlock, int propID, std::function<void()> done) {
  // Prop ids start at 1 and the list at 0, so id 3 uses entry 2.
  engine::Node* prop = m_img_props[static_cast<size_t>(propID - 1)];
  const engine::Vec2 target = ScreenPoint(toBlock);
  Tweens().KillTarget(prop);
  prop->SetPosition({target.x, kPropFromY});
  prop->SetScale(1);
  prop->SetRotation(0);
  prop->SetOpacity(1);
  prop->SetAsLastSibling();
  prop->SetActive(true);
  // The time follows the distance to keep the speed constant: a target at y = 250 is 450 away and
  // takes 0.5 seconds.
  const float t = std::fabs(kPropFromY - target.y) / kPropFallSpeed;
  auto seq = engine::Sequence::Create(prop);
  switch (propID) {
    case kBomb:
      seq->Append(engine::Move(prop, target, t)->SetEase(engine::Ease::OutBounce));
      seq->Append(engine::Scale(prop, 1.3f, 0.15f));
      break;
    case kHammer:
      seq->Append(engine::Move(prop, target + engine::Vec2{kHammerBeside, 0}, t)->SetEase(engine::Ease::OutBounce));
      seq->AppendInterval(0.2f);
      seq->Append(engine::RotateBy(prop, -50, 0.2f));  // raised,
      seq->Append(engine::RotateBy(prop, 90, 0.1f));   // and down on the piece
      break;
    default:
      seq->Append(engine::Move(prop, target, t)->SetEase(engine::Ease::OutBounce));
      seq->AppendInterval(0.2f);
      seq->Append(engine::Scale(prop, kStarBurst, 0.4f));
      // Spin and fade are inserted at the moment the scaling starts, so all three run together:
      // for a fall of 0.5 seconds, from 0.7 to 1.1.
      seq->Insert(t + 0.2f, engine::RotateBy(prop, 180, 0.4f));
      seq->Insert(t + 0.2f, engine::FadeOpacity(prop, 0, 0.4f));
      break;
  }
  seq->OnComplete([prop, done] {
    // The picture is reused, so it is hidden and its scale, opacity and rotation are restored
    // before done continues the game.
    prop->SetActive(false);
    prop->SetScale(1);
    prop->SetOpacity(1);
    prop->SetRotation(0);
    if (done) done();
  });
}

// ---- leaving ----

void Game2Manager::OnClickReturn(GameList* obj) {
  if (model_->IsPlaying() || propFalling_) return;
  page_ = obj;
  // A chosen prop is put back first, so no lifted pieces remain while the pause dialog is up.
  CancelProp();
  pauseHeld_ = true;
  Hold();
  auto reset = [] {
    GM& gm = GM::GetInstance();
    gm.SaveScore(G2::kGameId, 0);
    gm.SetSavedGameID(0);
    gm.ResetToNewGame();
    gm.ResetConsumeCount();
  };
  G2BoardGenerator* model = model_;
  // Shared by all three answers of the dialog; when the player just resumes, it is the only thing
  // that runs.
  auto release = [this] {
    pauseHeld_ = false;
    Hold();
  };
  Pause::Show(
      model->Score(),
      [this, model, reset, release] {
        release();
        model->Score(0);
        reset();
        GlobalEventHandle::EmitDoGoHome();
        GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
        if (page_ && page_->m_video) page_->m_video->SetActive(false);
      },
      [model, reset, release] {
        release();
        reset();
        model->Score(0);
        // Comes after the reset, so the new game starts from cleared progress instead of having
        // its own wiped.
        model->StartNewGame();
      },
      release);
}

// ---- the guide ----

void Game2Manager::ShowGuide() {
  ShowTxtTips();
  // A player who has finished the guide gets only the pulsing tip, without guide text or finger.
  if (model_->IsFinishGuide()) return;
  SetLabelKey(m_txt_tips, m_data_tiptxts[static_cast<size_t>(std::min(m_step, kGuideSteps - 1))]);
  // The finger's home by step, so showing the guide again never moves it further.
  if (m_step == 2) m_saveFingerPos = fingerHome_ + engine::Vec2{kFingerStep, 0};
  else if (m_step >= 3) m_saveFingerPos = m_img_finger->Parent()->WorldToLocal(bloodPosList[G2::kCols - 1]->WorldPosition()) + m_fingerOffset;
  else m_saveFingerPos = fingerHome_;
  PlayFingerAni();
}

void Game2Manager::PlayFingerAni() {
  engine::Node* finger = m_img_finger;
  Tweens().KillTarget(finger);
  // Both moves aim at fixed heights taken from home, so the endless bob cannot drift: from y = 100
  // it goes down to 90 and back, in 0.8 seconds.
  const engine::Vec2 home = m_saveFingerPos;
  finger->SetPosition(home);
  finger->SetActive(true);
  auto bob = engine::Sequence::Create(finger);
  bob->Append(engine::MoveY(finger, home.y - kFingerBob, 0.5f));
  bob->Append(engine::MoveY(finger, home.y, 0.3f));
  bob->SetLoops(-1);
}

void Game2Manager::StopFinger() {
  // The bob is stopped as well as hidden, so it does not keep running on an inactive node.
  Tweens().KillTarget(m_img_finger);
  m_img_finger->SetActive(false);
}
