// The main scene's start-up component: initialises the services in order and ticks the timer.
#pragma once
#include "engine/component.h"

class Main : public engine::Component {
 public:
  void Awake() override;
  void Update(float dt) override;
  const char* TypeName() const override { return "Main"; }
};
