// The game 1 model under thousands of random moves, props, continues, new games and restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game1_fixture.h"

namespace game1_test {
namespace {

using Game1StressTest = Game1Test;

// Zero is left out on purpose: it marks an empty queue slot, and Settled tests for it separately.
bool IsPiece(int v) { return v == -2 || v == -1 || v == 1 || v == 2 || v == 3; }  // the shipped piece table

// What must hold whenever the turn cycle has come to rest.
::testing::AssertionResult Settled(const Game1DataLoader& model) {
  // A resting board has no holes: 0 is an empty cell, so all 25 cells must hold at least 1.
  for (int idx = 0; idx < 25; ++idx)
    if (model.GetNumber(idx) < 1) return ::testing::AssertionFailure() << "cell " << idx << " is " << model.GetNumber(idx);
  if (std::vector<int> groups = GroupsOfThree(model); !groups.empty())
    return ::testing::AssertionFailure() << "a group of three or more is left at cell " << groups[0];
  const std::vector<int>& queue = model.BloodList();
  if (queue.size() != 5u) return ::testing::AssertionFailure() << "queue of " << queue.size();
  // Pieces must be packed at the front. A queue of 2, 1, 0, 0, 0 passes, while 2, 0, 1, 0, 0 fails
  // at its third slot because the second has already set emptySeen.
  bool emptySeen = false;
  for (int v : queue) {
    if (v != 0 && !IsPiece(v)) return ::testing::AssertionFailure() << "queue holds " << v;
    if (v != 0 && emptySeen) return ::testing::AssertionFailure() << "a piece behind an empty slot";
    emptySeen = emptySeen || v == 0;
  }
  if (!model.IsIdle() || model.NextStep() != Game1DataLoader::Step::None)
    return ::testing::AssertionFailure() << "still busy";
  if (model.Score() > model.MaxScore()) return ::testing::AssertionFailure() << "score above the best";

  GM& gm = GM::GetInstance();
  // Either parse can yield no value, so both results are tested before they are dereferenced. The
  // round trip further down relies on board having passed here.
  const auto board = Game1DataLoader::ParseMap(gm.GetSavedGameMap());
  const auto life = Game1DataLoader::ParseLife(gm.GetSavedLife());
  if (!board || *board != model.Map()) return ::testing::AssertionFailure() << "saved board " << gm.GetSavedGameMap();
  if (!life || *life != queue) return ::testing::AssertionFailure() << "saved queue " << gm.GetSavedLife();
  if (Game1DataLoader::FormatMap(*board) != gm.GetSavedGameMap())
    return ::testing::AssertionFailure() << "board text does not round-trip";
  if (gm.GetScore(1) != model.Score() || gm.GetScoreRecord(1) != model.MaxScore())
    return ::testing::AssertionFailure() << "saved scores " << gm.GetScore(1) << ", " << gm.GetScoreRecord(1);
  if (gm.GetSavedGameID() != 1) return ::testing::AssertionFailure() << "saved game id " << gm.GetSavedGameID();
  return ::testing::AssertionSuccess();
}

// Checks every event while the chain runs: no cell below empty, merged cells emptied, drops within
// their column, refills at the top of theirs.
class Watcher {
 public:
  // The handlers capture this and read model_, so a Watcher has to stay at one address and be
  // destroyed before its model.
  explicit Watcher(Game1DataLoader& model) : model_(model) {
    subs_.push_back(model.DoDeleteHandle.Scoped([this](const std::vector<int>& list, int target) {
      ++merges;
      NoNegative();
      EXPECT_GE(list.size(), 3u);
      EXPECT_EQ(list.front(), target);
      // The model has already written the merge when it raises this event: the target holds the
      // new number and the other cells are 0.
      EXPECT_GE(model_.GetNumber(target), 2);
      for (int cell : list) {
        if (cell != target) {
          EXPECT_EQ(model_.GetNumber(cell), 0);
        }
      }
    }));
    subs_.push_back(model.DoDropHandle.Scoped([this](const std::vector<sDropData>& drops, const std::vector<int>& news) {
      NoNegative();
      for (const sDropData& d : drops) {
        EXPECT_EQ(d.srcIdx % 5, d.dstIdx % 5);
        EXPECT_LT(d.dstIdx, d.srcIdx);
      }
      // Refills must reach the top of their column without a break: a refill at cell 12 requires
      // 17 and 22 in the list as well.
      for (int idx : news) {
        for (int above = idx + 5; above < 25; above += 5)
          EXPECT_NE(std::find(news.begin(), news.end(), above), news.end()) << "refill " << idx << " below a piece";
      }
      for (int idx = 0; idx < 25; ++idx) EXPECT_GE(model_.GetNumber(idx), 1);
    }));
    subs_.push_back(model.OnUseHeartHandle.Scoped([this](int) { ++hearts; }));
  }

