// Frame-rate counters and the on-screen log.
#include "shell/diagnostics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"

namespace {

// Measures the frame rate in two ways and keeps a list of log lines on screen. Both counters add
// up frames until their interval has passed, write the average over the time that really elapsed,
// and start again; FPS sums the frame time it is handed, ShowFPS reads the real-time clock.
// Log::Add reaches the newest log through a static pointer, which a destroyed log clears only
// while it still points to itself. FpsText serves both counters, and its format must take exactly
// one double.
std::string FpsText(double fps, const char* format) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, fps);
  return std::string("FPS:") + buf;
}

}  // namespace

void FPS::Load(const nlohmann::json& props) { fpsbydt = engine::props::Float(props, "fpsbydt", fpsbydt); }

void FPS::Awake() {
  // Adding this counter also sets the engine's target frame rate, not just the display.
  engine::Time::SetTargetFrameRate(60);
  text_ = GetNode()->GetComponent<engine::Text>();
  if (!text_) throw engine::AssetError(GetNode()->Path(), "FPS needs a Text on its node");
}

void FPS::Update(float dt) {
  ++frames_;
  time_ += dt;
  // With the default 1.5, about 90 frames of 1/60 s pass before the text changes, giving
  // "FPS:60.0".
  if (time_ < fpsbydt) return;
  text_->SetText(FpsText(frames_ / time_, "%.1f"));
  frames_ = 0;
  time_ = 0;
}

void ShowFPS::Load(const nlohmann::json& props) {
  f_UpdateInterval = engine::props::Float(props, "f_UpdateInterval", f_UpdateInterval);
}

void ShowFPS::Awake() {
  engine::Node* box = GetNode()->CreateChild("fps");
  box->SetSize({200, 200});
  box->SetPivot({0, 1});
  // The canvas is 720 x 1280 around its centre, y up: the screen's top-left is (-360, 640).
  box->SetWorldPosition({-360, 640 - 100});
  text_ = box->AddComponent<engine::Text>();
  text_->SetFontSize(28);
  text_->SetAlignment(platform::HAlign::Left, engine::VAlign::Top);
  lastInterval_ = engine::Time::RealtimeSinceStartup();
}

void ShowFPS::Update(float) {
  ++frames_;
  const double now = engine::Time::RealtimeSinceStartup();
  if (now <= lastInterval_ + f_UpdateInterval) return;
  text_->SetText(FpsText(frames_ / (now - lastInterval_), "%.2f"));
  frames_ = 0;
  lastInterval_ = now;
}

void Log::Add(const std::string& log) {
  if (instance_) instance_->Append(log);
}

void Log::Load(const nlohmann::json& props) { prefab_ = engine::props::String(props, "m_prefab", prefab_); }

void Log::Awake() { instance_ = this; }

void Log::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void Log::Append(const std::string& log) {
  engine::Node* line = nullptr;
  if (!prefab_.empty()) {
    line = engine::Instantiate(engine::Engine::Current().GetResources(), prefab_, GetNode());
  } else {
    line = GetNode()->CreateChild("line");
    line->SetSize({600, 32});
    line->AddComponent<engine::Text>()->SetFontSize(24);
  }
  auto* text = line->GetComponent<engine::Text>();
  if (!text) throw engine::AssetError(prefab_, "a log line needs a Text");
  text->SetAlignment(platform::HAlign::Left, engine::VAlign::Top);
  text->SetText(log);
  line->SetPivot({0, 1});
  engine::Vec2 at{-300, 300};
  if (!lines_.empty()) {
    const engine::Node* prev = lines_.back();
    // Stacks downwards by the previous line's own height: after a 32-unit line at y 300, the next
    // goes to 300 - 32 - 10 = 258.
    at.y = prev->Position().y - prev->Size().y - kGap;
  }
  line->SetPosition(at);
  lines_.push_back(line);
}
