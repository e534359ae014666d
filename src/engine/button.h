// A pressable button: click listeners, template-bound handlers and the pressed look.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Button : public Component, public PointerHandler {
 public:
  using Listener = std::function<void()>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  bool IsInteractable() const { return interactable_; }
  void SetInteractable(bool on);
  // Runs the listeners as a click would (automation and tests).
  void Click();

  void Load(const nlohmann::json& props) override;
  std::string_view BoundHandler() const override { return bindMethod_; }
  const char* TypeName() const override { return "Button"; }
  void OnDisable() override;
  bool Interactable() const override { return true; }  // a disabled button still blocks the pointer
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnClick(const PointerEvent&) override;

 private:
  void Release();

  std::vector<Listener> listeners_;
  std::string bindMethod_, bindArg_;  // "Type.Method" found on an ancestor's component
  bool interactable_ = true;
  bool pressed_ = false;
  float pressScale_ = 0.95f;
  Vec2 restScale_{1, 1};
};

// Finds the nearest component of the binding's type on the node or its ancestors and calls its
// handler. Templates check their bindings as they load, so a miss here means the template was
// placed where no such component is above it, or the component has gone since.
bool CallBoundHandler(class Node* from, const std::string& binding, const std::string& arg);

}  // namespace engine
