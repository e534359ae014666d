// Tween playback: eases, loop passes, sequence timelines and the manager's frame update.
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

constexpr float kBack = 1.70158f;
TweenManager* g_current = nullptr;

float Bounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Arithmetic the value tweens need beyond Lerp (relative ends, incremental loops).
float Plus(float a, float b) { return a + b; }
Vec2 Plus(Vec2 a, Vec2 b) { return a + b; }
Color Plus(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float Times(float a, float k) { return a * k; }
Vec2 Times(Vec2 a, float k) { return a * k; }
Color Times(const Color& a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
template <typename T>
T Minus(const T& a, const T& b) { return Plus(a, Times(b, -1.0f)); }

template <typename T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end), given_(end) {}

 protected:
  void Start() override {
    start_ = get_();
    if (relative_) end_ = Plus(start_, given_);
  }

  void Render(float, float to, bool backward, bool, bool) override {
    const float p = duration_ > 0 ? to / duration_ : (backward ? 0.0f : 1.0f);
    // The end points are set exactly, not through Lerp's rounding.
    T v = p >= 1 ? end_ : p <= 0 ? start_ : Lerp(start_, end_, EaseValue(ease_, p));
    if (loopType_ == LoopType::Incremental && pass_ > 0)
      v = Plus(v, Times(Minus(end_, start_), static_cast<float>(pass_)));
    set_(v);
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{}, end_, given_;
};

template <typename T>
TweenPtr Make(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
  TweenManager::Current().Add(t);
  return t;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: { const float u = t - 1; return 1 + u * u * ((kBack + 1) * u + kBack); }
    case Ease::InOutBack: {
      constexpr float c = kBack * 1.525f;
      const float u = 2 * t;
      if (u < 1) return 0.5f * u * u * ((c + 1) * u - c);
      const float w = u - 2;
      return 0.5f * (w * w * ((c + 1) * w + c) + 2);
    }
    case Ease::OutBounce: return Bounce(t);
  }
  return t;
}

// ---- Tween ----

namespace {

const void* RequireOwner(const void* owner) {
  if (!owner) throw std::logic_error("a tween needs an owner: the node (or object) it animates");
  return owner;
}

}  // namespace

TweenPtr Tween::To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                   const void* owner) {
  RequireOwner(owner);
  return Make<float>(std::move(get), std::move(set), end, duration)->SetTarget(owner);
}
TweenPtr Tween::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration,
                   const void* owner) {
  RequireOwner(owner);
  return Make<Vec2>(std::move(get), std::move(set), end, duration)->SetTarget(owner);
}
TweenPtr Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
                   const void* owner) {
  RequireOwner(owner);
  return Make<Color>(std::move(get), std::move(set), end, duration)->SetTarget(owner);
}

TweenPtr Tween::SetEase(Ease ease) { ease_ = ease; return shared_from_this(); }
TweenPtr Tween::SetDelay(float seconds) {
  if (!started_) delay_ = delayLeft_ = std::max(seconds, 0.0f);
  return shared_from_this();
}
TweenPtr Tween::SetLoops(int count, LoopType type) {
  if (!started_) {
    loops_ = count < 0 ? (parent_ ? 1 : -1) : std::max(count, 1);
    loopType_ = type;
  }
  return shared_from_this();
}
TweenPtr Tween::OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return shared_from_this(); }
TweenPtr Tween::OnStepComplete(std::function<void()> fn) { onStepComplete_ = std::move(fn); return shared_from_this(); }
TweenPtr Tween::SetTarget(const void* key) { target_ = key; return shared_from_this(); }
TweenPtr Tween::SetRelative(bool relative) {
  if (!started_) relative_ = relative;
  return shared_from_this();
}

float Tween::Elapsed() const { return static_cast<float>(pass_) * duration_ + time_; }

void Tween::Kill(bool complete) {
  if (killed_) return;
  auto keep = weak_from_this().lock();  // OnComplete may drop the last other reference
  killed_ = true;
  if (complete && !completed_) Finish();
}

// A tween stops as soon as it or any sequence holding it is killed (unless being completed).
bool Tween::Stopped() const {
  for (const Tween* t = this; t; t = t->parent_)
    if (t->killed_ && !t->finishing_) return true;
  return false;
}

void Tween::Tick(float dt) {
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  Advance(dt, false);
}

// Plays forwards by dt. Time past the end of a pass carries into the next one, so long runs
// do not drift; a for-ever zero-length tween plays one pass per call.
void Tween::Advance(float dt, bool silent) {
  if (!started_) {
    started_ = true;
    Start();
    if (Stopped()) return;
  }
  for (;;) {
    const float from = time_;
    float to = time_ + dt;
    const bool ends = to >= duration_;
    if (ends) {
      dt = to - duration_;
      to = duration_;
    }
    time_ = to;
    RenderPass(from, to, false, silent);
    if (!ends || Stopped() || !EndPass(silent)) return;
    if (duration_ <= 0 && loops_ < 0) return;
  }
}

