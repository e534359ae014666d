// Test scaffolding for the stores and the timer: a temp assets folder, a memory store and a settable clock.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/system.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/global_timer.h"
#include "core/gm.h"
#include "core/hooks.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "rewards/achive_data.h"
#include "rewards/login_data.h"
#include "rewards/task_data.h"

namespace rewards_test {

// Every singleton the stores touch, back to its first-use state.
inline void ResetSingletons() { app::ResetServices(); }

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("zorvane-rewards-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(root_ / "Config");
    ResetSingletons();
    SetNow("2026-03-05 10:00:00");
  }
  ~StoreTest() override {
    engine_.reset();
    ResetSingletons();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Writes assets/Config/<name>.json (a JSON array) for the loaders.
  void WriteConfig(const std::string& name, const std::string& json) {
    std::ofstream(root_ / "Config" / (name + ".json")) << json;
  }

  // The engine is built on first use, so configuration files written before are seen.
  engine::Engine& Engine() {
    if (!engine_) {
      resources_ = std::make_unique<engine::Resources>(root_);
      engine::Services services;
      services.store = store_.get();
      services.clock = &clock_;
      engine_ = std::make_unique<engine::Engine>(*resources_, services);
    }
    return *engine_;
  }

  void SetNow(const std::string& when) { clock_.SetOverride(*platform::DateTime::Parse(when)); }
  void AdvanceSeconds(double seconds) { time_ += seconds; }
  platform::DateTime Now() const { return clock_.Now(); }

  platform::SettingsStore& Store() { return *store_; }
  std::string Text(const std::string& key) { return store_->GetString(key, "<absent>"); }

  std::filesystem::path root_;
  double time_ = 0;
  platform::Clock clock_{[this] { return time_; }};
  std::unique_ptr<platform::SettingsStore> store_ = platform::MakeMemoryStore();
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace rewards_test
