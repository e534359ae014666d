// Registers the engine's own component types under their template names.
#include "engine/button.h"
#include "engine/grid_layout.h"
#include "engine/image.h"
#include "engine/particles.h"
#include "engine/registry.h"
#include "engine/rounded_rect.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/toggle.h"

namespace engine {

// Gives the component registry a class for each type name, such as "Button", that templates may
// use; registering also reads the type's handler declarations, so this must run before a template
// naming one of them is loaded.
void RegisterBuiltinComponents() {
  auto& r = ComponentRegistry::Instance();
  r.Register<Image>("Image");
  r.Register<Text>("Text");
  r.Register<Button>("Button");
  r.Register<Toggle>("Toggle");
  r.Register<ToggleGroup>("ToggleGroup");
  r.Register<ScrollView>("ScrollView");
  r.Register<GridLayout>("GridLayout");
  r.Register<ParticleBurst>("ParticleBurst");
  r.Register<RoundedRect>("RoundedRect");
}

}  // namespace engine
