// The whole program: platform start-up, the engine, the frame loop and the hooks automation uses.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "platform/clock.h"

union SDL_Event;

namespace platform {
class Audio;
class SettingsStore;
class TextRasterizer;
class Window;
}  // namespace platform

namespace engine {
class DamageTracker;
class Engine;
class Node;
class Resources;
}  // namespace engine

namespace app {

struct Options {
  std::filesystem::path assets;           // empty: found beside the sources or where installed
  std::filesystem::path profile;          // folder of prefs.sqlite; empty: the user's data folder
  std::optional<std::filesystem::path> cache;  // folder of the caches; unset: the user's (empty: none)
  bool memoryStore = false;               // keep the profile in memory only (tests)
  bool headless = false;
  std::optional<bool> fullscreen;         // unset: as the player left it last time
  bool catchSignals = false;              // SIGTERM, SIGINT, SIGHUP quit like the window's close
  std::string renderer = "auto";          // a window's renderer: auto, software, accelerated or an SDL driver
  std::optional<int> language;            // device language number override
  std::optional<platform::DateTime> now;  // wall clock override
  bool virtualTime = false;               // time advances only through Advance()
  std::optional<unsigned> seed;           // random seed (tests and scripts)
  bool audio = true;                      // false: silent output, no device opened
  std::string firstScene = "Splash";
  bool wholeFrames = false;               // draw every frame whole, never only what changed (checks)
  bool drawEveryFrame = false;            // automation draws each frame that changed, as a window does
  bool stats = false;                     // the on-screen statistics from the start (F3 toggles them)
};

// Where the last frame's time went, in milliseconds (benchmarks and the statistics overlay).
struct FrameTimes {
  double step = 0, commit = 0;       // Engine::Step; the store's commit
  double drawList = 0, rasterise = 0;  // building and comparing the draw list; drawing and presenting
  bool listed = false;               // something changed: the draw list was built
  bool drawn = false;                // some pixels changed: the frame was drawn
};

// Milliseconds spent in each start-up phase, in order, from the Application's construction.
struct StartupPhase {
  const char* name;
  double ms;
};

// Thrown for anything that stops the program with a clear one-line message.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StatsOverlay;

class Application {
 public:
  explicit Application(const Options& options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the interactive frame loop until the game quits; returns the exit code.
  int Run();
  // The browser's frame loop instead, one call per animation frame (web_loop.cpp); false once
  // the game has quit and shut down.
  bool BrowserFrame(double seconds);

  // Automation: advance virtual time frame by frame (60 per second), feed input, look.
  static constexpr double kFrameTime = 1.0 / 60.0;
  void Advance(double seconds);
  void Frame(float dt);
  void PointerDown(engine::Vec2 canvas);
  void PointerMove(engine::Vec2 canvas);
  void PointerUp(engine::Vec2 canvas);
  void Tap(engine::Vec2 canvas);
  void Drag(engine::Vec2 from, engine::Vec2 to, double seconds);
  void Back();
  // The active node at a path from the scene root ("a/b/c"); nullptr when absent or inactive.
  engine::Node* FindActive(const std::string& path) const;
  // Of every active node the path names (siblings may share a name: two open dialogs each have
  // a "mask"), the one drawn last, where a finger would land; nullptr when there is none.
  engine::Node* FindTopmostActive(const std::string& path) const;
  engine::Node* Find(const std::string& path) const;
  // Centre of a node's rectangle in canvas coordinates.
  static engine::Vec2 CentreOf(const engine::Node* node);
  void Screenshot(const std::filesystem::path& png);
  // Draws the current scene to the window, as the frame loop does when something changed.
  void DrawFrame() { Draw(); }
  void SetClock(const platform::DateTime& now);
  // The on-screen statistics: which renderer draws, frames per second, frame times.
  void ShowStats(bool on);
  bool StatsShown() const { return stats_ != nullptr; }
  // The game asked to quit, the window was closed, or an ending signal came (with catchSignals).
  bool QuitRequested() const;
  void RequestQuit() { quitRequested_ = true; }
  // The phone's pause: the window went to the background (focus lost, minimised) or came back.
  // While paused nothing in the game moves (no frame steps: its clock, tweens, the boards'
  // timers and slides stand still) and the sound is held.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  const std::string& LastOpenedUrl() const { return lastUrl_; }

  const FrameTimes& LastFrameTimes() const { return frameTimes_; }
  const std::vector<StartupPhase>& StartupPhases() const { return startup_; }

  engine::Engine& GetEngine() { return *engine_; }
  platform::SettingsStore& Store() { return *store_; }
  platform::Clock& GetClock() { return *clock_; }
  double VirtualTime() const { return virtualTime_; }

 private:
  void Draw();
  // The frame time of the settings' lower rate while only endless loops move and the last input
  // is that long ago (attention and decorative loops need no more); otherwise 0.
  double LoopFrameTime(double sinceInput) const;
  // The next frame is drawn whole (the window was exposed or resized).
  void RedrawWhole();
  void Shutdown();
  // Desktop input and window events of the frame loop (desktop_events.cpp).
  void HandleEvent(const SDL_Event& event);
  engine::Vec2 WindowPointToCanvas(float x, float y) const;
  void ToggleFullscreen();
  void SetWindowIcon();
  void UpdatePaused();

  Options options_;
  double virtualTime_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool paused_ = false;
  bool focused_ = true, minimised_ = false;  // the window's state, which decides paused_
  std::string lastUrl_;
  FrameTimes frameTimes_;
  std::vector<StartupPhase> startup_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::TextRasterizer> text_;
  std::unique_ptr<platform::Audio> audio_;
  std::unique_ptr<platform::SettingsStore> store_;
  std::unique_ptr<platform::Clock> clock_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::DamageTracker> damage_;
  std::unique_ptr<StatsOverlay> stats_;
};

// The assets folder: the option if given, else ZORVANE_ASSETS, the source tree, the install prefix.
std::filesystem::path FindAssets(const std::filesystem::path& given);

}  // namespace app
