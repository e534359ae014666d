// Game 1's carousel card.
#include "game1/g1_card.h"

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

// Fills game 1's carousel card with the player's records and rocks its decoration. Load may
// override the node paths and Awake resolves them, so Refresh and PlayRecordAni need both to have
// run. The looping tilt outlives the call that starts it: PlayRecordAni replaces it and OnDestroy
// kills it.
constexpr int kGame = 1;
constexpr int kBestBlockKind = 3;  // the achievement kind that tracks game 1's best block
constexpr int kLeastBlock = 5;     // shown until a better block than 5 is made

}  // namespace

void G1Card::Load(const nlohmann::json& props) {
  GameCard::Load(props);
  blockPath_ = engine::props::String(props, "block", blockPath_);
  scorePath_ = engine::props::String(props, "score", scorePath_);
  decorationPath_ = engine::props::String(props, "decoration", decorationPath_);
}

void G1Card::Awake() {
  engine::Node* block = Require(blockPath_);
  m_maxNumber01 = block->GetComponent<CardBlock>();
  if (!m_maxNumber01) throw engine::AssetError(block->Path(), "a best block needs a CardBlock");
  m_txt_maxScore01 = Require(scorePath_);
  m_node001 = Require(decorationPath_);
}

void G1Card::OnDestroy() {
  if (tilt_) tilt_->Kill();
  tilt_.reset();
}

void G1Card::Refresh() {
  const int best = AchiveData::GetInstance().Get(kBestBlockKind).value;
  // A best of 0 or 3 shows as 5, while 7 shows as 7.
  m_maxNumber01->setNum(best <= kLeastBlock ? kLeastBlock : best);
  SetLabel(m_txt_maxScore01, std::to_string(GM::GetInstance().GetScoreRecord(kGame)));
}

void G1Card::PlayRecordAni(bool running) {
  using engine::Ease;
  if (tilt_) tilt_->Kill();
  tilt_.reset();
  // The old loop may have stopped at any angle, so the node is straightened before a new loop
  // starts or the card is left still.
  m_node001->SetRotation(0);
  if (!running) return;
  auto tilt = engine::Sequence::Create(m_node001);
  // One loop takes 2 seconds at an even speed, 5 in half a second and 10 in a full one, and ends
  // at 0 where it began, so it repeats without a jump.
  tilt->Append(engine::Rotate(m_node001, 5, 0.5f)->SetEase(Ease::Linear));
  tilt->Append(engine::Rotate(m_node001, -5, 1.0f)->SetEase(Ease::Linear));
  tilt->Append(engine::Rotate(m_node001, 0, 0.5f)->SetEase(Ease::Linear));
  tilt_ = tilt->SetLoops(-1);
}
