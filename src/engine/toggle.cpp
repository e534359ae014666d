// Toggles and their exclusive groups.
#include "engine/toggle.h"

#include <nlohmann/json.hpp>

#include "engine/button.h"
#include "engine/node.h"
#include "engine/template_props.h"

namespace engine {

namespace {
// Switches toggles and keeps a group exclusive. Membership is not stored: a toggle looks up its
// ancestors for a group, and the group walks its subtree for toggles that resolve to it, which
// leaves out those of a nested group. A click passes through SetIsOn, which updates the graphic,
// then the group, then the listeners.
void Collect(Node* n, ToggleGroup* group, std::vector<Toggle*>& out) {
  for (auto& c : n->Components())
    if (auto* t = dynamic_cast<Toggle*>(c.get()); t && t->Group() == group) out.push_back(t);
  for (size_t i = 0; i < n->ChildCount(); ++i) Collect(n->Child(i), group, out);
}
}  // namespace

void ToggleGroup::Load(const nlohmann::json& j) { allowSwitchOff_ = props::Bool(j, "allowSwitchOff", allowSwitchOff_); }

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  Collect(GetNode(), const_cast<ToggleGroup*>(this), out);
  return out;
}

void ToggleGroup::NotifyOn(Toggle* toggle) {
  // Turning a toggle off does not call back into the group, so this cannot recurse. The others'
  // listeners are notified too.
  for (Toggle* t : Toggles())
    if (t != toggle && t->IsOn()) t->SetIsOn(false);
}

ToggleGroup* Toggle::Group() const {
  for (Node* n = GetNode()->Parent(); n; n = n->Parent())
    if (auto* g = n->GetComponent<ToggleGroup>()) return g;
  return nullptr;
}

void Toggle::Load(const nlohmann::json& j) {
  // Set directly, so loading notifies neither group nor listeners; Awake brings the graphic in
  // line.
  isOn_ = props::Bool(j, "isOn", isOn_);
  graphicPath_ = props::String(j, "graphic", graphicPath_);
  bindMethod_ = props::String(j, "onValueChanged", bindMethod_);
  bindArg_ = props::String(j, "arg", bindArg_);
}

void Toggle::Awake() { ShowGraphic(); }

void Toggle::ShowGraphic() {
  if (graphicPath_.empty()) return;
  if (Node* g = GetNode()->Find(graphicPath_)) g->SetActive(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowGraphic();
  Node::MarkChanged();
  if (on)
    if (ToggleGroup* g = Group()) g->NotifyOn(this);
  if (!notify) return;
  // Everything needed later is copied first, because a listener may add listeners or destroy the
  // node.
  auto copy = listeners_;
  Node* node = GetNode();
  const std::string method = bindMethod_, arg = bindArg_;
  for (auto& l : copy) l(on);
  if (!method.empty() && !node->IsDestroyed()) CallBoundHandler(node, method, arg);
}

void Toggle::OnClick(const PointerEvent&) {
  ToggleGroup* g = Group();
  if (isOn_ && g && !g->AllowSwitchOff()) return;  // the group keeps one toggle on
  SetIsOn(!isOn_);
}

}  // namespace engine
