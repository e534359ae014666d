// The logo scene.
#include "shell/splash.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/resources.h"
#include "engine/template_props.h"
#include "engine/tween.h"

// Fades in two logos while the next scene loads behind them and templates are parsed ahead of use.
// Awake finds and hides the logos, Start queues the JSON files and starts both the fades and the
// load, and Update parses one queued file a frame. The loaded scene is held back through
// allowSceneActivation until the first logo's fade has set m_isComplateAni.
void Splash::Load(const nlohmann::json& props) {
  logoPath_ = engine::props::String(props, "m_logo", logoPath_);
  logo2Path_ = engine::props::String(props, "m_logo2", logo2Path_);
  nextScene_ = engine::props::String(props, "nextScene", nextScene_);
  fadeSeconds_ = engine::props::Float(props, "fadeSeconds", fadeSeconds_);
  preloadFolders_ = engine::props::TextList(props, "preload");
}

void Splash::Awake() {
  m_logo = GetNode()->Find(logoPath_);
  m_logo2 = GetNode()->Find(logo2Path_);
  if (!m_logo || !m_logo2) throw engine::AssetError("Scenes/Splash", "the splash needs its two logo nodes");
  for (engine::Node* logo : {m_logo, m_logo2}) {
    logo->SetActive(false);
    // The fades in Start only move alpha towards 1, so they need to begin from 0 to be seen.
    logo->SetColor(engine::Color::White().WithAlpha(0));
  }
}

void Splash::Start() {
  for (const std::string& folder : preloadFolders_)
    for (std::string& path : engine::Engine::Current().GetResources().JsonUnder(folder)) preload_.push_back(std::move(path));
  // Keeps the listed order although Update pops from the end: a, b, c is stored as c, b, a, and a
  // is parsed first.
  std::reverse(preload_.begin(), preload_.end());  // taken from the back
  m_logo->SetActive(true);
  engine::Fade(m_logo, 1, fadeSeconds_)->OnComplete([this] { m_isComplateAni = true; });
  m_logo2->SetActive(true);
  engine::Fade(m_logo2, 1, fadeSeconds_);
  StartLoader();
}

void Splash::StartLoader() {
  // A load already under way is kept, so a second call does not start another.
  if (m_async) return;
  m_async = engine::Engine::Current().LoadSceneAsync(nextScene_);
  m_async->allowSceneActivation = false;
}

void Splash::Update(float) {
  if (!preload_.empty()) {
    engine::Engine::Current().GetResources().LoadJson(preload_.back());
    preload_.pop_back();
  }
  // The main scene may replace the logos only once the first one has fully faded in.
  if (m_async && !m_async->IsDone() && m_isComplateAni) m_async->allowSceneActivation = true;
}
