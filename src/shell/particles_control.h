// Merge bursts where blocks go, and the pulse that marks blocks as choosable while a prop is armed.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {
class Node;
}

class ParticlesControl : public engine::Component {
 public:
  static constexpr const char* kEffectPrefab = "Prefabs/effect/eff_comp";
  static constexpr float kEffectLifetime = 2.0f;

  // The most recently created one; null when none is alive.
  static inline ParticlesControl* psControl = nullptr;
  static void ResetForTests() { psControl = nullptr; }

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ParticlesControl"; }

  // One burst at a world position in the block's colour, gone after two seconds.
  void PlayExplodeEffic(engine::Vec2 pos, const engine::Color& color);
  // One burst per position, last to first; a missing colour is white.
  void PlayExplodeEffic(const std::vector<engine::Vec2>& poses, const std::vector<engine::Color>& colors);
  void PlayChooseAllEffic(const std::vector<engine::Node*>& _blocks, int type);
  void StopChooseAllEffic();
  // Starts the pulse when it is not running, stops it when it is.
  void SetEffct1();

  std::vector<engine::Node*> blocks;
  int currentChooseType = 0;
  bool isRunninig = false;
  std::vector<engine::TweenPtr> m_actions;

 private:
  std::vector<engine::Node*> pulsed_;  // the block of each entry of m_actions
};
