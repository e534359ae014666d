// The core's component types by their template names.
#include "core/install.h"

#include "core/audio_manager.h"
#include "core/language.h"
#include "engine/registry.h"

void InstallCore() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<LanguageComponent>("LanguageComponent");
  r.Register<AudioManager>("AudioManager");
}
