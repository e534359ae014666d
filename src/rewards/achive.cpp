// The achievements page: rows bound to the store, the claim with its video bonus, the video button.
#include "rewards/achive.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "ads/video_button.h"
#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/labels.h"
#include "core/ui.h"
#include "core/gm.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/scroll_view.h"
#include "engine/template_props.h"
#include "rewards/achive_data.h"
#include "rewards/local_data.h"
#include "rewards/reward_page.h"

namespace {

// Shows the current stage of each achievement kind as a row and pays the reward when a completed
// one is claimed. A row's Load keeps node paths, Awake turns them into nodes, and BindDataToUI
// joins the kind's record from AchiveData with its stage in Configs::TAchives on enabling, on a
// skin change and after a claim. A claim first moves the record on in the store, then adds the
// diamonds, brings up the video bonus and redraws. The page gathers its rows and their resting
// heights in Awake and plays its entrance from them whenever it is enabled.
constexpr const char* kClaimKey = "TXT_NO_20001";
constexpr const char* kDoneKey = "TXT_NO_20004";
constexpr const char* kNotYetKey = "TXT_NO_50016";
constexpr const char* kAllDoneKey = "TXT_NO_50017";
constexpr const char* kBonusKey = "TXT_NO_50015";

// Ties a property name to the member it fills, so that Load and Awake walk one table. A new node
// field needs a member and a line in kRowFields, nothing else in those two.
struct RowField {
  const char* name;
  engine::Node* AchiveItem::*member;
  const char* path;  // where it sits in "Prefabs/achive_item"; "" for the optional ones
};

const RowField kRowFields[] = {
    {"img_progress", &AchiveItem::img_progress, "card/bar/img_progress"},
    {"txt_src", &AchiveItem::txt_src, "card/bar/txt_src"},
    {"txt_dst", &AchiveItem::txt_dst, ""},
    {"txt_title", &AchiveItem::txt_title, "card/txt_title"},
    {"txt_desc", &AchiveItem::txt_desc, "card/txt_desc"},
    {"txt_finish", &AchiveItem::txt_finish, ""},
    {"txt_awards", &AchiveItem::txt_awards, "card/reward/txt_awards"},
    {"m_btn_txt", &AchiveItem::m_btn_txt, "card/btn_get/face/txt"},
    {"btn_get", &AchiveItem::btn_get, "card/btn_get"},
    {"img_icon", &AchiveItem::img_icon, "card/badge/img_icon"},
};

void PlayEffect(const char* name) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect(name);
}

// Goes depth first and takes a node before its children, so the rows come out in the order of the
// tree.
void CollectItems(engine::Node* n, std::vector<AchiveItem*>& out) {
  for (size_t i = 0; i < n->ChildCount(); ++i) {
    engine::Node* c = n->Child(i);
    if (auto* item = c->GetComponent<AchiveItem>()) out.push_back(item);
    CollectItems(c, out);
  }
}

}  // namespace

// ---- AchiveItem ----

void AchiveItem::Load(const nlohmann::json& props) {
  // The present value is the default, so properties without "kind" leave it as it was.
  type = engine::props::Int(props, "kind", type);
  sprites = engine::props::TextList(props, "sprites");
  m_btnColors = engine::props::ColourList(props, "m_btnColors");
  m_btnColors2 = engine::props::ColourList(props, "m_btnColors2");
  look_ = reward_page::RowLook::Read(props);
  // Awake takes the first match for a name, so paths left from an earlier Load would win over new
  // ones.
  paths_.clear();
  for (const RowField& f : kRowFields) paths_.emplace_back(f.name, engine::props::String(props, f.name, f.path));
}

void AchiveItem::Awake() {
  for (const RowField& f : kRowFields) {
    // Without an entry from Load the table's own path is used, so a row made without properties
    // still finds its nodes.
    auto it = std::find_if(paths_.begin(), paths_.end(), [&](const auto& p) { return p.first == f.name; });
    this->*f.member = reward_page::Resolve(GetNode(), it != paths_.end() ? it->second : f.path, "AchiveItem");
  }
  // The full width is read once, before the first BindDataToUI hands it to SetProgress as the
  // measure for the fill.
  if (img_progress) barWidth_ = img_progress->Size().x;
  skinEvent_ = GlobalEventHandle::DoTransiformSkin.Scoped([this] { BindDataToUI(); });
}

// Nothing in the row listens for new counts, so progress made while the page was closed appears
// here.
void AchiveItem::OnEnable() { BindDataToUI(); }

