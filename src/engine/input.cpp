// Hit testing and pointer event delivery.
#include "engine/input.h"

#include "engine/node.h"

namespace engine {

namespace {
// Finds the node under the pointer and turns presses, moves and releases into calls on pointer
// handlers. A press fixes the hit node and, by walking up its ancestors, the nodes that take the
// press and the click; the drag's node is found once the pointer has moved far enough. Later
// events go to these remembered nodes, which handlers may have hidden or destroyed meanwhile, so
// Alive is asked first. PointerUp clears them all.
Node* HitIn(Node* n, Vec2 p) {
  if (!n->ActiveSelf() || n->IsDestroyed() || n->Opacity() <= 0.0f) return nullptr;
  // Later children draw on top, so they are tried first, and before this node's own handlers. A
  // child outside its parent's rectangle can still be hit.
  for (size_t i = n->ChildCount(); i-- > 0;)
    if (Node* hit = HitIn(n->Child(i), p)) return hit;
  for (auto& c : n->Components()) {
    auto* h = dynamic_cast<PointerHandler*>(c.get());
    if (h && c->Enabled() && h->Interactable() && n->ContainsWorldPoint(p)) return n;
  }
  return nullptr;
}

bool Alive(Node* n) { return n && !n->IsDestroyed() && n->ActiveInHierarchy(); }
}  // namespace

// Returns the nearest enabled handler, from this node upwards, that want accepts. Without a match,
// owner is left untouched.
template <typename Want>
PointerHandler* Input::HandlerFrom(Node* from, Want want, Node** owner) {
  for (Node* n = from; n; n = n->Parent())
    for (auto& c : n->Components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && c->Enabled() && want(h)) {
        if (owner) *owner = n;
        return h;
      }
    }
  return nullptr;
}

Node* Input::HitTest(Vec2 canvas) const {
  for (size_t i = roots_.size(); i-- > 0;)
    if (Node* hit = HitIn(roots_[i], canvas)) return hit;
  return nullptr;
}

void Input::PointerDown(Vec2 p) {
  // A second press without a release first closes the earlier gesture at its last point.
  if (pressed_) PointerUp(lastPos_);
  pressed_ = true;
  dragging_ = false;
  pressPos_ = lastPos_ = p;
  pressNode_ = HitTest(p);
  clickNode_ = dragNode_ = downNode_ = nullptr;
  if (!pressNode_) return;
  PointerEvent e{p, p, {0, 0}};
  if (auto* h = HandlerFrom(pressNode_, [](PointerHandler* h) { return h->Interactable(); }, &downNode_))
    h->OnPointerDown(e);
  // Searched apart from the press: a child that is interactive but wants no clicks takes the
  // press, while an ancestor can take the click.
  HandlerFrom(pressNode_, [](PointerHandler* h) { return h->WantsClicks() && h->Interactable(); }, &clickNode_);
}

void Input::PointerMove(Vec2 p) {
  if (!pressed_) return;
  const Vec2 delta = p - lastPos_;
  lastPos_ = p;
  PointerEvent e{p, pressPos_, delta};
  if (!dragging_) {
    // Measured from the press, not from the last move: three moves of 5 units in one direction
    // start the drag at 15, on the third.
    if ((p - pressPos_).Length() < kDragThreshold) return;
    dragging_ = true;
    clickNode_ = nullptr;  // a drag is never a click
    if (Alive(pressNode_)) {
      if (auto* h = HandlerFrom(pressNode_, [](PointerHandler* h) { return h->WantsDrags(); }, &dragNode_)) {
        PointerEvent begin{p, pressPos_, p - pressPos_};
        h->OnBeginDrag(begin);
        // The whole movement since the press counts as the first drag step.
        if (Alive(dragNode_)) h->OnDrag(begin);
      }
    }
    return;
  }
  if (Alive(dragNode_))
    if (auto* h = HandlerFrom(dragNode_, [](PointerHandler* h) { return h->WantsDrags(); })) h->OnDrag(e);
}

void Input::PointerUp(Vec2 p) {
  if (!pressed_) return;
  // A release elsewhere counts as a move first, so a jump of 20 units ends as a drag and not as a
  // click.
  if (!(p == lastPos_)) PointerMove(p);
  pressed_ = false;
  PointerEvent e{p, pressPos_, {0, 0}};
  if (Alive(downNode_))
    if (auto* h = HandlerFrom(downNode_, [](PointerHandler* h) { return h->Interactable(); })) h->OnPointerUp(e);
  if (dragging_ && Alive(dragNode_))
    if (auto* h = HandlerFrom(dragNode_, [](PointerHandler* h) { return h->WantsDrags(); })) h->OnEndDrag(e);
  if (!dragging_ && Alive(clickNode_)) {
    // A click needs the release over the same handler that took the press.
    Node* releaseOwner = nullptr;
    Node* hit = HitTest(p);
    if (hit) HandlerFrom(hit, [](PointerHandler* h) { return h->WantsClicks() && h->Interactable(); }, &releaseOwner);
    if (releaseOwner == clickNode_)
      if (auto* h = HandlerFrom(clickNode_, [](PointerHandler* h) { return h->WantsClicks() && h->Interactable(); }))
        h->OnClick(e);
  }
  dragging_ = false;
  pressNode_ = clickNode_ = dragNode_ = downNode_ = nullptr;
}

void Input::Scroll(Vec2 p, Vec2 notches) {
  if (pressed_) return;
  const PointerEvent e{p, p, {0, 0}};
  for (Node* n = HitTest(p); n; n = n->Parent())
    for (auto& c : n->Components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && c->Enabled() && h->OnScroll(e, notches)) return;
    }
}

void Input::Back() {
  // Listeners may add or remove listeners while they run, which would upset a loop over the member
  // itself.
  auto copy = backListeners_;
  for (size_t i = copy.size(); i-- > 0;)
    if (copy[i].second()) return;
}

int Input::AddBackListener(BackListener l) {
  backListeners_.emplace_back(nextBackId_, std::move(l));
  return nextBackId_++;
}

void Input::RemoveBackListener(int id) {
  std::erase_if(backListeners_, [id](auto& p) { return p.first == id; });
}

// The remembered nodes are raw pointers, so a node must be dropped here before it is freed; Alive
// then treats the null as gone.
void Input::Forget(Node* node) {
  for (Node** n : {&pressNode_, &clickNode_, &dragNode_, &downNode_})
    if (*n == node) *n = nullptr;
}

}  // namespace engine