// Plays backwards to `time` of pass `pass` (only when a sequence holding this one turns back).
void Tween::Retreat(int pass, float time, bool silent) {
  completed_ = false;
  for (;;) {
    const bool cross = pass_ > pass;
    const float from = time_, to = cross ? 0.0f : time;
    time_ = to;
    RenderPass(from, to, true, silent);
    if (!cross || Stopped()) return;
    --pass_;
    time_ = duration_;
    fresh_ = true;
    if (loopType_ != LoopType::Yoyo) ResetChildren(true);
  }
}

// Moves a nested tween to `position` on its own timeline (loops included).
void Tween::GotoChild(float position, bool backward, bool silent) {
  if (!backward) {
    if (completed_) return;
    if (position >= Span()) Advance(std::numeric_limits<float>::infinity(), silent);
    else Advance(std::max(position - Elapsed(), 0.0f), silent);
    return;
  }
  if (!started_) return;
  int pass = 0;
  float time = 0;
  if (duration_ > 0) {
    if (position >= Span()) {
      pass = loops_ - 1;
      time = duration_;
    } else {
      pass = std::clamp(static_cast<int>(position / duration_), 0, loops_ - 1);
      time = std::clamp(position - static_cast<float>(pass) * duration_, 0.0f, duration_);
    }
  }
  Retreat(pass, time, silent);
}

void Tween::RenderPass(float from, float to, bool backward, bool silent) {
  const bool fresh = fresh_ || backward != lastBackward_;
  fresh_ = false;
  lastBackward_ = backward;
  if (loopType_ == LoopType::Yoyo && (pass_ & 1)) {
    from = duration_ - from;
    to = duration_ - to;
    backward = !backward;
  }
  Render(from, to, backward, fresh, silent);
}

// Closes the current pass; true when another one follows.
bool Tween::EndPass(bool silent) {
  const bool last = loops_ >= 0 && pass_ + 1 >= loops_;
  if (!silent && onStepComplete_) {
    auto fn = onStepComplete_;  // a copy: the callback may replace it
    fn();
    if (Stopped()) return false;
  }
  if (last) {
    completed_ = true;
    if (!silent && onComplete_) {
      auto fn = onComplete_;
      fn();
    }
    return false;
  }
  ++pass_;
  time_ = 0;
  fresh_ = true;
  if (loopType_ != LoopType::Yoyo) ResetChildren(false);
  return !Stopped();
}

// Jumps to the final state without firing inner callbacks, then fires OnComplete.
void Tween::Finish() {
  finishing_ = true;
  if (!started_) {
    started_ = true;
    Start();
  }
  if (loops_ > 0) pass_ = loops_ - 1;  // for ever: the current loop is the last
  time_ = duration_;
  fresh_ = true;
  RenderPass(0, duration_, false, true);
  finishing_ = false;
  completed_ = true;
  if (onComplete_) {
    auto fn = onComplete_;
    fn();
  }
}

void Tween::KillMatching(const void* key, bool complete) {
  if (!killed_ && target_ == key) Kill(complete);
}

// ---- Sequence ----

SequencePtr Sequence::Create(const void* owner) {
  RequireOwner(owner);
  auto s = std::make_shared<Sequence>();
  s->SetTarget(owner);
  TweenManager::Current().Add(s);
  return s;
}

Sequence::~Sequence() {
  for (auto& it : items_) {
    if (!it.tween) continue;
    it.tween->parent_ = nullptr;
    if (!it.tween->completed_) it.tween->killed_ = true;
  }
}

void Sequence::Place(float at, TweenPtr tween) {
  if (!Open() || !tween || tween->started_ || tween->parent_ || !tween->IsActive()) return;
  for (const Tween* p = this; p; p = p->parent_)
    if (p == tween.get()) return;
  tween->parent_ = this;
  if (tween->loops_ < 0) tween->loops_ = 1;
  lastStart_ = at;
  const float start = at + tween->delay_;
  duration_ = std::max(duration_, start + tween->Span());
  auto pos = std::upper_bound(items_.begin(), items_.end(), start,
                              [](float s, const Item& it) { return s < it.start; });
  items_.insert(pos, Item{start, std::move(tween), {}});
}

void Sequence::PlaceCall(float at, std::function<void()> fn) {
  if (!Open() || !fn) return;
  at = std::max(at, 0.0f);
  lastStart_ = at;
  duration_ = std::max(duration_, at);
  auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                              [](float s, const Item& it) { return s < it.start; });
  items_.insert(pos, Item{at, nullptr, std::move(fn)});
}

SequencePtr Sequence::Append(TweenPtr tween) { Place(duration_, std::move(tween)); return Self(); }
SequencePtr Sequence::Join(TweenPtr tween) { Place(lastStart_, std::move(tween)); return Self(); }
SequencePtr Sequence::Insert(float atTime, TweenPtr tween) {
  Place(std::max(atTime, 0.0f), std::move(tween));
  return Self();
}
SequencePtr Sequence::AppendInterval(float seconds) {
  if (Open()) {
    lastStart_ = duration_;
    duration_ += std::max(seconds, 0.0f);
  }
  return Self();
}
SequencePtr Sequence::PrependInterval(float seconds) {
  if (Open() && seconds > 0) {
    for (auto& it : items_) it.start += seconds;
    duration_ += seconds;
    lastStart_ += seconds;
  }
  return Self();
}
SequencePtr Sequence::AppendCallback(std::function<void()> fn) { PlaceCall(duration_, std::move(fn)); return Self(); }
SequencePtr Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  PlaceCall(atTime, std::move(fn));
  return Self();
}

