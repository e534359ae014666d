// The whole game headless for tests: memory store, fixed clock and seed, virtual time, no sound.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "engine/node.h"

namespace testing_flows {

inline app::Options HeadlessOptions() {
  app::Options o;
  o.assets = ZORVANE_TEST_ASSETS;
  o.memoryStore = true;
  o.headless = true;
  o.virtualTime = true;
  o.audio = false;
  o.seed = 7;
  o.language = 10;
  o.now = platform::DateTime{2026, 12, 22, 10, 0, 0};
  return o;
}

class Harness : public ::testing::Test {
 protected:
  void Start(const app::Options& options = HeadlessOptions()) { game = std::make_unique<app::Application>(options); }
  void Wait(double seconds) { game->Advance(seconds); }
  void Tap(float x, float y) { game->Tap({x, y}); }
  void Drag(engine::Vec2 from, engine::Vec2 to, double seconds) { game->Drag(from, to, seconds); }
  void Back() { game->Back(); }
  // Taps the centre of an active node; fails the test when there is none.
  void TapNode(const std::string& path) {
    engine::Node* n = game->FindActive(path);
    ASSERT_NE(n, nullptr) << "no active node " << path;
    game->Tap(app::Application::CentreOf(n));
  }
  engine::Node* Node(const std::string& path) const { return game->Find(path); }
  bool Active(const std::string& path) const { return game->FindActive(path) != nullptr; }

  std::unique_ptr<app::Application> game;
};

}  // namespace testing_flows
