// A rectangle of the game 2 screen that passes presses, drags and releases to the play screen.
#pragma once
#include <functional>

#include "engine/component.h"

// The launch strip and the board area carry one each; the play screen sets the handlers.
// Without a handler the area still takes the pointer, so nothing beneath it reacts.
class G2TouchArea : public engine::Component, public engine::PointerHandler {
 public:
  using Handler = std::function<void(const engine::PointerEvent&)>;

  const char* TypeName() const override { return "G2TouchArea"; }
  bool WantsClicks() const override { return false; }
  bool WantsDrags() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override {
    if (OnDown) OnDown(e);
  }
  void OnDrag(const engine::PointerEvent& e) override {
    if (OnMove) OnMove(e);
  }
  void OnPointerUp(const engine::PointerEvent& e) override {
    if (OnUp) OnUp(e);
  }

  Handler OnDown, OnMove, OnUp;
};
