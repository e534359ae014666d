// The whole program: platform start-up, the engine, the frame loop and the hooks automation uses.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/math.h"
#include "platform/clock.h"

namespace platform {
class Audio;
class SettingsStore;
class TextRasterizer;
class Window;
}  // namespace platform

namespace engine {
class Engine;
class Node;
class Resources;
}  // namespace engine

namespace app {

struct Options {
  std::filesystem::path assets;           // empty: found beside the sources or where installed
  std::filesystem::path profile;          // folder of prefs.sqlite; empty: the user's data folder
  bool memoryStore = false;               // keep the profile in memory only (tests)
  bool headless = false;
  bool fullscreen = false;
  std::optional<int> language;            // device language number override
  std::optional<platform::DateTime> now;  // wall clock override
  bool virtualTime = false;               // time advances only through Advance()
  std::optional<unsigned> seed;           // random seed (tests and scripts)
  bool audio = true;                      // false: silent output, no device opened
  std::string firstScene = "Splash";
};

// Thrown for anything that stops the program with a clear one-line message.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  const std::string& LastOpenedUrl() const { return lastUrl_; }

  engine::Engine& GetEngine() { return *engine_; }
  platform::SettingsStore& Store() { return *store_; }
  platform::Clock& GetClock() { return *clock_; }
  double VirtualTime() const { return virtualTime_; }

 private:
  void Draw();
  void Shutdown();

  Options options_;
  double virtualTime_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  std::string lastUrl_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::TextRasterizer> text_;
  std::unique_ptr<platform::Audio> audio_;
  std::unique_ptr<platform::SettingsStore> store_;
  std::unique_ptr<platform::Clock> clock_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<engine::Engine> engine_;
};

// The assets folder: the option if given, else ZORVANE_ASSETS, the source tree, the install prefix.
std::filesystem::path FindAssets(const std::filesystem::path& given);

}  // namespace app
