// Achievement chains: counting, completion, claiming and reopening when the table grows.
#include "rewards/achive_data.h"

#include <algorithm>
#include <vector>

#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/hooks.h"
#include "core/numbers.h"
#include "engine/engine.h"
#include "platform/settings_store.h"

namespace {

// Keeps one record per achievement kind, in memory and in the settings store, and moves it along
// the table's chain of stages. Read has to run first, since Add, Finish and Update ignore a kind
// without a record. Add changes the count and marks a reached goal complete, Finish takes a
// complete record to the next stage or marks it claimed, and Update reopens a claimed one once a
// next stage exists. Changed records go through Save, which keeps memory and store in step.
platform::SettingsStore& Store() { return *engine::Engine::Current().GetServices().store; }

const TAchive* FindStage(int id) { return Configs::TAchives.Find(id); }

// A record of another kind, on a stage the table lacks, or with an unknown status could neither be
// shown nor advanced; it is read like a missing one.
bool Consistent(const LocalData& r, int type) {
  const TAchive* stage = FindStage(r.key);
  const bool knownStatus = r.status == local_data::kInProgress || r.status == local_data::kComplete ||
                           r.status == local_data::kClaimed;
  return r.type == type && stage && stage->Type == type && knownStatus;
}

// Used only for a fresh record; a restored one keeps its own count.
int StartValue(int type) { return type == 1 ? 1 : 0; }

void RecheckDot() {
  // Calling an empty std::function throws, and CheckDot is empty until the red-dot service sets
  // it.
  if (AchiveData::CheckDot) AchiveData::CheckDot();
}

}  // namespace

AchiveData& AchiveData::GetInstance() {
  if (!m_instance) m_instance = std::make_unique<AchiveData>();
  return *m_instance;
}

void AchiveData::Initialize() {
  // The records are read before the hook is set, so the first report already finds its kind.
  GetInstance().Read();
  CoreHooks::AchiveAdd = [](int type, int value, bool isMerge) { GetInstance().Add(type, value, isMerge); };
}

void AchiveData::ResetForTests() {
  // References obtained from GetInstance dangle after this. Records in the settings store are left
  // alone.
  m_instance.reset();
  CheckDot = nullptr;
  CoreHooks::AchiveAdd = nullptr;
}

void AchiveData::Read() {
  achives.clear();
  std::vector<const TAchive*> heads;
  for (const auto& [id, row] : Configs::TAchives) {
    const int type = row.Type;  // a structured binding cannot be captured before C++20's fix in every compiler
    // The first row of a kind in table order counts as the head of its chain, so that order
    // matters: rows of kinds 1, 1, 2 give the first and third as heads.
    const bool seen = std::any_of(heads.begin(), heads.end(), [type](const TAchive* h) { return h->Type == type; });
    if (!seen) heads.push_back(&row);
  }
  std::stable_sort(heads.begin(), heads.end(), [](const TAchive* a, const TAchive* b) { return a->Type < b->Type; });

  for (const TAchive* h : heads) {
    LocalData r = GetLocalData(h->Type);
    if (!Consistent(r, h->Type)) r = {};
    // Type 0 stands for no usable record, whether missing or rejected just above; the kind then
    // starts over at its head and the stored text is overwritten.
    if (r.type == 0) {
      r = {h->Type, StartValue(h->Type), h->ID, local_data::kInProgress};
      Save(h->Type, r);
    } else {
      // The record must be in the map before Update, which looks it up there.
      achives[std::to_string(h->Type)] = r;
      Update(h->Type);
    }
  }
}

LocalData AchiveData::Get(int type) const {
  auto it = achives.find(std::to_string(type));
  return it == achives.end() ? LocalData{} : it->second;
}

void AchiveData::Add(int type, int value, bool isMerge) {
  auto it = achives.find(std::to_string(type));
  if (it == achives.end()) return;
  LocalData r = it->second;
  // A merged report adds to the count and any other replaces it: from 7, a report of 3 gives 10 or
  // 3.
  r.value = isMerge ? numbers::Add(r.value, value, std::numeric_limits<int>::min()) : value;
  // The count is saved whatever the status, so it goes on growing after a goal is reached and
  // MoveTo can measure the next stage by it.
  Save(type, r);
  GlobalEventHandle::EmitRefreshAchiveHandle(type);

  // Completion is decided only from in progress, so a lower count reported later does not take a
  // completed stage back.
  if (r.status == local_data::kInProgress) {
    const TAchive* stage = FindStage(r.key);
    if (stage && r.value >= stage->Value) r.status = local_data::kComplete;
    Save(type, r);
    RecheckDot();
    GlobalEventHandle::EmitRefreshAchiveHandle(type);
  }
}

bool AchiveData::Finish(int type) {
  auto it = achives.find(std::to_string(type));
  // Only a complete stage can be claimed; a repeated call returns false until the next goal is
  // reached.
  if (it == achives.end() || it->second.status != local_data::kComplete) return false;
  LocalData r = it->second;
  const TAchive* stage = FindStage(r.key);
  if (!stage) return false;
  // A following stage missing from the table ends the chain for now; Update reopens it once it exists.
  const TAchive* next = stage->Next != 0 ? FindStage(stage->Next) : nullptr;
  if (next) MoveTo(r, *next);
  else r.status = local_data::kClaimed;
  // A claimed record keeps the key of its last stage, from which Update later finds the following
  // one.
  Save(type, r);
  RecheckDot();
  return true;
}

// True only while a reward waits to be claimed; a claimed chain gives false.
bool AchiveData::isFinised(int type) const {
  auto it = achives.find(std::to_string(type));
  return it != achives.end() && it->second.status == local_data::kComplete;
}

void AchiveData::Update(int type) {
  auto it = achives.find(std::to_string(type));
  if (it == achives.end() || it->second.status != local_data::kClaimed) return;
  LocalData r = it->second;
  const TAchive* stage = FindStage(r.key);
  const TAchive* next = stage && stage->Next != 0 ? FindStage(stage->Next) : nullptr;
  if (!next) return;
  MoveTo(r, *next);
  Save(type, r);
}

void AchiveData::MoveTo(LocalData& r, const TAchive& next) {
  r.key = next.ID;
  // With a count of 120, a next goal of 100 is complete at once, while one of 200 is in progress.
  r.status = r.value < next.Value ? local_data::kInProgress : local_data::kComplete;
}

void AchiveData::Save(int type, const LocalData& r) {
  achives[std::to_string(type)] = r;
  // The map is keyed by `type` and the store by `r.type`, so callers must pass the same kind in
  // both.
  SetLocalData(r.type, r.value, r.key, r.status);
}

// Saved records are found by this text, for example "LocalData_Achive_3"; changing it would leave
// players' existing progress unread.
std::string AchiveData::GetLocalKey(int key) { return "LocalData_Achive_" + std::to_string(key); }

void AchiveData::SetLocalData(int type, int value, int id, int status) {
  Store().SetString(GetLocalKey(type), local_data::Format({type, value, id, status}));
}

LocalData AchiveData::GetLocalData(int type) { return ConvertLocalData(Store().GetString(GetLocalKey(type), "nil")); }

LocalData AchiveData::ConvertLocalData(const std::string& str) { return local_data::Parse(str); }
