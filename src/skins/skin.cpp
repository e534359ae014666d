// The skins page and the unlock dialog.
#include "skins/skin.h"

#include <nlohmann/json.hpp>

#include "ads/ads_control.h"
#include "ads/ads_manager.h"
#include "ads/video_button.h"
#include "core/audio_manager.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/ui.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/resources.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "engine/tween.h"

namespace {

// Draws the skins page and runs the dialog that unlocks a skin for gems or lends it for a watched
// video. Skin numbers start at 1 and the lists at 0, so the code keeps moving between id and id -
// 1. GM holds the statuses; InitUI draws them, and Update redraws when they differ from what was
// drawn. A click on a locked skin opens SkinUnLock, which writes the new status to GM and reports
// through the callback the page gave it. Both components clear a shared alive_ flag in OnDestroy,
// for callbacks that may outlive them.
constexpr const char* kNoGemsKey = "TXT_NO_50001";
// Item captions: in use, owned, on loan, locked.
constexpr const char* kInUseKey = "TXT_NO_70017";
constexpr const char* kUseKey = "TXT_NO_70016";
constexpr const char* kOnLoanKey = "TXT_NO_70906";
constexpr const char* kUnlockKey = "TXT_NO_70014";

// Status of a skin in the list from GM. Owned and borrowed skins can both be put on and differ
// only in their caption; a locked one leads to the unlock dialog.
constexpr int kOwned = 0, kLocked = 1, kBorrowed = 2;

void PlayButton() {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_button");
}

// Names can be checked only against the resources of a current engine, so without one the list is
// passed over.
void CheckSprites(const std::vector<std::string>& sprites) {
  if (!engine::Engine::HasCurrent()) return;
  for (const std::string& s : sprites) engine::Engine::Current().GetResources().CheckSprite(s);
}

}  // namespace

void Skin::Load(const nlohmann::json& props) {
  itemPaths_ = engine::props::TextList(props, "m_items");
  m_sprites = engine::props::TextList(props, "m_sprites");
  LoadVideoButton(props);
  m_prefab_unlock = engine::props::String(props, "m_prefab_unlock", m_prefab_unlock);
}

void Skin::Awake() {
  engine::Node* root = GetNode();
  m_items.clear();
  for (const std::string& path : itemPaths_) {
    engine::Node* item = root->Find(path);
    // The status image is required here because InitUI uses it without a null check; the
    // "img_select" mark is optional and is tested there.
    if (!item || !item->Find("img_status") || !item->Find("img_status")->GetComponent<engine::Image>())
      throw engine::AssetError(root->Path(), "Skin: no skin item with an Image \"img_status\" at \"" + path + "\"");
    m_items.push_back(item);
  }
  CheckSprites(m_sprites);
  BindVideoButton(false);
  events_.push_back(GlobalEventHandle::DoTransiformSkin.Scoped([this] { InitUI(); }));
  InitUI();
}

void Skin::OnEnable() { InitUI(); }

void Skin::Update(float) {
  Ui::BackListener(GetNode(), [this] { OnClickReturn(); });
  // A loan that runs out at the day change changes a status without a skin change.
  GM& gm = GM::GetInstance();
  if (gm.GetSkinData() != drawnData_ || gm.SkinID() != drawnSkin_) InitUI();
}

void Skin::OnDestroy() {
  *alive_ = false;
  // Drops the scoped handle of the skin-change event, whose callback captures this.
  events_.clear();
}

void Skin::DeclareHandlers(engine::Handlers<Skin>& h) {
  h.Add("OnClickSkin", &Skin::OnClickSkin);
  h.Add("OnClickAds", &Skin::OnClickAds);
  h.Add("OnClickReturn", &Skin::OnClickReturn);
}

