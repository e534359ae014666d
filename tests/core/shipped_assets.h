// The shipped templates and scenes for tests that walk all of them, loaded without waking anything.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/node.h"

namespace shipped_assets {

// "Prefabs/effect/eff_gem" for each JSON file under assets/<folder>, in a stable order.
inline std::vector<std::string> TemplatePaths(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  const fs::path assets = ZORVANE_TEST_ASSETS;
  for (const auto& entry : fs::recursive_directory_iterator(assets / folder))
    if (entry.path().extension() == ".json")
      out.push_back(fs::relative(entry.path(), assets).replace_extension().generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

// While one lives, built trees are not woken: loading is the check, and no component runs.
struct AwakeHeld {
  AwakeHeld() { ++engine::Node::buildDepth; }
  ~AwakeHeld() { --engine::Node::buildDepth; }
  AwakeHeld(const AwakeHeld&) = delete;
  AwakeHeld& operator=(const AwakeHeld&) = delete;
};

}  // namespace shipped_assets
