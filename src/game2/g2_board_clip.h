// Clips what the sliding game 2 board draws to the play area between the top and the end line.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"

// Template property "margin": canvas units added on every side, so shadows at the edge stay whole.
class G2BoardClip : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Draw(engine::DrawList& list) override;
  void DrawAfterChildren(engine::DrawList& list) override;
  const char* TypeName() const override { return "G2BoardClip"; }

  float margin = 0;
};
