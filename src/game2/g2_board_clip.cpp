// Clipping of the game 2 board.
#include "game2/g2_board_clip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/draw.h"
#include "engine/node.h"
#include "engine/template_props.h"

// Opens a clip rectangle around its node in Draw and closes it in DrawAfterChildren, so the two
// calls must stay paired.
void G2BoardClip::Load(const nlohmann::json& props) { margin = engine::props::Float(props, "margin", margin); }

void G2BoardClip::Draw(engine::DrawList& list) {
  engine::Node* n = GetNode();
  const engine::Vec2 o = n->RectOrigin() - engine::Vec2{margin, margin};
  const engine::Vec2 a = n->LocalToWorld(o);
  // The origin has already moved out by one margin, so the size grows by two.
  const engine::Vec2 b = n->LocalToWorld(o + n->Size() + engine::Vec2{2 * margin, 2 * margin});
  // Sorted per axis, as a mirrored node would swap the corners.
  list.PushClip({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

void G2BoardClip::DrawAfterChildren(engine::DrawList& list) { list.PopClip(); }
