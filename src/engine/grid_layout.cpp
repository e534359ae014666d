// Grid layout of child nodes.
#include "engine/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/node.h"
#include "engine/template_props.h"

namespace engine {

// Arranges a node's active, undestroyed children in a block of equal cells, overwriting their size
// and position. Load reads the settings and raises columns to at least 1, since Layout divides by
// them. Layout counts the children first, because the count fixes the block's height and left edge
// before a child is placed.
void GridLayout::Load(const nlohmann::json& j) {
  columns_ = std::max(1, props::Int(j, "columns", columns_));
  cellSize_ = props::Vector(j, "cellSize", cellSize_);
  spacing_ = props::Vector(j, "spacing", spacing_);
  padding_ = props::Vector(j, "padding", padding_);
  fitHeight_ = props::Bool(j, "fitHeight", fitHeight_);
}

void GridLayout::Layout() {
  Node* n = GetNode();
  int count = 0;
  for (size_t i = 0; i < n->ChildCount(); ++i)
    if (n->Child(i)->ActiveSelf() && !n->Child(i)->IsDestroyed()) ++count;
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (count + columns_ - 1) / columns_;
  if (fitHeight_) {
    const float h = padding_.y * 2 + rows * cellSize_.y + std::max(0, rows - 1) * spacing_.y;
    // Must precede the reads of origin and size below, so the cells hang from the new top edge.
    n->SetSize({n->Size().x, h});
  }
  const int cols = std::min(columns_, std::max(count, 1));
  const float rowWidth = cols * cellSize_.x + (cols - 1) * spacing_.x;
  const Vec2 o = n->RectOrigin();
  const float left = o.x + (n->Size().x - rowWidth) / 2;  // rows are centred horizontally
  const float top = o.y + n->Size().y - padding_.y;
  int k = 0;
  for (size_t i = 0; i < n->ChildCount(); ++i) {
    Node* c = n->Child(i);
    if (!c->ActiveSelf() || c->IsDestroyed()) continue;
    const int row = k / columns_, col = k % columns_;
    const Vec2 centre{left + col * (cellSize_.x + spacing_.x) + cellSize_.x / 2,
                      top - row * (cellSize_.y + spacing_.y) - cellSize_.y / 2};
    const Vec2 p = c->Pivot();
    c->SetSize(cellSize_);
    c->SetPosition({centre.x + (p.x - 0.5f) * cellSize_.x, centre.y + (p.y - 0.5f) * cellSize_.y});
    ++k;
  }
}

}  // namespace engine
