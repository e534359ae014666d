// The scene graph node: name, hierarchy, transform, rectangle, colour and attached components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/math.h"

namespace engine {

class Component;
class Scene;

// Coordinates: y up, a child's position is measured from its parent's pivot point. A node's
// rectangle spans size around its own position, placed by its pivot (0.5, 0.5 = centred).
class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Hierarchy. Children are owned by their parent; draw order is child order.
  Node* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t i) const { return children_[i].get(); }
  Node* AddChild(std::unique_ptr<Node> child, int index = -1);
  Node* CreateChild(std::string name);
  // Moves this node under `parent` (last child). keepWorld keeps where it is on screen;
  // otherwise its local position, rotation and scale stay as they are.
  void SetParent(Node* parent, bool keepWorld = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // "a/b/c" below this node (inactive nodes included); nullptr when absent.
  Node* Find(std::string_view path) const;
  // Path from the root, '/'-separated, the root's own name left out.
  std::string Path() const;
  Node* Root();
  bool IsAncestorOf(const Node* other) const;

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Transform.
  Vec2 Position() const { return position_; }
  void SetPosition(Vec2 p);
  Vec2 Scale() const { return scale_; }
  void SetScale(Vec2 s);
  void SetScale(float s) { SetScale(Vec2{s, s}); }
  float Rotation() const { return rotation_; }  // degrees, counter-clockwise
  void SetRotation(float degrees);
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 s);
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 p);
  Affine LocalTransform() const;
  Affine WorldTransform() const;
  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 world);
  Vec2 LocalToWorld(Vec2 local) const;
  Vec2 WorldToLocal(Vec2 world) const;
  // The rectangle's lower-left corner in local coordinates.
  Vec2 RectOrigin() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y}; }
  bool ContainsWorldPoint(Vec2 world) const;
  float WorldScaleFactor() const;  // average magnitude of the world scale

  // Colour and alpha of this node's own picture or text; opacity fades the whole subtree.
  Color GetColor() const { return color_; }
  void SetColor(const Color& c);
  float Alpha() const { return color_.a; }
  void SetAlpha(float a);
  float Opacity() const { return opacity_; }
  void SetOpacity(float o);
  float WorldOpacity() const;

  // Components.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> component);
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // On this node or the nearest ancestor that has one.
  template <typename T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Destruction happens at the end of the frame; the node and its subtree stop receiving
  // updates, input and tweens at once.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }

  // Every visible change bumps a shared revision, so an idle screen is not redrawn.
  static std::uint64_t Revision() { return revision_; }
  static void MarkChanged() { ++revision_; }
  // A change of what takes part in a frame (nodes added, removed, reordered, shown or hidden,
  // components added or switched): the engine collects its update list again only then.
  static std::uint64_t Structure() { return structure_; }
  static void MarkStructureChanged() {
    ++structure_;
    ++revision_;
  }

  // Frees this node and its subtree now (children first, running their destroy handlers).
  // Only the engine calls this, at the end of a frame.
  void DestroyNow();

  // Hooks the engine installs: a node being marked destroyed (tweens and input let go of it),
  // and a node's subtree becoming live (components awake) or changing activity.
  static inline void (*onMarkedDestroyed)(Node*) = nullptr;
  static inline std::vector<Node*>* pendingDestroy = nullptr;
  // While > 0 (templates being built) new components wait for an explicit AwakeTree.
  static inline int buildDepth = 0;
  static void AwakeTree(Node* node);

 private:
  friend class Engine;
  friend class Component;
  // Runs OnEnable or OnDisable when a component's effective state differs from its last one.
  static void SyncEnabled(Component* component);
  void MarkDestroyedRecursive();
  void NotifyActiveChanged(bool wasActive);
  std::unique_ptr<Node> Detach();

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyed_ = false;
  Vec2 position_{0, 0};
  Vec2 scale_{1, 1};
  float rotation_ = 0;
  Vec2 size_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Color color_ = Color::White();
  float opacity_ = 1;
  static inline std::uint64_t revision_ = 1;
  static inline std::uint64_t structure_ = 1;
};

}  // namespace engine
