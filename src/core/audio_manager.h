// Background music and named sound effects, each behind a switch remembered across runs.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>

#include "engine/component.h"

// A component of the main screen; the one created last is the instance.
class AudioManager : public engine::Component {
 public:
  static AudioManager* GetInstance() { return g_intance; }
  static void ResetForTests() { g_intance = nullptr; }
  static inline AudioManager* g_intance = nullptr;

  // Template property "audio_bg": resource path of the looping music clip.
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Start() override { Init(); }
  void OnDestroy() override;
  const char* TypeName() const override { return "AudioManager"; }

  // Reads both switches (on unless stored off) and starts or stops the music to match.
  void Init();
  void PlayBgMusic();
  void StopBgMusic();
  // Silences the music without stopping it or touching the switch.
  void SetBgMuted(bool muted);
  // Plays the sound table's clip for `idx` once; unknown names and a switched-off effect are silent.
  void PlayEffect(const std::string& idx);
  // Store the switch only; the caller starts or stops the music after changing it.
  void SetMusicSwitch(int _switch);
  void SetEffectSwitch(int _switch);

  int Switch_bg() const { return switch_bg; }
  int Switch_eff() const { return switch_eff; }

  std::string audio_bg = "Sound/sound_bg";
  int switch_bg = 1;
  int switch_eff = 1;

 private:
  // The file behind a resource path; empty (logged once per path) when it is missing.
  std::string ResolveFile(const std::string& path);
  std::set<std::string> reportedMissing_;
};
