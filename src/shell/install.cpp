// The shell's component types by their template names, and its side of the lower layers' hooks.
#include "shell/install.h"

#include "core/ui.h"
#include "engine/registry.h"
#include "shell/activity.h"
#include "shell/confirm.h"
#include "shell/diagnostics.h"
#include "shell/dialog_close.h"
#include "shell/dialog_manager.h"
#include "shell/dot_manager.h"
#include "shell/game_card.h"
#include "shell/game_list.h"
#include "shell/level_up.h"
#include "shell/main_component.h"
#include "shell/main_scene.h"
#include "shell/overlay_number.h"
#include "shell/page_view.h"
#include "shell/particles_control.h"
#include "shell/setting.h"
#include "shell/splash.h"
#include "shell/toast_manager.h"
#include "shell/utils.h"

// The dialog hooks look their manager up when they are called, not here, so the shell can be
// installed before a main screen exists. Through them the lower layers reach dialogs and toasts
// without knowing the shell's types.
void InstallShell() {
  auto& r = engine::ComponentRegistry::Instance();
  // Each string is the name a template uses for the type, so renaming a class must leave its
  // string as it is.
  r.Register<Splash>("Splash");
  r.Register<Main>("Main");
  r.Register<MainScene>("MainScene");
  r.Register<LevelUp>("LevelUp");
  r.Register<GameList>("GameList");
  r.Register<GameCard>("GameCard");
  r.Register<PageView>("PageView");
  r.Register<OverlayNumber>("OverlayNumber");
  r.Register<ParticlesControl>("ParticlesControl");
  r.Register<DialogManager>("DialogManager");
  r.Register<Confirm>("Confirm");
  r.Register<Toast>("Toast");
  r.Register<ToastManager>("ToastManager");
  r.Register<Setting>("Setting");
  r.Register<SettingLanguage>("SettingLanguage");
  r.Register<DotManager>("DotManager");
  r.Register<FPS>("FPS");
  r.Register<ShowFPS>("ShowFPS");
  r.Register<Log>("Log");
  r.Register<Activity>("Activity");
  r.Register<ActivityDialog>("ActivityDialog");

  Ui::hooks.toast = [](const std::string& msg, bool isID) { ToastManager::Show(msg, isID); };
  // Gives nullptr while no DialogManager exists, so the caller has to check the node before using
  // it.
  Ui::hooks.createDialog = [](const std::string& prefab) -> engine::Node* {
    DialogManager* dialogs = DialogManager::GetInstance();
    return dialogs ? dialogs->Create(prefab) : nullptr;
  };
  // Without a DialogManager the call does nothing and `view` stays unshown.
  Ui::hooks.showDialog = [](engine::Node* view, bool isIgnoreBack) {
    if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->show(view, isIgnoreBack);
  };
  Ui::hooks.closeDialogOf = [](engine::Node* view) { CloseDialogOf(view); };
  Ui::hooks.backListener = [](engine::Node* page, std::function<void()> action) { Utils::BackListener(page, std::move(action)); };
  // The hook passes only a value and a text key; the kind of dialog, VIDEO2, is fixed here so that
  // its signature needs no ConfirmType.
  Ui::hooks.videoConfirm = [](int value, const std::string& key) { Utils::ShowVideoConfirm(value, key, ConfirmType::VIDEO2); };
}
