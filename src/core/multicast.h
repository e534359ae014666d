// Multicast callbacks: handlers run in subscription order and may subscribe or unsubscribe mid-call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Identifies one subscription; unique across every multicast of the process. 0 is "none".
using HandlerId = std::uint64_t;

class SubscriptionTarget {
 public:
  virtual ~SubscriptionTarget() = default;
  virtual bool Remove(HandlerId id) = 0;

 protected:
  static HandlerId NextId() {
    static HandlerId next = 0;
    return ++next;
  }
};

// Unsubscribes when destroyed or reset; safe to outlive the multicast it came from.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<SubscriptionTarget> target, HandlerId id) : target_(std::move(target)), id_(id) {}
  Subscription(Subscription&& other) noexcept : target_(std::move(other.target_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      target_ = std::move(other.target_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto target = target_.lock(); target && id_) target->Remove(id_);
    target_.reset();
    id_ = 0;
  }
  HandlerId Id() const { return id_; }

 private:
  std::weak_ptr<SubscriptionTarget> target_;
  HandlerId id_ = 0;
};

// During an Invoke, the handlers called are those subscribed when it began and not unsubscribed
// before their turn; a handler subscribed during the call first runs on the next Invoke.
template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;

  Multicast() = default;
  Multicast(const Multicast&) = delete;
  Multicast& operator=(const Multicast&) = delete;

  // Returns the id to unsubscribe with; an empty handler is not added (id 0).
  HandlerId Subscribe(Handler handler) {
    if (!handler) return 0;
    HandlerId id = State::NewId();
    state_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }
  // False when the id is not (or no longer) subscribed here.
  bool Unsubscribe(HandlerId id) { return state_->Remove(id); }
  // Subscribes for as long as the returned object lives.
  [[nodiscard]] Subscription Scoped(Handler handler) {
    HandlerId id = Subscribe(std::move(handler));
    return id ? Subscription(state_, id) : Subscription();
  }

  void Invoke(Args... args) {
    std::shared_ptr<State> state = state_;
    const std::size_t count = state->entries.size();
    Depth depth(*state);
    for (std::size_t i = 0; i < count; ++i) {
      if (state->entries[i].id == 0) continue;
      // Own a reference: the handler may unsubscribe itself, and new subscriptions may move entries.
      std::shared_ptr<Handler> handler = state->entries[i].handler;
      (*handler)(args...);
    }
  }

  std::size_t Count() const {
    std::size_t n = 0;
    for (const auto& e : state_->entries) n += e.id != 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }
  void Clear() {
    for (auto& e : state_->entries) e.id = 0;
    state_->Compact();
  }

 private:
  struct Entry {
    HandlerId id;  // 0 once unsubscribed; the slot is dropped when no Invoke is running
    std::shared_ptr<Handler> handler;
  };

  struct State : SubscriptionTarget {
    std::vector<Entry> entries;
    int invoking = 0;

    static HandlerId NewId() { return NextId(); }
    bool Remove(HandlerId id) override {
      if (id == 0) return false;
      for (auto& e : entries) {
        if (e.id == id) {
          e.id = 0;
          Compact();
          return true;
        }
      }
      return false;
    }
    void Compact() {
      if (invoking > 0) return;  // indexes must stay put while a call walks them
      std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
    }
  };

  struct Depth {
    explicit Depth(State& s) : state(s) { ++state.invoking; }
    ~Depth() {
      --state.invoking;
      state.Compact();
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    State& state;
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};
