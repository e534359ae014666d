// Game 3's carousel card.
#include "game3/g3_card.h"

#include <string>

#include "core/configs.h"
#include "core/gm.h"
#include "core/labels.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/template_props.h"

namespace {

constexpr int kGame = 3;

}  // namespace

void G3Card::Load(const nlohmann::json& props) {
  GameCard::Load(props);
  scorePath_ = engine::props::String(props, "score", scorePath_);
}

void G3Card::Awake() {
  m_txt_maxScore03 = Require(scorePath_);
}

// The stored record is a level id; one the table does not know reads as level 0.
void G3Card::Refresh() {
  const LevelModel* level = Configs::TG00301.Find(std::to_string(GM::GetInstance().GetScoreRecord(kGame)));
  SetLabel(m_txt_maxScore03, std::to_string(level ? level->Level : 0) + "/300");
}
