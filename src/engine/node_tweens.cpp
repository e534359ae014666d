// Node tweens: value tweens over Node accessors, guarded against nodes already marked destroyed.
#include "engine/node_tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {

// Builds tweens that read a start value from a node and write the interpolated values back to it.
// Each public function supplies an end value and a getter and setter pair, and NodeTween wraps the
// pair as the std::functions that Tween::To takes, with the node as the last argument. The
// wrappers hold a raw pointer, and even the IsDestroyed test reads through it, so the Node object
// must still exist whenever its tween steps.
template <typename T, typename Get, typename Set>
TweenPtr NodeTween(Node* node, T end, float duration, Get get, Set set) {
  return Tween::To(std::function<T()>([node, get] { return get(node); }),
                   std::function<void(T)>([node, set](T v) {
                     if (!node->IsDestroyed()) set(node, v);
                   }),
                   end, duration, node);
}

Vec2 Position(Node* n) { return n->Position(); }
void SetPosition(Node* n, Vec2 p) { n->SetPosition(p); }

}  // namespace

TweenPtr Move(Node* node, Vec2 end, float duration) { return NodeTween(node, end, duration, Position, SetPosition); }

TweenPtr MoveX(Node* node, float x, float duration) {
  // The setter reads y afresh at each step and replaces only x, so a MoveY running at the same
  // time keeps its effect.
  return NodeTween(node, x, duration, [](Node* n) { return n->Position().x; },
                   [](Node* n, float v) { n->SetPosition({v, n->Position().y}); });
}

TweenPtr MoveY(Node* node, float y, float duration) {
  return NodeTween(node, y, duration, [](Node* n) { return n->Position().y; },
                   [](Node* n, float v) { n->SetPosition({n->Position().x, v}); });
}

TweenPtr WorldMove(Node* node, Vec2 worldEnd, float duration) {
  return NodeTween(node, worldEnd, duration, [](Node* n) { return n->WorldPosition(); },
                   [](Node* n, Vec2 v) { n->SetWorldPosition(v); });
}

TweenPtr MoveBy(Node* node, Vec2 delta, float duration) {
  // The delta goes in as the end value and SetRelative makes it an offset: a node at (10, 5) moved
  // by (3, 0) ends at (13, 5).
  return NodeTween(node, delta, duration, Position, SetPosition)->SetRelative();
}

TweenPtr Scale(Node* node, float scale, float duration) { return Scale(node, Vec2{scale, scale}, duration); }

TweenPtr Scale(Node* node, Vec2 scale, float duration) {
  return NodeTween(node, scale, duration, [](Node* n) { return n->Scale(); },
                   [](Node* n, Vec2 v) { n->SetScale(v); });
}

TweenPtr Rotate(Node* node, float degrees, float duration) {
  return NodeTween(node, degrees, duration, [](Node* n) { return n->Rotation(); },
                   [](Node* n, float v) { n->SetRotation(v); });
}

TweenPtr RotateBy(Node* node, float degrees, float duration) { return Rotate(node, degrees, duration)->SetRelative(); }

TweenPtr Fade(Node* node, float alpha, float duration) {
  return NodeTween(node, alpha, duration, [](Node* n) { return n->Alpha(); },
                   [](Node* n, float v) { n->SetAlpha(v); });
}

TweenPtr FadeOpacity(Node* node, float opacity, float duration) {
  return NodeTween(node, opacity, duration, [](Node* n) { return n->Opacity(); },
                   [](Node* n, float v) { n->SetOpacity(v); });
}

TweenPtr ColorTo(Node* node, Color color, float duration) {
  return NodeTween(node, color, duration, [](Node* n) { return n->GetColor(); },
                   [](Node* n, Color v) { n->SetColor(v); });
}

// A 0..1 progress tween; the start position is taken when it starts, like every other tween.
TweenPtr Jump(Node* node, Vec2 end, float power, int jumps, float duration) {
  // The getter and setter are separate closures, so they share the start position through one heap
  // value. Captured by value, the setter would keep its own copy and never see what the getter
  // stored.
  auto start = std::make_shared<Vec2>();
  // Zero or negative counts become one hop, as zero hops would hold u at 0 and flatten the arc.
  const float hops = static_cast<float>(std::max(jumps, 1));
  return NodeTween(node, 1.0f, duration,
                   [start](Node* n) {
                     *start = n->Position();
                     // The tweened value is progress, not position, so it starts at 0 whatever the
                     // node's position.
                     return 0.0f;
                   },
                   [start, end, power, hops](Node* n, float t) {
                     // Sets the exact end, free of rounding in Lerp, and also pins any progress
                     // above 1 there.
                     if (t >= 1) return n->SetPosition(end);
                     // u is the fraction of the current hop: with 2 hops, t = 0.25 gives u = 0.5,
                     // the top of the first.
                     const float u = t * hops - std::floor(t * hops);
                     // 4u(1 - u) is 0 at both ends of a hop and 1 in the middle, so a power of 30
                     // adds 30 at u = 0.5 and 22.5 at u = 0.25.
                     n->SetPosition(Lerp(*start, end, t) + Vec2{0, power * 4 * u * (1 - u)});
                   });
}

}  // namespace engine
