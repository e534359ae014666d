// Short notices: labels that stack upwards, fade out and go away by themselves.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/tween.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

// One notice label. Properties: "image" (node path of the background, default the label itself)
// and "text" (node path of the text, default "txt").
class Toast : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "Toast"; }

  engine::Node* image = nullptr;
  engine::Text* text = nullptr;
  engine::TweenPtr move;  // the running stack move, replaced by the next one

 private:
  std::string imagePath_, textPath_ = "txt";
};

// A component of the main screen; the one created last is the instance.
class ToastManager : public engine::Component {
 public:
  static constexpr float kGap = 10, kMoveSeconds = 0.2f, kFadeDelay = 0.5f, kFadeSeconds = 2.0f;

  static ToastManager* GetInstance() { return Instance; }
  static inline ToastManager* Instance = nullptr;
  static void ResetForTests() { Instance = nullptr; }

  // Shows `msg` (a text key when isID); nothing happens without a toast layer.
  static void Show(const std::string& msg, bool isID);

  // Properties: "ToastPrefab" (template path), "m_parent" (node path of the layer).
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ToastManager"; }

  std::string ToastPrefab = "Prefabs/toast";
  std::vector<engine::Node*> ToastList;  // newest first
  engine::Node* m_parent = nullptr;

 private:
  void Add(const std::string& text);
  void Remove(engine::Node* label);
  std::string parentPath_;
};
