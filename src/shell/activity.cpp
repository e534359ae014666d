// The sign-in calendar page and dialog: drawing the seven days, claiming plainly or doubled by a video.
#include "shell/activity.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "ads/video_button.h"
#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "rewards/login_data.h"
#include "shell/dialog_close.h"
#include "shell/dialog_manager.h"
#include "shell/utils.h"

namespace {

// Shows the sign-in calendar, as a page or as a dialog, and pays its days. Activity draws from
// LoginData and remembers the days and skin it drew, so Update can redraw when either differs. A
// plain claim runs from OnClickNo through OnClickButton to Claim; the video route makes its own
// claim when the video completes. Claim writes to the stores and touches no nodes. ActivityDialog
// is the small card with one day's award, which ShowAwards fills before showing it.
constexpr const char* kClaimKey = "TXT_NO_20001";
constexpr const char* kClaimedKey = "TXT_NO_50006";

// An absent key gives an empty list; a wrong type throws, so a template mistake shows at load and
// not later as a missing node.
std::vector<std::string> ReadPaths(const nlohmann::json& props, const char* key) {
  std::vector<std::string> out;
  auto it = props.find(key);
  if (it == props.end()) return out;
  if (!it->is_array()) throw engine::props::Error(key, "must be a list of node paths");
  for (const auto& p : *it) {
    if (!p.is_string()) throw engine::props::Error(key, "must be a list of node paths");
    out.push_back(p.get<std::string>());
  }
  return out;
}

engine::Node* Required(engine::Node* from, const std::string& path, const char* what) {
  engine::Node* n = from->Find(path);
  if (!n) throw engine::AssetError(from->Path(), std::string(what) + ": no node at \"" + path + "\"");
  return n;
}

engine::Node* Optional(engine::Node* from, const std::string& path) { return path.empty() ? nullptr : from->Find(path); }

// Through the label's binding when it has one, so it follows language changes.
void Show(engine::Node* node, bool on) {
  if (node) node->SetActive(on);
}

// Pays a day and marks it claimed, straight in the stores.
void Claim(int id) {
  const TActivity* row = Configs::TActivitys.Find(id);
  if (!row) return;
  // The day is marked before the diamonds are added, so code reacting to the payment already finds
  // it claimed.
  LoginData::GetInstance().SetSignInData(id, LoginData::kClaimed);
  GM::GetInstance().AddDiamond(row->Item, true);
}

}  // namespace

void Activity::Load(const nlohmann::json& props) {
  m_prefab_dialog = engine::props::String(props, "m_prefab_dialog", m_prefab_dialog);
  itemPaths_ = ReadPaths(props, "m_items");
  LoadVideoButton(props);
  m_colors = engine::props::ColourList(props, "m_colors");
  m_colors2 = engine::props::ColourList(props, "m_colors2");
  pageOnlyPaths_ = ReadPaths(props, "m_pageOnly");
  dialogOnlyPaths_ = ReadPaths(props, "m_dialogOnly");
  claimedHiddenPaths_ = ReadPaths(props, "m_claimedHidden");
  claimPath_ = engine::props::String(props, "m_claimButtons", claimPath_);
  tomorrowPath_ = engine::props::String(props, "m_txt_tomorrow", tomorrowPath_);
}

void Activity::Awake() {
  engine::Node* root = GetNode();
  m_items.clear();
  for (const std::string& path : itemPaths_) m_items.push_back(Required(root, path, "Activity day tile"));
  claimButtons_ = Optional(root, claimPath_);
  tomorrow_ = Optional(root, tomorrowPath_);

  DialogManager* dialogs = DialogManager::GetInstance();
  // Tells the two uses apart by place in the tree: under the dialog manager's parent this is a
  // dialog, elsewhere or without a manager a page. The parts shown below, the back handling in
  // Update and CloseSelf depend on it, so it is settled first.
  isDialog_ = dialogs && dialogs->m_parent && dialogs->m_parent->IsAncestorOf(root);
  for (const std::string& path : pageOnlyPaths_) Show(Required(root, path, "Activity page part"), !isDialog_);
  for (const std::string& path : dialogOnlyPaths_) Show(Required(root, path, "Activity dialog part"), isDialog_);

  // The page's video button follows the free-gem cool-down like the other pages' buttons.
  BindVideoButton(false);
  events_.push_back(GlobalEventHandle::DoTransiformSkin.Scoped([this] { InitUI(); }));
  video_.ShowReady();
  InitUI();
}

void Activity::OnEnable() { InitUI(); }

