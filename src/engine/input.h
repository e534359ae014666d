// Pointer and back-key input: hit testing and delivery of press, click and drag events.
#pragma once
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Node;

class Input {
 public:
  // Movement (canvas units) before a press becomes a drag.
  static constexpr float kDragThreshold = 12.0f;

  // Scenes are searched topmost first: the last root, its last child, ...
  void SetRoots(std::vector<Node*> roots) { roots_ = std::move(roots); }
  void PointerDown(Vec2 canvas);
  void PointerMove(Vec2 canvas);
  void PointerUp(Vec2 canvas);
  void Back();
  // A mouse wheel at a canvas point; ignored while the pointer is held down.
  void Scroll(Vec2 canvas, Vec2 notches);
  bool Pressed() const { return pressed_; }

  // The back key goes to the most recently added listener that returns true.
  using BackListener = std::function<bool()>;
  int AddBackListener(BackListener l);
  void RemoveBackListener(int id);

  // The topmost interactive node under a canvas point (nullptr when none).
  Node* HitTest(Vec2 canvas) const;
  // Forgets nodes that are going away.
  void Forget(Node* node);

 private:
  template <typename Want>
  static PointerHandler* HandlerFrom(Node* from, Want want, Node** owner = nullptr);

  std::vector<Node*> roots_;
  bool pressed_ = false;
  bool dragging_ = false;
  Vec2 pressPos_, lastPos_;
  Node* pressNode_ = nullptr;   // the hit node
  Node* clickNode_ = nullptr;   // the node whose handler takes the click
  Node* dragNode_ = nullptr;
  Node* downNode_ = nullptr;    // the node whose handler took the press
  std::vector<std::pair<int, BackListener>> backListeners_;
  int nextBackId_ = 1;
};

}  // namespace engine
