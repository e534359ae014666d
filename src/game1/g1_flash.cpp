// The soft disc of light.
#include "game1/g1_flash.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/draw.h"
#include "engine/node.h"
#include "engine/template_props.h"

// Draws a stack of ellipses in the node's rectangle, each a triangle fan of one flat colour. Load
// clamps both counts above zero, since Draw divides by them.
void G1Flash::Load(const nlohmann::json& props) {
  rings = std::clamp(engine::props::Int(props, "rings", rings), 1, 8);
  segments = std::clamp(engine::props::Int(props, "segments", segments), 12, 96);
}

void G1Flash::Draw(engine::DrawList& list) {
  engine::Node* n = GetNode();
  engine::Color colour = n->GetColor();
  // The discs share the opacity equally: at full opacity 4 rings carry 0.25 each.
  colour.a *= n->WorldOpacity() / static_cast<float>(rings);
  if (colour.a <= 0.0f) return;
  const engine::Vec2 centre = n->RectOrigin() + n->Size() * 0.5f;
  const engine::Vec2 world = n->LocalToWorld(centre);
  // The extra point repeats the first one and closes the fan.
  std::vector<engine::Vec2> rim(static_cast<size_t>(segments) + 1), uv(rim.size());
  for (int ring = 0; ring < rings; ++ring) {
    // Each smaller disc adds to the ones under it, so the light thickens towards the middle.
    const float k = 1.0f - 0.6f * static_cast<float>(ring) / static_cast<float>(rings);
    for (int i = 0; i <= segments; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
      // The 0.5 turns the full size into half-axes, and with 4 rings k runs 1, 0.85, 0.7, 0.55.
      rim[static_cast<size_t>(i)] = n->LocalToWorld(centre + engine::Vec2{std::cos(a) * n->Size().x, std::sin(a) * n->Size().y} * (0.5f * k));
    }
    list.Fan(nullptr, world, {0, 0}, rim, uv, colour);
  }
}
