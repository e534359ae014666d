// The game 1 lesson page: fixed rows and pieces, the finger guide, moves by tap or drag, the end of the lesson.
#include "game1/g1_board_manager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/global_event_handle.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/resources.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "game1/g1_lesson_block.h"
#include "platform/settings_store.h"
#include "shell/main_scene.h"
#include "shell/particles_control.h"
#include "shell/utils.h"

namespace {

// Runs a scripted lesson as a state machine on m_step. LoadUI builds the first row and the queue,
// and a tap or a drag of the first queue piece then goes through AcceptMove and MoveBloodToMap.
// When the piece lands, Delete merges the row on some steps, Drop brings in the next row, and
// AfterDrop shows the next hint and unlocks input. m_isPuase locks input while these animations
// run. m_maps and m_lifes hold the numbers, m_blocks and bloodList the matching views, and both
// sides must change together.
constexpr const char* kSource = "Prefabs/G00103";
constexpr float kEnter = 500;       // how far the board and the queue slide in from
constexpr float kLift = 100;        // a dragged piece floats this far above the pointer
constexpr float kFlight = 0.2f;     // a piece flying from the queue to its cell
constexpr float kSlide = 0.3f;      // merging pieces and pieces entering the board
constexpr float kQueueShift = 0.2f;

// Property names with their default node paths. Load lets the template override each path, and
// Path later looks it up by the property name, so the names here must match those used in Awake.
const std::pair<const char*, const char*> kPaths[] = {
    {"m_btn_return", "btn_return"}, {"m_btn_skip", "btn_skip"}, {"m_tips01", "tips/txt"},
    {"m_img_finger", "finger"},     {"gameBox", "gameBox"},     {"bloodBox", "bloodBox"},
    {"m_mask", "mask"},
};

// Shows a text key on a label, through its binding when it has one so it follows language changes.
void ShowKey(engine::Node* node, const std::string& key) {
  if (!node) return;
  if (auto* lang = node->GetComponent<LanguageComponent>()) {
    lang->SetText(key);
  } else if (auto* text = node->GetComponent<engine::Text>()) {
    text->SetText(Language::GetInstance().GetText(key));
    text->SetFont(Language::GetInstance().GetFont());
  }
}

// Goes through world space, so the anchor may sit in another branch of the tree than the parent.
engine::Vec2 AnchorIn(const engine::Node* parent, const engine::Node* anchor) {
  return parent->WorldToLocal(anchor->WorldPosition());
}

}  // namespace

// Cell the player must fill to enter a step, or -1 for steps that no move leads to. Callers pass
// m_step + 1: while the lesson waits in step 3, TargetOf(4) gives cell 0.
int G1BoardManager::TargetOf(int step) {
  switch (step) {
    case 2: case 7: case 9: case 11: return 1;
    case 4: return 0;
    case 5: return 2;
    default: return -1;
  }
}

// Row of m_nextMap that a step brings in. Apart from step 0, which LoadUI uses directly, these are
// the steps Drop moves to: a move enters step 5, then Drop enters step 6 and brings in row 2.
int G1BoardManager::RowOf(int step) {
  switch (step) {
    case 0: return 0;
    case 3: return 1;
    case 6: return 2;
    case 8: return 3;
    case 10: return 4;
    case 12: return 5;
    default: return -1;
  }
}

