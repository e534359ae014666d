// The skins' component types by their template names.
#include "skins/install.h"

#include "engine/registry.h"
#include "skins/skin.h"
#include "skins/skin_component.h"

void InstallSkins() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<SkinComponent>("SkinComponent");
  r.Register<Skin>("Skin");
  r.Register<SkinUnLock>("SkinUnLock");
}
