// Mixer and silent audio: preloading, overlapping effects, music mutes and the dummy-driver fallback.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

#include <unistd.h>

#include "platform/audio.h"
#include "platform/silent_audio.h"

namespace {

namespace fs = std::filesystem;

// Writes small sound files, plays them through the platform audio objects, and checks the outcome
// both through those objects and through SDL_mixer's own state. Put16 and Put32 lay down
// little-endian fields, WriteWav builds a whole file from them, and the fixture makes a short
// sound, two long ones and one that is no sound. SetUp chooses SDL's dummy driver before a test
// creates its mixer, so no sound hardware is needed. The mixer state belongs to the whole process,
// so tests in one process must run one after another.
void Put16(std::ofstream& out, std::uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); }
// Low half first: 44100 is 0xAC44 and comes out as the bytes 44 AC 00 00.
void Put32(std::ofstream& out, std::uint32_t v) { Put16(out, v & 0xffff), Put16(out, v >> 16); }

// A mono 16-bit PCM sine at 22050 Hz.
void WriteWav(const fs::path& file, double seconds) {
  const int rate = 22050;
  // The fraction is dropped: 0.005 s gives 110 samples from 110.25, or 220 bytes of data.
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(file, std::ios::binary);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  out.write("RIFF", 4), Put32(out, 36 + samples * 2), out.write("WAVE", 4);
  out.write("fmt ", 4), Put32(out, 16), Put16(out, 1), Put16(out, 1), Put32(out, rate),
      Put32(out, rate * 2), Put16(out, 2), Put16(out, 16);
  out.write("data", 4), Put32(out, samples * 2);
  // Going through int16_t keeps the sign, so -1 is stored as 0xFFFF; the peak of 8000 stays well
  // inside 16 bits.
  for (std::uint32_t i = 0; i < samples; ++i)
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                   8000 * std::sin(2 * std::numbers::pi * 440 * i / rate))));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Process id and test name keep test processes that run side by side out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("zorvane_audio_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    WriteWav(dir_ / "blip.wav", 0.005);
    // Long enough to still be playing when the test looks.
    WriteWav(dir_ / "long.wav", 20);
    // Same samples as long.wav, so only the path tells the two tracks apart.
    WriteWav(dir_ / "other.wav", 20);
    std::ofstream(dir_ / "garbage.wav") << "this is not a sound at all";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(AudioTest, EffectsOverlapAndReuseTheOldestChannelWhenAllAreBusy) {
  auto audio = platform::MakeMixerAudio();
  // The dummy driver opens without trouble but does not count as a device.
  EXPECT_FALSE(audio->HasDevice());
  std::string error;
  ASSERT_TRUE(audio->Preload(dir_ / "blip.wav", &error)) << error;
  ASSERT_TRUE(audio->Preload(dir_ / "long.wav", &error)) << error;
  audio->PlayEffect(dir_ / "blip.wav");

  for (int i = 0; i < 3; ++i) audio->PlayEffect(dir_ / "long.wav");
  // At least three, because the 5 ms blip may or may not have ended by now.
  EXPECT_GE(Mix_Playing(-1), 3);
  for (int i = 0; i < 30; ++i) audio->PlayEffect(dir_ / "long.wav");
  // 33 long sounds were asked for and none can have run out, so exactly the 16 channels are busy.
  EXPECT_EQ(Mix_Playing(-1), 16);

  audio->SetEffectsMuted(true);
  audio->PlayEffect(dir_ / "long.wav");
  // Muting stops the 16 running effects and keeps the new one from starting.
  EXPECT_EQ(Mix_Playing(-1), 0);
  audio->SetEffectsMuted(false);
  audio->PlayEffect(dir_ / "other.wav");  // not preloaded: loaded on first use
  // Unmuting brings none of the stopped effects back, so just the new one plays.
  EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioTest, MusicMutesByVolumeAndIsReplacedByTheNextTrack) {
  auto audio = platform::MakeMixerAudio();
  audio->PlayMusic(dir_ / "long.wav", true);
  EXPECT_EQ(audio->CurrentMusic(), (dir_ / "long.wav").string());
  EXPECT_TRUE(Mix_PlayingMusic());
  // Moves away from the start, so that a restarted track would show up as a position below 5.
  ASSERT_EQ(Mix_SetMusicPosition(5.0), 0) << Mix_GetError();
  audio->PlayMusic(dir_ / "long.wav", true);  // already playing: keeps its place
  EXPECT_GE(Mix_GetMusicPosition(nullptr), 5.0);

  audio->SetMusicMuted(true);
  // The muted track keeps running at volume 0, neither stopped nor paused; passing -1 reads the
  // volume without changing it.
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_FALSE(Mix_PausedMusic());
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);

  audio->PlayMusic(dir_ / "other.wav", false);
  EXPECT_EQ(audio->CurrentMusic(), (dir_ / "other.wav").string());
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);  // a new track does not unmute
  audio->PlayMusic(dir_ / "other.wav", false);
  EXPECT_TRUE(Mix_PlayingMusic());

  audio->SetMusicMuted(false);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  audio->StopMusic();
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_EQ(audio->CurrentMusic(), "");

  audio->PlayMusic(dir_ / "garbage.wav", true);  // logged, not fatal
  EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(AudioTest, BadFilesAreRefusedWithTheFileNamed) {
  auto mixer = platform::MakeMixerAudio();
  auto silent = platform::MakeSilentAudio();
  for (auto* audio : {mixer.get(), silent.get()}) {
    for (const char* name : {"missing.wav", "garbage.wav"}) {
      std::string error;
      EXPECT_FALSE(audio->Preload(dir_ / name, &error)) << name;
      EXPECT_NE(error.find(name), std::string::npos) << error;
      // The message has to fit on one line.
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    // Silent audio must tell a real sound from garbage too, although it plays nothing.
    EXPECT_TRUE(audio->Preload(dir_ / "blip.wav", &error)) << error;
  }
}

TEST_F(AudioTest, FallsBackToTheDummyDriverAndReleasesTheSubsystem) {
  // Replaces the driver SetUp chose with one SDL does not have, which forces the fallback.
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The inner block destroys the audio before the subsystem is checked below.
    auto audio = platform::MakeMixerAudio();
    EXPECT_FALSE(audio->HasDevice());
    std::string error;
    EXPECT_TRUE(audio->Preload(dir_ / "blip.wav", &error)) << error;  // really decoded
    EXPECT_FALSE(audio->Preload(dir_ / "garbage.wav", &error));
    audio->PlayEffect(dir_ / "long.wav");
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioTest, SilentAudioRemembersWhatItWasAsked) {
  platform::SilentAudio audio;
  audio.PlayMusic("Sound/bgm.ogg", true);
  EXPECT_EQ(audio.CurrentMusic(), "Sound/bgm.ogg");
  EXPECT_TRUE(audio.MusicLooping());
  audio.PlayEffect("Sound/click.wav");
  audio.SetEffectsMuted(true);
  audio.PlayEffect("Sound/click.wav");
  // Two effects were asked for, but the one requested while muted is not counted.
  EXPECT_EQ(audio.EffectsPlayed(), 1);
  audio.StopMusic();
  EXPECT_EQ(audio.CurrentMusic(), "");
}

}  // namespace