void G1BoardManager::Load(const nlohmann::json& props) {
  for (const auto& [field, path] : kPaths) paths_.emplace_back(field, engine::props::String(props, field, path));
  // A missing key falls back to the default list, but a key of the wrong type throws instead of
  // being ignored.
  auto list = [&](const char* key, std::vector<std::string> def) {
    auto it = props.find(key);
    if (it == props.end()) return def;
    if (!it->is_array()) throw engine::props::Error(key, "must be a list of texts");
    std::vector<std::string> out;
    for (const auto& v : *it) {
      if (!v.is_string()) throw engine::props::Error(key, "must be a list of texts");
      out.push_back(v.get<std::string>());
    }
    return out;
  };
  m_tipTxt = list("m_tipTxt", {"TXT_NO_70512"});
  // AfterDrop calls back() on this list, which must not be empty.
  if (m_tipTxt.empty()) throw engine::props::Error("m_tipTxt", "needs the closing question as its last key");
  std::vector<std::string> anchors = list("bloodPosList", {"bloodBox/pos0", "bloodBox/pos1", "bloodBox/pos2",
                                                           "bloodBox/pos3", "bloodBox/pos4"});
  if (anchors.size() != kSlots) throw engine::props::Error("bloodPosList", "must name five anchors");
  // Stored under numbered names, bloodPosList0 to bloodPosList4, which Awake builds again in the
  // same way to find the anchors.
  for (size_t i = 0; i < anchors.size(); ++i) paths_.emplace_back("bloodPosList" + std::to_string(i), anchors[i]);
  // The two piece descriptions have no default: without them CreateBlock and CreateLife would have
  // nothing to build from.
  for (auto [key, out] : {std::pair{"m_blockPiece", &blockPiece_}, std::pair{"m_lifePiece", &lifePiece_}}) {
    auto it = props.find(key);
    if (it == props.end() || !it->is_object()) throw engine::props::Error(key, "must describe a piece (a node tree)");
    *out = *it;
  }
  m_fingerRect = engine::props::Vector(props, "m_fingerRect", m_fingerRect);
  m_fingerRect2 = engine::props::Vector(props, "m_fingerRect2", m_fingerRect2);
}

// A known field whose node is missing throws, naming both; a field that was never registered gives
// null.
engine::Node* G1BoardManager::Path(const char* field) const {
  for (const auto& [name, path] : paths_)
    if (name == field) {
      engine::Node* n = GetNode()->Find(path);
      if (!n) throw engine::AssetError(kSource, "\"" + name + "\" names no node \"" + path + "\"");
      return n;
    }
  return nullptr;
}

void G1BoardManager::Awake() {
  m_btn_return = Path("m_btn_return");
  m_btn_skip = Path("m_btn_skip");
  m_tips01 = Path("m_tips01");
  m_img_finger = Path("m_img_finger");
  gameBox = Path("gameBox");
  bloodBox = Path("bloodBox");
  m_mask = Path("m_mask");
  bloodPosList.clear();
  for (int i = 0; i < kSlots; ++i) bloodPosList.push_back(Path(("bloodPosList" + std::to_string(i)).c_str()));
  // Set last, so a page whose lookups throw never becomes the current instance.
  instance_ = this;
}

void G1BoardManager::Start() { LoadUI(); }

void G1BoardManager::Update(float) {
  Utils::BackListener(GetNode(), [this] { OnClickReturn(); });
}

// The closing question can still be open when the page goes. Its callback holds a share of alive_
// and reads this flag before touching the page.
void G1BoardManager::OnDestroy() {
  *alive_ = false;
  // Another page may have registered itself since, and its entry must survive.
  if (instance_ == this) instance_ = nullptr;
  // The page goes away for good; the main screen builds a fresh one the next time it is asked for.
  if (MainScene* scene = MainScene::GetInstance()) scene->ForgetPage(GetNode());
}

void G1BoardManager::DeclareHandlers(engine::Handlers<G1BoardManager>& h) {
  h.Add("OnClickReturn", &G1BoardManager::OnClickReturn);
  h.Add("OnClickSkip", &G1BoardManager::OnClickSkip);
}

// For sequences that involve several pieces. They belong to the page node, so killing the tweens
// of a single piece does not stop them.
engine::SequencePtr G1BoardManager::Timeline() {
  engine::SequencePtr seq = engine::Sequence::Create(GetNode());
  return seq;
}

void G1BoardManager::PlayEffect(const char* name) const {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect(name);
}

// Ends at scale 1 whatever the scale was before, so it suits only nodes that rest at 1, not queue
// pieces, which rest at the scale of their anchor.
void G1BoardManager::Pop(engine::Node* node, float to) {
  if (!node) return;
  engine::SequencePtr seq = engine::Sequence::Create(node);
  seq->Append(engine::Scale(node, to, 0.1f))->Append(engine::Scale(node, 1.0f, 0.15f));
}

