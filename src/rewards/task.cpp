// The daily tasks page: rows bound to the store, claims, "go" to the games, the video button.
#include "rewards/task.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "ads/video_button.h"
#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/labels.h"
#include "core/ui.h"
#include "core/global_timer.h"
#include "core/gm.h"
#include "engine/node.h"
#include "engine/scroll_view.h"
#include "engine/template_props.h"
#include "rewards/local_data.h"
#include "rewards/reward_page.h"
#include "rewards/task_data.h"

namespace {

// Draws the daily tasks page and lets the player claim. A TaskItem keeps no task state beyond the
// fill last shown: it reads its record from TaskData at each redraw, which refresh events, skin
// changes, enabling and the page's Refresh trigger. A click acts on the stored status, and a claim
// goes through AdsManager to TaskData::Finish before diamonds are added. Task gathers the rows in
// Awake and records their resting heights, which the entrance on enabling relies on.
constexpr const char* kGoKey = "TXT_NO_20002";
constexpr const char* kClaimKey = "TXT_NO_20001";
constexpr const char* kDoneKey = "TXT_NO_20004";
constexpr const char* kClaimedKey = "TXT_NO_50006";

// Ties a property name to the member it fills and a default path, so Load and Awake walk one table
// and a new node needs one entry.
struct RowField {
  const char* name;
  engine::Node* TaskItem::*member;
  const char* path;  // where it sits in "Prefabs/task_item"
};

const RowField kRowFields[] = {
    {"img_pregress", &TaskItem::img_pregress, "card/bar/img_pregress"},
    {"txt_desc", &TaskItem::txt_desc, "card/txt_desc"},
    {"button", &TaskItem::button, "card/button"},
    {"btn_txt", &TaskItem::btn_txt, "card/button/face/txt"},
    {"txt_progress", &TaskItem::txt_progress, "card/bar/txt_progress"},
    {"txt_awards", &TaskItem::txt_awards, "card/reward/txt_awards"},
};

void PlayEffect(const char* name) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect(name);
}

// Depth first, parent before its children, so the rows come out in tree order; nested containers
// are searched too.
void CollectItems(engine::Node* n, std::vector<TaskItem*>& out) {
  for (size_t i = 0; i < n->ChildCount(); ++i) {
    engine::Node* c = n->Child(i);
    if (auto* item = c->GetComponent<TaskItem>()) out.push_back(item);
    CollectItems(c, out);
  }
}

}  // namespace

// ---- TaskItem ----

void TaskItem::Load(const nlohmann::json& props) {
  id = engine::props::Int(props, "id", id);
  m_colors = engine::props::ColourList(props, "m_colors");
  m_colors2 = engine::props::ColourList(props, "m_colors2");
  look_ = reward_page::RowLook::Read(props);
  // Cleared so that a second Load replaces the paths instead of leaving stale ones ahead of them,
  // as Awake takes the first match.
  paths_.clear();
  for (const RowField& f : kRowFields) paths_.emplace_back(f.name, engine::props::String(props, f.name, f.path));
}

void TaskItem::Awake() {
  for (const RowField& f : kRowFields) {
    auto it = std::find_if(paths_.begin(), paths_.end(), [&](const auto& p) { return p.first == f.name; });
    this->*f.member = reward_page::Resolve(GetNode(), it != paths_.end() ? it->second : f.path, "TaskItem");
  }
  // Measured before the first BindDataToUI, because SetProgress may shrink this same node and the
  // full width would be lost.
  if (img_pregress) barWidth_ = img_pregress->Size().x;
  refreshEvent_ = GlobalEventHandle::OnRefreshTaskHandle.Scoped([this](int changed) { DoRefresh(changed); });
  skinEvent_ = GlobalEventHandle::DoTransiformSkin.Scoped([this] { BindDataToUI(); });
  BindDataToUI();
}

void TaskItem::OnEnable() { BindDataToUI(); }

void TaskItem::OnDestroy() {
  refreshEvent_.Reset();
  skinEvent_.Reset();
}

void TaskItem::DoRefresh(int changed) {
  if (changed == id) BindDataToUI();
}

