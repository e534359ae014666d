// Scroll views: dragging, inertia, elastic limits and clipping.
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/draw.h"
#include "engine/node.h"
#include "engine/template_props.h"

namespace engine {

Node* ScrollView::Content() const { return GetNode()->Find(contentPath_); }

void ScrollView::Load(const nlohmann::json& j) {
  contentPath_ = props::String(j, "content", contentPath_);
  const std::string dir = props::String(j, "direction", vertical_ ? "vertical" : "horizontal");
  if (dir != "vertical" && dir != "horizontal") throw props::Error("direction", "must be vertical or horizontal");
  vertical_ = dir == "vertical";
  clip_ = props::Bool(j, "clip", clip_);
  elasticity_ = props::Float(j, "elasticity", elasticity_);
  decelerationRate_ = props::Float(j, "decelerationRate", decelerationRate_);
  wheelStep_ = props::Float(j, "wheelStep", wheelStep_);
}

void ScrollView::Limits(float* lo, float* hi) const {
  // The content's pivot sits at its top (vertical) or left (horizontal) edge by convention;
  // positions are measured so that 0 shows the content's start at the view's start.
  Node* c = Content();
  const float view = vertical_ ? GetNode()->Size().y : GetNode()->Size().x;
  const float len = c ? (vertical_ ? c->Size().y : c->Size().x) : 0;
  const float start = vertical_ ? GetNode()->Size().y / 2 : -GetNode()->Size().x / 2;
  const float extra = std::max(0.0f, len - view);
  if (vertical_) { *lo = start; *hi = start + extra; }
  else { *lo = start - extra; *hi = start; }
}

float ScrollView::NormalizedPosition() const {
  Node* c = Content();
  float lo, hi;
  Limits(&lo, &hi);
  if (!c || hi - lo < 1e-3f) return 0;
  const float t = (Axis(c->Position()) - lo) / (hi - lo);
  return vertical_ ? t : 1 - t;
}

void ScrollView::SetNormalizedPosition(float t) {
  Node* c = Content();
  if (!c) return;
  float lo, hi;
  Limits(&lo, &hi);
  t = std::clamp(t, 0.0f, 1.0f);
  const float v = vertical_ ? Lerp(lo, hi, t) : Lerp(hi, lo, t);
  Vec2 p = c->Position();
  (vertical_ ? p.y : p.x) = v;
  c->SetPosition(p);
  velocity_ = 0;
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollView::OnDrag(const PointerEvent& e) {
  Node* c = Content();
  if (!c) return;
  float lo, hi;
  Limits(&lo, &hi);
  float d = Axis(e.delta);
  const float pos = Axis(c->Position());
  if (pos + d < lo || pos + d > hi) d *= 0.5f;  // resist past the edge
  Vec2 p = c->Position();
  (vertical_ ? p.y : p.x) += d;
  c->SetPosition(p);
  velocity_ = d * 60.0f;
}

void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

bool ScrollView::OnScroll(const PointerEvent&, Vec2 notches) {
  Node* c = Content();
  float lo, hi;
  Limits(&lo, &hi);
  if (!c || hi - lo < 1e-3f) return false;  // nothing to scroll: a view around it may be
  // Turning the wheel towards the player shows what lies further down (or on, to the right);
  // a horizontal list takes the plain wheel too.
  const float along = vertical_ ? -notches.y : (notches.x != 0 ? -notches.x : notches.y);
  Vec2 p = c->Position();
  float& v = vertical_ ? p.y : p.x;
  v = std::clamp(v + along * wheelStep_, lo, hi);
  c->SetPosition(p);
  velocity_ = 0;
  return true;
}

void ScrollView::Update(float dt) {
  Node* c = Content();
  if (!c || dragging_ || dt <= 0) return;
  float lo, hi;
  Limits(&lo, &hi);
  Vec2 p = c->Position();
  float& v = vertical_ ? p.y : p.x;
  if (v < lo || v > hi) {
    // Spring back over about `elasticity` seconds.
    const float target = v < lo ? lo : hi;
    const float k = 1 - std::exp(-dt / std::max(elasticity_, 0.01f) * 3);
    v += (target - v) * k;
    if (std::fabs(target - v) < 0.5f) v = target;
    velocity_ = 0;
  } else if (std::fabs(velocity_) > 1) {
    v = std::clamp(v + velocity_ * dt, lo - 60, hi + 60);
    velocity_ *= std::pow(decelerationRate_, dt);
  } else {
    velocity_ = 0;
    return;
  }
  c->SetPosition(p);
}

void ScrollView::Draw(DrawList& list) {
  if (!clip_) return;
  Node* n = GetNode();
  const Vec2 o = n->RectOrigin();
  const Vec2 a = n->LocalToWorld(o), b = n->LocalToWorld(o + n->Size());
  list.PushClip({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

void ScrollView::DrawAfterChildren(DrawList& list) {
  if (clip_) list.PopClip();
}

}  // namespace engine