// Fills m_blocks but not m_maps, which the caller must set. If the component is missing, the throw
// comes before the node joins the board, and unique_ptr frees it. Afterwards gameBox owns the node
// and m_blocks only points at it.
G1LessonBlock* G1BoardManager::CreateBlock(int number, int idx) {
  std::unique_ptr<engine::Node> node = engine::Build(engine::Engine::Current().GetResources(), blockPiece_,
                                                     std::string(kSource) + " m_blockPiece");
  auto* block = node->GetComponent<G1LessonBlock>();
  if (!block) throw engine::AssetError(kSource, "m_blockPiece needs a G1LessonBlock");
  node->SetName("block" + std::to_string(idx));
  node->SetPosition(CellPosition(idx));
  gameBox->AddChild(std::move(node));
  block->setNum(number);
  block->OnClickHandle = [this](G1LessonBlock* b) { OnClick(b); };
  m_blocks[idx] = block;
  return block;
}

G1LessonBlock* G1BoardManager::CreateLife(int number, int slot) {
  std::unique_ptr<engine::Node> node = engine::Build(engine::Engine::Current().GetResources(), lifePiece_,
                                                     std::string(kSource) + " m_lifePiece");
  auto* life = node->GetComponent<G1LessonBlock>();
  if (!life) throw engine::AssetError(kSource, "m_lifePiece needs a G1LessonBlock");
  engine::Node* anchor = bloodPosList[slot];
  node->SetName("life" + std::to_string(slot));
  // The piece becomes a child of bloodBox and not of the anchor, so both position and scale have
  // to be copied from the anchor.
  node->SetPosition(AnchorIn(bloodBox, anchor));
  node->SetScale(anchor->Scale());
  bloodBox->AddChild(std::move(node));
  life->setNum(number);
  AttachLifeHandlers(life);
  bloodList[slot] = life;
  return life;
}

void G1BoardManager::AttachLifeHandlers(G1LessonBlock* life) {
  life->OnDownHandle = [this](G1LessonBlock* b, const engine::PointerEvent& e) { onBegainDragLife(b, e); };
  life->OnDragHandle = [this](G1LessonBlock* b, const engine::PointerEvent& e) { OnDragLife(b, e); };
  life->OnUpHandle = [this](G1LessonBlock* b, const engine::PointerEvent& e) { OnEndDragLife(b, e); };
}

void G1BoardManager::LoadUI() {
  m_step = 0;
  // Keeps taps and drags out until the entrance has finished and OnTouchScreen clears it.
  m_isPuase = true;
  for (int i = 0; i < kCells; ++i) {
    m_maps[i] = m_nextMap[m_step][i];
    if (m_maps[i] != 0) CreateBlock(m_maps[i], i);
  }
  for (int i = 0; i < kSlots; ++i)
    if (m_lifes[i] != 0) CreateLife(m_lifes[i], i);
  SetTipsText("TXT_NO_50043");
  m_img_finger->SetActive(false);
  m_mask->SetActive(false);

  // The resting places must be saved before the next lines push the board 500 to the left and the
  // queue 500 to the right; the tweens bring them back here.
  boxHome_ = gameBox->Position();
  queueHome_ = bloodBox->Position();
  gameBox->SetPosition({boxHome_.x - kEnter, boxHome_.y});
  bloodBox->SetPosition({queueHome_.x + kEnter, queueHome_.y});
  engine::SequencePtr seq = Timeline();
  seq->Append(engine::Move(gameBox, boxHome_, 1.0f)->SetEase(engine::Ease::OutBack));
  seq->Join(engine::Move(bloodBox, queueHome_, 1.0f)->SetEase(engine::Ease::OutBack));
  seq->AppendCallback([this] { OnTouchScreen(); });
}

// Step 1 waits for the first move, so the finger points at the target of step 2, cell 1.
void G1BoardManager::OnTouchScreen() {
  m_step = 1;
  PlayFingerMoveAni(TargetOf(m_step + 1));
  m_isPuase = false;
}

