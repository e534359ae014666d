// Buttons: press feedback, clicks and handlers bound by name in templates.
#include "engine/button.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/handlers.h"
#include "engine/node.h"
#include "engine/template_props.h"

namespace engine {

// Turns pointer events into a press look and a click, which runs the code listeners first and then
// the template's "Type.Method" binding. The binding is resolved at each click by walking from the
// button's node up through its parents, and a component whose Call returns false does not stop the
// walk. Press and Release work as a pair around the saved scale.
bool CallBoundHandler(Node* from, const std::string& binding, const std::string& arg) {
  const std::optional<HandlerName> name = SplitHandlerName(binding);
  if (!name) return false;
  for (Node* n = from; n; n = n->Parent())
    for (auto& c : n->Components())
      if (name->type == c->TypeName() && c->Call(name->method, arg)) return true;
  std::fprintf(stderr, "zorvane: no handler %s for %s\n", binding.c_str(), from->Path().c_str());
  return false;
}

void Button::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  // Disabling in mid-press must restore the scale at once.
  if (!on) Release();
  Node::MarkChanged();
}

void Button::Load(const nlohmann::json& j) {
  interactable_ = props::Bool(j, "interactable", interactable_);
  pressScale_ = props::Float(j, "pressScale", pressScale_);
  bindMethod_ = props::String(j, "onClick", bindMethod_);
  bindArg_ = props::String(j, "arg", bindArg_);
}

void Button::Click() {
  if (!interactable_ || !Enabled()) return;
  // Listeners may add or remove listeners, or destroy this button: run a copy.
  auto copy = listeners_;
  // Taken before the listeners run, since a listener may destroy this button and its members with
  // it.
  Node* node = GetNode();
  const std::string method = bindMethod_, arg = bindArg_;
  for (auto& l : copy) l();
  if (!method.empty() && !node->IsDestroyed()) CallBoundHandler(node, method, arg);
}

void Button::OnPointerDown(const PointerEvent&) {
  // A second press must not save the shrunken scale as the resting one: from 1 the button would
  // come back to 0.95.
  if (!interactable_ || pressed_) return;
  pressed_ = true;
  restScale_ = GetNode()->Scale();
  GetNode()->SetScale(restScale_ * pressScale_);
}

void Button::Release() {
  if (!pressed_) return;
  pressed_ = false;
  GetNode()->SetScale(restScale_);
}

void Button::OnPointerUp(const PointerEvent&) { Release(); }
void Button::OnDisable() { Release(); }
void Button::OnClick(const PointerEvent&) { Click(); }

}  // namespace engine
