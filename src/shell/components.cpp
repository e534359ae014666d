// The game's component types by their template names.
#include "shell/components.h"

#include "core/audio_manager.h"
#include "core/language.h"
#include "engine/registry.h"
#include "shell/main_component.h"
#include "shell/splash.h"

void RegisterSystemComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<Splash>("Splash");
  r.Register<LanguageComponent>("LanguageComponent");
  r.Register<AudioManager>("AudioManager");
  r.Register<Main>("Main");
}
