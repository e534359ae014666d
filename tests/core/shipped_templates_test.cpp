// Every shipped template and scene loads, so every button and toggle in them is bound to a handler that exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "app/system.h"
#include "shipped_assets.h"

namespace {

using shipped_assets::AwakeHeld;
using shipped_assets::TemplatePaths;

TEST(ShippedTemplatesTest, EveryTemplateAndSceneLoadsWithItsBindings) {
  engine::RegisterBuiltinComponents();
  app::InstallSystem();
  engine::Resources resources(ZORVANE_TEST_ASSETS);
  engine::Engine engine(resources, {});  // some components read the game's resources as they load
  AwakeHeld held;
  const std::vector<std::string> prefabs = TemplatePaths("Prefabs"), scenes = TemplatePaths("Scenes");
  EXPECT_GE(prefabs.size(), 30u);
  EXPECT_GE(scenes.size(), 2u);
  for (const std::string& path : prefabs) {
    try {
      engine::Instantiate(resources, path);
    } catch (const engine::AssetError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  for (const std::string& path : scenes) {
    try {
      engine::InstantiateScene(resources, path);
    } catch (const engine::AssetError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
