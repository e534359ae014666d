// The notification hub: routing, order, unsubscribing, and changes made from inside a handler.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/global_event_handle.h"
#include "core/multicast.h"

namespace {

// Drives the static hub GlobalEventHandle and the Multicast type behind its notifications purely
// from outside: tests subscribe small lambdas, emit, and compare the logged calls with an expected
// sequence. The hub tests share one set of static notifications, so this fixture empties them
// around each test. The MulticastTest cases build their own local notifications instead and can
// change handlers mid-emit, throw, or destroy the notification without touching the hub. Order
// matters in nearly every check, because the expected vectors state both who ran and when.
class GlobalEventHandleTest : public ::testing::Test {
 protected:
  GlobalEventHandleTest() { GlobalEventHandle::ResetForTests(); }
  // Handlers reach `log` through the fixture, while the notifications are static and outlive it.
  // Without this reset, a later emit could call a lambda whose fixture has been destroyed.
  ~GlobalEventHandleTest() override { GlobalEventHandle::ResetForTests(); }
  std::vector<std::string> log;
};

// There are no expectations here: the test passes as long as no emit throws or crashes with an
// empty handler list.
TEST_F(GlobalEventHandleTest, EmittingWithNobodyListeningDoesNothing) {
  GlobalEventHandle::EmitGetDiamondHandle(1, true);
  GlobalEventHandle::EmitConsumeDiamondHandle(1);
  GlobalEventHandle::EmitAddExpHandle(true);
  GlobalEventHandle::EmitDoClickBottom();
  GlobalEventHandle::EmitDoGoHome();
  GlobalEventHandle::EmitDoUseProps(false, {});
  GlobalEventHandle::EmitAdsHandle("00:10", false);
  GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
  GlobalEventHandle::EmitDoRefreshCheckPoint(1);
  GlobalEventHandle::EmitRefreshTaskHandle(1);
  GlobalEventHandle::EmitRefreshAchiveHandle(1);
  GlobalEventHandle::EmitRefreshMaxScoreHandle({"1", "2", "3"});
  GlobalEventHandle::DoTransiformSkin.Invoke();
}

TEST_F(GlobalEventHandleTest, EachEmitReachesItsOwnNotificationWithItsArguments) {
  using G = GlobalEventHandle;
  // Used only as a recognisable pointer value. It points at no real node, so handlers may compare
  // it but must not dereference it.
  auto* fake = reinterpret_cast<engine::Node*>(0x10);
  G::GetDiamondHandle.Subscribe([&](int n, bool a) { log.push_back("gem " + std::to_string(n) + (a ? " ani" : "")); });
  G::ConsumeDiamondHandle.Subscribe([&](int n) { log.push_back("consume " + std::to_string(n)); });
  G::AddExpHandle.Subscribe([&](bool up) { log.push_back(up ? "exp up" : "exp"); });
  G::DoClickBottom.Subscribe([&] { log.push_back("bottom"); });
  G::DoGoHome.Subscribe([&] { log.push_back("home"); });
  // The suffix " fake" is logged only if two entries arrive and the pointer is second, so a
  // dropped or reordered list shows up in the text.
  G::DoUseProps.Subscribe([&](bool del, const std::vector<engine::Node*>& objs) {
    log.push_back(std::string("props ") + (del ? "del " : "") + std::to_string(objs.size()) +
                  (objs.size() == 2 && objs[1] == fake ? " fake" : ""));
  });
  G::AdsHandle.Subscribe([&](const std::string& t, bool end) { log.push_back("ads " + t + (end ? " end" : "")); });
  G::OnClickPageButtonHandle.Subscribe(
      [&](const std::string& name, int v) { log.push_back("page " + name + " " + std::to_string(v)); });
  G::DoRefreshCheckPoint.Subscribe([&](int lv) { log.push_back("checkpoint " + std::to_string(lv)); });
  G::OnRefreshTaskHandle.Subscribe([&](int id) { log.push_back("task " + std::to_string(id)); });
  G::OnRefreshAchiveHandle.Subscribe([&](int id) { log.push_back("achive " + std::to_string(id)); });
  // at() throws on a list that is too short, which turns a lost argument into a test failure
  // instead of an undefined read.
  G::OnRefreshMaxScoreHandle.Subscribe([&](const std::vector<std::string>& a) { log.push_back("max " + a.at(1)); });
  G::DoTransiformSkin.Subscribe([&] { log.push_back("skin"); });

  G::EmitGetDiamondHandle(5, true);
  G::EmitConsumeDiamondHandle(6);
  G::EmitAddExpHandle(true);
  G::EmitDoClickBottom();
  G::EmitDoGoHome();
  G::EmitDoUseProps(true, {nullptr, fake});
  G::EmitAdsHandle("01:30", true);
  G::EmitClickPageButtonHandle("skin", 2);
  G::EmitDoRefreshCheckPoint(7);
  G::EmitRefreshTaskHandle(8);
  G::EmitRefreshAchiveHandle(9);
  G::EmitRefreshMaxScoreHandle({"1", "20", "3"});
  G::DoTransiformSkin.Invoke();
  // Thirteen emits must give exactly thirteen entries in emit order. An emit wired to the wrong
  // notification would change the text, and one that reached two would add an entry.
  EXPECT_EQ(log, std::vector<std::string>({"gem 5 ani", "consume 6", "exp up", "bottom", "home", "props del 2 fake",
                                           "ads 01:30 end", "page skin 2", "checkpoint 7", "task 8", "achive 9",
                                           "max 20", "skin"}));

  G::ResetForTests();
  log.clear();
  G::EmitDoGoHome();
  G::EmitRefreshTaskHandle(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(GlobalEventHandleTest, HandlersRunInSubscriptionOrderUntilUnsubscribed) {
  auto& event = GlobalEventHandle::DoGoHome;
  HandlerId a = event.Subscribe([&] { log.push_back("a"); });
  HandlerId b = event.Subscribe([&] { log.push_back("b"); });
  {
    // `c` owns its handler only until the block closes, while the plain Subscribe of "d" stays.
    // The first emit therefore logs a, b, c, d, and after `b` is removed by id the second logs a,
    // d.
    Subscription c = event.Scoped([&] { log.push_back("c"); });
    event.Subscribe([&] { log.push_back("d"); });
    GlobalEventHandle::EmitDoGoHome();
  }
  EXPECT_TRUE(event.Unsubscribe(b));
  EXPECT_FALSE(event.Unsubscribe(b));
  // Zero is never a live id: it is also what Subscribe returns below when handed a null function,
  // which is not stored, so the count stays at 2.
  EXPECT_FALSE(event.Unsubscribe(0));
  EXPECT_FALSE(GlobalEventHandle::DoClickBottom.Unsubscribe(a));  // ids belong to one notification
  GlobalEventHandle::EmitDoGoHome();
  EXPECT_EQ(log, std::vector<std::string>({"a", "b", "c", "d", "a", "d"}));
  EXPECT_EQ(event.Count(), 2u);
  EXPECT_EQ(event.Subscribe(nullptr), 0u);
  EXPECT_EQ(event.Count(), 2u);
}

// Handlers A, B and C in that order; A or B changes the subscriptions while an emit runs.
TEST(MulticastTest, ChangesFromInsideAHandler) {
  // The ids live beside the event because an action needs them, and they are known only once the
  // three handlers have been subscribed.
  struct Context {
    Multicast<> event;
    HandlerId a = 0, b = 0, c = 0;
    std::vector<std::string> calls;
    // Counts the runs of A in the nested cases, so that only the first run emits again. Without it
    // A would recurse without end.
    int nested = 0;
  };
  using Action = std::function<void(Context&)>;
  // A null action means that the handler just logs its letter.
  struct Case {
    const char* name;
    Action inA, inB;
    std::vector<std::string> first, second;  // calls of the emit during which it happens, then of the next
  };
  // Removal takes effect at once, even for a handler the running emit has yet to reach, while an
  // addition waits. In the "adds N" case the second emit runs the N added in the first, and the N
  // added during the second is not run, hence a single N.
  const Case cases[] = {
      {"A removes C, not yet reached", [](Context& x) { x.event.Unsubscribe(x.c); }, nullptr, {"A", "B"}, {"A", "B"}},
      {"A removes itself", [](Context& x) { EXPECT_TRUE(x.event.Unsubscribe(x.a)); }, nullptr, {"A", "B", "C"},
       {"B", "C"}},
      {"B removes A, already run", nullptr, [](Context& x) { x.event.Unsubscribe(x.a); }, {"A", "B", "C"}, {"B", "C"}},
      {"A adds N: first runs on the next emit",
       [](Context& x) { x.event.Subscribe([&x] { x.calls.push_back("N"); }); }, nullptr, {"A", "B", "C"},
       {"A", "B", "C", "N"}},
      {"A clears all", [](Context& x) { x.event.Clear(); }, nullptr, {"A"}, {}},
      {"A emits again, once",
       [](Context& x) {
         // The outer A logs and emits, the inner emit runs A, B, C, and then the outer one resumes
         // with B, C: A, A, B, C, B, C. On the next Invoke `nested` is already 2, so the order is
         // plain.
         if (x.nested++ == 0) x.event.Invoke();
       },
       nullptr, {"A", "A", "B", "C", "B", "C"}, {"A", "B", "C"}},
      {"B removes C inside the nested emit A started",
       [](Context& x) {
         // C goes during the inner emit, and the outer emit must skip it as well: A, A, B, then
         // the outer B, and no C.
         if (x.nested++ == 0) x.event.Invoke();
       },
       [](Context& x) { x.event.Unsubscribe(x.c); }, {"A", "A", "B", "B"}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context x;
    // The letter is logged before the action runs, so a handler that removes itself or clears the
    // event still appears in the calls.
    x.a = x.event.Subscribe([&] {
      x.calls.push_back("A");
      if (c.inA) c.inA(x);
    });
    x.b = x.event.Subscribe([&] {
      x.calls.push_back("B");
      if (c.inB) c.inB(x);
    });
    x.c = x.event.Subscribe([&] { x.calls.push_back("C"); });
    x.event.Invoke();
    EXPECT_EQ(x.calls, c.first);
    x.calls.clear();
    x.event.Invoke();
    EXPECT_EQ(x.calls, c.second);
  }
}

TEST(MulticastTest, StaysUsableAfterAHandlerThrows) {
  Multicast<> event;
  int later = 0;
  HandlerId thrower = event.Subscribe([] { throw std::runtime_error("boom"); });
  event.Subscribe([&] { ++later; });
  // The exception passes through Invoke to the caller and ends that emit, so the second handler is
  // not reached and `later` stays 0.
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  EXPECT_EQ(later, 0);
  // Unsubscribing after the throw must work as it does between normal emits: one handler remains,
  // and the next Invoke reaches it.
  EXPECT_TRUE(event.Unsubscribe(thrower));
  EXPECT_EQ(event.Count(), 1u);
  event.Invoke();
  EXPECT_EQ(later, 1);
}

TEST(MulticastTest, SubscriptionsMoveAndMayOutliveTheirNotification) {
  int calls = 0;
  // Declared outside the block so that it is still alive when the notification is destroyed.
  Subscription kept;
  {
    auto event = std::make_unique<Multicast<>>();
    Subscription first = event->Scoped([&] { ++calls; });
    kept = std::move(first);
    first.Reset();  // moved-from: nothing to undo
    event->Invoke();
    EXPECT_EQ(calls, 1);
    Subscription other = event->Scoped([&] { ++calls; });
    // Assigning over a live subscription first ends the one it held. Only the first handler is
    // left, so the next Invoke takes `calls` from 1 to 2, not 3.
    other = std::move(kept);  // drops `other`'s own handler
    // Ownership goes back to `kept`, because `other` ends with the block and would unsubscribe the
    // handler there.
    kept = std::move(other);
    event->Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event->Count(), 1u);
  }
  kept.Reset();  // the notification is gone
  EXPECT_EQ(kept.Id(), 0u);
}

}  // namespace