void Skin::InitUI() {
  GM& gm = GM::GetInstance();
  // Both copies are taken before the early return below; otherwise Update would see a difference,
  // and call this again, on every frame.
  drawnData_ = gm.GetSkinData();
  drawnSkin_ = gm.SkinID();
  video_.ShowReady();
  // Three sprites are needed: 0 for a skin that can be used, 1 for the one in use, 2 for a locked
  // one.
  if (m_items.empty() || m_sprites.size() < 3) return;
  // Stops at the shorter list, so items without a status and statuses without an item are left
  // alone.
  for (size_t i = 0; i < m_items.size() && i < drawnData_.size(); ++i) {
    const int status = drawnData_[i];
    const bool inUse = gm.SkinID() == static_cast<int>(i) + 1;
    engine::Node* item = m_items[i];
    // Stays null for a status outside the three known ones, and the item then keeps its sprite and
    // caption.
    const char* caption = nullptr;
    if (status == kOwned || status == kBorrowed) {
      item->Find("img_status")->GetComponent<engine::Image>()->SetSprite(m_sprites[inUse ? 1 : 0]);
      caption = inUse ? kInUseKey : status == kBorrowed ? kOnLoanKey : kUseKey;
    } else if (status == kLocked) {
      item->Find("img_status")->GetComponent<engine::Image>()->SetSprite(m_sprites[2]);
      caption = kUnlockKey;
    }
    if (caption) SetLabelKey(item->Find("txt_status"), caption);
    if (engine::Node* mark = item->Find("img_select")) mark->SetActive(inUse);
  }
}

void Skin::OnClickSkin(int id) {
  GM& gm = GM::GetInstance();
  const std::vector<int> data = gm.GetSkinData();
  // Ids run from 1 to the size of the list: with four skins, 0 and 5 are ignored.
  if (id < 1 || id > static_cast<int>(data.size())) return;
  PlayButton();
  if (data[id - 1] != kLocked) {
    gm.SetLocalSkinID(id);
    InitUI();
    return;
  }
  if (!engine::Engine::Current().GetResources().Exists(m_prefab_unlock)) return;
  engine::Node* view = Ui::CreateDialog(m_prefab_unlock);
  if (!view) return;
  auto* unlock = view->GetComponent<SkinUnLock>();
  if (!unlock) throw engine::AssetError(m_prefab_unlock, "the dialog needs a SkinUnLock component");
  // This overload replaces the SkinID from the template with the clicked skin and fills in its
  // icon, price and name.
  unlock->Load(id);
  // A copy of the pointer keeps the flag readable after the page is gone; going through this to
  // reach alive_ would not be possible then.
  std::shared_ptr<bool> alive = alive_;
  unlock->SetOnUnlockSuccess([this, alive](int skin) {
    // The new skin is selected even if the page has gone in the meantime; only the redraw needs
    // the page.
    GM::GetInstance().SetLocalSkinID(skin);
    if (*alive) InitUI();
  });
  Ui::ShowDialog(view, false);
}

void Skin::OnClickReturn() { GlobalEventHandle::EmitClickPageButtonHandle("main", 0); }

void SkinUnLock::Load(const nlohmann::json& props) {
  m_skins = engine::props::TextList(props, "m_skins");
  iconPath_ = engine::props::String(props, "m_skinIcon", iconPath_);
  pricePath_ = engine::props::String(props, "m_skinPrice", pricePath_);
  m_skinID = engine::props::Int(props, "SkinID", m_skinID);
  names_ = engine::props::TextList(props, "m_names");
  namePath_ = engine::props::String(props, "m_skinName", namePath_);
  if (auto it = props.find("prices"); it != props.end()) {
    if (!it->is_array() || it->size() != prices.size())
      throw engine::props::Error("prices", "must be a list of two gem prices");
    for (size_t i = 0; i < prices.size(); ++i) {
      // A fraction or a number in quotes is refused rather than converted.
      if (!(*it)[i].is_number_integer()) throw engine::props::Error("prices", "must be a list of two gem prices");
      prices[i] = (*it)[i].get<int>();
    }
  }
}

