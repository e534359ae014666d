// Test scaffolding for localisation and audio: a temp assets folder, a memory store, silent audio.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/resources.h"
#include "platform/settings_store.h"
#include "platform/silent_audio.h"

namespace core_test {

class TempAssetsTest : public ::testing::Test {
 protected:
  TempAssetsTest() {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("zorvane-core-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(root_ / "Config");
  }
  ~TempAssetsTest() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Writes <assets>/<path> (with its folders), e.g. "Config/Sound.json".
  void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << content;
  }

  // Built on first use with the device language set before; the store outlives it.
  engine::Engine& Engine() {
    if (!engine_) {
      resources_ = std::make_unique<engine::Resources>(root_);
      engine::Services services;
      services.store = store_.get();
      services.audio = &audio_;
      services.deviceLanguage = deviceLanguage_;
      engine_ = std::make_unique<engine::Engine>(*resources_, services);
    }
    return *engine_;
  }
  // A new run on the same stored profile.
  void Restart() { engine_.reset(); }

  std::filesystem::path root_;
  int deviceLanguage_ = 10;
  std::unique_ptr<platform::SettingsStore> store_ = platform::MakeMemoryStore();
  platform::SilentAudio audio_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace core_test
