// Scene graph node: hierarchy edits, transforms, activity and component lifecycle.
#include "engine/node.h"

#include <algorithm>

#include "engine/component.h"

namespace engine {

namespace {
// By index: handlers may add components and children while this runs.
void ForEachComponent(Node* node, const auto& fn) {
  // A node's own components come before its children's, so parents awake and enable ahead of their
  // subtree. The size is read again on each pass, so what fn appends is visited too.
  for (size_t i = 0; i < node->Components().size(); ++i) fn(node->Components()[i].get());
  for (size_t i = 0; i < node->ChildCount(); ++i) ForEachComponent(node->Child(i), fn);
}
}  // namespace

// OnEnable and OnDisable strictly alternate, whatever order activity and awakening happen in.
void Node::SyncEnabled(Component* c) {
  const bool want = c->awoken_ && c->enabled_ && c->node_ && !c->node_->destroyed_ && c->node_->ActiveInHierarchy();
  if (want == c->live_) return;
  // Stored before the handler runs: if the handler changes activity, SyncEnabled is entered again
  // and must already see the new state.
  c->live_ = want;
  if (want) c->OnEnable(); else c->OnDisable();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Node::MarkStructureChanged();
  Node::SyncEnabled(this);
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children first, newest last-drawn first, so their handlers still see their parents.
  while (!children_.empty()) children_.pop_back();
  // A component that never awoke gets no handler calls here. A live one gets OnDisable before
  // OnDestroy, so each OnEnable has its counterpart.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->awoken_) continue;
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    c->OnDestroy();
  }
  components_.clear();
  // A tree freed by its owner may hold nodes still waiting for the end of the frame.
  if (destroyed_ && pendingDestroy) std::erase(*pendingDestroy, this);
  MarkStructureChanged();
}

Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
  Node* raw = child.get();
  // Must be read before parent_ changes. A subtree that was active on its own and lands under a
  // hidden parent is then seen to have changed, and its components are disabled.
  const bool wasActive = raw->ActiveInHierarchy();
  raw->parent_ = this;
  if (index < 0 || index > static_cast<int>(children_.size())) children_.push_back(std::move(child));
  else children_.insert(children_.begin() + index, std::move(child));
  raw->NotifyActiveChanged(wasActive);
  MarkStructureChanged();
  return raw;
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

// Passes ownership of this node to the caller, or returns null for a root. Dropping the result
// frees the node and its subtree. No activity change is reported here; that is left to the caller.
std::unique_ptr<Node> Node::Detach() {
  if (!parent_) return nullptr;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  // Moving a node under itself or a descendant would close a loop cut off from the root, so such
  // calls do nothing.
  if (parent == parent_ || !parent || parent == this || IsAncestorOf(parent)) return;
  // Both values depend on the chain of parents, so they are taken before the node is detached.
  const Affine world = WorldTransform();
  const bool wasActive = ActiveInHierarchy();
  std::unique_ptr<Node> self = Detach();
  if (!self) return;  // a root cannot be moved under another node this way
  parent_ = parent;
  parent->children_.push_back(std::move(self));
  if (keepWorld) {
    if (auto inv = parent->WorldTransform().Inverse()) {
      // World is parent times local, so local is the parent's inverse times world. Under an
      // unscaled, unrotated parent at (100, 0), a node at world (150, 0) gets position (50, 0).
      const Affine local = *inv * world;
      position_ = {local.tx, local.ty};
      const float sx = std::sqrt(local.a * local.a + local.b * local.b);
      const float sy = std::sqrt(local.c * local.c + local.d * local.d);
      rotation_ = std::atan2(local.b, local.a) * 180.0f / 3.14159265358979f;
      // Lengths lose the sign, so a mirrored map, known by its negative determinant, gets a
      // negative y scale. A flip in x comes back as a half turn with y flipped, which looks the
      // same.
      scale_ = {sx, (local.a * local.d - local.b * local.c) < 0 ? -sy : sy};
    }
  }
  NotifyActiveChanged(wasActive);
  MarkStructureChanged();
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  const int from = SiblingIndex();
  // Limits the index to existing slots: among 4 children, 10 becomes 3.
  index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
  if (from == index) return;
  std::unique_ptr<Node> self = std::move(s[from]);
  s.erase(s.begin() + from);
  // The index is the final place, counted after the removal: in A B C D, moving A to 2 leaves B C
  // D and then gives B C A D.
  s.insert(s.begin() + index, std::move(self));
  MarkStructureChanged();
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/a//b" finds the same node as "a/b", and an empty path returns
    // this node.
    if (part.empty()) continue;
    const Node* next = nullptr;
    // The first match in child order wins. If the rest of the path fails below it, a later sibling
    // of the same name is not tried.
    for (auto& c : cur->children_)
      if (c->name_ == part && !c->destroyed_) { next = c.get(); break; }
    cur = next;
  }
  return const_cast<Node*>(cur);
}