// The tapped piece is not looked at: a tap on any board piece plays the first queue piece on the
// cell the lesson expects. Taps are ignored during animations and while a queue piece is held.
void G1BoardManager::OnClick(G1LessonBlock*) {
  if (m_isPuase || dragging_ || !bloodList[0]) return;
  const int target = TargetOf(m_step + 1);
  if (target < 0 || !m_blocks[target]) return;
  AcceptMove();
  MoveBloodToMap(m_blocks[target], target);
}

// Callers must work out their target before this call, because it moves m_step on and
// TargetOf(m_step + 1) would then answer for a later step.
void G1BoardManager::AcceptMove() {
  m_isPuase = true;
  m_step += 1;
  StopFingerAni();
  PlayEffect("sound_eff_click_1");
}

void G1BoardManager::onBegainDragLife(G1LessonBlock* life, const engine::PointerEvent&) {
  if (m_isPuase || life != bloodList[0]) return;
  dragging_ = true;
  dragged_ = false;
  // Stops a tween still running on the piece, which would otherwise compete with the growth to
  // full size and with the pointer.
  engine::Engine::Current().Tweens().KillTarget(life->GetNode());
  engine::Scale(life->GetNode(), 1.0f, 0.1f);
}

void G1BoardManager::OnDragLife(G1LessonBlock* life, const engine::PointerEvent& e) {
  if (!dragging_ || life != bloodList[0]) return;
  engine::Node* node = life->GetNode();
  if (!dragged_) {
    dragged_ = true;
    StopFingerAni();
    // The position below is in page coordinates, so the piece has to be a child of the page first.
    // This waits for the first real movement, so a plain press leaves the piece in the queue.
    node->SetParent(GetNode(), true);
  }
  node->SetPosition(GetNode()->WorldToLocal(e.position) + engine::Vec2{0, kLift});
}

void G1BoardManager::OnEndDragLife(G1LessonBlock* life, const engine::PointerEvent&) {
  if (!dragging_ || life != bloodList[0]) return;
  dragging_ = false;
  engine::Node* node = life->GetNode();
  // Pressed and released without moving: the piece never left its slot, so only its scale needs to
  // go back.
  if (!dragged_) {
    engine::Scale(node, bloodPosList[0]->Scale(), 0.1f);
    return;
  }
  dragged_ = false;
  const int target = TargetOf(m_step + 1);
  // Tests where the piece is drawn, 100 above the pointer, and not the pointer itself. A drop on
  // any cell but the expected one counts as a miss.
  if (target >= 0 && m_blocks[target] && CellUnder(node->WorldPosition()) == target) {
    AcceptMove();
    MoveBloodToMap(m_blocks[target], target);
    return;
  }
  ReturnLife(life);
  PlayFingerMoveAni(target);
}

// The height is checked against the whole board and the column against each cell centre. The
// comparison is strict, so a point exactly half a cell from a centre belongs to no cell there, and
// the result is -1 if no other centre is closer.
int G1BoardManager::CellUnder(engine::Vec2 world) const {
  const engine::Vec2 p = gameBox->WorldToLocal(world);
  const engine::Vec2 o = gameBox->RectOrigin(), s = gameBox->Size();
  if (p.x < o.x || p.x > o.x + s.x || p.y < o.y || p.y > o.y + s.y) return -1;
  for (int i = 0; i < kCells; ++i)
    if (std::fabs(p.x - kCellX[i]) < kCellSize / 2) return i;
  return -1;
}

void G1BoardManager::ReturnLife(G1LessonBlock* life) {
  engine::Node* node = life->GetNode();
  // Back under the queue before the tween is made, since its end point is in bloodBox coordinates.
  node->SetParent(bloodBox, true);
  // Locked for the 0.2 seconds of the way back, so the piece cannot be grabbed in flight.
  m_isPuase = true;
  engine::SequencePtr seq = engine::Sequence::Create(node);
  seq->Append(engine::Move(node, AnchorIn(bloodBox, bloodPosList[0]), 0.2f));
  seq->Join(engine::Scale(node, bloodPosList[0]->Scale(), 0.2f));
  seq->AppendCallback([this] { m_isPuase = false; });
}

