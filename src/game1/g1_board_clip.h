// Clips what a node's children draw to the node's rectangle, widened by a margin (pieces entering the board from above).
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"

// Template property "margin": canvas units added on every side, so shadows at the edge stay whole.
class G1BoardClip : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Draw(engine::DrawList& list) override;
  void DrawAfterChildren(engine::DrawList& list) override;
  const char* TypeName() const override { return "G1BoardClip"; }

  float margin = 0;
};
