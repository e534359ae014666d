// Sound output: one looping music source and overlapping effects, with mutes.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class Audio {
 public:
  virtual ~Audio() = default;
  // Loads and caches a clip; false with `error` set when the file is missing or not audio.
  virtual bool Preload(const std::filesystem::path& file, std::string* error) = 0;
  virtual void PlayMusic(const std::filesystem::path& file, bool loop) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicMuted(bool muted) = 0;
  virtual void PlayEffect(const std::filesystem::path& file) = 0;
  virtual void SetEffectsMuted(bool muted) = 0;
  // Holds the music where it is and silences effects while the game is in the background.
  virtual void SetPaused(bool paused) = 0;
  virtual bool HasDevice() const = 0;  // false when playing into the silent fallback
  virtual std::string CurrentMusic() const = 0;
};

// SDL_mixer output; falls back to SDL's dummy audio driver when no device can be opened.
// Requires SDL to be initialised by the caller.
std::unique_ptr<Audio> MakeMixerAudio();
// Plays nothing; remembers what it was asked (tests).
std::unique_ptr<Audio> MakeSilentAudio();

}  // namespace platform
