// A scrolling view: drags move its content, with inertia and an elastic edge; children are clipped.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Node;

class ScrollView : public Component, public PointerHandler {
 public:
  Node* Content() const;
  // 0 = top (or left) edge, 1 = bottom (or right) edge.
  float NormalizedPosition() const;
  void SetNormalizedPosition(float t);
  bool Dragging() const { return dragging_; }

  void Load(const nlohmann::json& props) override;
  void Update(float dt) override;
  void Draw(DrawList& list) override;
  void DrawAfterChildren(DrawList& list) override;
  const char* TypeName() const override { return "ScrollView"; }
  bool WantsClicks() const override { return false; }
  bool WantsDrags() const override { return true; }
  void OnBeginDrag(const PointerEvent&) override;
  void OnDrag(const PointerEvent&) override;
  void OnEndDrag(const PointerEvent&) override;
  bool OnScroll(const PointerEvent&, Vec2 notches) override;

 private:
  // Allowed range of the content's position along the scroll axis.
  void Limits(float* lo, float* hi) const;
  float Axis(Vec2 v) const { return vertical_ ? v.y : v.x; }

  std::string contentPath_ = "content";
  bool vertical_ = true;
  bool clip_ = true;
  float elasticity_ = 0.1f;
  float decelerationRate_ = 0.135f;
  float wheelStep_ = 120;  // canvas units per wheel notch
  bool dragging_ = false;
  float velocity_ = 0;
};

}  // namespace engine