// Reads the stored calendar again on each update; comparing with drawn_ and drawnSkin_ keeps the
// full redraw to real changes.
void Activity::Update(float) {
  if (!isDialog_) Utils::BackListener(GetNode(), [this] { OnClickReturn(); });
  // The day change or the other calendar (page or dialog) may have changed the days.
  if (LoginData::GetInstance().GetSignInData() != drawn_ || GM::GetInstance().SkinID() != drawnSkin_) InitUI();
}

void Activity::OnDestroy() {
  *alive_ = false;
  events_.clear();
}

void Activity::DeclareHandlers(engine::Handlers<Activity>& h) {
  h.Add("OnClickNo", &Activity::OnClickNo);
  h.Add("OnClickVideo", &Activity::OnClickVideo);
  h.Add("OnClickAds", &Activity::OnClickAds);
  h.Add("OnClickReturn", &Activity::OnClickReturn);
  h.Add("ShowAwards", &Activity::ShowAwards);
  h.Add("OnClickTile", &Activity::OnClickTile);
}

void Activity::InitUI() {
  LoginData& login = LoginData::GetInstance();
  const int n = login.GetSerialLoginCount();
  // Kept for Update's comparison; it must be the same reading the tiles are drawn from, or a
  // change could be missed.
  drawn_ = login.GetSignInData();
  drawnSkin_ = GM::GetInstance().SkinID();
  // Tile index i shows day i + 1; surplus tiles or days are left alone.
  for (size_t i = 0; i < m_items.size() && i < drawn_.size(); ++i)
    ShowLogin(m_items[i], n, drawn_[i], static_cast<int>(i) + 1);
  const bool waiting = ClaimableDay() != 0;
  Show(claimButtons_, waiting);
  Show(tomorrow_, !waiting);
}

void Activity::ShowLogin(engine::Node* obj, int /*count*/, int status, int id) {
  if (!obj) return;
  const std::vector<engine::Color>& colors = GM::GetInstance().SkinID() == 2 ? m_colors2 : m_colors;
  if (const TActivity* row = Configs::TActivitys.Find(id)) {
    SetLabel(obj->Find("img_icon/img_bg/txt_value"), std::to_string(row->Item));
    SetLabelKey(obj->Find("txt_desc01"), row->Desc);
  }
  // An unknown state leaves the tile's state parts as they are; its amount and description are
  // already set.
  if (status != LoginData::kClosed && status != LoginData::kClaimable && status != LoginData::kClaimed) return;
  const bool claimed = status == LoginData::kClaimed;
  Show(obj->Find("img_finish"), claimed);
  for (const std::string& path : claimedHiddenPaths_) Show(obj->Find(path), !claimed);
  // Closed and claimable days share entry 1, a claimed day uses entry 2; a shorter list leaves the
  // background colour alone.
  const size_t entry = claimed ? 2 : 1;
  if (engine::Node* bg = obj->Find("img_item_bg"); bg && entry < colors.size()) bg->SetColor(colors[entry]);
  SetLabelKey(obj->Find("button/txt"), claimed ? kClaimedKey : kClaimKey);

  const bool hot = status == LoginData::kClaimable;
  Show(obj->Find("button/hot"), hot);
  if (engine::Node* light = obj->Find("img_light")) {
    // Read before SetActive changes it: restarting the pulse on a redraw of a tile that is already
    // lit would make the light jump back to full alpha.
    const bool running = light->ActiveSelf();
    light->SetActive(hot);
    if (hot && !running) PlayLightAni(light);
    // The pulse is set to loop, so it has to be stopped explicitly once the day is no longer
    // claimable.
    if (!hot) engine::Engine::Current().Tweens().KillTarget(light);
  }
}

void Activity::PlayLightAni(engine::Node* light) {
  engine::Engine::Current().Tweens().KillTarget(light);
  // A killed pulse can stop at an alpha between 0.35 and 1, so the new one is started from full.
  light->SetAlpha(1.0f);
  auto pulse = engine::Sequence::Create(light);
  pulse->Append(engine::Fade(light, 0.35f, 0.8f)->SetEase(engine::Ease::Linear));
  pulse->Append(engine::Fade(light, 1.0f, 0.8f)->SetEase(engine::Ease::Linear));
  pulse->SetLoops(-1);
}

int Activity::ClaimableDay() {
  const auto days = LoginData::GetInstance().GetSignInData();
  auto it = std::find(days.begin(), days.end(), LoginData::kClaimable);
  // For days 2,2,1,0,0,0,0 the first 1 is at index 2, giving day 3; a result of 0 means that
  // nothing waits.
  return it == days.end() ? 0 : static_cast<int>(it - days.begin()) + 1;
}

