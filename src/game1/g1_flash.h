// A soft disc of light drawn as plain triangles, cheap at any size (the star prop's burst).
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"

// Fills the node's rectangle with a disc in the node's colour, denser towards the centre.
// Template properties: "rings" (discs stacked, 1-8), "segments" (rim points, 12-96).
class G1Flash : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Draw(engine::DrawList& list) override;
  const char* TypeName() const override { return "G1Flash"; }

  int rings = 4;
  int segments = 48;
};
