// Reading the game's settings file.
#include "core/app_settings.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace {
// Holds one settings object for the whole process and fills it from JSON on first use. Get calls
// Load while the flag is clear and then hands out that same object, which Load and ResetForTests
// change in place, so a reference kept by a caller sees the new values. After a reset the next Get
// reads the file again.
AppSettings& Instance() {
  static AppSettings settings;
  return settings;
}
bool loaded = false;
}  // namespace

AppSettings& AppSettings::Get() {
  if (!loaded) Load();
  return Instance();
}

void AppSettings::Load() {
  // Set before anything is read, so a run without a settings file keeps the defaults and does not
  // look again.
  loaded = true;
  engine::Resources& res = engine::Engine::Current().GetResources();
  if (!res.Exists("settings")) return;
  const nlohmann::json& j = res.LoadJson("settings");
  AppSettings& s = Instance();
  try {
    namespace p = engine::props;
    s.applicationId = p::String(j, "applicationId", s.applicationId);
    s.storePageAddress = p::String(j, "storePageAddress", s.storePageAddress);
    s.feedbackMail = p::String(j, "feedbackMail", s.feedbackMail);
    s.adsGameId = p::String(j, "adsGameId", s.adsGameId);
    s.adsRewardPlacement = p::String(j, "adsRewardPlacement", s.adsRewardPlacement);
    s.adsVideoReady = p::Bool(j, "adsVideoReady", s.adsVideoReady);
    s.loopFrameRate = p::Int(j, "loopFrameRate", s.loopFrameRate);
    s.loopRateAfterSeconds = p::Float(j, "loopRateAfterSeconds", s.loopRateAfterSeconds);
  } catch (const engine::TemplateError& e) {
    throw engine::AssetError(res.Locate("settings")->string(), e.what());
  }
}

void AppSettings::ResetForTests() {
  Instance() = AppSettings{};
  loaded = false;
}