// Pays the day it is given without looking at its state, so callers pass one just checked against
// ClaimableDay.
void Activity::OnClickButton(int id) {
  if (!Configs::TActivitys.Find(id)) return;
  Claim(id);
  InitUI();
}

void Activity::OnClickNo() {
  const int day = ClaimableDay();
  if (day == 0) return;
  OnClickButton(day);
  CloseSelf();
}

void Activity::OnClickVideo() {
  const int day = ClaimableDay();
  const TActivity* row = day ? Configs::TActivitys.Find(day) : nullptr;
  if (!row) return;
  std::shared_ptr<bool> alive = alive_;
  // The video pays the day once; this pays it again. A day claimed meanwhile is not paid twice.
  auto complete = [this, alive, day] {
    // The calendar is read again at completion: if day 3 was claimed while the video ran,
    // ClaimableDay no longer gives 3 and nothing is paid.
    if (ClaimableDay() != day) return;
    if (!*alive) {
      Claim(day);
      return;
    }
    OnClickButton(day);
    CloseSelf();
  };
  AdsManager::GetInstance().Play(AdsManager::MultiAwards, complete, nullptr, row->Item, [] {
    if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->Close();
  });
}

void Activity::OnClickTile(int id) {
  // An id of 0 is excluded because ClaimableDay also returns 0 when no day waits, and the two
  // would match.
  if (id != 0 && id == ClaimableDay()) OnClickNo();
  else ShowAwards(id);
}

void Activity::ShowAwards(int day) {
  DialogManager* dialogs = DialogManager::GetInstance();
  if (!dialogs || m_prefab_dialog.empty()) return;
  engine::Node* view = dialogs->Create(m_prefab_dialog);
  // The card is filled before it is shown, so its texts are in place when it appears.
  if (auto* card = view->GetComponent<ActivityDialog>()) card->Load(day);
  dialogs->show(view, false);
}

void Activity::OnClickReturn() { GlobalEventHandle::EmitClickPageButtonHandle("main", 0); }

// On the dialog stack the calendar closes itself, even when a video's dialog is still above it.
void Activity::CloseSelf() {
  // The page form stays open after a claim; there InitUI has already swapped the claim buttons for
  // the tomorrow text.
  if (isDialog_) CloseDialogOf(GetNode());
}

void ActivityDialog::Load(const nlohmann::json& props) {
  awardsPath_ = engine::props::String(props, "m_txt_awards", awardsPath_);
  dayPath_ = engine::props::String(props, "m_txt_day", dayPath_);
  buttonPath_ = engine::props::String(props, "m_button", buttonPath_);
  circlePath_ = engine::props::String(props, "m_img_circle", circlePath_);
  if (auto it = props.find("m_languages"); it != props.end()) {
    if (!it->is_array()) throw engine::props::Error("m_languages", "must be a list of text keys");
    m_languages.clear();
    for (const auto& k : *it) {
      if (!k.is_string()) throw engine::props::Error("m_languages", "must be a list of text keys");
      m_languages.push_back(k.get<std::string>());
    }
  }
}

void ActivityDialog::Awake() {
  m_txt_awards = GetNode()->Find(awardsPath_);
  m_txt_day = GetNode()->Find(dayPath_);
  m_button = GetNode()->Find(buttonPath_);
  m_img_circle = GetNode()->Find(circlePath_);
}

void ActivityDialog::DeclareHandlers(engine::Handlers<ActivityDialog>& h) {
  h.Add("OnClickButton", &ActivityDialog::OnClickButton);
}

void ActivityDialog::Load(int day) {
  if (const TActivity* row = Configs::TActivitys.Find(day)) {
    SetLabel(m_txt_awards, "+" + std::to_string(row->Item));
    // Day 1 takes the first key; the check keeps a day beyond the list from reading past its end.
    if (day >= 1 && static_cast<size_t>(day) <= m_languages.size()) SetLabelKey(m_txt_day, m_languages[day - 1]);
  }
  PlayAni();
}

void ActivityDialog::PlayAni() {
  engine::Node* c = m_img_circle;
  if (!c) return;
  engine::Engine::Current().Tweens().KillTarget(c);
  // Half a turn takes 2 s, and linear easing keeps the speed even where the loop joins. SetTarget
  // ties the tween to the node so that the KillTarget above finds it on the next call.
  engine::RotateBy(c, -180.0f, 2.0f)->SetEase(engine::Ease::Linear)->SetLoops(-1)->SetTarget(c);
}

void ActivityDialog::OnClickButton() {
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->Close();
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_button");
}
