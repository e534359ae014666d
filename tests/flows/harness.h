// The whole game headless for tests: memory store, fixed clock and seed, virtual time, no sound.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "app/application.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/text.h"

namespace testing_flows {

// A rectangle on the canvas, axis-aligned around any rotation.
struct Box {
  float left = 0, bottom = 0, right = 0, top = 0;
  friend std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "[" << b.left << ", " << b.bottom << " .. " << b.right << ", " << b.top << "]";
  }
};

inline Box WorldBox(const engine::Node* n) {
  const engine::Vec2 o = n->RectOrigin(), s = n->Size();
  const engine::Vec2 corners[] = {n->LocalToWorld(o), n->LocalToWorld(o + engine::Vec2{s.x, 0}),
                                  n->LocalToWorld(o + engine::Vec2{0, s.y}), n->LocalToWorld(o + s)};
  Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const engine::Vec2& c : corners) {
    b.left = std::min(b.left, c.x), b.right = std::max(b.right, c.x);
    b.bottom = std::min(b.bottom, c.y), b.top = std::max(b.top, c.y);
  }
  return b;
}

// True for a node that puts something on the screen itself (a text, a picture, a panel).
inline bool Draws(const engine::Node* n) {
  if (n->GetComponent<engine::Text>() || n->GetComponent<engine::RoundedRect>()) return true;
  const auto* image = n->GetComponent<engine::Image>();
  return image && (!image->Sprite().empty() || n->Alpha() > 0);
}

// The union of the boxes of every active node at or below `n` that draws; none when nothing does.
inline std::optional<Box> DrawnBox(const engine::Node* n) {
  std::optional<Box> out;
  const auto visit = [&](const auto& self, const engine::Node* node) -> void {
    if (!node->ActiveSelf()) return;
    if (Draws(node)) {
      const Box b = WorldBox(node);
      out = out ? Box{std::min(out->left, b.left), std::min(out->bottom, b.bottom), std::max(out->right, b.right),
                      std::max(out->top, b.top)}
                : b;
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) self(self, node->Child(i));
  };
  visit(visit, n);
  return out;
}

// What `n` draws, or its own box when it draws nothing.
inline Box Extent(const engine::Node* n) { return DrawnBox(n).value_or(WorldBox(n)); }

// The clear space between two boxes along the axis that separates them; negative when they overlap.
inline float Gap(const Box& a, const Box& b) {
  return std::max(std::max(a.left - b.right, b.left - a.right), std::max(a.bottom - b.top, b.bottom - a.top));
}

// How far `inner` keeps inside `outer` at its tightest side; negative when it pokes out.
inline float Inset(const Box& inner, const Box& outer) {
  return std::min(std::min(inner.left - outer.left, outer.right - inner.right),
                  std::min(inner.bottom - outer.bottom, outer.top - inner.top));
}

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