  int merges = 0;
  int hearts = 0;

 private:
  // A failed ASSERT returns from this function only, so the calling handler still runs its
  // remaining checks.
  void NoNegative() {
    for (int idx = 0; idx < 25; ++idx) ASSERT_GE(model_.GetNumber(idx), 0);
  }

  Game1DataLoader& model_;
  std::vector<Subscription> subs_;
};

TEST_F(Game1StressTest, RandomPlayKeepsTheBoardSettledSavedAndConsistent) {
  GuideDone();
  GM::GetInstance().AddDiamondBase(10'000'000);
  int moves = 0, props = 0, continues = 0, newGames = 0, restarts = 0, merges = 0, hearts = 0;

  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // The test picks its actions from a generator of its own, so the choices for a seed do not
    // shift with the number of draws taken from engine::Random.
    engine::Random::Seed(seed);
    std::mt19937 pick(seed * 7919u);
    auto model = std::make_unique<Game1DataLoader>();
    model->Start();
    model->StartNewGame();
    auto screen = std::make_unique<FakeScreen>(*model);
    auto watcher = std::make_unique<Watcher>(*model);
    ASSERT_TRUE(Settled(*model));

    for (int step = 0; step < 4000; ++step) {
      // Rolls 0 to 5 use a prop, 6 and 7 restart, 8 starts a new game and 9 to 99 move. In 12,000
      // steps that is roughly 720 props, 240 restarts and 120 new games, less the steps spent on
      // continues.
      const int roll = static_cast<int>(pick() % 100);
      const int cell = static_cast<int>(pick() % 25);
      if (model->IsGameOver()) {
        model->FillLife(false);
        model->DoFillLife.Invoke();
        ++continues;
      } else if (roll < 6) {
        screen->Prop(1 + static_cast<int>(pick() % 3), cell);
        ++props;
      } else if (roll < 8) {
        // The program quits and starts again: the same board, queue and score come back.
        const Board board = model->Map();
        const std::vector<int> queue = model->BloodList();
        const int score = model->Score();
        // The counters die with the watcher, so they are added to the totals before it is reset.
        merges += watcher->merges;
        hearts += watcher->hearts;
        // The watcher and the screen were built on a reference to the model, so they go first.
        watcher.reset();
        screen.reset();
        model.reset();
        // Only Start is called here. StartNewGame would replace the board that the comparisons
        // below expect back.
        model = std::make_unique<Game1DataLoader>();
        model->Start();
        screen = std::make_unique<FakeScreen>(*model);
        watcher = std::make_unique<Watcher>(*model);
        ASSERT_EQ(model->Map(), board) << "step " << step;
        ASSERT_EQ(model->BloodList(), queue) << "step " << step;
        ASSERT_EQ(model->Score(), score) << "step " << step;
        ++restarts;
      } else if (roll < 9) {
        model->StartNewGame();
        ++newGames;
      } else {
        screen->Move(cell);
        ++moves;
      }
      // The check follows each kind of action, so a failure names the first step that broke a
      // rule, and the trace adds the seed.
      ASSERT_TRUE(Settled(*model)) << "step " << step;
    }
    // Adds the counts since the last restart, which the restart branch has not collected.
    merges += watcher->merges;
    hearts += watcher->hearts;
  }

  // The run went through every path it is meant to test.
  EXPECT_GT(moves, 5000);
  EXPECT_GT(merges, 1000);
  EXPECT_GT(props, 200);
  EXPECT_GT(continues, 50);
  EXPECT_GT(hearts, 10);
  EXPECT_GT(restarts, 50);
  EXPECT_GT(newGames, 20);
}

}  // namespace
}  // namespace game1_test
