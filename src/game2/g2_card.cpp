// Game 2's carousel card.
#include "game2/g2_card.h"

#include <string>

#include "core/gm.h"
#include "core/labels.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "games_common/card_block.h"
#include "rewards/achive_data.h"

namespace {

constexpr int kGame = 2;
constexpr int kBestBlockKind = 6;  // the achievement kind that tracks game 2's best block
constexpr int kLeastBlock = 64;    // shown until a better block than 64 is made

}  // namespace

void G2Card::Load(const nlohmann::json& props) {
  GameCard::Load(props);
  // Each path passes its current value as the fallback, so a template that omits a property keeps
  // the header's default.
  blockPath_ = engine::props::String(props, "block", blockPath_);
  moverPath_ = engine::props::String(props, "mover", moverPath_);
  movingPath_ = engine::props::String(props, "moving", movingPath_);
  arrowPath_ = engine::props::String(props, "arrow", arrowPath_);
  scorePath_ = engine::props::String(props, "score", scorePath_);
}

void G2Card::Awake() {
  // Fails at load with the node's path when the CardBlock is absent, so Refresh and PlayRecordAni
  // can use both blocks unchecked.
  auto block = [this](const std::string& path) {
    engine::Node* n = Require(path);
    auto* b = n->GetComponent<CardBlock>();
    if (!b) throw engine::AssetError(n->Path(), "a best block needs a CardBlock");
    return b;
  };
  m_maxNumber02 = block(blockPath_);
  m_maxNumber03 = block(movingPath_);
  m_node002 = Require(moverPath_);
  m_arrow = Require(arrowPath_);
  m_txt_maxScore02 = Require(scorePath_);
  // Taken before any animation moves the mover; PlayRecordAni returns it here.
  m_savePage2Block = m_node002->Position();
}

void G2Card::OnDestroy() {
  // The sequence loops without end and holds raw node pointers, so it must not outlive the card.
  if (merge_) merge_->Kill();
  merge_.reset();
}

void G2Card::Refresh() {
  const int best = AchiveData::GetInstance().Get(kBestBlockKind).value;
  // A floor, not a cap: a best of 0 or 32 shows 64, and 128 shows 128.
  m_record_number = best <= kLeastBlock ? kLeastBlock : best;
  m_maxNumber02->setNum(m_record_number);
  m_maxNumber03->setNum(m_record_number);
  SetLabel(m_txt_maxScore02, std::to_string(GM::GetInstance().GetScoreRecord(kGame)));
}

// Two equal blocks merge: the arrow blinks, the lower block slides onto the upper one and
// bursts into it while the upper one takes the hit.
void G2Card::PlayRecordAni(bool running) {
  using engine::Ease;
  // The old loop may be stopped at any point, so the pose is put back below even when nothing is
  // to run.
  if (merge_) merge_->Kill();
  merge_.reset();
  engine::Node* resting = m_maxNumber02->GetNode();
  engine::Node* moving = m_maxNumber03->GetNode();
  m_node002->SetPosition(m_savePage2Block);
  moving->SetOpacity(1);
  moving->SetScale(1);
  resting->SetScale(1);
  m_arrow->SetAlpha(1);
  if (!running) return;

  engine::Node* mover = m_node002;
  engine::Node* arrow = m_arrow;
  const engine::Vec2 home = m_savePage2Block;
  // The two blocks have different parents, so the target is converted into the space the mover's
  // position is set in.
  const engine::Vec2 onto = mover->Parent()->WorldToLocal(resting->WorldPosition());
  auto merge = engine::Sequence::Create(mover);
  // Runs at the start of every loop; the resting block is left out because its last tween already
  // ends at scale 1.
  merge->AppendCallback([mover, moving, arrow, home] {
    mover->SetPosition(home);
    moving->SetOpacity(1);
    moving->SetScale(1);
    arrow->SetAlpha(1);
  });
  // Five fades of 0.5 s end at 2.5 s with the arrow hidden; the slide then takes until 3.0 s, the
  // impact time used by the inserts below.
  for (float alpha : {0.5f, 1.0f, 0.5f, 1.0f, 0.0f}) merge->Append(engine::Fade(arrow, alpha, 0.5f));
  merge->Append(engine::Move(mover, onto, 0.5f));
  merge->Insert(3.0f, engine::FadeOpacity(moving, 0, 0.5f));
  merge->Insert(3.0f, engine::Scale(moving, 1.5f, 0.5f));
  merge->Insert(3.0f, engine::Scale(resting, 1.15f, 0.2f)->SetEase(Ease::OutBack));
  // Starts as the 0.2 s swell ends (3.0 + 0.2) and finishes with the burst at 3.5 s.
  merge->Insert(3.2f, engine::Scale(resting, 1.0f, 0.3f));
  merge->AppendInterval(1.0f);
  merge_ = merge->SetLoops(-1);
}
