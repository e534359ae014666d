// Music and effects through the platform's audio, gated by the two stored switches.
#include "core/audio_manager.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/configs.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/resources.h"
#include "engine/template_props.h"
#include "platform/audio.h"
#include "platform/settings_store.h"

namespace {

// Plays music and effects through the engine's audio service and keeps an on/off number for each
// in the settings store. Init reads both numbers and starts or stops the music; later each play
// call checks its own switch, turns a resource path into a file and passes that on. The services
// are fetched anew on each use and may be null, in which case the call has no sound or stores
// nothing.
constexpr const char* kMusicKey = "LocalData_Music";
constexpr const char* kEffectKey = "LocalData_Effect";

platform::Audio* Output() { return engine::Engine::Current().GetServices().audio; }
platform::SettingsStore* Store() { return engine::Engine::Current().GetServices().store; }

}  // namespace

void AudioManager::Load(const nlohmann::json& props) {
  audio_bg = engine::props::String(props, "audio_bg", audio_bg);
}

void AudioManager::Awake() { g_intance = this; }

void AudioManager::OnDestroy() {
  // A newer manager may already have taken the pointer in its Awake; an older one destroyed after
  // that must not clear it.
  if (g_intance == this) g_intance = nullptr;
}

void AudioManager::Init() {
  auto* store = Store();
  // Without a store both switches count as on. Only the exact value 1 means on; any other stored
  // number is off.
  switch_bg = store ? store->GetInt(kMusicKey, 1) : 1;
  switch_eff = store ? store->GetInt(kEffectKey, 1) : 1;
  if (switch_bg == 1) PlayBgMusic();
  else StopBgMusic();
}

void AudioManager::PlayBgMusic() {
  if (switch_bg != 1) {
    StopBgMusic();
    return;
  }
  auto* audio = Output();
  if (!audio || audio_bg.empty()) return;
  const std::string file = ResolveFile(audio_bg);
  if (!file.empty()) audio->PlayMusic(file, true);
}

void AudioManager::StopBgMusic() {
  if (auto* audio = Output()) audio->StopMusic();
}

void AudioManager::SetBgMuted(bool muted) {
  if (auto* audio = Output()) audio->SetMusicMuted(muted);
}

void AudioManager::PlayEffect(const std::string& idx) {
  // The name is looked up in the sound table, so effects stay silent until Configs::LoadSound has
  // filled it.
  const TSound* sound = Configs::TSounds.Find(idx);
  if (!sound || switch_eff != 1) return;
  auto* audio = Output();
  if (!audio) return;
  const std::string file = ResolveFile(sound->Path);
  if (!file.empty()) audio->PlayEffect(file);
}

void AudioManager::SetMusicSwitch(int _switch) {
  switch_bg = _switch;
  if (auto* store = Store()) store->SetInt(kMusicKey, _switch);
}

void AudioManager::SetEffectSwitch(int _switch) {
  switch_eff = _switch;
  if (auto* store = Store()) store->SetInt(kEffectKey, _switch);
}

std::string AudioManager::ResolveFile(const std::string& path) {
  try {
    return engine::Engine::Current().GetResources().SoundFile(path).string();
  } catch (const engine::AssetError& e) {
    // insert reports true only the first time a path is added, which keeps a repeated effect from
    // flooding the log.
    if (reportedMissing_.insert(path).second) std::fprintf(stderr, "zorvane: %s\n", e.what());
    return {};
  }
}
