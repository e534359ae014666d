// Diagnostic overlays a screen template may carry: two frame-rate counters and an on-screen log.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

// On a Text: "FPS:" and the frames per second, refreshed every `fpsbydt` seconds of frame time.
class FPS : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Update(float dt) override;
  const char* TypeName() const override { return "FPS"; }

  float fpsbydt = 1.5f;

 private:
  engine::Text* text_ = nullptr;
  int frames_ = 0;
  float time_ = 0;
};

// Draws "FPS:" with two decimals in a 200 x 200 box 100 units below the screen's top-left
// corner, refreshed every `f_UpdateInterval` seconds of real time.
class ShowFPS : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Update(float dt) override;
  const char* TypeName() const override { return "ShowFPS"; }

  float f_UpdateInterval = 0.5f;

 private:
  engine::Text* text_ = nullptr;
  double lastInterval_ = 0;
  int frames_ = 0;
};

// An on-screen list of text lines. Property "m_prefab": the line template (a Text); without
// one, plain lines are made.
class Log : public engine::Component {
 public:
  static constexpr float kGap = 10;

  // Appends a line to the most recently created log; nothing happens without one.
  static void Add(const std::string& log);
  static void ResetForTests() { instance_ = nullptr; }

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "Log"; }

  const std::vector<engine::Node*>& Lines() const { return lines_; }

 private:
  void Append(const std::string& log);

  std::string prefab_;
  std::vector<engine::Node*> lines_;
  static inline Log* instance_ = nullptr;
};
