// A game 3 category tile.
#include "game3/g3_category.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/labels.h"
#include "core/ui.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "game3/g3_map_data.h"

namespace {

// Paints one category tile from plain values and turns a tap into either a toast or a catalogue
// event. Load only stores colours and node paths; Awake resolves the paths and throws if a
// required node is missing, so the drawing setters use the nodes unchecked and must come after it.
// Init fills stars, count, name and bar, while SetIsUnLock sets the open or locked look
// separately. A tap on an open tile hands the tile itself to DoClickLvHandler.
constexpr const char* kLockedKey = "TXT_NO_50055";

}  // namespace

void G3Category::Load(const nlohmann::json& props) {
  colors = engine::props::ColourList(props, "colors");
  starsPath_ = engine::props::String(props, "Img_Star", starsPath_);
  bgPath_ = engine::props::String(props, "Img_bg", bgPath_);
  progressPath_ = engine::props::String(props, "Progress", progressPath_);
  descPath_ = engine::props::String(props, "Desc", descPath_);
  labelPath_ = engine::props::String(props, "Label", labelPath_);
  lockPath_ = engine::props::String(props, "lock", lockPath_);
}

void G3Category::Awake() {
  auto find = [this](const std::string& path) {
    engine::Node* n = GetNode()->Find(path);
    if (!n) throw engine::AssetError(GetNode()->Path(), "a category tile has no node \"" + path + "\"");
    return n;
  };
  Img_Star = find(starsPath_);
  Img_bg = find(bgPath_);
  Progress = find(progressPath_);
  Desc = find(descPath_);
  Label = find(labelPath_);
  lock_ = GetNode()->Find(lockPath_);
  // Checked here because SetImgStar dereferences each star it looks up without a null test.
  for (int i = 1; i <= kStars; ++i) find(starsPath_ + "/img_star_" + std::to_string(i));
  if (colors.size() < 2) throw engine::AssetError(GetNode()->Path(), "a category tile needs its two colours");
  // The width set in the layout counts as a full bar. It must be read before SetProgress first
  // resizes the node.
  barWidth_ = Progress->Size().x;
}

// m_fullNum is set first because SetLabel builds its text from it: 7 of 20 gives "7/20" and a bar
// at 0.35. A maxnum of zero or less gives an empty bar instead of a division by zero.
void G3Category::Init(int id, int lv, int num, int maxnum, const std::string& desc) {
  m_id = id;
  m_fullNum = maxnum;
  SetImgStar(lv);
  SetLabel(num);
  SetDesc(desc);
  SetProgress(maxnum > 0 ? static_cast<float>(num) / static_cast<float>(maxnum) : 0.0f);
}

// The shown stars are centred as a row.
void G3Category::SetImgStar(int star) {
  // A count outside 0 to 5 leaves the previous row as it was.
  if (star < 0 || star > kStars) return;
  for (int i = 1; i <= kStars; ++i) {
    engine::Node* s = Img_Star->Find("img_star_" + std::to_string(i));
    s->SetActive(i <= star);
    // STAR_WIDTH / 2 is integer division, 17, so three stars land at x = -34, 1 and 36.
    if (i <= star) s->SetPosition({static_cast<float>((i - 1) * STAR_WIDTH - (star - 1) * (STAR_WIDTH / 2)), 0});
  }
}

void G3Category::SetLabel(int num) { ::SetLabel(Label, std::to_string(num) + "/" + std::to_string(m_fullNum)); }

void G3Category::SetDesc(const std::string& lang) { SetLabelKey(Desc, lang); }

// The bar is drawn by code: its fill node grows from the left edge.
void G3Category::SetProgress(float perc) {
  progress_ = std::clamp(perc, 0.0f, 1.0f);
  Progress->SetActive(progress_ > 0);
  // The fill is never narrower than it is high: a 200 by 20 bar at 5% is 20 wide, not 10.
  Progress->SetSize({std::max(barWidth_ * progress_, Progress->Size().y), Progress->Size().y});
}

void G3Category::SetIsUnLock(bool isUnlock) {
  m_isActivity = isUnlock;
  const engine::Color c = colors[isUnlock ? 0 : 1];
  if (auto* rect = Img_bg->GetComponent<engine::RoundedRect>()) rect->SetFill(c);
  else Img_bg->SetColor(c);
  if (lock_) lock_->SetActive(!isUnlock);
  // A locked tile is greyed: its badge takes the locked colour and the rest fades.
  for (engine::Node* n : {Img_Star, Desc, Label}) n->SetOpacity(isUnlock ? 1.0f : 0.5f);
}

// Redraws nothing; the new total shows at the next SetLabel.
void G3Category::SetMaxNum(int max) { m_fullNum = max; }

void G3Category::OnClick() {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_button");
  if (!m_isActivity) {
    Ui::Toast(kLockedKey, true);
    return;
  }
  if (G3MapData* data = G3MapData::GetInstance()) data->DoClickLvHandler.Invoke(this);
}

void G3Category::DeclareHandlers(engine::Handlers<G3Category>& h) { h.Add("OnClick", &G3Category::OnClick); }