// Takes the first piece out of the queue, moves the others up one slot and flies the piece to its
// cell. The numbers change at once, while the tile shows the sum only on landing: a 3 that
// receives -2 is already 1 in m_maps during the flight.
void G1BoardManager::MoveBloodToMap(G1LessonBlock* toObj, int idx) {
  G1LessonBlock* life = bloodList[0];
  // Read before the loop, which overwrites slot 0 with slot 1.
  const int value = m_lifes[0];
  for (int i = 1; i < kSlots; ++i) {
    m_lifes[i - 1] = m_lifes[i];
    bloodList[i - 1] = bloodList[i];
    if (G1LessonBlock* moved = bloodList[i - 1]) {
      engine::Node* n = moved->GetNode();
      n->SetName("life" + std::to_string(i - 1));
      engine::Engine::Current().Tweens().KillTarget(n);
      engine::Move(n, AnchorIn(bloodBox, bloodPosList[i - 1]), kQueueShift);
      engine::Scale(n, bloodPosList[i - 1]->Scale(), kQueueShift);
    }
  }
  m_lifes[kSlots - 1] = 0;
  bloodList[kSlots - 1] = nullptr;
  m_maps[idx] += value;
  if (!life) return;

  // The flying piece keeps its handlers; they ignore it, since it has left the queue.
  engine::Node* flyer = life->GetNode();
  flyer->SetName("flying");
  engine::Engine::Current().Tweens().KillTarget(flyer);
  flyer->SetParent(GetNode(), true);
  engine::SequencePtr seq = engine::Sequence::Create(flyer);
  seq->Append(engine::Move(flyer, GetNode()->WorldToLocal(toObj->GetNode()->WorldPosition()), kFlight));
  seq->Join(engine::Scale(flyer, 1.0f, kFlight));
  seq->AppendCallback([this, life, toObj, idx] {
    toObj->setNum(m_maps[idx]);
    Pop(toObj->GetNode());
    life->Dissolve(toObj->GetCurrentColor());
    // The steps whose move completes a merge. Delete only schedules its animation and leaves
    // m_step alone, so AfterFlight still sees the same step and does nothing for it; Drop follows
    // when the merge ends.
    if (m_step == 5 || m_step == 7 || m_step == 9 || m_step == 11) Delete();
    AfterFlight();
  });
  seq->Append(engine::FadeOpacity(flyer, 0, 0.5f));
  seq->Join(engine::Scale(flyer, 1.5f, 0.5f));
  seq->AppendCallback([flyer] { flyer->Destroy(); });
}

// Step 2 goes straight on to a new row. Step 4 keeps the row and asks for a second move, so input
// is unlocked here and not in AfterDrop.
void G1BoardManager::AfterFlight() {
  if (m_step == 2) {
    Drop();
  } else if (m_step == 4) {
    SetTipsText("TXT_NO_50046");
    PlayFingerMoveAni(TargetOf(m_step + 1));
    m_isPuase = false;
  }
}

void G1BoardManager::Delete() {
  PlayEffect("sound_eff_clear_1");
  const int target = m_step == 5 ? 2 : 1;
  G1LessonBlock* into = m_blocks[target];
  if (!into) return;
  into->GetNode()->SetAsLastSibling();  // the absorbed pieces slide in under it
  engine::SequencePtr seq = Timeline();
  float end = kSlide;
  if (m_step == 5) {
    // From the far end first: the left piece into the middle, then the middle one into the right.
    const float starts[] = {0, kSlide};
    // With kSlide at 0.3, the left piece moves from 0 to 0.3 seconds and the middle one from 0.3
    // to 0.6, so the target changes at end = 0.6.
    for (int i = 0; i < 2; ++i) {
      if (G1LessonBlock* b = m_blocks[i]) {
        engine::Node* n = b->GetNode();
        n->SetName("merging");
        seq->Insert(starts[i], engine::Move(n, CellPosition(i + 1), kSlide));
        seq->InsertCallback(starts[i] + kSlide, [n] { n->Destroy(); });
      }
      // Cleared at once although the view is still sliding, so the cell counts as empty and Drop
      // builds a new piece there instead of renumbering one that is about to be destroyed.
      m_blocks[i] = nullptr;
      m_maps[i] = 0;
    }
    end = 2 * kSlide;
  } else {
    // Here both neighbours slide into the middle together, so the merge takes a single kSlide.
    for (int i : {0, 2}) {
      if (G1LessonBlock* b = m_blocks[i]) {
        engine::Node* n = b->GetNode();
        n->SetName("merging");
        seq->Insert(0, engine::Move(n, CellPosition(target), kSlide));
        seq->InsertCallback(kSlide, [n] { n->Destroy(); });
      }
      m_blocks[i] = nullptr;
      m_maps[i] = 0;
    }
  }
  // A merge raises the target by one and does not add up the pieces: three 4s become a 5.
  m_maps[target] += 1;
  seq->InsertCallback(end, [this, into, target] {
    into->setNum(m_maps[target]);
    Pop(into->GetNode(), 1.22f);
    if (ParticlesControl* ps = ParticlesControl::psControl)
      ps->PlayExplodeEffic(into->GetNode()->WorldPosition(), into->GetCurrentColor());
    // Must come before Drop, which advances m_step: AddNewLife chooses its amount by comparing the
    // step with 5.
    AddNewLife();
    Drop();
  });
}

