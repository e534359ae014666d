// Audio that plays nothing but keeps track of what it was asked to play.
#include "platform/silent_audio.h"

#include <array>
#include <cstring>
#include <fstream>

namespace platform {

// Stands in for an audio device by recording requests: which files were preloaded, which music is
// current, and how many effects would have sounded. Preloading checks only the first 12 bytes of a
// file and decodes nothing.
bool CheckAudioFileHeader(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = "cannot load sound '" + file.string() + "': " + why;
    return false;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("file not found");
  std::array<char, 12> head{};
  in.read(head.data(), head.size());
  // A file shorter than 12 bytes fails as not WAV or Ogg, even if it begins with OggS.
  if (in.gcount() == static_cast<std::streamsize>(head.size())) {
    // Bytes 4 to 7 hold the RIFF chunk size, which varies, so they are not compared.
    if (std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0) return true;
    if (std::memcmp(head.data(), "OggS", 4) == 0) return true;
  }
  return fail("not a WAV or Ogg file");
}

bool SilentAudio::Preload(const std::filesystem::path& file, std::string* error) {
  if (!CheckAudioFileHeader(file, error)) return false;
  preloaded_.insert(file.string());
  return true;
}

void SilentAudio::PlayMusic(const std::filesystem::path& file, bool loop) {
  music_ = file.string();
  loop_ = loop;
}

void SilentAudio::StopMusic() { music_.clear(); }

void SilentAudio::PlayEffect(const std::filesystem::path& file) {
  // A muted or paused effect is dropped, not queued, and the last effect's name stays as it was.
  if (effectsMuted_ || paused_) return;
  ++effectsPlayed_;
  lastEffect_ = file.string();
}

std::unique_ptr<Audio> MakeSilentAudio() { return std::make_unique<SilentAudio>(); }

}  // namespace platform
