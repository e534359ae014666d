// Tweens: timed value animations, sequences of them, and the manager that advances them per frame.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class Ease { Linear, OutQuad, InBack, OutBack, InOutBack, OutBounce };
constexpr Ease kDefaultEase = Ease::OutQuad;
// Eased progress for t in [0, 1]; exactly 0 at 0 and 1 at 1 for every ease.
float EaseValue(Ease ease, float t);

// Restart jumps back to the start each loop, Yoyo plays odd loops backwards, Incremental carries
// on from where the previous loop ended (value tweens; a sequence treats it as Restart).
enum class LoopType { Restart, Yoyo, Incremental };

class Tween;
class Sequence;
class TweenManager;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

// A tween plays `Duration()` seconds per loop after an optional delay, advanced only by
// TweenManager::Update. Once complete or killed it is inactive for good and fires nothing more.
// Handles may outlive the tween's run; a dead handle is harmless.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Value tweens, registered with TweenManager::Current(). The start value is read from `get`
  // when the tween starts playing (after its delay, or when its sequence reaches it). `owner` is
  // the target (usually the node animated): killing its tweens, or destroying the node, stops
  // this one, so no tween outlives what it animates. A null owner is a programming error.
  static TweenPtr To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                     const void* owner);
  static TweenPtr To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration,
                     const void* owner);
  static TweenPtr To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
                     const void* owner);

  // Configure before the tween starts (and before adding it to a sequence).
  TweenPtr SetEase(Ease ease);  // sequences ignore it
  TweenPtr SetDelay(float seconds);
  TweenPtr SetLoops(int count, LoopType type = LoopType::Restart);  // -1: for ever
  TweenPtr OnComplete(std::function<void()> fn);
  TweenPtr OnStepComplete(std::function<void()> fn);  // after every loop, the last one included
  TweenPtr SetTarget(const void* key);                // another owner (what TweenManager::KillTarget matches)
  TweenPtr SetRelative(bool relative = true);         // value tweens: end = start + given end

  // Stops the tween. With complete, it first jumps to its final state (sequence callbacks not
  // fired) and fires OnComplete once. Safe from inside any callback.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  bool IsActive() const { return !killed_ && !completed_; }
  bool IsPlaying() const { return IsActive() && !paused_; }
  bool IsComplete() const { return completed_; }
  float Elapsed() const;  // seconds played, delay excluded, loops included
  float Duration() const { return duration_; }  // one loop
  float Delay() const { return delay_; }
  int Loops() const { return loops_; }
  const void* Target() const { return target_; }

 protected:
  explicit Tween(float duration) : duration_(duration > 0 ? duration : 0) {}

  virtual void Start() {}
  // Shows the state at loop-local time `to`, arriving from `from`. `fresh` marks the first
  // render of a pass (or after a turn), which includes events sitting exactly at `from`.
  virtual void Render(float from, float to, bool backward, bool fresh, bool silent) = 0;
  // Puts children silently at the start or the end of a loop (between Restart loops).
  virtual void ResetChildren(bool /*toEnd*/) {}
  virtual void KillMatching(const void* key, bool complete);
  virtual bool HasTarget(const void* key) const { return !killed_ && target_ == key; }

  float duration_;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = kDefaultEase;
  bool relative_ = false;
  const void* target_ = nullptr;
  Tween* parent_ = nullptr;  // the sequence that owns this tween
  bool started_ = false;
  int pass_ = 0;    // current loop
  float time_ = 0;  // within the current loop, counted forwards even on a Yoyo return

 private:
  friend class Sequence;
  friend class TweenManager;

  void Tick(float dt);
  void Advance(float dt, bool silent);
  void Retreat(int pass, float time, bool silent);
  void GotoChild(float position, bool backward, bool silent);
  void RenderPass(float from, float to, bool backward, bool silent);
  bool EndPass(bool silent);
  void Finish();
  bool Stopped() const;
  float Span() const { return duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_); }

  std::function<void()> onComplete_, onStepComplete_;
  float delayLeft_ = 0;
  bool killed_ = false, completed_ = false, paused_ = false, finishing_ = false;
  bool fresh_ = true, lastBackward_ = false, managed_ = false;
};

// A timeline of tweens and callbacks. Added tweens belong to the sequence from then on (the
// manager stops updating them on their own). A nested tween's delay shifts its place; for-ever
// loops inside a sequence play once. Build it before it starts: additions after that, and
// tweens that have started or already belong to a sequence, are ignored.
//
// Callbacks fire once per loop pass, in time order, whatever the frame steps: one fired when the
// playhead reaches or passes it, both ends of a pass included. A dt spanning several loops plays
// every loop passed, so each loop's callbacks fire. On a Yoyo return they fire in reverse order.
class Sequence final : public Tween {
 public:
  // Registered with TweenManager::Current(), owned by `owner` as a value tween is.
  static SequencePtr Create(const void* owner);
  Sequence() : Tween(0) {}  // use Create()
  ~Sequence() override;

  SequencePtr Append(TweenPtr tween);
  SequencePtr Join(TweenPtr tween);  // at the start of the previous addition
  SequencePtr Insert(float atTime, TweenPtr tween);
  SequencePtr AppendInterval(float seconds);
  SequencePtr PrependInterval(float seconds);
  SequencePtr AppendCallback(std::function<void()> fn);
  SequencePtr InsertCallback(float atTime, std::function<void()> fn);

 protected:
  void Render(float from, float to, bool backward, bool fresh, bool silent) override;
  void ResetChildren(bool toEnd) override;
  void KillMatching(const void* key, bool complete) override;
  bool HasTarget(const void* key) const override;

 private:
  struct Item {
    float start;
    TweenPtr tween;               // or
    std::function<void()> call;
  };
  bool Open() const { return !started_ && !parent_; }
  void Place(float at, TweenPtr tween);
  void PlaceCall(float at, std::function<void()> fn);
  SequencePtr Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

  std::vector<Item> items_;  // sorted by start; equal starts keep insertion order
  float lastStart_ = 0;
};

// Owns the running top-level tweens. Tweens created during Update start on the next Update.
class TweenManager {
 public:
  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Where new tweens register; a process-wide spare when none was set.
  static TweenManager& Current();
  static TweenManager* SetCurrent(TweenManager* manager);  // returns the previous one

  void Add(TweenPtr tween);
  void Update(float dt);
  // Kills every tween keyed `key`, nested ones included; their sequences play on without them.
  void KillTarget(const void* key, bool complete = false);
  void KillAll();
  int ActiveCount() const;  // top-level tweens still running
  // Every running tween loops for ever (an attention or decorative loop): nothing is on its way
  // anywhere. True when none runs.
  bool OnlyEndlessLoops() const;
  bool IsTweening(const void* key) const;

 private:
  void Compact();

  std::vector<TweenPtr> tweens_, dead_;
  int busy_ = 0;  // inside Update or KillTarget: removal waits
  bool updating_ = false, compacting_ = false;
};

}  // namespace engine