void G1BoardManager::AddNewLife() {
  const int value = m_step == 5 ? -2 : 1;
  for (int k = 0; k < kSlots; ++k) {
    // Takes the first empty slot; MoveBloodToMap has just freed the last one. With a full queue
    // nothing is added.
    if (m_lifes[k] != 0) continue;
    m_lifes[k] = value;
    G1LessonBlock* life = CreateLife(value, k);
    // CreateLife has given the piece its anchor's scale; it restarts from zero to grow into the
    // slot.
    life->GetNode()->SetScale(0.0f);
    engine::Scale(life->GetNode(), bloodPosList[k]->Scale(), 0.3f)->SetEase(engine::Ease::OutBack);
    return;
  }
}

void G1BoardManager::Drop() {
  m_step += 1;
  const int row = RowOf(m_step);
  engine::SequencePtr seq = Timeline();
  if (row >= 0) {
    for (int i = 0; i < kCells; ++i) {
      const int v = m_nextMap[row][i];
      // A zero in the row means no change, so a merged piece keeps its number there.
      if (v == 0) continue;
      m_maps[i] = v;
      if (m_blocks[i]) {
        m_blocks[i]->setNum(v);
        continue;
      }
      engine::Node* n = CreateBlock(v, i)->GetNode();
      // A new piece starts one cell above its place and transparent, and is fully visible halfway
      // through the slide.
      n->SetPosition(CellPosition(i) + engine::Vec2{0, kCellSize});
      n->SetOpacity(0);
      seq->Insert(0, engine::Move(n, CellPosition(i), kSlide));
      seq->Insert(0, engine::FadeOpacity(n, 1, kSlide * 0.5f));
    }
  }
  // Runs after 0.3 seconds even when no piece had to slide, so the lesson goes on in either case.
  seq->InsertCallback(kSlide, [this] { AfterDrop(); });
}

// Step 3 still shows the whole drag from the queue; from step 6 on the finger only bobs at the
// target cell. Each of these cases falls through to the unlock at the end.
void G1BoardManager::AfterDrop() {
  switch (m_step) {
    case 3:
      SetTipsText("TXT_NO_50045");
      PlayFingerMoveAni(TargetOf(m_step + 1));
      break;
    case 6:
      SetTipsText("TXT_NO_50047");
      PlayFingerTipAni(TargetOf(m_step + 1));
      break;
    case 8:
      ToMask({}, "TXT_NO_50049", false, {});
      PlayFingerTipAni(TargetOf(m_step + 1));
      break;
    case 10:
      ToMask({}, "TXT_NO_50050", false, {});
      PlayFingerTipAni(TargetOf(m_step + 1));
      break;
    case 12: {
      engine::SequencePtr seq = Timeline();
      seq->AppendInterval(0.5f);
      seq->AppendCallback([this] {
        // Copied into the callback because reading alive_ through a destroyed page would itself be
        // invalid.
        std::shared_ptr<bool> alive = alive_;
        Utils::ShowConfirm([this, alive] { if (*alive) StartGame(); }, m_tipTxt.back(), true);
      });
      return;  // input stays locked: the lesson is over
    }
    default:
      break;
  }
  m_isPuase = false;
}

