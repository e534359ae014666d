// Start-up order of the services: tables first, then the profile, the reward stores and the timer.
#include "shell/main_component.h"

#include "ads/ads_manager.h"
#include "core/configs.h"
#include "core/global_timer.h"
#include "core/gm.h"
#include "engine/engine.h"
#include "rewards/achive_data.h"
#include "rewards/login_data.h"
#include "rewards/task_data.h"
#include "shell/game.h"

void Main::Awake() {
  engine::Time::SetTargetFrameRate(60);
  engine::Time::SetMultiTouchEnabled(false);
  Configs::LoadConfig();
  for (const Game& game : Games::All())
    if (game.CheckContent) game.CheckContent();
  GM::GetInstance().Init();
  AchiveData::Initialize();
  TaskData::Initialize();
  LoginData::Initialize();
  GlobalTimer::Initialize();
  AdsManager::Initialize();
}

void Main::Update(float) { GlobalTimer::GetInstance().Update(); }
