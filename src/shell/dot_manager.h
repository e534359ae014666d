// The red dots of the bottom bar: achievements or tasks to claim, a sign-in day waiting.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"

namespace engine {
class Node;
}

// A component of the main screen; the one created last is the instance. Properties: the node
// paths "m_achievDot", "m_loginDot", "m_taskDot"; a dot not given is left alone.
class DotManager : public engine::Component {
 public:
  static DotManager* GetInstance() { return Instance; }
  static inline DotManager* Instance = nullptr;
  static void ResetForTests() { Instance = nullptr; }

  void Load(const nlohmann::json& props) override;
  // Connects the stores' and the day change's refreshes, and the offer of the sign-in dialog.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "DotManager"; }

  // The achievement and task dots.
  void Check();
  void CheckAchiev();
  void CheckTask();
  void CheckLogin();

  engine::Node* m_achievDot = nullptr;
  engine::Node* m_loginDot = nullptr;
  engine::Node* m_taskDot = nullptr;

 private:
  std::string achievPath_, loginPath_, taskPath_;
};