// Reached from both the skip button and the closing question; the check lets only the first of
// them act. The stored flag marks the guide as done, which OnClickReturn does not do.
void G1BoardManager::StartGame() {
  if (GetNode()->IsDestroyed()) return;
  if (platform::SettingsStore* store = engine::Engine::Current().GetServices().store) store->SetInt(kGuideKey, 1);
  GlobalEventHandle::EmitClickPageButtonHandle("Game01", 0);
  GetNode()->Destroy();
}

void G1BoardManager::OnClickSkip() { StartGame(); }

void G1BoardManager::OnClickReturn() {
  if (GetNode()->IsDestroyed()) return;
  GetNode()->Destroy();
  GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
}

void G1BoardManager::SetTipsText(const std::string& txt) {
  ShowKey(m_tips01, txt);
  // At step 0 the page is still sliding in, so the first hint appears without a pop.
  if (m_step > 0) Pop(m_tips01->Parent(), 1.05f);
}

void G1BoardManager::ToMask(const std::vector<engine::Node*>&, const std::string& txt, bool, engine::Vec2) {
  ShowKey(m_mask->Find("txt"), txt);
  // Read before SetActive changes it: the first message grows in from 0.6, while a later one only
  // pops the panel that is already showing.
  const bool appearing = !m_mask->ActiveSelf();
  m_mask->SetActive(true);
  if (appearing) {
    m_mask->SetScale(0.6f);
    engine::Scale(m_mask, 1.0f, 0.3f)->SetEase(engine::Ease::OutBack);
  } else {
    Pop(m_mask, 1.05f);
  }
}

// The result is in the coordinates of the finger's parent, so it can be given straight to
// SetPosition.
engine::Vec2 G1BoardManager::FingerPoint(const engine::Node* node, engine::Vec2 offset) const {
  return AnchorIn(m_img_finger->Parent(), node) + offset;
}

void G1BoardManager::PlayFingerMoveAni(int idx) {
  StopFingerAni();
  if (idx < 0 || !m_blocks[idx]) return;
  // From the first slot, where the first piece rests (or is on its way back to).
  m_saveFingerPos = FingerPoint(bloodPosList[0], m_fingerRect);
  const engine::Vec2 start = m_saveFingerPos, end = FingerPoint(m_blocks[idx]->GetNode(), m_fingerRect2);
  engine::Node* finger = m_img_finger;
  finger->SetPosition(start);
  finger->SetScale(1.0f);
  finger->SetActive(true);
  engine::SequencePtr seq = engine::Sequence::Create(finger);
  seq->Append(engine::Move(finger, end, 1.0f));
  seq->Append(engine::Scale(finger, 0.86f, 0.12f));
  seq->Append(engine::Scale(finger, 1.0f, 0.12f));
  seq->AppendInterval(0.26f);
  seq->AppendCallback([finger, start] { finger->SetPosition(start); });
  seq->SetLoops(-1);
}

// Moves the finger 10 units down and back in one second, without end, until StopFingerAni kills
// it.
void G1BoardManager::PlayFingerTipAni(int idx) {
  StopFingerAni();
  if (idx < 0 || !m_blocks[idx]) return;
  const engine::Vec2 p = FingerPoint(m_blocks[idx]->GetNode(), m_fingerRect2);
  engine::Node* finger = m_img_finger;
  finger->SetPosition(p);
  finger->SetScale(1.0f);
  finger->SetActive(true);
  engine::SequencePtr seq = engine::Sequence::Create(finger);
  seq->Append(engine::Move(finger, p - engine::Vec2{0, 10}, 0.5f));
  seq->Append(engine::Move(finger, p, 0.5f));
  seq->SetLoops(-1);
}

// Both finger animations call this first, so that two endless loops never pull at the finger
// together.
void G1BoardManager::StopFingerAni() {
  engine::Engine::Current().Tweens().KillTarget(m_img_finger);
  m_img_finger->SetActive(false);
}