void TaskItem::BindDataToUI() {
  look_.Apply(GetNode());
  // An id of 0 means no task is set; such a row, or one whose ID is not in the table, gets its
  // badge look and nothing more.
  const TTask* t = id != 0 ? Configs::TTasks.Find(id) : nullptr;
  if (!t) return;
  const LocalData r = TaskData::GetInstance().Get(id);

  SetLabel(txt_awards, std::to_string(t->Item));
  SetLabelKey(txt_desc, t->Desc);
  // The counter can run past the goal: 7 against a goal of 5 is shown as 5/5.
  SetLabel(txt_progress, ScoreText(std::min(r.value, t->Value)) + "/" + ScoreText(t->Value));
  // A goal of 0 or less shows a full bar and avoids dividing by zero.
  progress_ = t->Value > 0 ? std::clamp(static_cast<float>(r.value) / static_cast<float>(t->Value), 0.0f, 1.0f) : 1.0f;
  reward_page::SetProgress(img_pregress, progress_, barWidth_);

  const auto& colours = GM::GetInstance().SkinID() == 2 ? m_colors2 : m_colors;
  int entry = -1;
  const char* caption = nullptr;
  switch (r.status) {
    case local_data::kInProgress: entry = 0, caption = kGoKey; break;
    case local_data::kComplete: entry = 1, caption = kClaimKey; break;
    case local_data::kClaimed: entry = 2, caption = kDoneKey; break;
    // An all-zero record from Get ends here and leaves the button's colour and caption as they
    // were.
    default: return;
  }
  // A list shorter than three entries leaves the button's colour untouched for the statuses it
  // lacks.
  if (entry < static_cast<int>(colours.size())) reward_page::SetButtonColour(button, colours[static_cast<size_t>(entry)]);
  SetLabelKey(btn_txt, caption);
}

void TaskItem::OnClickButton() {
  const TTask* t = id != 0 ? Configs::TTasks.Find(id) : nullptr;
  if (!t) return;
  switch (TaskData::GetInstance().Get(id).status) {
    case local_data::kClaimed:
      Ui::Toast(kClaimedKey, true);
      break;
    case local_data::kInProgress:
      GlobalEventHandle::EmitDoClickBottom();
      break;
    case local_data::kComplete: {
      PlayEffect("sound_eff_task");
      const int task = id, item = t->Item;  // the reward as read at the click
      // The claim runs through the video flow, which shows no video for it and completes at once.
      AdsManager::GetInstance().Play(
          AdsManager::GetTask,
          [this, task, item] {
            // Finish checks the status again and marks the claim before anything is paid, so a
            // second completion adds no diamonds. It emits no refresh event, hence the redraw
            // here.
            if (TaskData::GetInstance().Finish(task)) {
              GM::GetInstance().AddDiamond(item, true);
              BindDataToUI();
            } else {
              GlobalEventHandle::EmitDoClickBottom();
            }
          },
          nullptr, 5);
      break;
    }
    default:
      break;
  }
}

void TaskItem::DeclareHandlers(engine::Handlers<TaskItem>& h) {
  h.Add("OnClickButton", &TaskItem::OnClickButton);
}

// ---- Task ----

void Task::Load(const nlohmann::json& props) {
  itemPaths_ = engine::props::TextList(props, "items");
  LoadVideoButton(props);
}

void Task::Awake() {
  items.clear();
  if (itemPaths_.empty()) {
    CollectItems(GetNode(), items);
  } else {
    for (const std::string& path : itemPaths_) {
      engine::Node* n = reward_page::Resolve(GetNode(), path, "Task");
      // A path that leads to no node throws in Resolve, while a node without a TaskItem is passed
      // over.
      if (auto* item = n->GetComponent<TaskItem>()) items.push_back(item);
    }
  }

  bodies_.clear();
  homes_.clear();
  for (TaskItem* item : items) {
    engine::Node* row = item->GetNode();
    engine::Node* card = row->Find("card");
    bodies_.push_back(card ? card : row);
    // Taken once here, at rest: during an entrance the body sits at kEntranceY or on its way back,
    // and a reading then would make that its home.
    homes_.push_back(bodies_.back()->Position().y);
  }
  refreshEvent_ = GlobalTimer::GetInstance().RefreshHandle.Scoped([this] { Refresh(); });
  BindVideoButton(true);
}

void Task::OnEnable() { EntranceAni(); }

void Task::OnDestroy() {
  refreshEvent_.Reset();
  video_.Unlisten();
}

void Task::Update(float) { Ui::BackListener(GetNode(), [this] { OnClickReturn(); }); }

void Task::Refresh() {
  for (TaskItem* item : items) item->BindDataToUI();
}

void Task::EntranceAni() {
  video_.ShowReady();
  if (auto* scroll = GetNode()->GetComponentInChildren<engine::ScrollView>()) scroll->SetNormalizedPosition(0);
  reward_page::EntranceAni(bodies_, homes_);
}

void Task::OnClickReturn() { GlobalEventHandle::EmitClickPageButtonHandle("main", 0); }

void Task::DeclareHandlers(engine::Handlers<Task>& h) {
  h.Add("OnClickAds", &Task::OnClickAds);
  h.Add("OnClickReturn", &Task::OnClickReturn);
}