std::string Node::Path() const {
  if (!parent_) return "";
  std::string up = parent_->Path();
  return up.empty() ? name_ : up + "/" + name_;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// Starts at the parent of other, so a node is not its own ancestor; null gives false.
bool Node::IsAncestorOf(const Node* other) const {
  for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  // The flag alone does not decide: under a hidden parent the state is false before and after, so
  // no handler runs.
  const bool was = ActiveInHierarchy();
  active_ = active;
  NotifyActiveChanged(was);
  MarkStructureChanged();
}

void Node::NotifyActiveChanged(bool wasActive) {
  const bool now = ActiveInHierarchy();
  if (now == wasActive) return;
  ForEachComponent(this, [](Component* c) { SyncEnabled(c); });
}

// These setters ignore equal values, so a layout that writes the same place every frame leaves the
// revision alone and the screen idle.
void Node::SetPosition(Vec2 p) { if (!(p == position_)) { position_ = p; MarkChanged(); } }
void Node::SetScale(Vec2 s) { if (!(s == scale_)) { scale_ = s; MarkChanged(); } }
void Node::SetRotation(float d) { if (d != rotation_) { rotation_ = d; MarkChanged(); } }
void Node::SetSize(Vec2 s) { if (!(s == size_)) { size_ = s; MarkChanged(); } }
void Node::SetPivot(Vec2 p) { if (!(p == pivot_)) { pivot_ = p; MarkChanged(); } }
void Node::SetColor(const Color& c) { if (!(c == color_)) { color_ = c; MarkChanged(); } }
void Node::SetAlpha(float a) { if (a != color_.a) { color_.a = a; MarkChanged(); } }
void Node::SetOpacity(float o) { if (o != opacity_) { opacity_ = o; MarkChanged(); } }

float Node::WorldOpacity() const {
  float o = 1;
  for (const Node* n = this; n; n = n->parent_) o *= n->opacity_;
  return o;
}

Affine Node::LocalTransform() const { return Affine::Compose(position_, rotation_, scale_); }

Affine Node::WorldTransform() const {
  Affine m = LocalTransform();
  // Each ancestor multiplies from the left, so a point passes through this node's own transform
  // first and the root's last.
  for (const Node* n = parent_; n; n = n->parent_) m = n->LocalTransform() * m;
  return m;
}

// The position is measured in the parent's space, so this node's own rotation and scale play no
// part.
Vec2 Node::WorldPosition() const { return parent_ ? parent_->LocalToWorld(position_) : position_; }

void Node::SetWorldPosition(Vec2 world) { SetPosition(parent_ ? parent_->WorldToLocal(world) : world); }

Vec2 Node::LocalToWorld(Vec2 local) const { return WorldTransform().Apply(local); }

Vec2 Node::WorldToLocal(Vec2 world) const {
  auto inv = WorldTransform().Inverse();
  // With a scale of 0 on this node or an ancestor there is no inverse, and the result is (0, 0).
  return inv ? inv->Apply(world) : Vec2{};
}

bool Node::ContainsWorldPoint(Vec2 world) const {
  auto inv = WorldTransform().Inverse();
  if (!inv) return false;
  // In local space the rectangle is upright however the node is turned on screen. Points on its
  // edges count as inside.
  const Vec2 p = inv->Apply(world);
  const Vec2 o = RectOrigin();
  return p.x >= o.x && p.y >= o.y && p.x <= o.x + size_.x && p.y <= o.y + size_.y;
}

float Node::WorldScaleFactor() const {
  const Affine m = WorldTransform();
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  return (sx + sy) * 0.5f;
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  // During a template build the component stays asleep until AwakeTree. Otherwise awoken_ must be
  // set before SyncEnabled, which enables only awoken components.
  if (buildDepth == 0) {
    raw->awoken_ = true;
    raw->Awake();
    SyncEnabled(raw);
  }
  MarkStructureChanged();
  return raw;
}

void Node::AwakeTree(Node* node) {
  // Every Awake first, then the enables; what Awake adds awakes and enables on its own.
  std::vector<Component*> waking;
  ForEachComponent(node, [&waking](Component* c) {
    // Components that are already awake are left out, so a repeated call does not awake them
    // again.
    if (!c->awoken_) waking.push_back(c);
  });
  for (Component* c : waking) {
    c->awoken_ = true;
    c->Awake();
  }
  for (Component* c : waking) SyncEnabled(c);
}

// Marks and reports the node before its children and frees nothing, so the tree is still whole
// when the hook runs.
void Node::MarkDestroyedRecursive() {
  destroyed_ = true;
  if (onMarkedDestroyed) onMarkedDestroyed(this);
  for (auto& c : children_) c->MarkDestroyedRecursive();
}

void Node::Destroy() {
  if (destroyed_) return;
  MarkDestroyedRecursive();
  // Only the top node is queued, since its subtree is freed with it. A later Destroy on a marked
  // child returns at the check above.
  if (pendingDestroy) pendingDestroy->push_back(this);
  MarkStructureChanged();
}

void Node::DestroyNow() {
  if (!destroyed_) MarkDestroyedRecursive();
  // The node is freed when self leaves scope, so nothing may touch its members after this.
  std::unique_ptr<Node> self = Detach();
  // A root (no parent) is owned elsewhere; its owner frees it.
}

}  // namespace engine