void AchiveItem::BindDataToUI() {
  // The look comes before the record is checked, so a row without a record still follows the skin.
  look_.Apply(GetNode());
  const LocalData r = AchiveData::GetInstance().Get(type);
  const TAchive* s = Configs::TAchives.Find(r.key);
  if (!s) return;  // no record, or a stage the table no longer has

  // A goal of zero or less counts as reached, which also avoids dividing by zero. A count of 30
  // towards 40 gives 0.75, and 50 towards 40 stops at 1.
  progress_ = s->Value > 0 ? std::min(1.0f, static_cast<float>(r.value) / static_cast<float>(s->Value)) : 1.0f;
  reward_page::SetProgress(img_progress, progress_, barWidth_);
  SetLabelKey(txt_title, s->Title);
  SetLabelKey(txt_desc, s->Desc);
  // Progress past the goal shows the goal; large goals are grouped as their descriptions write them.
  SetLabel(txt_src, ScoreText(std::min(r.value, s->Value)) + "/" + ScoreText(s->Value));
  SetLabel(txt_awards, std::to_string(s->Item));

  // Stage IDs end in the stage's place in its chain, counted from 1.
  const int i = std::min(s->ID % 100, static_cast<int>(sprites.size()));
  // With five sprites, an ID ending in 03 shows `sprites[2]` and one ending in 07 the fifth. An
  // empty list or an ID ending in 00 gives 0 and keeps the present icon.
  if (i >= 1 && img_icon)
    if (auto* image = img_icon->GetComponent<engine::Image>()) image->SetSprite(sprites[static_cast<size_t>(i - 1)]);

  const auto& colours = GM::GetInstance().SkinID() == 2 ? m_btnColors2 : m_btnColors;
  int entry = -1;
  const char* caption = nullptr;
  switch (r.status) {
    // In progress and complete share a caption, so only the colour tells the player that the
    // reward is ready.
    case local_data::kInProgress: entry = 0, caption = kClaimKey; break;
    case local_data::kComplete: entry = 1, caption = kClaimKey; break;
    case local_data::kClaimed: entry = 2, caption = kDoneKey; break;
    default: return;
  }
  // A colour list with fewer than three entries leaves the button's colour alone for the statuses
  // it lacks.
  if (entry < static_cast<int>(colours.size())) reward_page::SetButtonColour(btn_get, colours[static_cast<size_t>(entry)]);
  SetLabelKey(m_btn_txt, caption);
}

void AchiveItem::OnClickButton() {
  AchiveData& store = AchiveData::GetInstance();
  const LocalData r = store.Get(type);
  if (r.status == local_data::kInProgress) {
    Ui::Toast(kNotYetKey, true);
    return;
  }
  if (r.status == local_data::kClaimed) {
    Ui::Toast(kAllDoneKey, true);
    return;
  }
  const TAchive* s = Configs::TAchives.Find(r.key);
  if (!s) return;
  const int item = s->Item;  // the stage being claimed: Finish moves the record on
  // Nothing is paid unless the store has accepted the claim and saved the record's new state, so
  // one completed stage cannot pay twice.
  if (!store.Finish(type)) return;
  GM::GetInstance().AddDiamond(item, true);
  Ui::ShowVideoConfirm(item, kBonusKey);
  // The row now shows the following stage, or the chain's end. If the count already meets the next
  // goal, the button can be claimed again at once.
  BindDataToUI();
  PlayEffect("sound_eff_achive");
}

void AchiveItem::DeclareHandlers(engine::Handlers<AchiveItem>& h) {
  h.Add("OnClickButton", &AchiveItem::OnClickButton);
}

// ---- Achive ----

void Achive::Load(const nlohmann::json& props) {
  itemPaths_ = engine::props::TextList(props, "m_items");
  LoadVideoButton(props);
}

void Achive::Awake() {
  m_items.clear();
  if (itemPaths_.empty()) {
    CollectItems(GetNode(), m_items);
  } else {
    for (const std::string& path : itemPaths_) {
      engine::Node* n = reward_page::Resolve(GetNode(), path, "Achive");
      if (auto* item = n->GetComponent<AchiveItem>()) m_items.push_back(item);
    }
  }

  bodies_.clear();
  homes_.clear();
  for (AchiveItem* item : m_items) {
    engine::Node* row = item->GetNode();
    engine::Node* card = row->Find("card");
    // The card moves in the entrance while its row stays put; a row without a card is moved
    // itself.
    bodies_.push_back(card ? card : row);
    // Resting heights must be read before an entrance moves the cards. `homes_` and `bodies_`
    // share their indices.
    homes_.push_back(bodies_.back()->Position().y);
  }
  BindVideoButton(true);
}

void Achive::OnEnable() { EntranceAni(); }

void Achive::OnDestroy() { video_.Unlisten(); }

void Achive::Update(float) { Ui::BackListener(GetNode(), [this] { OnClickReturn(); }); }

void Achive::EntranceAni() {
  video_.ShowReady();
  if (auto* scroll = GetNode()->GetComponentInChildren<engine::ScrollView>()) scroll->SetNormalizedPosition(0);
  reward_page::EntranceAni(bodies_, homes_);
}

void Achive::OnClickReturn() { GlobalEventHandle::EmitClickPageButtonHandle("main", 0); }

void Achive::DeclareHandlers(engine::Handlers<Achive>& h) {
  // OnClickAds is inherited from VideoPage, but its name still has to be declared for this
  // component.
  h.Add("OnClickAds", &Achive::OnClickAds);
  h.Add("OnClickReturn", &Achive::OnClickReturn);
}
