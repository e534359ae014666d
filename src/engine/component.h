// Behaviour attached to a node: lifecycle handlers, template properties and pointer handling.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace engine {

class Node;
class DrawList;
template <typename T>
class Handlers;

struct PointerEvent {
  Vec2 position;       // canvas units, origin at the centre, y up
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the previous event
};

// Implemented by components that take the pointer. Events go to the topmost node under the
// pointer that has a handler; each kind goes to the nearest node, from there upwards, that wants it.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool Interactable() const { return true; }
  virtual bool WantsClicks() const { return true; }
  virtual bool WantsDrags() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
  // A mouse wheel turned over this node: `notches` y > 0 away from the player, x > 0 to the
  // right. True when taken; otherwise the nodes above it are asked.
  virtual bool OnScroll(const PointerEvent&, Vec2 /*notches*/) { return false; }
};

class Component {
 public:
  virtual ~Component() = default;
  Node* GetNode() const { return node_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Reads the properties a template gives this component. Throws TemplateError on bad values.
  virtual void Load(const nlohmann::json& /*props*/) {}
  // Once, after the node's template (with all children) is built.
  virtual void Awake() {}
  // Once, before the first Update.
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The application goes to the background (true) or comes back (false), or is quitting.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Pictures and texts add their quads here; the second runs after the node's children.
  virtual void Draw(DrawList& /*list*/) {}
  virtual void DrawAfterChildren(DrawList& /*list*/) {}
  // Named handlers, which templates bind buttons and toggles to ("MainScene.OnClickSetting") and
  // native messages arrive through: a type lists its own in its own
  // `static void DeclareHandlers(engine::Handlers<Type>&)`, read once when it is registered.
  template <typename T>
  static void DeclareHandlers(Handlers<T>&) {}
  // Runs this component's handler of that name; false when its type declares none.
  bool Call(const std::string& method, const std::string& arg);
  // The handler a template bound this component to ("Type.Method"); empty when none.
  virtual std::string_view BoundHandler() const { return {}; }
  virtual const char* TypeName() const = 0;

 private:
  friend class Node;
  friend class Engine;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // between an OnEnable and its OnDisable
};

}  // namespace engine
