// Tweens of a Node's position, scale, rotation, colour and opacity, each keyed by its node.
#pragma once
#include "engine/tween.h"

namespace engine {

class Node;

// All are registered with TweenManager::Current() and use the node as target key, so
// KillTarget(node) (done by the engine when the node is destroyed) stops them.
TweenPtr Move(Node* node, Vec2 end, float duration);  // local position
TweenPtr MoveX(Node* node, float x, float duration);
TweenPtr MoveY(Node* node, float y, float duration);
TweenPtr WorldMove(Node* node, Vec2 worldEnd, float duration);  // follows a moving parent
TweenPtr MoveBy(Node* node, Vec2 delta, float duration);
TweenPtr Scale(Node* node, float scale, float duration);
TweenPtr Scale(Node* node, Vec2 scale, float duration);
TweenPtr Rotate(Node* node, float degrees, float duration);    // to this rotation
TweenPtr RotateBy(Node* node, float degrees, float duration);  // added to the current one
TweenPtr Fade(Node* node, float alpha, float duration);        // the node's own alpha
TweenPtr FadeOpacity(Node* node, float opacity, float duration);  // the whole subtree
TweenPtr ColorTo(Node* node, Color color, float duration);
// Moves to `end` in `jumps` hops, each rising `power` above the straight path.
TweenPtr Jump(Node* node, Vec2 end, float power, int jumps, float duration);

}  // namespace engine
