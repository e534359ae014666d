// Places the active children of a node in rows of equal cells, top-left first.
#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class GridLayout : public Component {
 public:
  void SetColumns(int columns) { columns_ = columns; }
  void SetCellSize(Vec2 s) { cellSize_ = s; }
  void SetSpacing(Vec2 s) { spacing_ = s; }
  // Lays the children out now (also done every frame).
  void Layout();

  void Load(const nlohmann::json& props) override;
  void Awake() override { Layout(); }
  void Update(float) override { Layout(); }
  const char* TypeName() const override { return "GridLayout"; }

 private:
  int columns_ = 1;
  Vec2 cellSize_{100, 100};
  Vec2 spacing_{0, 0};
  Vec2 padding_{0, 0};      // left, top
  bool fitHeight_ = false;  // grow or shrink the node to its rows (scroll content)
};

}  // namespace engine
