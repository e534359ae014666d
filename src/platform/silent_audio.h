// The audio backend that plays nothing, and the file check shared with the mixer's silent mode.
#pragma once
#include <filesystem>
#include <set>
#include <string>

#include "platform/audio.h"

namespace platform {

// True when `file` exists and starts like a WAV (RIFF....WAVE) or Ogg (OggS) stream.
bool CheckAudioFileHeader(const std::filesystem::path& file, std::string* error);

class SilentAudio : public Audio {
 public:
  bool Preload(const std::filesystem::path& file, std::string* error) override;
  void PlayMusic(const std::filesystem::path& file, bool loop) override;
  void StopMusic() override;
  void SetMusicMuted(bool muted) override { musicMuted_ = muted; }
  void PlayEffect(const std::filesystem::path& file) override;
  void SetEffectsMuted(bool muted) override { effectsMuted_ = muted; }
  void SetPaused(bool paused) override { paused_ = paused; }
  bool HasDevice() const override { return false; }
  std::string CurrentMusic() const override { return music_; }

  bool MusicLooping() const { return loop_; }
  bool MusicMuted() const { return musicMuted_; }
  bool EffectsMuted() const { return effectsMuted_; }
  bool Paused() const { return paused_; }
  // Effects that would have been heard (muted ones are not counted).
  int EffectsPlayed() const { return effectsPlayed_; }
  std::string LastEffect() const { return lastEffect_; }
  const std::set<std::string>& Preloaded() const { return preloaded_; }

 private:
  std::string music_;
  std::string lastEffect_;
  std::set<std::string> preloaded_;
  bool loop_ = false;
  bool musicMuted_ = false;
  bool effectsMuted_ = false;
  bool paused_ = false;
  int effectsPlayed_ = 0;
};

}  // namespace platform
