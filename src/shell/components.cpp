// The game's component types by their template names.
#include "shell/components.h"

#include "ads/ad_simulator.h"
#include "ads/ads_control.h"
#include "ads/java_invoke_cshape.h"
#include "core/audio_manager.h"
#include "core/language.h"
#include "engine/registry.h"
#include "game1/g1_board_clip.h"
#include "game1/g1_flash.h"
#include "game1/game1_data_loader.h"
#include "game1/game1_manager.h"
#include "game1/finish.h"
#include "game1/g1_board_manager.h"
#include "game1/g1_lesson_block.h"
#include "game1/g1_block.h"
#include "game1/g1_block_event.h"
#include "game1/g1_dialog.h"
#include "game1/g1_ui_manager.h"
#include "rewards/achive.h"
#include "rewards/task.h"
#include "shell/activity.h"
#include "shell/card_block.h"
#include "shell/confirm.h"
#include "shell/diagnostics.h"
#include "shell/dialog_manager.h"
#include "shell/dot_manager.h"
#include "shell/game_list.h"
#include "shell/level_up.h"
#include "shell/main_component.h"
#include "shell/main_scene.h"
#include "shell/overlay_number.h"
#include "shell/page_view.h"
#include "shell/particles_control.h"
#include "shell/pause.h"
#include "shell/setting.h"
#include "shell/splash.h"
#include "shell/toast_manager.h"
#include "skins/skin.h"
#include "skins/skin_component.h"

// Binds each of the game's component classes to the string that templates use to ask for it, in
// the engine's single shared registry. The template parameter picks the C++ class and the string
// is the key, so renaming a class here leaves templates working, while changing a string breaks
// the ones that carry the old name. It has to run before a template naming one of these types is
// instantiated. A new component that templates should carry needs its own entry here and its
// header among the includes.
void RegisterSystemComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<Splash>("Splash");
  // Confirm::SetText also builds one of these directly, without the registry, when a keyed message
  // has no binding yet.
  r.Register<LanguageComponent>("LanguageComponent");
  r.Register<AudioManager>("AudioManager");
  r.Register<Main>("Main");
  r.Register<MainScene>("MainScene");
  r.Register<LevelUp>("LevelUp");
  r.Register<GameList>("GameList");
  r.Register<PageView>("PageView");
  r.Register<CardBlock>("CardBlock");
  r.Register<OverlayNumber>("OverlayNumber");
  r.Register<ParticlesControl>("ParticlesControl");
  // The DialogMaskGuard that this type puts on each mask is added in code through AddComponent, so
  // it needs no entry.
  r.Register<DialogManager>("DialogManager");
  r.Register<Confirm>("Confirm");
  r.Register<Toast>("Toast");
  r.Register<ToastManager>("ToastManager");
  r.Register<Setting>("Setting");
  r.Register<SettingLanguage>("SettingLanguage");
  r.Register<DotManager>("DotManager");
  r.Register<Achive>("Achive");
  r.Register<AchiveItem>("AchiveItem");
  r.Register<Task>("Task");
  r.Register<TaskItem>("TaskItem");
  // FPS writes into a Text already on its node, while ShowFPS creates its own box, so their
  // templates are not interchangeable.
  r.Register<FPS>("FPS");
  r.Register<ShowFPS>("ShowFPS");
  r.Register<Log>("Log");
  r.Register<JavaInvokeCShape>("JavaInvokeCShape");
  r.Register<AdsControl>("AdsControl");
  r.Register<ADSimulator>("ADSimulator");
  r.Register<Pause>("Pause");
  r.Register<G1Dialog>("G1Dialog");
  r.Register<G1UIManager>("G1UIManager");
  r.Register<Finish>("Finish");
  r.Register<G1Block>("G1Block");
  r.Register<G1BlockEvent>("G1BlockEvent");
  r.Register<G1BoardManager>("G1BoardManager");
  r.Register<G1LessonBlock>("G1LessonBlock");
  r.Register<SkinComponent>("SkinComponent");
  r.Register<Activity>("Activity");
  r.Register<ActivityDialog>("ActivityDialog");
  r.Register<Skin>("Skin");
  r.Register<SkinUnLock>("SkinUnLock");
  r.Register<G1BoardClip>("G1BoardClip");
  r.Register<G1Flash>("G1Flash");
  r.Register<Game1DataLoader>("Game1DataLoader");
  r.Register<Game1Manager>("Game1Manager");
}
