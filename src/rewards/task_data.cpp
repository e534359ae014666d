// Daily tasks: counting, completion, claiming and the daily reset.
#include "rewards/task_data.h"

#include <algorithm>
#include <vector>

#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/hooks.h"
#include "core/numbers.h"
#include "engine/engine.h"
#include "platform/settings_store.h"

namespace {

// Counts progress on the daily tasks and moves a record from in progress to complete to claimed.
// The map in memory serves reads, and Save writes changes through to the settings store so the two
// stay in step. Add and Reset are also reached through the CoreHooks that Initialize connects.
// Read must have filled the map first, since Add and Finish ignore tasks it lacks.
constexpr int kTaskType = -1;

platform::SettingsStore& Store() { return *engine::Engine::Current().GetServices().store; }

const TTask* FindTask(int id) { return Configs::TTasks.Find(id); }

// A record of another task or with an unknown status is read like a missing one.
bool Consistent(const LocalData& r, int id) {
  const bool knownStatus = r.status == local_data::kInProgress || r.status == local_data::kComplete ||
                           r.status == local_data::kClaimed;
  // A stored "-1,3,7,-1" passes for task 7; "nil" parses to type 0 and fails.
  return r.type == kTaskType && r.key == id && knownStatus;
}

void RecheckDot() {
  if (TaskData::CheckDot) TaskData::CheckDot();
}

}  // namespace

TaskData& TaskData::GetInstance() {
  if (!m_instance) m_instance = std::make_unique<TaskData>();
  return *m_instance;
}

void TaskData::Initialize() {
  GetInstance().Read();
  CoreHooks::ResetDailyTasks = [] { GetInstance().Reset(); };
  CoreHooks::TaskAdd = [](int id, int value, bool isAdd) { GetInstance().Add(id, value, isAdd); };
}

void TaskData::ResetForTests() {
  m_instance.reset();
  CheckDot = nullptr;
  CoreHooks::ResetDailyTasks = nullptr;
  CoreHooks::TaskAdd = nullptr;
}

void TaskData::Read() {
  tasks.clear();
  std::vector<const TTask*> all;
  for (const auto& [id, row] : Configs::TTasks) all.push_back(&row);
  std::stable_sort(all.begin(), all.end(), [](const TTask* a, const TTask* b) { return a->ID < b->ID; });

  for (const TTask* t : all) {
    LocalData r = GetLocalData(t->ID);
    if (!Consistent(r, t->ID)) {
      r = {kTaskType, 0, t->ID, local_data::kInProgress};
      // Written back at once, so the store matches the map even if the task is not touched again.
      SetLocalData(r.type, r.value, r.key, r.status);
    }
    tasks[std::to_string(t->ID)] = r;
  }
}

LocalData TaskData::Get(int type) const {
  auto it = tasks.find(std::to_string(type));
  return it == tasks.end() ? LocalData{} : it->second;
}

void TaskData::Add(int type, int value, bool isMerge) {
  auto it = tasks.find(std::to_string(type));
  const TTask* task = FindTask(type);
  if (it == tasks.end() || !task) return;
  LocalData r = it->second;
  r.value = isMerge ? numbers::Add(r.value, value, std::numeric_limits<int>::min()) : value;
  // Saved before the event, because a listening row reads the record back through Get.
  Save(r);
  GlobalEventHandle::EmitRefreshTaskHandle(type);

  // Only a record in progress can complete: with goal 5, a count of 4 plus 1 gives 5 and makes it
  // claimable. After that the counter still changes but the status stays.
  if (r.status == local_data::kInProgress) {
    if (r.value >= task->Value) r.status = local_data::kComplete;
    Save(r);
    RecheckDot();
    GlobalEventHandle::EmitRefreshTaskHandle(type);
  }
}

// Records the claim and pays nothing; the caller adds the reward when this returns true.
bool TaskData::Finish(int type) {
  auto it = tasks.find(std::to_string(type));
  const TTask* task = FindTask(type);
  if (it == tasks.end() || !task) return false;
  LocalData r = it->second;
  // An Add with isMerge false can lower the counter of a complete record, so the goal is checked
  // again along with the status.
  if (r.status != local_data::kComplete || r.value < task->Value) return false;
  r.status = local_data::kClaimed;
  Save(r);
  RecheckDot();
  return true;
}

bool TaskData::isFinised(int type) const {
  auto it = tasks.find(std::to_string(type));
  // True only between completion and claim; a claimed task gives false.
  return it != tasks.end() && it->second.status == local_data::kComplete;
}

void TaskData::Reset() {
  tasks.clear();
  // Fresh records go to the store first, since Read rebuilds the map from there.
  for (const auto& [id, row] : Configs::TTasks) SetLocalData(kTaskType, 0, row.ID, local_data::kInProgress);
  Read();
}

void TaskData::Save(const LocalData& r) {
  // r.key picks both the map entry and the store key, so it must hold the task ID.
  tasks[std::to_string(r.key)] = r;
  SetLocalData(r.type, r.value, r.key, r.status);
}

std::string TaskData::GetLocalKey(int key) { return "LocalData_Task_" + std::to_string(key); }

// Task records are stored under their task ID (`id`), not their type, which is always -1.
void TaskData::SetLocalData(int type, int value, int id, int status) {
  Store().SetString(GetLocalKey(id), local_data::Format({type, value, id, status}));
}

LocalData TaskData::GetLocalData(int type) { return ConvertLocalData(Store().GetString(GetLocalKey(type), "nil")); }

LocalData TaskData::ConvertLocalData(const std::string& str) { return local_data::Parse(str); }
