// Audio: the two stored switches, effect lookup through the sound table, music start and stop.
#include "core/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/configs.h"
#include "engine/registry.h"
#include "app/system.h"
#include "temp_assets_fixture.h"

namespace {

// Runs a real AudioManager in an engine over a temporary asset folder, then checks what reaches
// the audio backend and the stored settings. The constructor writes the sound table, sound files
// and a scene; Run() boots the engine on them and returns the manager that the scene created.
// Calling Restart() and Run() again stands for a second launch with the same store. A reference
// from an earlier Run() must not be used after Restart(), because the manager is destroyed there.
class AudioManagerTest : public core_test::TempAssetsTest {
 protected:
  AudioManagerTest() {
    app::ResetServices();
    // The table's paths carry no extension, while the files below end in .wav or .ogg. The row
    // "sound_eff_gone" has no file on purpose.
    WriteFile("Config/Sound.json", R"([
      {"ID": "sound_eff_button", "Type": 1, "Path": "Sound/button"},
      {"ID": "sound_eff_popup", "Type": 1, "Path": "Sound/popup"},
      {"ID": "sound_eff_gone", "Type": 1, "Path": "Sound/gone"}
    ])");
    WriteFile("Sound/button.wav", "RIFF0000WAVE");
    WriteFile("Sound/popup.ogg", "OggS");
    WriteFile("Sound/bgm.ogg", "OggS");
    WriteFile("Scenes/main.json",
              R"({"name": "Scene", "components": [{"type": "AudioManager", "audio_bg": "Sound/bgm"}]})");
  }
  ~AudioManagerTest() override {
    // Restart() destroys the manager, so it has to come before the services are reset.
    Restart();
    app::ResetServices();
  }

  // A run: the main scene with its AudioManager, started by the first frame.
  AudioManager& Run() {
    // Registration precedes LoadScene(), since the scene names its component by type text, and the
    // sound table is loaded before an effect can be looked up.
    engine::RegisterBuiltinComponents();
    app::InstallSystem();
    Engine();
    Configs::LoadSound();
    Engine().LoadScene("main");
    Engine().Step(0.016f);
    return *AudioManager::GetInstance();
  }

  std::string Music() const { return audio_.CurrentMusic(); }
  std::string File(const std::string& name) const { return (root_ / name).string(); }
};

TEST_F(AudioManagerTest, FreshInstallPlaysMusicAndEffects) {
  AudioManager& audio = Run();
  EXPECT_EQ(AudioManager::g_intance, &audio);
  EXPECT_EQ(audio.Switch_bg(), 1);
  EXPECT_EQ(audio.Switch_eff(), 1);
  EXPECT_EQ(Music(), File("Sound/bgm.ogg"));
  EXPECT_TRUE(audio_.MusicLooping());

  audio.PlayEffect("sound_eff_button");
  audio.PlayEffect("sound_eff_popup");
  EXPECT_EQ(audio_.EffectsPlayed(), 2);
  // "Sound/popup" from the table has been resolved to the .ogg file.
  EXPECT_EQ(audio_.LastEffect(), File("Sound/popup.ogg"));
}

TEST_F(AudioManagerTest, EffectsOffKeepsTheMusicAndIsRemembered) {
  AudioManager& audio = Run();
  audio.SetEffectSwitch(0);
  audio.PlayEffect("sound_eff_button");
  EXPECT_EQ(audio_.EffectsPlayed(), 0);
  EXPECT_EQ(Music(), File("Sound/bgm.ogg"));
  // The fallback -1 tells a stored 0 from a value that was never written.
  EXPECT_EQ(store_->GetInt("LocalData_Effect", -1), 0);

  Restart();
  AudioManager& again = Run();
  EXPECT_EQ(again.Switch_eff(), 0);
  again.PlayEffect("sound_eff_button");
  EXPECT_EQ(audio_.EffectsPlayed(), 0);
  again.SetEffectSwitch(1);
  again.PlayEffect("sound_eff_button");
  EXPECT_EQ(audio_.EffectsPlayed(), 1);
}

TEST_F(AudioManagerTest, MusicSwitch) {
  AudioManager& audio = Run();
  // The switch alone changes nothing until the settings call stop or play.
  audio.SetMusicSwitch(0);
  EXPECT_EQ(Music(), File("Sound/bgm.ogg"));
  EXPECT_EQ(store_->GetInt("LocalData_Music", -1), 0);
  audio.PlayBgMusic();  // with the switch off this stops
  EXPECT_EQ(Music(), "");
  audio.PlayEffect("sound_eff_button");
  EXPECT_EQ(audio_.EffectsPlayed(), 1);

  Restart();
  AudioManager& again = Run();
  EXPECT_EQ(again.Switch_bg(), 0);
  // The stored 0 is honoured at startup, so the second run begins without music.
  EXPECT_EQ(Music(), "");
  again.SetMusicSwitch(1);
  again.PlayBgMusic();
  EXPECT_EQ(Music(), File("Sound/bgm.ogg"));
  again.StopBgMusic();
  EXPECT_EQ(Music(), "");
}

TEST_F(AudioManagerTest, MutingLeavesTheSwitch) {
  AudioManager& audio = Run();
  audio.SetBgMuted(true);
  EXPECT_TRUE(audio_.MusicMuted());
  EXPECT_EQ(audio.Switch_bg(), 1);
  // Muting keeps the track current, unlike stopping, which empties CurrentMusic().
  EXPECT_EQ(Music(), File("Sound/bgm.ogg"));
  audio.SetBgMuted(false);
  EXPECT_FALSE(audio_.MusicMuted());
}

TEST_F(AudioManagerTest, UnknownNamesAndMissingFilesAreSilent) {
  AudioManager& audio = Run();
  testing::internal::CaptureStderr();
  audio.PlayEffect("sound_eff_unknown");
  audio.PlayEffect("sound_eff_gone");
  audio.PlayEffect("sound_eff_gone");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(audio_.EffectsPlayed(), 0);
  // Three failing calls give one log line: the unknown name logs nothing, and the missing file is
  // reported on its first request only.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("Sound/gone"), std::string::npos) << log;
  audio.PlayEffect("sound_eff_button");
  EXPECT_EQ(audio_.EffectsPlayed(), 1);
}

TEST_F(AudioManagerTest, StoredSwitchOfAnotherKindReadsAsOn) {
  // Text is put under both integer keys before Run(), so the manager meets it at startup.
  store_->SetString("LocalData_Music", "off");
  store_->SetString("LocalData_Effect", "off");
  AudioManager& audio = Run();
  EXPECT_EQ(audio.Switch_bg(), 1);
  EXPECT_EQ(audio.Switch_eff(), 1);
}

TEST_F(AudioManagerTest, DestroyedManagerIsNoLongerTheInstance) {
  Run();
  Restart();
  EXPECT_EQ(AudioManager::GetInstance(), nullptr);
}

}  // namespace
