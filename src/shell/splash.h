// The logo scene: two logos fade in while the main scene loads behind them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class AsyncOperation;
class Node;
}  // namespace engine

class Splash : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  const char* TypeName() const override { return "Splash"; }

  engine::Node* m_logo = nullptr;
  engine::Node* m_logo2 = nullptr;
  bool m_isComplateAni = false;
  std::shared_ptr<engine::AsyncOperation> m_async;

 private:
  void StartLoader();

  std::string logoPath_ = "logo", logo2Path_ = "logo2";
  std::string nextScene_ = "MainScene";
  float fadeSeconds_ = 1.0f;
  // Templates parsed while the logos show, one a frame, so that none is read and parsed on the
  // frame that first builds it.
  std::vector<std::string> preloadFolders_, preload_;
};
