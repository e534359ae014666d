// The layers and games of this build, installed in order, and the reset of their services.
#include "app/system.h"

#include "ads/ad_service.h"
#include "ads/ads_control.h"
#include "ads/ads_manager.h"
#include "ads/install.h"
#include "ads/java_invoke_cshape.h"
#include "app/games.h"
#include "core/app_settings.h"
#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/global_timer.h"
#include "core/gm.h"
#include "core/hooks.h"
#include "core/install.h"
#include "core/language.h"
#include "engine/text.h"
#include "games_common/install.h"
#include "rewards/achive_data.h"
#include "rewards/install.h"
#include "rewards/login_data.h"
#include "rewards/task_data.h"
#include "shell/diagnostics.h"
#include "shell/dialog_manager.h"
#include "shell/dot_manager.h"
#include "shell/game.h"
#include "shell/install.h"
#include "shell/main_scene.h"
#include "shell/particles_control.h"
#include "shell/toast_manager.h"
#include "skins/install.h"

namespace app {

// Wires the program together and puts its shared state back. InstallSystem runs the install
// functions of the layers, starting with the core, then fills the game registry and lets the
// entries register their own components. ResetServices calls the reset of one service after
// another.
void InstallSystem() {
  InstallCore();
  InstallAds();
  InstallRewards();
  InstallSkins();
  InstallShell();
  InstallGamesCommon();
  RegisterGames();
  // Has to follow RegisterGames, because the loop visits the entries in the registry. A game
  // without components may leave RegisterComponents empty and is skipped.
  for (const Game& game : Games::All())
    if (game.RegisterComponents) game.RegisterComponents();
}

// A new service that keeps state for the life of the process needs its reset added here, or that
// state carries over into the next game started in the same process.
void ResetServices() {
  Configs::ResetForTests();
  GlobalEventHandle::ResetForTests();
  CoreHooks::Clear();
  AppSettings::ResetForTests();
  GM::ResetForTests();
  GlobalTimer::ResetForTests();
  Language::ResetForTests();
  AudioManager::ResetForTests();
  // This preference is set on the Text class itself, so it is put back by hand.
  engine::Text::SetPreferJapanese(false);
  AdService::ResetForTests();
  AdsManager::ResetForTests();
  AdsControl::ResetForTests();
  JavaInvokeCShape::ResetForTests();
  AchiveData::ResetForTests();
  TaskData::ResetForTests();
  LoginData::ResetForTests();
  DialogManager::ResetForTests();
  ToastManager::ResetForTests();
  DotManager::ResetForTests();
  MainScene::ResetForTests();
  ParticlesControl::ResetForTests();
  Log::ResetForTests();
  Games::ResetForTests();
}

}  // namespace app
