// Screen templates as the loader builds them, with every component type of the game registered
// and the shipped templates at hand for "template" references: a document either builds (its
// components awake and are destroyed again) or is refused with an asset error naming it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/system.h"
#include "core/configs.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "fuzz_check.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/silent_audio.h"

namespace {

struct World {
  double time = 0;
  platform::Clock clock{[this] { return time; }};
  std::unique_ptr<platform::SettingsStore> store = platform::MakeMemoryStore();
  platform::SilentAudio audio;
  engine::Resources resources{ZORVANE_FUZZ_ASSETS};
  engine::Engine engine{resources, engine::Services{.store = store.get(), .clock = &clock, .audio = &audio}};
};

World& TheWorld() {
  static World* world = [] {
    engine::RegisterBuiltinComponents();
    app::InstallSystem();
    return new World;
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;
  World& w = TheWorld();
  app::ResetServices();
  w.store->DeleteAll();
  w.clock.SetOverride({2026, 3, 5, 10, 0, 0});
  Configs::LoadConfig();
  try {
    std::unique_ptr<engine::Node> tree = engine::Build(w.resources, doc, "fuzz.json");
    FUZZ_CHECK(tree != nullptr);
  } catch (const engine::AssetError& e) {
    const std::string message = e.what();
    FUZZ_CHECK(!message.empty());
  }
  w.engine.CollectDestroyed();
  app::ResetServices();
  return 0;
}
