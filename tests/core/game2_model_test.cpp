// The game 2 model: shots, merges and their growth, closing up, chains, the coin, props, continues, the guide and the saved game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "game2_fixture.h"

namespace game2_test {
namespace {

using Game2ModelTest = Game2Test;
using G2 = G2BoardGenerator;

// Pictures list row 6 first, and a cell's index is row * 5 + column, so the first entry of a
// picture is cell 30 and the last entry of its first line is cell 34.
constexpr Picture kEmpty{};

TEST_F(Game2ModelTest, AShotWaitsForEachStepOfItsTurnBehindTheGuard) {
  // A 2 beside a 2 in the top row: the shot merges, the column beside closes up, the chain ends.
  auto model = Model({{{2, 0, 0, 0, 0}, {8, 0, 0, 0, 0}}}, 2);
  // The recorder subscribes after Model() has started the model and set the board, so it holds
  // only what the shot raises.
  Recorder seen(*model);
  EXPECT_FALSE(model->IsStart());
  ASSERT_EQ(model->Shoot(1), 6);
  EXPECT_TRUE(model->IsStart()) << "the first shot starts the slide";
  EXPECT_TRUE(model->IsPlaying());
  EXPECT_EQ(model->NextStep(), Step::Land);
  EXPECT_EQ(model->GetNumber(31), 2) << "written at once, before its flight";
  EXPECT_EQ(model->Shoot(2), -1) << "a second shot during the flight is ignored";
  EXPECT_EQ(model->GetNumber(32), 0);

  // Shoot only writes the piece and leaves Land waiting. Settle then calls Next until no step is
  // left, which stands for the ends of the animations.
  const std::vector<Step> steps = Settle(*model);
  EXPECT_EQ(steps, (std::vector<Step>{Step::Land, Step::Down, Step::AutoDelete}));
  ASSERT_EQ(seen.deletes.size(), 1u);
  // The landing cell comes first in the list, followed by the cell it absorbed.
  EXPECT_EQ(seen.deletes[0], (std::vector<int>{31, 30}));
  EXPECT_EQ(seen.targets[0], 31);
  ASSERT_EQ(seen.drops.size(), 1u);
  EXPECT_EQ(seen.drops[0], (std::vector<sDropData>{{25, 30}})) << "the 8 under the absorbed 2 rises";
  EXPECT_EQ(model->GetNumber(31), 4);
  EXPECT_EQ(model->GetNumber(30), 8);
  // Points go by absorbed cell and its number: one 2 gives 10. The cases below give 20 for a 4 and
  // 30 for an 8.
  EXPECT_EQ(model->Score(), 10);
  EXPECT_FALSE(model->IsPlaying());
  EXPECT_TRUE(model->IsIdle());
}

TEST_F(Game2ModelTest, InputIsRefusedWhileTheBoardIsHeldOverOrAPropIsChosen) {
  auto model = Model(kEmpty);
  struct Case {
    const char* what;
    void (*hold)(G2&);
  };
  const Case cases[] = {
      {"paused", [](G2& m) { m.IsPuase(true); }},
      {"game over", [](G2& m) { m.IsGameOver(true); }},
      {"prop chosen", [](G2& m) { m.CurPropId(G2::kHammer); }},
      {"playing", [](G2& m) { m.IsPlaying(true); }},
  };
  for (const Case& c : cases) {
    // Each case begins from a new game, so that a hold left by the case before it cannot be what
    // refuses the shot.
    model->StartNewGame();
    c.hold(*model);
    EXPECT_EQ(model->Shoot(2), -1) << c.what;
    // The board was empty, so -1 shows that the refused shot wrote no piece. IsStart staying false
    // shows that these holds are tested before the board is started, unlike a full column, which
    // still starts it.
    EXPECT_EQ(model->LowestPiece(), -1) << c.what;
    EXPECT_FALSE(model->IsStart()) << c.what;
  }
}

// Each case: the board, the next piece and the column shot; then cells of the settled board,
// the score and the merges the move made.
TEST_F(Game2ModelTest, GroupsOfTwoOrMoreMergeIntoTheLandingCellDoublingOncePerTwoCells) {
  struct Case {
    const char* what;
    Picture board;
    int next, col;
    std::map<int, int> cells;
    int score, merges;
  };
  // Groups of 2, 3 and 5 cells double the number 1, 2 and 3 times, half the count rounded up. For
  // the five 2s that is 2 * 8 = 16, and the four absorbed cells score 4 * 10 = 40.
  const Case cases[] = {
      {"two side by side", {{{4, 0, 0, 0, 0}}}, 4, 1, {{31, 8}, {30, 0}}, 20, 1},
      {"a single piece only lands", {{{4, 0, 0, 0, 0}}}, 2, 1, {{31, 2}, {30, 4}}, 0, 0},
      // The 4 lands at cell 26 under a 4 and beside a 4: three cells, x4; the 16 then rises to 31.
      {"three make x4", {{{8, 4, 0, 0, 0}, {4, 0, 0, 0, 0}, {2, 0, 0, 0, 0}}}, 4, 1, {{31, 16}, {30, 8}, {25, 2}, {26, 0}}, 40, 1},
      {"five 2s make a 16", {{{2, 2, 2, 2, 0}, {8, 4, 8, 4, 0}}}, 2, 4, {{34, 16}, {30, 8}, {33, 4}}, 40, 1},
      // The 8 made at cell 31 meets the 8 that rises into cell 30: a chain of two merges.
      {"a chain", {{{4, 0, 0, 0, 0}, {8, 0, 0, 0, 0}}}, 4, 1, {{31, 16}, {30, 0}, {25, 0}}, 20 + 30, 2},
  };
  for (const Case& c : cases) {
    auto model = Model(c.board, c.next);
    Recorder seen(*model);
    ASSERT_GE(PlayShot(*model, c.col), 0) << c.what;
    for (const auto& [cell, number] : c.cells) EXPECT_EQ(model->GetNumber(cell), number) << c.what << ", cell " << cell;
    EXPECT_EQ(model->Score(), c.score) << c.what;
    EXPECT_EQ(static_cast<int>(seen.deletes.size()), c.merges) << c.what;
    // DoNullDelete is raised once for a move that merges nothing, and not at all for a move that
    // merges, even though its chain also ends on a board without groups.
    EXPECT_EQ(seen.nullDeletes, c.merges == 0 ? 1 : 0) << c.what;
    EXPECT_EQ(AnyGroup(*model), -1) << c.what;
  }
}

TEST_F(Game2ModelTest, AMergeReportsExperienceClearsAndTheDaysBestNumber) {
  // Three 8s: two absorbed, 30 points and 6 experience each; the target becomes 32.
  auto model = Model({{{8, 0, 0, 0, 0}, {8, 0, 0, 0, 0}}}, 8);
  // Experience and gems are compared with a reading taken beforehand, so the tests do not depend
  // on what the profile starts with.
  const int exp = GM::GetInstance().Exp();
  PlayShot(*model, 1);
  EXPECT_EQ(model->GetNumber(31), 32);
  EXPECT_EQ(model->Score(), 60);
  EXPECT_EQ(GM::GetInstance().Exp() - exp, 12);
  // The clear counters rise by the absorbed cells, not by the merges or the size of the group:
  // three 8s in one merge count 2.
  EXPECT_EQ(AchiveData::GetInstance().Get(2).value, 2);
  EXPECT_EQ(TaskData::GetInstance().Get(100101).value, 2);
  EXPECT_EQ(TaskData::GetInstance().Get(100102).value, 1) << "one piece placed";
  // These two entries hold the number reached, 32, and not a count of how often it was made.
  EXPECT_EQ(TaskData::GetInstance().Get(100104).value, 32);
  EXPECT_EQ(AchiveData::GetInstance().Get(6).value, 32);
  EXPECT_EQ(model->MaxScore(), 60);
  EXPECT_EQ(GM::GetInstance().GetScoreRecord(2), 60);
}

TEST_F(Game2ModelTest, OnlyANewAllTimeHighestNumberAbove64IsAnnounced) {
  auto model = Model(kEmpty);
  Recorder seen(*model);
  struct Case {
    int pair;  // two pieces of this merge into twice it
    std::vector<int> announced;
  };
  // The order matters, because all cases share one model and profile. 64 is not above the limit,
  // the first 128 is a record, the second only equals it, and 256 beats it.
  const Case cases[] = {{32, {}}, {64, {128}}, {64, {}}, {128, {256}}};
  for (const Case& c : cases) {
    seen.records.clear();
    // Board and next piece are set again for each case, so the shot into column 1 lands at cell 31
    // beside its equal at cell 30.
    model->Map(FromPicture({{{c.pair, 0, 0, 0, 0}}}));
    model->BloodList({0, 0, c.pair, 0, 0});
    PlayShot(*model, 1);
    EXPECT_EQ(seen.records, c.announced) << "a merge of two " << c.pair;
  }
}

TEST_F(Game2ModelTest, AShotLandsOnTheColumnsHighestEmptyCellAndAFullColumnRefusesIt) {
  auto model = Model({{{4, 0, 0, 0, 0}, {8, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {8, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {8, 0, 0, 0, 0}}}, 2);
  // AddBock returns the row it wrote to. It leaves no step waiting, as the NextStep check below
  // confirms.
  EXPECT_EQ(model->AddBock(0), 0) << "rows 6 to 1 filled: row 0";
  EXPECT_EQ(model->GetNumber(0), 2);
  // Taken once the column is full, so the comparison below shows that the refused calls saved
  // nothing.
  const std::string saved = Text("LocalData_OldGame");
  EXPECT_EQ(model->AddBock(0), -1);
  EXPECT_EQ(model->Shoot(0), -1) << "a full column refuses the shot";
  EXPECT_EQ(model->GetBlood(), 2) << "and keeps the piece";
  EXPECT_EQ(model->NextStep(), Step::None);
  EXPECT_TRUE(model->IsStart()) << "the refused touch still starts the board";
  EXPECT_EQ(Text("LocalData_OldGame"), saved);
  // Columns outside 0 to 4 get the same -1 as a full one.
  EXPECT_EQ(model->AddBock(5), -1);
  EXPECT_EQ(model->AddBock(-1), -1);
}

TEST_F(Game2ModelTest, DownClosesEachColumnUpTowardsTheTopRecordingOnlyTheMoves) {
  struct Case {
    const char* what;
    Picture board;
    std::vector<sDropData> drops;
  };
  // Each pair is source, then destination. Within a column the upper piece moves first, so in the
  // first case cell 25 has been vacated before the piece from cell 20 takes it.
  const Case cases[] = {
      {"row 6 emptied under 5 and 4", {{{0}, {2}, {4}}}, {{25, 30}, {20, 25}}},
      {"rows 5 and 4 emptied between 6 and 3, 2", {{{2}, {0}, {0}, {4}, {8}}}, {{15, 25}, {10, 20}}},
      {"already gathered", {{{2}, {4}}}, {}},
      {"two columns, column 0 first", {{{0, 0}, {2, 0}, {0, 4}}}, {{25, 30}, {21, 31}}},
  };
  for (const Case& c : cases) {
    auto model = Model(c.board);
    Recorder seen(*model);
    // Down is called directly, without a shot, so the recorded drops come from this one pass.
    model->Down();
    // The event is raised once even when nothing moved, with an empty list, and the turn still
    // goes on to AutoDelete.
    ASSERT_EQ(seen.drops.size(), 1u) << c.what;
    EXPECT_EQ(seen.drops[0], c.drops) << c.what;
    EXPECT_EQ(model->NextStep(), Step::AutoDelete) << c.what;
    for (int col = 0; col < 5; ++col) {
      bool empty = false;
      // Scanning from the top row down, a piece found after an empty cell means the column was not
      // closed up.
      for (int row = 6; row >= 0; --row) {
        if (model->GetNumber(row, col) == 0) empty = true;
        else EXPECT_FALSE(empty) << c.what << ": a gap under column " << col;
      }
    }
  }
}

TEST_F(Game2ModelTest, TheChainMergesTheHighestGroupFirstOnItsHighestIndex) {
  Picture board{};
  board[0] = {2, 2, 8, 0, 0};  // row 6
  // The rows between alternate 4 and 8 so that no neighbours match. That leaves two groups, cells
  // 30 and 31 at the top and cells 0 and 1 at the bottom.
  for (int r = 1; r < 6; ++r) board[r] = r % 2 ? std::array<int, 5>{4, 8, 4, 0, 0} : std::array<int, 5>{8, 4, 8, 0, 0};
  board[6] = {16, 16, 2, 0, 0};  // row 0
  auto model = Model(board);
  Recorder seen(*model);
  model->AutoDelete();
  // One call merges one group. The pair of 16s in row 0 is left for a later step.
  ASSERT_EQ(seen.targets.size(), 1u);
  EXPECT_EQ(seen.targets[0], 31) << "row 6's pair, on its right cell";
  EXPECT_EQ(model->GetNumber(31), 4);
}

TEST_F(Game2ModelTest, TheGuideDealsOnly2sAndNeverResumesASave) {
  Configs::TLifes2 = {};
  // With 64 as the only entry in the table, a 2 can come only from the guide. The table is shared
  // state, which the fixture's constructor loads again for the next test.
  Configs::TLifes2.Put("1", TLife{1, 64, 100});
  GuideDone(false);
  auto model = Model(kEmpty);
  EXPECT_FALSE(model->IsFinishGuide());
  for (int i = 0; i < 5; ++i) {
    model->AddLife();
    EXPECT_EQ(model->GetBlood(), 2);
  }
  model->Map(FromPicture({{{8}}}));
  model->SaveGame();
  auto again = Restored();
  EXPECT_EQ(again->GetNumber(30), 0) << "no board is resumed during the guide";
  // The same model switches to the table as soon as the guide is finished, with no restart.
  model->FinishGuide();
  EXPECT_EQ(Store().GetInt(G2::kGuideKey, 0), 1);
  model->AddLife();
  EXPECT_EQ(model->GetBlood(), 64);
}

TEST_F(Game2ModelTest, PiecesAreDrawnByWeightAsPowersOfTwo) {
  auto model = Model(kEmpty);
  std::map<int, int> seen;
  // With 4000 draws the standard error of a share is at most about 0.007, so the tolerance of 0.03
  // is some four times the expected scatter.
  for (int i = 0; i < 4000; ++i) ++seen[model->GetNewBloodNumber()];
  // The shipped weights 32, 28, 20, 11, 6, 3 of 2 to 64.
  const std::map<int, double> share = {{2, .32}, {4, .28}, {8, .20}, {16, .11}, {32, .06}, {64, .03}};
  for (const auto& [number, count] : seen) {
    // Must come before share.at, which throws for a number that is not in the map.
    ASSERT_TRUE(share.count(number)) << number;
    EXPECT_NEAR(count / 4000.0, share.at(number), 0.03) << number;
  }
  // Tables that can give no power of two fall back to 2 rather than spin or deal odd numbers.
  for (TLife row : {TLife{1, 0, 10}, TLife{1, 3, 10}, TLife{1, 8, 0}}) {
    Configs::TLifes2 = {};
    Configs::TLifes2.Put("1", row);
    EXPECT_EQ(model->GetNewBloodNumber(), 2) << row.Number << " at weight " << row.Percent;
  }
}

TEST_F(Game2ModelTest, ACoinComesAfterAChainOnALandingCellAndPaysAGemWhenHit) {
  // Model() loads these values before Start. With them, the merge below is followed by a coin.
  const nlohmann::json always = {{"m_coinRoll", 99}, {"m_coinAt", 1}};
  auto model = Model({{{2, 0, 0, 0, 0}}}, 2, always);
  Recorder seen(*model);
  PlayShot(*model, 1);
  ASSERT_EQ(seen.coins, 1);
  const int coin = model->CoinIndex();
  // A coin lies where the next piece shot into its column would land, which is what lets a shot
  // hit it.
  EXPECT_EQ(coin, model->LandingCell(G2::GetCol(coin)));

  // No second coin while one is on the board.
  model->Map(FromPicture({{{2, 0, 0, 0, 0}}}));
  model->CoinIndex(34);
  PlayShot(*model, 1);
  EXPECT_EQ(seen.coins, 1);
  EXPECT_EQ(model->CoinIndex(), 34);

  // The next piece landing there takes it: one gem.
  const int gems = GM::GetInstance().Diamond();
  // Cell 34 has no neighbour among the pieces around cells 30 and 31, so this shot merges nothing
  // and no new coin can replace the one it takes.
  PlayShot(*model, 4);
  EXPECT_EQ(seen.collected, (std::vector<int>{34}));
  EXPECT_EQ(GM::GetInstance().Diamond(), gems + 1);
  EXPECT_EQ(model->CoinIndex(), G2::kNoCoin);

  // A shot without a merge rolls for no coin; a full board has no landing cell for one.
  model->Map(FromPicture({{{4}}}));
  model->CoinIndex(G2::kNoCoin);
  PlayShot(*model, 3);
  EXPECT_EQ(model->CoinIndex(), G2::kNoCoin);
  Picture full{};
  // The alternating 4s and 8s fill all 35 cells without a group, so no column has a landing cell
  // left.
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c) full[r][c] = (r + c) % 2 ? 4 : 8;
  model->Map(FromPicture(full));
  model->RandomCoinPosition();
  EXPECT_EQ(model->CoinIndex(), G2::kNoCoin);
  EXPECT_EQ(seen.coins, 1);
}

TEST_F(Game2ModelTest, TheCoinKeepsToItsColumnsLandingCellAndIsTakenAtCellZero) {
  // Column 2 holds 8 over 2; a 2 shot into column 1 takes the 2 away, so the coin under it rises
  // to the cell the 2 left, and stays there through the chain that follows.
  auto model = Model({{{0, 4, 8, 0, 0}, {0, 0, 2, 0, 0}}}, 2);
  model->CoinIndex(22);
  PlayShot(*model, 1);
  EXPECT_EQ(model->GetNumber(27), 0);
  EXPECT_EQ(model->CoinIndex(), 27) << "the coin follows the landing cell up";

  // A coin at cell 0, the last free cell of column 0, is taken like any other.
  Picture tall{};
  for (int r = 0; r < 6; ++r) tall[r][0] = r % 2 ? 4 : 8;
  auto deep = Model(tall, 2);
  // 0 is a real coin position, so the absence of a coin has to be tested against kNoCoin and not
  // against zero.
  deep->CoinIndex(0);
  const int gems = GM::GetInstance().Diamond();
  EXPECT_EQ(PlayShot(*deep, 0), 0);
  EXPECT_EQ(GM::GetInstance().Diamond(), gems + 1);
  EXPECT_EQ(deep->CoinIndex(), G2::kNoCoin);
}

TEST_F(Game2ModelTest, UseClearsByPropInItsOrderAndSavesWithoutClosingUp) {
  Picture board{};
  for (int r = 0; r < 7; ++r) board[r] = {2, 4, 2, 4, 2};
  struct Case {
    int idx, id;
    std::vector<int> cleared;
  };
  // Prop 1 clears its own cell. Prop 2 clears its row and the two above, cut off at row 6, so cell
  // 5 in row 1 clears rows 1 to 3. Prop 3 clears every cell with the number of the chosen one:
  // cell 3 holds a 4, and the 4s fill columns 1 and 3. Id 0 clears nothing.
  const Case cases[] = {
      {17, 1, {17}},
      {25, 2, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34}},  // row 5: rows 5 and 6 only
      {5, 2, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {3, 3, {1, 6, 11, 16, 21, 26, 31, 3, 8, 13, 18, 23, 28, 33}},  // column by column, bottom up
      {3, 0, {}},
  };
  for (const Case& c : cases) {
    auto model = Model(board);
    Recorder seen(*model);
    const std::vector<int>& expected = c.cleared;
    EXPECT_EQ(model->Use(c.idx, c.id), expected) << "prop " << c.id << " at " << c.idx;
    for (int i : expected) EXPECT_EQ(model->GetNumber(i), 0);
    EXPECT_EQ(Text("LocalData_OldGame"), G2::FormatMap(model->Map()));
    // The columns here are runs of equal numbers, so a chain would certainly merge something. No
    // event shows that Use leaves closing up and merging to the caller.
    EXPECT_TRUE(seen.drops.empty() && seen.deletes.empty());
    EXPECT_EQ(model->Score(), 0) << "cleared cells score nothing";
  }
}

TEST_F(Game2ModelTest, APropIsChargedOnlyWhenUsedThenTheColumnsCloseUpAndChain) {
  GM& gm = GM::GetInstance();
  gm.AddDiamond(250, false);
  // Column 0 holds 4, 8, 4: the bomb on the 8 lets the 4s meet.
  auto model = Model({{{4, 0, 0, 0, 0}, {8, 0, 0, 0, 0}, {4, 0, 0, 0, 0}}});
  Recorder seen(*model);
  model->CurPropId(G2::kStar);
  EXPECT_TRUE(model->UseProp(25).empty()) << "300 gems are not there";
  EXPECT_EQ(gm.Diamond(), 250);
  EXPECT_EQ(model->GetNumber(25), 8);
  model->CurPropId(G2::kBomb);
  // The refusal keeps the bomb chosen, which is why the next call works without setting it again.
  EXPECT_TRUE(model->UseProp(0).empty()) << "an empty cell";
  EXPECT_EQ(model->UseProp(25), (std::vector<int>{25}));
  EXPECT_EQ(gm.Diamond(), 250) << "the bomb is paid with a video";
  EXPECT_EQ(model->CurPropId(), G2::kNoProp);
  EXPECT_TRUE(model->IsPlaying());
  // A prop has no flight, so the turn begins at Down instead of Land. The first Down brings the 4
  // from cell 20 to 25, the merge puts 8 at cell 30, and the last AutoDelete finds nothing and
  // ends the turn.
  EXPECT_EQ(Settle(*model), (std::vector<Step>{Step::Down, Step::AutoDelete, Step::Down, Step::AutoDelete}));
  EXPECT_EQ(model->GetNumber(30), 8) << "the two 4s met and merged";
  EXPECT_EQ(seen.deletes.size(), 1u);

  model->Map(FromPicture({{{4, 8, 4, 8, 4}, {8, 4, 8, 4, 8}}}));
  // The prop has to be chosen again, since using the bomb reset the choice to kNoProp.
  model->CurPropId(G2::kHammer);
  EXPECT_EQ(model->UseProp(27).size(), 10u);
  // The hammer costs 200 gems, 250 - 200 = 50. Cell 27 is in row 5, so it clears rows 5 and 6, the
  // only rows filled.
  EXPECT_EQ(gm.Diamond(), 50);
  Settle(*model);
  EXPECT_EQ(model->LowestPiece(), -1);
}

TEST_F(Game2ModelTest, AContinueClearsTheThreeLowestRowsAndRunsTheBoardAgain) {
  Picture board{};
  for (int r = 0; r < 7; ++r) board[r] = {r % 2 ? 4 : 8, r % 2 ? 8 : 4, 0, 0, 0};
  board[6][1] = 0;  // column 1 ends a row higher
  auto model = Model(board);
  // Column 1 is empty at row 0, so the coin starts at cell 1.
  model->CoinIndex(model->LandingCell(1));
  model->IsGameOver(true);
  const int lowest = model->LowestPiece();
  EXPECT_EQ(lowest, 0);
  const std::vector<int> cleared = model->Continue(lowest);
  // The list covers rows 0 to 2 whole, 3 * 5 = 15 cells, including those that were already empty.
  EXPECT_EQ(cleared.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(model->GetNumber(i), 0);
  EXPECT_EQ(model->GetNumber(15), 4) << "row 3 stays";
  // Row 2 in column 1 is cell 2 * 5 + 1 = 11.
  EXPECT_EQ(model->CoinIndex(), 11) << "column 1's landing cell is row 2 now";
  EXPECT_TRUE(model->IsStart());
  EXPECT_FALSE(model->IsGameOver());
  EXPECT_TRUE(model->Continue(-1).empty()) << "the board slid a whole height: nothing to clear, it still runs";
}

TEST_F(Game2ModelTest, ANewGameSavesAnEmptyBoardTheMiddleSlotAndTheStartPosition) {
  // With the guide unfinished the next piece is a 2, which makes the saved queue text below
  // predictable.
  GuideDone(false);
  GM::GetInstance().SaveGame("", "", 0, -300);
  auto model = Model({{{8}}});
  // Attached after Model() has called Start, so the single refresh counted below belongs to
  // StartNewGame.
  Recorder seen(*model);
  // Score, coin, board and position are given other values first, so that the checks can tell a
  // reset from a value that was never set.
  model->Score(90);
  model->CoinIndex(3);
  model->StartNewGame();
  EXPECT_EQ(Text("LocalData_OldGame"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(Text("LocalData_OldLife"), "0,0,2,0,0");
  EXPECT_EQ(GM::GetInstance().GetSavedPos().y, 0);
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 2);
  EXPECT_EQ(GM::GetInstance().GetScore(2), 0);
  EXPECT_EQ(model->CoinIndex(), G2::kNoCoin);
  EXPECT_EQ(seen.refreshes, 1);
}

TEST_F(Game2ModelTest, ASavedGameIsRestoredWithItsScoreNextPieceAndPosition) {
  auto model = Model({{{8, 4, 0, 0, 0}, {2, 0, 0, 0, 0}}}, 16);
  model->Score(120);
  model->SaveGame();
  // Model() sets the saved game id to 0, and Start resumes a save only under game 2's own id.
  GM::GetInstance().SetSavedGameID(2);
  GM::GetInstance().SaveGame("", "", 0, -212.5f);
  const std::string board = Text("LocalData_OldGame");
  auto again = Restored();
  EXPECT_EQ(again->Map(), model->Map());
  EXPECT_EQ(again->GetBlood(), 16);
  EXPECT_EQ(again->Score(), 120);
  EXPECT_FALSE(again->IsStart()) << "a restored board waits for the first shot";
  EXPECT_EQ(again->CoinIndex(), G2::kNoCoin) << "the coin is not saved";
  EXPECT_EQ(GM::GetInstance().GetSavedPos().y, -212.5f);
  EXPECT_EQ(Text("LocalData_OldGame"), board);
}

TEST_F(Game2ModelTest, ASaveThatDoesNotReadBackOrIsAnotherGamesStartsANewGame) {
  const std::string good = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,8,0,0,0,0,2,4,0,0,0";
  struct Case {
    const char* what;
    int game;
    std::string board, life;
    bool restored;
  };
  const Case cases[] = {
      {"a good save", 2, good, "0,0,4,0,0", true},
      {"a game 1 save", 1, good, "0,0,4,0,0", false},
      {"34 entries", 2, good.substr(2), "0,0,4,0,0", false},
      {"a letter", 2, "x" + good.substr(1), "0,0,4,0,0", false},
      {"an odd number", 2, "3" + good.substr(1), "0,0,4,0,0", false},
      {"a negative cell", 2, "-2" + good.substr(1), "0,0,4,0,0", false},
      {"an empty board text", 2, "", "0,0,4,0,0", false},
      {"a next piece that does not parse", 2, good, "0,0,a", false},
  };
  for (const Case& c : cases) {
    GM& gm = GM::GetInstance();
    gm.SetSavedGameID(c.game);
    // A score of 70 and a position of -100 differ from a new game's zeros, so the checks show
    // which way Start went.
    gm.SaveScore(2, 70);
    gm.SaveGame(c.board.empty() ? "," : c.board, c.life, 0, -100);
    auto model = Restored();
    EXPECT_EQ(model->GetNumber(25) == 8, c.restored) << c.what;
    EXPECT_EQ(model->Score(), c.restored ? 70 : 0) << c.what;
    EXPECT_EQ(gm.GetSavedPos().y, c.restored ? -100 : 0) << c.what;
    EXPECT_EQ(gm.GetSavedGameID(), 2) << c.what;
    // A new game draws its piece from the weighted table, so only its being a power of two can be
    // checked.
    EXPECT_TRUE(G2::IsPower(model->GetBlood())) << c.what;
  }
}

TEST_F(Game2ModelTest, ASaveTakenMidChainIsSettledWhenRestored) {
  // Saved right after a merge emptied cell 30: the 2 under it rises and meets the 2 beside it,
  // the 4 they make meets the 4 that rises next, and the 8 they make the 8 beside it.
  GM& gm = GM::GetInstance();
  gm.SetSavedGameID(2);
  gm.SaveGame("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,0,0,0,0,2,0,0,0,0,0,2,8,0,0", "0,0,2,0,0", 0, 0);
  // Start settles the board by itself; no Settle call follows. The pieces at cells 25 and 20 rise
  // to 30 and 25, then the merges make 4 and 8 at cell 31 and 16 at cell 32.
  auto model = Restored();
  EXPECT_EQ(model->GetNumber(32), 16);
  EXPECT_EQ(model->LowestPiece(), 32) << "nothing else is left";
  // Merges made while restoring score as they do in play: one 2, one 4 and one 8 absorbed.
  EXPECT_EQ(model->Score(), 10 + 20 + 30);
  // The settled board is written back, so the store no longer holds the half-finished one.
  EXPECT_EQ(Text("LocalData_OldGame"), G2::FormatMap(model->Map()));
}

}  // namespace
}  // namespace game2_test
