// Tween timing, loops, sequences, kill safety from callbacks, and the node tweens.
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/node_tweens.h"

namespace engine {
namespace {

// Drives tweens by hand through TweenManager::Update, so every expected value follows from the
// steps a test passes in. Tweens find their manager through the current one, which the fixture
// replaces with its own and puts back at the end. ToX and ToY animate two plain floats with a
// linear ease and use the address of the float as owner, the key that KillTarget and IsTweening
// look for. Tests read the outcome from these floats, from the count of writes to x and from the
// letters that callbacks append to the log. The later fixtures add a ready-made sequence and a
// small node tree.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { previous_ = TweenManager::SetCurrent(&tweens); }
  // Runs before the members are destroyed, so the manager is no longer the current one when it
  // goes.
  ~TweenTest() override { TweenManager::SetCurrent(previous_); }

  // Counting the writes tells "not written" apart from "written with the same value", which x
  // alone can't show.
  TweenPtr ToX(float end, float duration) {
    return Tween::To([this] { return x; }, [this](float v) { x = v; ++sets; }, end, duration, &x)->SetEase(Ease::Linear);
  }
  TweenPtr ToY(float end, float duration) {
    return Tween::To([this] { return y; }, [this](float v) { y = v; }, end, duration, &y)->SetEase(Ease::Linear);
  }
  // Returns a callback that appends the text when it fires; nothing is logged at the time of this
  // call.
  std::function<void()> Log(std::string s) {
    return [this, s] { log += s; };
  }
  void Steps(int count, float dt) {
    for (int i = 0; i < count; ++i) tweens.Update(dt);
  }

  TweenManager tweens;
  float x = 0, y = 0;
  int sets = 0;
  std::string log;

