// The engine: scenes, the frame step (update, tweens, deferred destruction), drawing and services.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw.h"
#include "engine/input.h"
#include "engine/node.h"

namespace platform {
class Audio;
class Clock;
class SettingsStore;
}  // namespace platform

namespace engine {

class Resources;
class TweenManager;

enum class RuntimePlatform { Desktop, Android };

// What the outside world offers the game, filled in by the program (or a test).
struct Services {
  platform::SettingsStore* store = nullptr;
  platform::Clock* clock = nullptr;
  platform::Audio* audio = nullptr;
  std::function<void(const std::string&)> openUrl;
  std::function<void()> quit;
  std::string applicationId = "com.zorvane.puzzles";
  RuntimePlatform platform = RuntimePlatform::Desktop;
  int deviceLanguage = 10;
};

// A scene being loaded: built early, shown once loading is done and activation is allowed.
class AsyncOperation {
 public:
  bool IsDone() const { return done_; }
  float Progress() const { return progress_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string scene_;
  std::unique_ptr<Node> root_;
  bool done_ = false;
  float progress_ = 0;
};

class Time {
 public:
  static float DeltaTime() { return delta_; }
  static double RealtimeSinceStartup() { return realtime_; }
  static std::uint64_t FrameCount() { return frames_; }
  static int TargetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  static bool MultiTouchEnabled() { return multiTouch_; }
  static void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

 private:
  friend class Engine;
  static inline float delta_ = 0;
  static inline double realtime_ = 0;
  static inline std::uint64_t frames_ = 0;
  static inline int targetFrameRate_ = 60;
  static inline bool multiTouch_ = false;
};

class Engine {
 public:
  Engine(Resources& resources, Services services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  Resources& GetResources() { return resources_; }
  Services& GetServices() { return services_; }
  Input& GetInput() { return input_; }
  TweenManager& Tweens() { return *tweens_; }

  // Scenes are templates at "Scenes/<name>". Loading replaces the current scene.
  Node* LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  Node* SceneRoot() const { return scene_.get(); }
  const std::string& SceneName() const { return sceneName_; }

  // One frame of `dt` seconds: pending loads, component updates, tweens, destruction.
  void Step(float dt);
  // Draws the current scene for the given view, then `overlay` (a tree outside the scene) over it.
  void Draw(DrawList& list, Node* overlay = nullptr);
  // Draws `tree` into a list that is thrown away: the pictures it needs are made now, not on the
  // frame it first shows.
  void Ready(Node* tree);
  // True when something visible changed since the last Draw.
  bool NeedsRedraw() const { return Node::Revision() != drawnRevision_; }
  void ForceRedraw() { drawnRevision_ = 0; }

  // Tells every component of the scene that the application pauses, resumes or quits.
  void BroadcastPause(bool paused);
  void BroadcastQuit();

  // Frees nodes whose destruction is pending (also run at the end of every Step).
  void CollectDestroyed();

 private:
  void ActivateLoaded(AsyncOperation& op);
  void UpdateTree(float dt);

  Resources& resources_;
  Services services_;
  Input input_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Node> scene_;
  std::string sceneName_;
  std::vector<std::shared_ptr<AsyncOperation>> loads_;
  std::vector<Node*> pendingDestroy_;
  std::vector<class Component*> updateList_;
  std::uint64_t collected_ = 0;  // Node::Structure() when updateList_ was collected
  Node* collectedScene_ = nullptr;
  std::uint64_t drawnRevision_ = 0;
  static inline Engine* current_ = nullptr;
};

}  // namespace engine