// Items are visited in time order (reverse order going backwards). A tween is moved when the
// window [from, to] touches its span; a callback fires when the window covers its time, the
// window's own start only on a fresh pass, so each fires once per pass.
void Sequence::Render(float from, float to, bool backward, bool fresh, bool silent) {
  if (!backward) {
    for (auto& it : items_) {
      if (it.start > to) break;
      if (it.tween) {
        Tween& t = *it.tween;
        const float span = t.Span(), end = it.start + span;
        if (t.killed_ || end < from || (end == from && !fresh)) continue;
        // Compared, not subtracted: (start + span) - start may round below span.
        t.GotoChild(end <= to || to >= duration_ ? span : to - it.start, false, silent);
      } else if (!silent && (it.start > from || (fresh && it.start == from))) {
        it.call();
      }
      if (Stopped()) return;
    }
    return;
  }
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->start > from) continue;
    if (it->tween) {
      Tween& t = *it->tween;
      if (t.killed_ || !t.started_ || it->start + t.Span() < to || (it->start == from && !fresh)) continue;
      t.GotoChild(to <= it->start ? 0.0f : to - it->start, true, silent);
    } else if (!silent && it->start >= to && (it->start < from || fresh)) {
      it->call();
    }
    if (Stopped()) return;
  }
}

void Sequence::ResetChildren(bool toEnd) {
  if (toEnd) RenderPass(0, duration_, false, true);
  else RenderPass(duration_, 0, true, true);
}

void Sequence::KillMatching(const void* key, bool complete) {
  if (killed_) return;
  if (target_ == key) {
    Kill(complete);
    return;
  }
  // By index with a held reference: a completion callback may add to an unstarted sequence.
  for (size_t i = 0; i < items_.size(); ++i)
    if (TweenPtr t = items_[i].tween) t->KillMatching(key, complete);
}

bool Sequence::HasTarget(const void* key) const {
  if (killed_) return false;
  if (target_ == key) return true;
  for (auto& it : items_)
    if (it.tween && it.tween->HasTarget(key)) return true;
  return false;
}

// ---- TweenManager ----

TweenManager::~TweenManager() {
  if (g_current == this) g_current = nullptr;
  KillAll();
  tweens_.clear();
}

TweenManager& TweenManager::Current() {
  static TweenManager spare;
  return g_current ? *g_current : spare;
}

TweenManager* TweenManager::SetCurrent(TweenManager* manager) { return std::exchange(g_current, manager); }

void TweenManager::Add(TweenPtr tween) {
  if (!tween || tween->managed_) return;
  tween->managed_ = true;
  tweens_.push_back(std::move(tween));
}

void TweenManager::Update(float dt) {
  if (updating_ || !std::isfinite(dt) || dt < 0) return;
  updating_ = true;
  ++busy_;
  const size_t n = tweens_.size();  // ones added meanwhile wait for the next Update
  for (size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();  // stays alive: removal waits until busy_ drops
    if (!t->parent_ && t->IsPlaying()) t->Tick(dt);
  }
  --busy_;
  updating_ = false;
  Compact();
}

void TweenManager::KillTarget(const void* key, bool complete) {
  if (!key) return;
  ++busy_;
  // Tweens that completion callbacks start meanwhile are left alone (a self-restarting
  // tween would otherwise be completed for ever).
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenPtr t = tweens_[i];
    if (!t->parent_) t->KillMatching(key, complete);
  }
  --busy_;
  Compact();
}

void TweenManager::KillAll() {
  ++busy_;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenPtr t = tweens_[i];
    if (!t->parent_) t->Kill();
  }
  --busy_;
  Compact();
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                        [](const TweenPtr& t) { return !t->parent_ && t->IsActive(); }));
}

bool TweenManager::OnlyEndlessLoops() const {
  return std::none_of(tweens_.begin(), tweens_.end(),
                      [](const TweenPtr& t) { return !t->parent_ && t->IsPlaying() && t->Loops() >= 0; });
}

bool TweenManager::IsTweening(const void* key) const {
  if (!key) return false;
  for (auto& t : tweens_)
    if (!t->parent_ && t->IsActive() && t->HasTarget(key)) return true;
  return false;
}

// Drops finished and nested tweens. Their destructors may call back into the manager, so they
// run from a side list after the main one is consistent again.
void TweenManager::Compact() {
  if (busy_ > 0 || compacting_) return;
  compacting_ = true;
  size_t w = 0;
  for (size_t r = 0; r < tweens_.size(); ++r) {
    TweenPtr& t = tweens_[r];
    if (t->parent_ || !t->IsActive()) {
      dead_.push_back(std::move(t));
    } else {
      if (w != r) tweens_[w] = std::move(t);
      ++w;
    }
  }
  tweens_.resize(w);
  dead_.clear();
  compacting_ = false;
}

}  // namespace engine