void SkinUnLock::Awake() {
  CheckSprites(m_skins);
  engine::Node* icon = GetNode()->Find(iconPath_);
  engine::Node* price = GetNode()->Find(pricePath_);
  // A missing icon or price node is tolerated: the pointer stays null and Load(int) skips that
  // part.
  m_skinIcon = icon ? icon->GetComponent<engine::Image>() : nullptr;
  m_skinPrice = price ? price->GetComponent<engine::Text>() : nullptr;
  name_ = namePath_.empty() ? nullptr : GetNode()->Find(namePath_);
  Load(m_skinID);
}

void SkinUnLock::OnDestroy() { *alive_ = false; }

void SkinUnLock::DeclareHandlers(engine::Handlers<SkinUnLock>& h) {
  h.Add("OnClickBuy", &SkinUnLock::OnClickBuy);
  h.Add("OnClickVedio", &SkinUnLock::OnClickVedio);
  h.Add("OnClickClose", &SkinUnLock::OnClickClose);
}

void SkinUnLock::Load(int skinID) {
  m_skinID = skinID;
  const int i = skinID - 1;
  // An id below 1 is stored but draws nothing, and OnClickBuy turns it away by the same test.
  if (i < 0) return;
  // Each list has its own range check, so a skin without a price still gets its icon and name.
  if (m_skinIcon && static_cast<size_t>(i) < m_skins.size()) m_skinIcon->SetSprite(m_skins[static_cast<size_t>(i)]);
  if (m_skinPrice && static_cast<size_t>(i) < prices.size()) m_skinPrice->SetText(std::to_string(prices[static_cast<size_t>(i)]));
  if (static_cast<size_t>(i) < names_.size()) SetLabelKey(name_, names_[static_cast<size_t>(i)]);
}

void SkinUnLock::OnClickBuy() {
  const int i = m_skinID - 1;
  // done_ lets one unlock through per dialog, so a second click does not charge again. A skin with
  // no entry in prices cannot be bought.
  if (done_ || i < 0 || static_cast<size_t>(i) >= prices.size()) return;
  const int price = prices[static_cast<size_t>(i)];
  GM& gm = GM::GetInstance();
  if (!gm.isFullGEM(price)) {
    Ui::Toast(kNoGemsKey, true);
    return;
  }
  // Set before any gems are taken, so a call that leads back into this dialog finds it finished.
  done_ = true;
  gm.ConsumeGEM(price);
  // The status has to be stored before the callback runs, because that selects the skin and
  // redraws the page from GM.
  gm.SetSkinData(m_skinID, kOwned);
  if (OnUnlockSuccess) OnUnlockSuccess(m_skinID);
  CloseSelf();
}

void SkinUnLock::OnClickVedio() {
  AdsControl* ads = AdsControl::GetInstance();
  if (done_ || !ads || !ads->GetRewardAvailable()) return;
  // The video can end after the dialog is gone, so the flag, the skin number and the callback are
  // copied into the lambda instead of being read from the dialog.
  std::shared_ptr<bool> alive = alive_;
  const int skin = m_skinID;
  std::function<void(int)> success = OnUnlockSuccess;
  // A video closed early lends nothing, as the video dialog tells the player.
  ads->PlayDelegateRewardVideo([this, alive, skin, success](bool played) {
    if (!played) return;
    // done_ belongs to the dialog and may be read only while the flag says it still exists.
    if (*alive) {
      if (done_) return;
      done_ = true;
    }
    GM& gm = GM::GetInstance();
    gm.SetSkinData(skin, kBorrowed);
    gm.SetSkinFreeTime(skin, engine::Engine::Current().GetServices().clock->Now());
    if (success) success(skin);
    // Read afresh, since the callback has run in between and closing needs a living dialog.
    if (*alive) CloseSelf();
  });
}

void SkinUnLock::OnClickClose() {
  PlayButton();
  CloseSelf();
}

void SkinUnLock::CloseSelf() { Ui::CloseDialogOf(GetNode()); }
