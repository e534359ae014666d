// On/off toggles, optionally in an exclusive group on an ancestor.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class Node;
class Toggle;

// At most one toggle of the group is on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup : public Component {
 public:
  void Load(const nlohmann::json& props) override;
  const char* TypeName() const override { return "ToggleGroup"; }
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
  void NotifyOn(Toggle* toggle);
  std::vector<Toggle*> Toggles() const;

 private:
  bool allowSwitchOff_ = false;
};

class Toggle : public Component, public PointerHandler {
 public:
  using Listener = std::function<void(bool)>;

  bool IsOn() const { return isOn_; }
  // Notifies the listeners (and the bound handler) when the value changes and notify is true.
  void SetIsOn(bool on, bool notify = true);
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  ToggleGroup* Group() const;

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  std::string_view BoundHandler() const override { return bindMethod_; }
  const char* TypeName() const override { return "Toggle"; }
  void OnClick(const PointerEvent&) override;

 private:
  void ShowGraphic();

  bool isOn_ = false;
  std::string graphicPath_;  // child shown while on
  std::string bindMethod_, bindArg_;
  std::vector<Listener> listeners_;
};

}  // namespace engine
