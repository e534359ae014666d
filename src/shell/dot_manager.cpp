// The red dots and the hooks through which the stores and the day change refresh them.
#include "shell/dot_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/hooks.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/template_props.h"
#include "rewards/achive_data.h"
#include "rewards/local_data.h"
#include "rewards/login_data.h"
#include "rewards/task_data.h"
#include "shell/utils.h"

namespace {

// Switches three red dots according to the achievement, task and sign-in stores. Awake finds the
// dots and installs static hooks through which the stores and the core ask for a new check, Start
// makes the first check, and OnDestroy removes the hooks. The hooks capture nothing and look up
// Instance when called, so they serve the newest manager. A dot shows while at least one entry of
// its store is in the wanted state.
constexpr int kFirstAchive = 1, kLastAchive = 6;
// A task whose id is not listed here cannot light the dot.
constexpr int kTasks[] = {100101, 100102, 100103, 100104, 100105};

void Show(engine::Node* dot, bool on) {
  if (dot) dot->SetActive(on);
}

}  // namespace

void DotManager::Load(const nlohmann::json& props) {
  achievPath_ = engine::props::String(props, "m_achievDot", achievPath_);
  loginPath_ = engine::props::String(props, "m_loginDot", loginPath_);
  taskPath_ = engine::props::String(props, "m_taskDot", taskPath_);
}

void DotManager::Awake() {
  auto find = [this](const std::string& path) -> engine::Node* {
    if (path.empty()) return nullptr;
    engine::Node* n = GetNode()->Find(path);
    if (!n) throw engine::AssetError(GetNode()->Path(), "DotManager: no red dot at \"" + path + "\"");
    return n;
  };
  m_achievDot = find(achievPath_);
  m_loginDot = find(loginPath_);
  m_taskDot = find(taskPath_);
  Instance = this;

  AchiveData::CheckDot = [] {
    if (Instance) Instance->CheckAchiev();
  };
  TaskData::CheckDot = [] {
    if (Instance) Instance->CheckTask();
  };
  LoginData::CheckDot = [] {
    if (Instance) Instance->CheckLogin();
  };
  CoreHooks::RefreshDots = [] {
    if (!Instance) return;
    Instance->Check();
    // Check covers achievements and tasks only, so the sign-in dot needs its own call.
    Instance->CheckLogin();
  };
  CoreHooks::OfferSignIn = [] { Utils::ShowLoginRewards(); };
}

// After Awake, so the stores that the start-up component initialises are ready.
void DotManager::Start() {
  Check();
  CheckLogin();
}

void DotManager::OnDestroy() {
  // A manager that a newer one has replaced leaves the hooks alone, as they now serve its
  // successor.
  if (Instance != this) return;
  Instance = nullptr;
  AchiveData::CheckDot = nullptr;
  TaskData::CheckDot = nullptr;
  LoginData::CheckDot = nullptr;
  CoreHooks::RefreshDots = nullptr;
  CoreHooks::OfferSignIn = nullptr;
}

void DotManager::Check() {
  CheckAchiev();
  CheckTask();
}

void DotManager::CheckAchiev() {
  bool any = false;
  // `!any` ends the loop at the first complete type, before a later one could overwrite the
  // result.
  for (int type = kFirstAchive; type <= kLastAchive && !any; ++type)
    any = AchiveData::GetInstance().Get(type).status == local_data::kComplete;
  Show(m_achievDot, any);
}

void DotManager::CheckTask() {
  const bool any = std::any_of(std::begin(kTasks), std::end(kTasks),
                               [](int id) { return TaskData::GetInstance().Get(id).status == local_data::kComplete; });
  Show(m_taskDot, any);
}

void DotManager::CheckLogin() {
  // Held in a local so that begin, end and the result of find all belong to one container.
  const auto days = LoginData::GetInstance().GetSignInData();
  Show(m_loginDot, std::find(days.begin(), days.end(), LoginData::kClaimable) != days.end());
}
