// SDL_mixer output: one looping music stream plus effects on a pool of mixing channels.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/audio.h"
#include "platform/silent_audio.h"

namespace platform {
namespace {

// Plays sound through SDL_mixer, and carries on silently, still remembering its state, when no
// output can be opened. The constructor tries the normal driver, then the dummy one; opened_
// records the result and guards the mixer calls in the public methods. Music is one stream that
// PlayMusic replaces, while effects are loaded once into chunks_ and played on a shared pool of
// channels. The mute and pause flags outlive single sounds, so a track started later still obeys
// them.
constexpr int kEffectChannels = 16;

std::string LoadError(const std::filesystem::path& file) {
  return "cannot load sound '" + file.string() + "': " + Mix_GetError();
}

// No sound card and no sound server: probing would only fill stderr with ALSA's complaints.
bool NothingToPlayOn() {
  if (SDL_getenv("SDL_AUDIODRIVER")) return false;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return false;
  if (SDL_getenv("PULSE_SERVER")) return false;
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  if (!runtime) return true;
  const std::filesystem::path dir(runtime);
  return !std::filesystem::exists(dir / "pulse" / "native", ec) && !std::filesystem::exists(dir / "pipewire-0", ec);
}

class MixerAudio : public Audio {
 public:
  MixerAudio() {
    // The hint has to come before the subsystem starts, since SDL picks its driver then.
    if (NothingToPlayOn()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ownsSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    opened_ = Open();
    if (!opened_) {
      std::fprintf(stderr, "audio: no output device (%s); playing into the dummy driver\n", Mix_GetError());
      SwitchToDummyDriver();
      opened_ = Open();
    }
    if (!opened_) {
      std::fprintf(stderr, "audio: cannot open even the dummy driver (%s); sound is off\n", Mix_GetError());
      if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      ownsSubsystem_ = false;
      return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // On the dummy driver opened_ is true and playback calls still run, yet HasDevice answers
    // false.
    hasDevice_ = driver && SDL_strcmp(driver, "dummy") != 0;
    Mix_AllocateChannels(kEffectChannels);
  }

  ~MixerAudio() override {
    if (opened_) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
      // Chunks and music are freed after playback is halted and before the mixer closes.
      for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
      if (music_) Mix_FreeMusic(music_);
      Mix_CloseAudio();
      if (mixInitialised_) Mix_Quit();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Without an open mixer only the file's header is checked. A failure here does not enter
  // failed_, so it does not stop a later PlayEffect from trying the file.
  bool Preload(const std::filesystem::path& file, std::string* error) override {
    if (!opened_) return CheckAudioFileHeader(file, error);
    if (chunks_.count(file.string())) return true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      if (error) *error = "cannot load sound '" + file.string() + "': file not found";
      return false;
    }
    if (!LoadChunk(file)) {
      if (error) *error = LoadError(file);
      return false;
    }
    return true;
  }

  void PlayMusic(const std::filesystem::path& file, bool loop) override {
    const std::string name = file.string();
    if (!opened_) {
      currentMusic_ = name;
      return;
    }
    // Asking for the track already under way must not restart it; one that has ended is played
    // again from the stream already loaded.
    if (music_ && name == currentMusic_ && (Mix_PlayingMusic() || Mix_PausedMusic())) return;
    if (!music_ || name != currentMusic_) {
      Mix_HaltMusic();
      if (music_) Mix_FreeMusic(music_);
      music_ = Mix_LoadMUS(name.c_str());
      // The name is kept even when loading fails, and since music_ is then null, the next request
      // loads again.
      currentMusic_ = name;
      if (!music_) {
        Warn(file);
        return;
      }
    }
    Mix_VolumeMusic(musicMuted_ ? 0 : MIX_MAX_VOLUME);
    // SDL_mixer counts plays, not repeats: -1 loops for ever, 1 plays once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) Warn(file);
    // A track started during a pause waits near its beginning for SetPaused(false).
    if (paused_) Mix_PauseMusic();
  }

  void StopMusic() override {
    currentMusic_.clear();
    if (!opened_) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
  }

  void SetMusicMuted(bool muted) override {
    // Volume rather than pause: the music keeps its place and comes back where it would be.
    musicMuted_ = muted;
    if (opened_) Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
  }

  void PlayEffect(const std::filesystem::path& file) override {
    if (!opened_ || effectsMuted_ || paused_) return;
    Mix_Chunk* chunk = FindOrLoad(file);
    if (!chunk) return;
    if (Mix_PlayChannel(-1, chunk, 0) >= 0) return;
    // With all 16 channels busy, a 17th effect replaces the one that has played longest, so the
    // newest sound is heard.
    const int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) Mix_PlayChannel(oldest, chunk, 0);
  }

  void SetEffectsMuted(bool muted) override {
    effectsMuted_ = muted;
    if (muted && opened_) Mix_HaltChannel(-1);
  }

  void SetPaused(bool paused) override {
    if (paused == paused_) return;
    paused_ = paused;
    if (!opened_) return;
    if (paused) {
      Mix_PauseMusic();
      Mix_Pause(-1);
    } else {
      Mix_ResumeMusic();
      Mix_Resume(-1);
    }
  }

  bool HasDevice() const override { return hasDevice_; }
  std::string CurrentMusic() const override { return currentMusic_; }

 private:
  bool Open() {
    if (!mixInitialised_) mixInitialised_ = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
    // A buffer of 1024 frames at 44100 Hz lasts about 23 ms.
    return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  }

  // Restarts SDL audio on the dummy driver, keeping every earlier init of the subsystem counted.
  void SwitchToDummyDriver() {
    // SDL counts the inits of a subsystem, and a new driver is picked only after the count has
    // reached zero. With one init by other code and one by this object, held is 2 and others is 1,
    // so one is restored below and the object's own is taken last. The cap of 64 keeps the loop
    // finite.
    int held = 0;
    while (SDL_WasInit(SDL_INIT_AUDIO) && held < 64) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      ++held;
    }
    // Override priority so an SDL_AUDIODRIVER naming a missing driver does not win.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const int others = held - (ownsSubsystem_ ? 1 : 0);
    for (int i = 0; i < others; ++i) SDL_InitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }

  Mix_Chunk* LoadChunk(const std::filesystem::path& file) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (chunk) chunks_[file.string()] = chunk;
    return chunk;
  }

  Mix_Chunk* FindOrLoad(const std::filesystem::path& file) {
    const auto it = chunks_.find(file.string());
    if (it != chunks_.end()) return it->second;
    if (failed_.count(file.string())) return nullptr;
    Mix_Chunk* chunk = LoadChunk(file);
    if (!chunk) Warn(file);
    return chunk;
  }

  // Said once per file: a broken clip played every frame must not flood the log.
  void Warn(const std::filesystem::path& file) {
    // LoadError reads SDL's latest error, so Warn has to follow the failing call directly.
    if (failed_.insert(file.string()).second)
      std::fprintf(stderr, "audio: %s\n", LoadError(file).c_str());
  }

  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> failed_;
  Mix_Music* music_ = nullptr;
  std::string currentMusic_;
  bool ownsSubsystem_ = false;
  bool mixInitialised_ = false;
  bool opened_ = false;
  bool hasDevice_ = false;
  bool musicMuted_ = false;
  bool effectsMuted_ = false;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<Audio> MakeMixerAudio() { return std::make_unique<MixerAudio>(); }

}  // namespace platform
