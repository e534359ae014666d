// The game 2 model under thousands of random shots, props and continues from random boards.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game2_fixture.h"

namespace game2_test {
namespace {

using Game2StressTest = Game2Test;
using G2 = G2BoardGenerator;

// What must hold whenever the turn cycle has come to rest.
::testing::AssertionResult Settled(const G2& model) {
  for (int col = 0; col < G2::kCols; ++col) {
    bool emptySeen = false;
    // The scan starts at the top row, where pieces gather, so once a column shows an empty cell
    // every cell below it must be empty too; a piece found after that is a gap.
    for (int row = G2::kTopRow; row >= 0; --row) {
      const int v = model.GetNumber(row, col);
      if (v != 0 && !G2::IsPower(v)) return ::testing::AssertionFailure() << "cell " << G2::GetIndex(row, col) << " holds " << v;
      if (v != 0 && emptySeen) return ::testing::AssertionFailure() << "a gap in column " << col;
      emptySeen = emptySeen || v == 0;
    }
  }
  if (const int g = AnyGroup(model); g >= 0) return ::testing::AssertionFailure() << "a group is left at cell " << g;
  if (!G2::IsPower(model.GetBlood())) return ::testing::AssertionFailure() << "next piece " << model.GetBlood();
  const int coin = model.CoinIndex();
  // kNoCoin is ruled out first, so GetCol is not asked for the column of a coin that isn't there.
  // A coin must lie exactly where the next shot in its column would land.
  if (coin != G2::kNoCoin && coin != model.LandingCell(G2::GetCol(coin)))
    return ::testing::AssertionFailure() << "the coin at " << coin << " is off its column's landing cell";
  if (model.IsPlaying() || model.NextStep() != G2::Step::None) return ::testing::AssertionFailure() << "still busy";
  if (model.Score() > model.MaxScore()) return ::testing::AssertionFailure() << "score above the best";

  GM& gm = GM::GetInstance();
  const auto board = G2::ParseMap(gm.GetSavedGameMap());
  const auto life = G2::ParseLife(gm.GetSavedLife());
  if (!board || *board != model.Map()) return ::testing::AssertionFailure() << "saved board " << gm.GetSavedGameMap();
  // Equal boards do not prove equal text, so the parsed board is formatted again and compared with
  // the stored string. The dereference relies on the return above for a board that failed to
  // parse.
  if (G2::FormatMap(*board) != gm.GetSavedGameMap()) return ::testing::AssertionFailure() << "board text does not round-trip";
  if (!life || *life != model.BloodList()) return ::testing::AssertionFailure() << "saved next piece " << gm.GetSavedLife();
  if (gm.GetScore(2) != model.Score() || gm.GetScoreRecord(2) != model.MaxScore())
    return ::testing::AssertionFailure() << "saved scores " << gm.GetScore(2) << ", " << gm.GetScoreRecord(2);
  return ::testing::AssertionSuccess();
}

// Columns of random heights gathered at the top, with no two equal neighbours.
Board RandomBoard(std::mt19937& rng) {
  Board board{};
  for (int col = 0; col < G2::kCols; ++col) {
    const int height = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int k = 0; k < height; ++k) {
      const int row = G2::kTopRow - k;
      int v = 0;
      // Redraws until the value differs from the piece above and the one to the left, both already
      // placed. Cells to the right and below are checked when their own turn comes. At most two of
      // the ten values are ruled out, so a fitting one exists, and an empty left cell holds 0,
      // which no draw gives.
      do {
        // Shifting 2 by 0 to 9 gives the powers of two from 2 to 1024.
        v = 2 << std::uniform_int_distribution<int>(0, 9)(rng);
      } while ((row < G2::kTopRow && board[row + 1][col] == v) || (col > 0 && board[row][col - 1] == v));
      board[row][col] = v;
    }
  }
  return board;
}

// One model plays 40 games of 150 steps. The handlers check each merge and drop as it is raised,
// while Settled checks the resting state and the saved copy after a step.
TEST_F(Game2StressTest, RandomPlayKeepsTheBoardGatheredSettledAndSaved) {
  // The fixed seed makes a failing game and step repeatable with the same standard library; the
  // distributions may give other numbers in another one.
  std::mt19937 rng(20261224);
  auto model = Model({});
  model->Load(nlohmann::json{{"m_coinRoll", 99}, {"m_coinAt", 50}});  // coins more often than shipped
  int shots = 0, merges = 0, props = 0, continues = 0, coins = 0;
  // Declared after the model and the counters, so the subscriptions are destroyed before the
  // things their handlers refer to.
  std::vector<Subscription> subs;
  subs.push_back(model->DoDeleteHandle.Scoped([&](const std::vector<int>& list, int target) {
    ++merges;
    EXPECT_GE(list.size(), 2u);
    EXPECT_EQ(list.front(), target);
    EXPECT_TRUE(G2::IsPower(model->GetNumber(target)));
    // Starts at 1 because entry 0 is the target, which keeps the merged piece; the other cells
    // must already be empty when the event is raised.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_EQ(model->GetNumber(list[i]), 0);
  }));
  subs.push_back(model->DoDropHandle.Scoped([&](const std::vector<sDropData>& drops, const std::vector<int>&) {
    for (const sDropData& d : drops) {
      EXPECT_EQ(G2::GetCol(d.srcIdx), G2::GetCol(d.dstIdx));
      EXPECT_GT(d.dstIdx, d.srcIdx) << "pieces only rise";
    }
  }));
  subs.push_back(model->OnGetCoinHandle.Scoped([&](int) { ++coins; }));

  for (int game = 0; game < 40; ++game) {
    model->Map(RandomBoard(rng));
    // A coin left from the previous game could be off the landing cell of the new board, which
    // Settled would reject.
    model->CoinIndex(G2::kNoCoin);
    // Settled compares the model with the stored text, so the board put in by hand has to be saved
    // first.
    model->SaveGame();
    ASSERT_TRUE(Settled(*model)) << "game " << game << " before its first step";
    for (int step = 0; step < 150; ++step) {
      // Of the 20 equally likely values, 0 to 15 shoot, 16 to 18 use a prop and 19 continues a
      // finished game.
      const int action = std::uniform_int_distribution<int>(0, 19)(rng);
      if (action < 16) {
        const int col = std::uniform_int_distribution<int>(0, 4)(rng);
        // Read before the shot, because the shot and its merges can change how full the column is.
        const bool full = model->LandingCell(col) < 0;
        const int row = PlayShot(*model, col);
        EXPECT_EQ(row < 0, full) << "game " << game << ", step " << step;
        if (row >= 0) ++shots;
      } else if (action < 19) {
        const int piece = model->LowestPiece();
        // Without a piece there is no target for a prop, and an empty list would make size() - 1
        // wrap around below. The skipped step also passes over the checks at the end of the loop.
        if (piece < 0) continue;
        GM::GetInstance().AddDiamond(300, false);
        model->CurPropId(std::uniform_int_distribution<int>(G2::kBomb, G2::kStar)(rng));
        std::vector<int> filled;
        for (int i = 0; i < G2::kCells; ++i)
          if (model->GetNumber(i) > 0) filled.push_back(i);
        const int at = filled[std::uniform_int_distribution<size_t>(0, filled.size() - 1)(rng)];
        ASSERT_FALSE(model->UseProp(at).empty());
        Settle(*model);
        ++props;
      } else {
        model->IsGameOver(true);
        model->Continue(model->LowestPiece());
        ++continues;
      }
      ASSERT_TRUE(Settled(*model)) << "game " << game << ", step " << step << " (action " << action << ")";
      // The saved text, restored into a new model, is the same game.
      if (step % 50 == 49) {
        GM::GetInstance().SetSavedGameID(2);
        auto again = Restored();
        EXPECT_EQ(again->Map(), model->Map());
        EXPECT_EQ(again->GetBlood(), model->GetBlood());
        EXPECT_EQ(again->Score(), model->Score());
      }
    }
  }
  // The walk really went through every path.
  EXPECT_GT(shots, 3000);
  EXPECT_GT(merges, 1000);
  // The 6000 steps give about 900 props at 3 in 20 and 300 continues at 1 in 20, so these floors
  // sit well below the expected counts.
  EXPECT_GT(props, 300);
  EXPECT_GT(continues, 100);
  EXPECT_GT(coins, 10);
}

}  // namespace
}  // namespace game2_test