 private:
  TweenManager* previous_ = nullptr;
};

TEST(EaseTest, EndPointsAreExactAndShapesAreRight) {
  struct Case {
    Ease ease;
    float at, expected;
  };
  // Values inside the curve catch a wrong shape with right ends. OutQuad at 0.5 is 1 - 0.5 * 0.5 =
  // 0.75, and OutBack at 0.5 mirrors InBack: 1 + 0.0876975.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},           {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
    // Times outside 0 to 1 are held at the ends, even for the curves that overshoot in between.
    EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
    EXPECT_NEAR(EaseValue(c.ease, c.at), c.expected, 1e-5f);
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  ToX(10, 1)->SetDelay(0.5f);
  x = 4;
  tweens.Update(0.25f);
  EXPECT_EQ(sets, 0);
  x = 6;
  tweens.Update(0.5f);  // 0.25 s of delay left, the rest plays
  // The start is the 6 set during the delay, not the 4 or the 0 before it. A quarter of the way
  // from 6 to 10 is 7.
  EXPECT_FLOAT_EQ(x, 7);
}

// Every tween names its owner when it is made, so none can outlive what it animates.
TEST_F(TweenTest, TweensAreMadeWithTheirOwnerAndGoWithIt) {
  EXPECT_THROW(Sequence::Create(nullptr), std::logic_error);
  EXPECT_THROW(Tween::To([this] { return x; }, [this](float v) { x = v; }, 1, 1, nullptr), std::logic_error);
  int calls = 0;
  auto seq = Sequence::Create(&y);
  seq->AppendInterval(1)->AppendCallback([&calls] { ++calls; });
  // Animates x but is owned by y, which shows that KillTarget goes by the owner given and not by
  // the value that is written.
  auto value = Tween::To([this] { return x; }, [this](float v) { x = v; }, 1, 1, &y);
  EXPECT_EQ(seq->Target(), &y);
  EXPECT_EQ(value->Target(), &y);
  tweens.KillTarget(&y);
  // Two seconds, enough for both one-second timelines to have finished had they survived.
  Steps(10, 0.2f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(x, 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Tween::To([this] { return x; }, [this](float v) { x = v; }, 1, 1, &x);
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(x, 0.75f);
}

TEST_F(TweenTest, OvershootingDtLandsExactlyOnTheEndForEveryEase) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::OutBounce}) {
    // Neither 0.1 nor 0.7 has an exact float form, so start plus difference could miss the end by
    // a rounding error. The exact comparison below asks for the end value itself.
    x = 0.1f;
    int done = 0;
    auto t = ToX(0.7f, 1)->SetEase(e)->OnComplete([&] { ++done; });
    tweens.Update(0.4f);
    tweens.Update(5);
    EXPECT_EQ(x, 0.7f);
    const int setsAtEnd = sets;
    tweens.Update(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sets, setsAtEnd);
    // The handle still answers after the manager has let the tween go.
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(t->IsComplete());
  }
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, ZeroLengthTweenAppliesOnItsFirstUpdateAndCompletesOnce) {
  struct Case {
    float delay;
    std::vector<float> steps;  // the last one is the first Update after the tween starts
  };
  // In turn: a step of zero time, a plain step, a delay that ends exactly on a step, and one that
  // ends in the middle of a step.
  for (const Case& c : {Case{0, {0}}, Case{0, {0.1f}}, Case{0.5f, {0.25f, 0.25f}}, Case{0.5f, {0.3f, 1}}}) {
    x = 0;
    int done = 0;
    ToX(5, 0)->SetDelay(c.delay)->OnComplete([&] { ++done; });
    for (size_t i = 0; i < c.steps.size(); ++i) {
      // Checked before each step, so a value applied at creation or during the delay would show.
      EXPECT_EQ(x, 0);
      tweens.Update(c.steps[i]);
    }
    EXPECT_EQ(x, 5);
    EXPECT_EQ(done, 1);
    tweens.Update(1);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    int loops;
    // The value of x after 1.25 s, after 1.75 s and at the end.
    float at125, at175, final;
  };
  // At 1.25 s a quarter of the second loop has run. Restart gives 0.25, Yoyo is on its way back at
  // 0.75, and Incremental goes on from 1 to 1.25. Two Yoyo loops end where they began, at 0, and
  // three Incremental ones add up to 3.
  const Case cases[] = {
      {LoopType::Restart, 3, 0.25f, 0.75f, 1},
      {LoopType::Yoyo, 3, 0.75f, 0.25f, 1},
      {LoopType::Yoyo, 2, 0.75f, 0.25f, 0},
      {LoopType::Incremental, 3, 1.25f, 1.75f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    x = 0;
    int steps = 0, done = 0;
    ToX(1, 1)->SetLoops(c.loops, c.type)->OnStepComplete([&] { ++steps; })->OnComplete([&] { ++done; });
    tweens.Update(1.25f);
    EXPECT_FLOAT_EQ(x, c.at125);
    EXPECT_EQ(steps, 1);
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, c.at175);
    tweens.Update(10);
    EXPECT_EQ(x, c.final);
    // The last step jumps over the remaining loop ends at once, and each still has to be reported.
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(TweenTest, ForeverLoopsNeverCompleteAndCountEveryLoopOfABigDt) {
  int steps = 0, done = 0;
  auto t = ToX(1, 0.5f)->SetLoops(-1, LoopType::Yoyo)->OnStepComplete([&] { ++steps; })->OnComplete([&] { ++done; });
  // 100 steps of 0.125 s make 12.5 s, or 25 loops. The step has an exact float form, so the loop
  // ends are hit without rounding.
  Steps(100, 0.125f);
  EXPECT_EQ(steps, 25);
  tweens.Update(10.25f);
  // 12.5 + 10.25 = 22.75 s, which is 45.5 loops of half a second: 45 are done.
  EXPECT_EQ(steps, 45);
  EXPECT_FLOAT_EQ(x, 0.5f);  // a quarter into an odd loop, so on the way back
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(t->Elapsed(), 22.75f);
}

TEST_F(TweenTest, OnlyEndlessLoopsWhileNothingIsOnItsWay) {
  EXPECT_TRUE(tweens.OnlyEndlessLoops()) << "nothing runs";
  auto pulse = Sequence::Create(&x);
  pulse->Append(ToX(1, 1))->Append(ToX(0, 1))->SetLoops(-1);
  EXPECT_TRUE(tweens.OnlyEndlessLoops()) << "the finite steps of an endless sequence are its own";
  auto move = ToY(1, 0.5f)->SetDelay(1);
  EXPECT_FALSE(tweens.OnlyEndlessLoops()) << "a finite tween, even one still waiting for its delay";
  move->Pause();
  EXPECT_TRUE(tweens.OnlyEndlessLoops()) << "a paused one is going nowhere";
  move->Play();
  // Two seconds cover the delay of 1 s and the half second of movement.
  Steps(2, 1);
  EXPECT_TRUE(tweens.OnlyEndlessLoops()) << "it completed";
}

TEST_F(TweenTest, RelativeEndIsAddedToTheValueAtStart) {
  x = 3;
  ToX(2, 1)->SetRelative();
  x = 10;
  tweens.Update(0.5f);
  // The start is read on the first update, when x is 10, so the end is 12 and not the 5 that x had
  // promised when the tween was made.
  EXPECT_FLOAT_EQ(x, 11);
  tweens.Update(0.5f);
  EXPECT_EQ(x, 12);
}

TEST_F(TweenTest, PauseHoldsTimeUntilPlay) {
  auto t = ToX(1, 1);
  tweens.Update(0.25f);
  t->Pause();
  EXPECT_FALSE(t->IsPlaying());
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(x, 0.25f);
  t->Play();
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(x, 0.75f);
  // Elapsed time leaves out the half second spent paused.
  EXPECT_FLOAT_EQ(t->Elapsed(), 0.75f);
}

// Callbacks at 0, at the middle and at the very end of a one-second sequence.
class SequenceCallbackTest : public TweenTest {
 protected:
  // One forward pass logs "sme", and completion adds "|". The callback at 0 shares its time with
  // the start of the tween, and "e" shares its time with the end, where a loop wraps round.
  SequencePtr Make(int loops, LoopType type = LoopType::Restart) {
    auto s = Sequence::Create(this)
                 ->InsertCallback(0, Log("s"))
                 ->Append(ToX(1, 1))
                 ->InsertCallback(0.5f, Log("m"))
                 ->AppendCallback(Log("e"));
    s->SetLoops(loops, type)->OnComplete(Log("|"));
    return s;
  }
};

TEST_F(SequenceCallbackTest, FireOncePerLoopWhateverTheSteps) {
  struct Case {
    int count;
    float dt;
  };
  // Two loops last 2 s. The steps land on the callbacks exactly, miss most of them (0.3), pass
  // over everything at once (5), or end right on a loop's end (1).
  for (const Case& c : {Case{16, 0.125f}, Case{4, 0.5f}, Case{7, 0.3f}, Case{1, 5}, Case{2, 1}}) {
    SCOPED_TRACE(c.dt);
    log.clear();
    Make(2);
    Steps(c.count, c.dt);
    // At the seam both "e" and the next "s" are due at the same time; the old pass has to finish
    // first.
    EXPECT_EQ(log, "smesme|");
    EXPECT_EQ(x, 1);
  }
}

TEST_F(SequenceCallbackTest, ForeverLoopFiresEachPassInOrder) {
  auto s = Make(-1);
  Steps(11, 0.25f);  // 2.75 s: three passes begun
  EXPECT_EQ(log, "smesmesm");
  log.clear();
  tweens.Update(3);  // to 5.75 s: through three more loop ends
  // One step first closes the third pass with "e", then runs two whole passes, then begins the
  // sixth up to its middle.
  EXPECT_EQ(log, "esmesmesm");
  EXPECT_TRUE(s->IsActive());
}

TEST_F(SequenceCallbackTest, YoyoPlaysCallbacksBackwardsOnTheReturn) {
  Make(2, LoopType::Yoyo);
  Steps(3, 0.25f);
  EXPECT_FLOAT_EQ(x, 0.75f);
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(x, 0.75f);  // a quarter into the return
  tweens.Update(5);
  // "e" sits at the turning point and fires twice, once for each direction, just as "s" closes the
  // return at time 0.
  EXPECT_EQ(log, "smeems|");
  EXPECT_EQ(x, 0);
}

TEST_F(SequenceCallbackTest, NestedSequencePlaysOncePerOuterLoop) {
  auto inner = Sequence::Create(this)->AppendCallback(Log("a"))->Append(ToY(1, 0.5f))->AppendCallback(Log("b"));
  auto outer = Sequence::Create(this)->AppendInterval(0.5f)->Append(inner)->AppendCallback(Log("c"));
  outer->SetLoops(3);
  EXPECT_FLOAT_EQ(outer->Duration(), 1);
  // The inner sequence and its tween now belong to the outer one, so the manager counts just that.
  EXPECT_EQ(tweens.ActiveCount(), 1);
  Steps(6, 0.25f);
  // 1.5 s is one whole outer pass, "abc", and then the point in the second where the inner
  // sequence begins, "a".
  EXPECT_EQ(log, "abca");
  EXPECT_FLOAT_EQ(y, 0);  // rewound at the loop start, then held until its place
  tweens.Update(10);
  EXPECT_EQ(log, "abcabcabc");
  EXPECT_EQ(y, 1);
}

// Random timelines (nested, zero-length parts, callbacks at the ends) under random steps.
TEST_F(TweenTest, EveryCallbackFiresOncePerLoopPassedWhateverTheTimelineAndSteps) {
  // A fixed seed, and a plain remainder instead of a library distribution, whose results may
  // differ between platforms: a failing round can be repeated by its number.
  std::mt19937 rng(7);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const LoopType types[] = {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental};
  const float steps[] = {0, 0.01f, 0.1f, 0.25f, 0.3f, 1, 3};
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    tweens.KillAll();
    std::vector<int> fired, expected;
    // Adds one to four parts with one callback among each, and notes how often that callback has
    // to fire in total.
    auto fill = [&](const SequencePtr& s, int times) {
      for (int n = 1 + pick(4); n > 0; --n) {
        const size_t id = fired.size();
        fired.push_back(0);
        expected.push_back(times);
        // Captures an index, not a pointer to the counter, because the vector may move its
        // elements as it grows.
        auto cb = [&fired, id] { ++fired[id]; };
        switch (pick(4)) {
          case 0: s->AppendCallback(cb); break;
          // The time may lie anywhere from 0 to 1 s, also past the end the sequence has so far.
          case 1: s->InsertCallback(0.25f * static_cast<float>(pick(5)), cb); break;
          case 2: s->Append(ToX(1, 0.2f * static_cast<float>(pick(3))))->AppendCallback(cb); break;
          default: s->AppendInterval(0.1f * static_cast<float>(pick(3)))->InsertCallback(0, cb); break;
        }
      }
    };
    const int outerLoops = 1 + pick(3), innerLoops = 1 + pick(2);
    auto inner = Sequence::Create(this);
    // The inner callbacks run through both sets of loops: with 3 outer and 2 inner loops each must
    // fire 6 times.
    fill(inner, outerLoops * innerLoops);
    inner->SetLoops(innerLoops, types[pick(3)]);
    auto outer = Sequence::Create(this);
    fill(outer, outerLoops);
    // Either after what is there, or at a fixed time where it may overlap other parts.
    if (pick(2)) outer->Append(inner);
    else outer->Insert(0.1f * static_cast<float>(pick(4)), inner);
    fill(outer, outerLoops);
    outer->SetLoops(outerLoops, types[pick(3)]);
    // Half a second more than needed, so that rounding in the summed steps can't leave the
    // timeline short of its end.
    const float total = outer->Duration() * static_cast<float>(outerLoops) + 0.5f;
    for (float t = 0; t < total;) {
      const float dt = steps[pick(7)];
      tweens.Update(dt);
      t += dt;
    }
    EXPECT_TRUE(outer->IsComplete());
    EXPECT_EQ(fired, expected);
  }
}

TEST_F(TweenTest, SequenceLayout) {
  auto s = Sequence::Create(this)
               ->Append(ToX(1, 1))
               ->Join(ToY(1, 0.5f))  // with the previous one
               ->Insert(2, ToX(2, 1))
               ->AppendInterval(0.5f);
  // The joined tween runs beside the first, the inserted one ends at 3, and the interval adds 0.5.
  EXPECT_FLOAT_EQ(s->Duration(), 3.5f);
  s->PrependInterval(1);
  EXPECT_FLOAT_EQ(s->Duration(), 4.5f);
  s->Append(ToY(2, 1)->SetDelay(0.5f));  // the delay shifts its place
  // 4.5 so far, plus 0.5 of delay and 1 of movement.
  EXPECT_FLOAT_EQ(s->Duration(), 6);
  tweens.Update(1.25f);
  // After the leading second 0.25 s have played: a quarter of x's tween, but half of y's, which is
  // twice as short.
  EXPECT_FLOAT_EQ(x, 0.25f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  tweens.Update(3.5f);  // 4.75: into the interval, before the delayed tween
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  // At 5.5 s the last tween, which began at 5, is halfway from 1 to 2.
  tweens.Update(0.75f);
  EXPECT_FLOAT_EQ(y, 1.5f);
}

TEST_F(TweenTest, SequenceCarriesTheRemainderIntoTheNextItem) {
  auto s = Sequence::Create(this);
  // Eight tweens of a quarter second, each raising x by 1, so x is four times the time. Steps of
  // 0.1 don't fit into 0.25, and time lost at a boundary would show as drift.
  for (int i = 1; i <= 8; ++i) s->Append(ToX(static_cast<float>(i), 0.25f));
  double t = 0;
  for (int i = 0; i < 19; ++i) {
    tweens.Update(0.1f);
    t += 0.1f;
    EXPECT_NEAR(x, 4 * t, 1e-4);
  }
  tweens.Update(0.2f);
  EXPECT_EQ(x, 8);
  EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, SequenceTweenReadsItsStartWhenReached) {
  auto make = [this] {
    tweens.KillAll();
    x = 0;
    Sequence::Create(this)
        ->Append(ToX(10, 1))
        ->AppendCallback([this] { x = 100; })
        ->Append(ToX(200, 1))
        ->Append(ToX(5, 1)->SetRelative());
  };
  make();
  tweens.Update(1.5f);
  // The callback between the tweens sets x to 100, so the second one runs from 100 to 200 and is
  // halfway. A start read when the sequence was made would give another value.
  EXPECT_FLOAT_EQ(x, 150);
  make();
  tweens.Update(5);  // one step through everything
  // Even within a single step the parts run in order: 100 from the callback, 200 from the second
  // tween, then 5 more relative to that.
  EXPECT_EQ(x, 205);
}

TEST_F(TweenTest, ZeroLengthAtTheStartOfASequenceAppliesOnTheNextUpdate) {
  int done = 0;
  Sequence::Create(this)->Append(ToX(5, 0)->OnComplete([&] { ++done; }))->Append(ToY(1, 1));
  // An update of zero time is enough to start the sequence and finish its zero-length part.
  tweens.Update(0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(done, 1);
  tweens.Update(0.5f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, AddedTweensBelongToTheSequence) {
  auto a = ToX(1, 1);
  auto s = Sequence::Create(this)->Append(a);
  s->Pause();
  tweens.Update(0.5f);
  EXPECT_EQ(sets, 0);  // not updated on its own any more
  // A tween has one sequence at most. Here the second one stays empty, hence the duration of 0.
  auto other = Sequence::Create(this)->Append(a);  // already owned: ignored
  EXPECT_FLOAT_EQ(other->Duration(), 0);
  s->Play();
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  s->Append(ToY(1, 1));  // started: ignored
  EXPECT_FLOAT_EQ(s->Duration(), 1);
}

// ---- killing from inside callbacks ----

TEST_F(TweenTest, KillFromOwnSetterStopsEverything) {
  int done = 0;
  // Filled in further down: the setter needs its own tween, which does not exist yet while the
  // setter is being built.
  Tween* self = nullptr;
  auto t = Tween::To([this] { return x; },
                     [&](float v) {
                       x = v;
                       ++sets;
                       self->Kill();
                     },
                     1, 1, &x)
               ->OnComplete([&] { ++done; });
  self = t.get();
  tweens.Update(0.5f);
  // Would reach the end if the tween were still alive, so it proves that a plain Kill neither
  // writes again nor completes.
  tweens.Update(5);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, CompleteFromOwnSetterAppliesTheEndAndFiresOnce) {
  int done = 0;
  Tween* self = nullptr;
  auto t = Tween::To([this] { return x; },
                     [&](float v) {
                       x = v;
                       // Completing writes the end through this same setter, which asks for
                       // completion once more. That inner call must not recurse without end or
                       // fire OnComplete a second time.
                       self->Kill(true);
                     },
                     4, 1, &x)
               ->OnComplete([&] { ++done; })
               ->SetLoops(3, LoopType::Incremental);
  self = t.get();
  tweens.Update(0.1f);
  // Completion covers the loops still to come: three Incremental loops of 4 make 12.
  EXPECT_EQ(x, 12);
  EXPECT_EQ(done, 1);
  tweens.Update(5);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillTargetFromASequenceCallbackLeavesTheRest) {
  auto s = Sequence::Create(this)
               ->Append(ToX(10, 1))
               ->Join(ToY(10, 2))
               ->InsertCallback(0.5f, [this] { tweens.KillTarget(&x); })
               ->AppendCallback(Log("end"));
  s->OnComplete(Log("|"));
  Steps(4, 0.25f);
  // x stops where the callback at 0.5 s found it, halfway to 10, while y needs 2 s and is halfway
  // only now.
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_FLOAT_EQ(y, 5);
  EXPECT_FALSE(tweens.IsTweening(&x));
  EXPECT_TRUE(tweens.IsTweening(&y));
  tweens.Update(5);
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_EQ(y, 10);
  // The sequence outlives its killed part: its last callback and its completion still come.
  EXPECT_EQ(log, "end|");
  EXPECT_FALSE(tweens.IsTweening(&y));
}

TEST_F(TweenTest, KillOrCompleteASequenceFromItsOwnCallback) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    x = y = 0;
    log.clear();
    // Named before it is filled, because the callback below captures it by reference.
    SequencePtr s = Sequence::Create(this);
    s->AppendCallback(Log("a"))
        ->AppendInterval(0.5f)
        ->AppendCallback([&] { s->Kill(complete); })
        ->AppendCallback(Log("b"))
        ->Append(ToX(1, 1))
        ->AppendCallback(Log("c"));
    s->OnComplete(Log("|"));
    tweens.Update(5);
    // Either way the callbacks after the kill stay silent, even within the same step. Completing
    // still applies the end of x and fires OnComplete.
    EXPECT_EQ(log, complete ? "a|" : "a");
    EXPECT_EQ(x, complete ? 1 : 0);
    tweens.Update(5);
    EXPECT_EQ(log, complete ? "a|" : "a");
  }
}

TEST_F(TweenTest, KillAllFromOnCompleteDuringUpdate) {
  // Made first, so that it completes before the other two are updated in the same pass.
  ToY(1, 0.5f)->OnComplete([this] { tweens.KillAll(); });
  auto later = ToX(1, 1);
  auto seq = Sequence::Create(this)->Append(ToX(2, 1));
  tweens.Update(0.25f);
  const int before = sets;
  tweens.Update(0.5f);
  EXPECT_EQ(sets, before);  // both killed before their turn in this Update
  EXPECT_FALSE(later->IsActive());
  EXPECT_FALSE(seq->IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, TweensCreatedInCallbacksStartOnTheNextUpdate) {
  ToY(1, 0.5f)->OnComplete([this] { ToX(1, 1); });
  Sequence::Create(this)->AppendInterval(0.5f)->AppendCallback([this] { ToY(3, 1)->OnComplete(Log("y")); });
  tweens.Update(0.75f);
  // The quarter second left over after the callbacks does not go to the tweens they made; those
  // begin with the next update.
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(tweens.ActiveCount(), 2);
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  // Read at its first update, the start is 1, and halfway to 3 is 2.
  EXPECT_FLOAT_EQ(y, 2);
  tweens.Update(1);
  EXPECT_EQ(log, "y");
}

TEST_F(TweenTest, KillTargetWithCompleteFinishesNestedTweens) {
  int done = 0;
  auto s = Sequence::Create(this)->AppendInterval(1)->Append(ToX(3, 1)->OnComplete([&] { ++done; }))->Append(ToY(1, 1));
  tweens.Update(0.5f);
  // Half a second before this tween's place in the sequence, so its end is applied early; when the
  // sequence gets there, it must not complete again.
  tweens.KillTarget(&x, true);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(done, 1);
  tweens.Update(5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(y, 1);
  EXPECT_TRUE(s->IsComplete());
}

TEST_F(TweenTest, CompletingASelfRestartingTweenEnds) {
  std::function<void()> again = [&] { ToX(x + 1, 1)->OnComplete(again); };
  again();
  tweens.Update(0.5f);
  // Completes the tween that runs now but not the one its completion starts, which would go on
  // without end.
  tweens.KillTarget(&x, true);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(tweens.ActiveCount(), 1);  // the next one, started by the completion
  tweens.Update(1);
  EXPECT_EQ(x, 2);
  // The update above completed a tween and so started another. It is stopped here because its
  // callback refers to a local of this test.
  tweens.KillAll();
}

TEST_F(TweenTest, KillingInsideDestructorsAndDroppedHandlesIsSafe) {
  // A capture whose destruction calls back into the manager, as a component holding tweens might.
  struct Guard {
    TweenManager* m;
    ~Guard() { m->KillTarget(this); }
  };
  auto guard = std::make_shared<Guard>(Guard{&tweens});
  ToX(1, 0.5f)->OnComplete([guard] {});
  // Leaves the copy inside the callback as the last one, so the guard is destroyed, and calls
  // KillTarget, while the manager is dropping the finished tween.
  guard.reset();
  {
    // The handle goes at the end of the block, yet y still reaches 1: the manager keeps a running
    // tween alive by itself.
    auto t = ToY(1, 1);
    t->OnComplete([this] { tweens.KillAll(); });
  }
  Steps(10, 0.25f);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// ---- node tweens ----

class NodeTweenTest : public TweenTest {
 protected:
  // Owns a and b. There is no engine behind these nodes, so the tweens move just with the
  // manager's updates.
  Node root{"root"};
  Node* a = root.CreateChild("a");
  Node* b = root.CreateChild("b");
};

TEST_F(NodeTweenTest, EachReachesItsEndExactly) {
  a->SetPosition({1, 2});
  a->SetRotation(30);
  Move(a, {10, 20}, 1);
  Scale(a, 2, 1);
  RotateBy(a, 90, 1);
  Fade(a, 0.5f, 1);
  FadeOpacity(a, 0.25f, 1);
  // Runs together with MoveY on the same node. Each may write just its own axis, or one would undo
  // the other.
  MoveX(b, 7, 1);
  MoveY(b, 8, 0.5f)->SetDelay(0.5f);
  Scale(b, Vec2{2, 3}, 1);
  Rotate(b, -45, 1);
  ColorTo(b, {0.2f, 0.4f, 0.6f, 0.8f}, 1);
  EXPECT_TRUE(tweens.IsTweening(a));
  tweens.Update(0.5f);
  tweens.Update(2);
  EXPECT_EQ(a->Position(), Vec2(10, 20));
  EXPECT_EQ(a->Scale(), Vec2(2, 2));
  // RotateBy adds its 90 degrees to the 30 set above.
  EXPECT_EQ(a->Rotation(), 120);
  EXPECT_EQ(a->Alpha(), 0.5f);
  EXPECT_EQ(a->Opacity(), 0.25f);
  EXPECT_EQ(b->Position(), Vec2(7, 8));
  EXPECT_EQ(b->Scale(), Vec2(2, 3));
  EXPECT_EQ(b->Rotation(), -45);
  EXPECT_EQ(b->GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_FALSE(tweens.IsTweening(a));
}

TEST_F(NodeTweenTest, MoveByAddsToThePositionAtStart) {
  a->SetPosition({1, 1});
  MoveBy(a, {2, -1}, 1)->SetDelay(0.5f);
  a->SetPosition({5, 5});
  tweens.Update(2);
  // The start is taken after the delay, at (5, 5), so the sum is (7, 4).
  EXPECT_EQ(a->Position(), Vec2(7, 4));
}

TEST_F(NodeTweenTest, WorldMoveReachesTheWorldPointUnderAMovingParent) {
  b->SetPosition({100, 50});
  b->SetScale(2);
  b->SetRotation(90);
  Node* c = b->CreateChild("c");
  c->SetPosition({3, 4});
  WorldMove(c, {10, 20}, 1);
  tweens.Update(0.5f);
  // Moves the parent halfway through. A local end worked out once at the start would now miss the
  // world point.
  b->SetPosition({-40, 7});
  tweens.Update(0.5f);
  EXPECT_NEAR(c->WorldPosition().x, 10, 1e-3);
  EXPECT_NEAR(c->WorldPosition().y, 20, 1e-3);
}

TEST_F(NodeTweenTest, JumpHopsAboveThePathAndLands) {
  a->SetPosition({0, 0});
  Jump(a, {8, 0}, 3, 2, 1)->SetEase(Ease::Linear);
  // Two hops in one second take half a second each, so the top is at 0.25 s: a quarter of the 8
  // along x, and the full height of 3.
  tweens.Update(0.25f);  // top of the first hop
  EXPECT_FLOAT_EQ(a->Position().x, 2);
  EXPECT_FLOAT_EQ(a->Position().y, 3);
  tweens.Update(0.25f);  // touching down between hops
  EXPECT_NEAR(a->Position().y, 0, 1e-5);
  tweens.Update(1);
  EXPECT_EQ(a->Position(), Vec2(8, 0));
}

TEST_F(NodeTweenTest, KillTargetAndDestroyedNodesStopTweens) {
  auto seq = Sequence::Create(this)->Append(Move(a, {10, 0}, 1))->Append(Move(b, {10, 0}, 1));
  Move(a, {0, 10}, 1);
  tweens.Update(0.5f);
  const Vec2 held = a->Position();
  // Reaches both the tween that runs alone and the one inside the sequence, whose owner is the
  // fixture and not the node.
  tweens.KillTarget(a);
  EXPECT_FALSE(tweens.IsTweening(a));
  EXPECT_TRUE(tweens.IsTweening(b));
  b->Destroy();  // no engine here to kill its tweens: the setter guard keeps hands off
  const Vec2 bHeld = b->Position();
  tweens.Update(2);
  EXPECT_EQ(a->Position(), held);
  EXPECT_EQ(b->Position(), bHeld);
  // The sequence runs to its end although one of its tweens was killed and the other has lost its
  // node.
  EXPECT_TRUE(seq->IsComplete());
}

}  // namespace
}  // namespace engine
