// The shipped templates and scenes for tests that walk all of them, loaded without waking anything.
#pragma once
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/resources.h"

namespace shipped_assets {

// "Prefabs/effect/eff_gem" for each JSON file under assets/<folder>, in a stable order.
inline std::vector<std::string> TemplatePaths(const std::string& folder) {
  return engine::Resources(ZORVANE_TEST_ASSETS).JsonUnder(folder);
}

// While one lives, built trees are not woken: loading is the check, and no component runs.
struct AwakeHeld {
  AwakeHeld() { ++engine::Node::buildDepth; }
  ~AwakeHeld() { --engine::Node::buildDepth; }
  AwakeHeld(const AwakeHeld&) = delete;
  AwakeHeld& operator=(const AwakeHeld&) = delete;
};

}  // namespace shipped_assets
