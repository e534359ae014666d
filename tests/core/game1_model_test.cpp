// The game 1 board model: moves and merges, gravity, chains, props, hearts, the queue, scores and the saved game.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/template_props.h"
#include "game1_fixture.h"

namespace game1_test {
namespace {

// No two neighbours are equal, not even after a column falls, and refills (1 to 5) never join it.
constexpr Picture kBackground = {{
    {8, 10, 8, 10, 8},
    {9, 11, 9, 11, 9},
    {8, 10, 8, 10, 8},
    {9, 11, 9, 11, 9},
    {8, 10, 8, 10, 8},
}};

// A Picture lists the top row first, so its last entry is board row 0, which holds cells 0 to 4.
Picture WithBottomRow(std::array<int, 5> row0) {
  Picture p = kBackground;
  p[4] = row0;
  return p;
}

// Cell indices run from the bottom left, five to a row: cell 7 is row 1, column 2.
std::vector<int> Cells(const Game1DataLoader& model) {
  std::vector<int> cells;
  for (int idx = 0; idx < 25; ++idx) cells.push_back(model.GetNumber(idx));
  return cells;
}

using Game1ModelTest = Game1Test;

// ---- the turn ----

// Every event of the model, in the order raised.
class EventLog {
 public:
  // The handlers capture this object, so it must stay where it was built. Tests declare it after
  // the model, so its subscriptions end before the model does.
  explicit EventLog(Game1DataLoader& model) {
    subs_.push_back(model.DoDeleteHandle.Scoped([this](const std::vector<int>&, int target) { Note("delete", target); }));
    subs_.push_back(model.DoAddLifeHandle.Scoped([this](int slot) { Note("life", slot); }));
    subs_.push_back(model.DoDropHandle.Scoped([this](const std::vector<sDropData>&, const std::vector<int>&) { Note("drop"); }));
    subs_.push_back(model.OnUseHeartHandle.Scoped([this](int idx) { Note("heart", idx); }));
    subs_.push_back(model.DoRefreshHandle.Scoped([this] { Note("refresh"); }));
  }
  std::vector<std::string> events;

 private:
  // A negative argument means that the event has none to show; cell 0 and slot 0 are still
  // printed.
  void Note(const std::string& what, int arg = -1) { events.push_back(arg < 0 ? what : what + " " + std::to_string(arg)); }
  std::vector<Subscription> subs_;
};

// The merged 2s of cells 1, 2, 3 make a 3 on cell 3, between the 3s on cells 4 and 8: a chain.
constexpr Picture kChain = {{
    {8, 10, 8, 10, 8},
    {9, 11, 9, 11, 9},
    {8, 10, 8, 10, 8},
    {9, 11, 9, 3, 9},
    {8, 2, 2, 1, 3},
}};

// Runs the turn one Next() at a time, where Settle would hide the state between steps. The exact
// step lists also lean on the fixture's fixed random seed: in the chain case the refills land on
// cells 21 to 24, where equal draws could form a further group.
TEST_F(Game1ModelTest, AMoveWaitsForEachStepInTurnWithItsEventsAndGuard) {
  struct Case {
    const char* name;
    Picture picture;
    int piece;
    int index;
    bool heart;  // a heart pending from the merge
    std::vector<Step> steps;
    std::vector<std::string> events;
  };
  // In the emptied-cell case 1 + -1 gives 0, and the fall already happens within the Delete step,
  // so no Down step follows. In the heart case the 1 on cell 4 wins even if a refill on cell 20 or
  // 21 is also 1, because a tie goes to the lowest index.
  const std::vector<Case> cases = {
      {"no merge", WithBottomRow({2, 1, 3, 10, 8}), 1, 1, false, {Step::Delete}, {}},
      {"an emptied cell", WithBottomRow({2, 1, 3, 10, 8}), -1, 1, false, {Step::Delete, Step::AutoDelete}, {"drop"}},
      {"a merge", WithBottomRow({2, 2, 1, 10, 8}), 1, 2, false, {Step::Delete, Step::Down, Step::AutoDelete},
       {"delete 2", "life 4", "drop"}},
      {"a merge and its chain", kChain, 1, 3, false,
       {Step::Delete, Step::Down, Step::AutoDelete, Step::Down, Step::AutoDelete},
       {"delete 3", "life 4", "drop", "delete 8", "drop"}},  // the queue is full again: no second piece
      {"a merge and the heart", WithBottomRow({2, 2, 1, 10, 1}), 1, 2, true,  // the 1 on cell 4 is raised
       {Step::Delete, Step::Down, Step::AutoDelete, Step::HeartDone},
       {"delete 2", "life 4", "drop", "heart 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = Model(c.picture, {c.piece, 1, 1, 1, 1});
    EventLog log(*model);
    ASSERT_TRUE(model->IsIdle());
    ASSERT_TRUE(model->PutBlood(c.index));
    // The piece leaves the queue when the move is taken, before any step has run, and the rest
    // move up by one.
    EXPECT_EQ(model->BloodList(), (std::vector<int>{1, 1, 1, 1, 0}));
    std::vector<Step> steps;
    // The limit of 20 ends the loop for a model that never comes to rest; the comparison of steps
    // then fails.
    while (model->NextStep() != Step::None && steps.size() < 20) {
      // Every step but the heart's holds the board as playing; the pending heart holds that one.
      EXPECT_EQ(model->IsPlaying(), model->NextStep() != Step::HeartDone) << "before step " << steps.size();
      EXPECT_FALSE(model->IsIdle());
      steps.push_back(model->NextStep());
      model->Next();
      // Set once the merge is done, so the heart is pending for the rest of the turn. The 7 is
      // only the pending mark: the event names cell 4, the cell that is raised.
      if (c.heart && steps.size() == 1) model->HeartIndex(7);
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(log.events, c.events);
    EXPECT_TRUE(model->IsIdle());
    EXPECT_TRUE(GroupsOfThree(*model).empty());
  }
}

TEST_F(Game1ModelTest, InputWhileTheTurnRunsIsIgnoredAndNeverQueued) {
  // The first piece differs from the others, so a second move wrongly taken would alter the queue
  // as well as the board.
  auto model = Model(kChain, {1, 2, 2, 2, 2});
  EventLog log(*model);
  const auto placed = [] { return TaskData::GetInstance().Get(100102).value; };
  ASSERT_TRUE(model->PutBlood(3));
  model->Next();
  ASSERT_EQ(model->NextStep(), Step::Down);
  if (model->HeartIndex() == -1) model->HeartIndex(20);  // so that the turn ends with the heart's step
  int refused = 0;
  bool heartStep = false;
  while (model->NextStep() != Step::None) {
    heartStep = heartStep || model->NextStep() == Step::HeartDone;
    // Board, queue and saved text are copied before the refused move, because the model's own
    // state is what they are compared with afterwards.
    const Board board = model->Map();
    const std::vector<int> queue = model->BloodList();
    const std::string saved = GM::GetInstance().GetSavedGameMap();
    const Step waiting = model->NextStep();
    EXPECT_FALSE(model->PutBlood(20));
    EXPECT_EQ(model->Map(), board);
    EXPECT_EQ(model->BloodList(), queue);
    EXPECT_EQ(GM::GetInstance().GetSavedGameMap(), saved);
    EXPECT_EQ(model->NextStep(), waiting);
    ++refused;
    model->Next();
  }
  EXPECT_TRUE(heartStep);
  // The turn waits at least five times: Down and AutoDelete for the merge, the same pair for the
  // chain, then HeartDone.
  EXPECT_GE(refused, 5);
  EXPECT_EQ(placed(), 1);  // only the move taken counts towards the daily task

  // Nothing was kept for later: with the turn over, Next() does nothing.
  const std::string saved = GM::GetInstance().GetSavedGameMap();
  const std::size_t events = log.events.size();
  // An extra Next() on a resting model must raise no event and write no save, so a late call from
  // the screen does no harm.
  model->Next();
  EXPECT_EQ(log.events.size(), events);
  EXPECT_EQ(GM::GetInstance().GetSavedGameMap(), saved);
  EXPECT_TRUE(model->IsIdle());

  // Off the board or with an empty queue there is no move either.
  for (int index : {-1, 25}) EXPECT_FALSE(model->PutBlood(index));
  // Cell 12 is a valid target, so here the refusal comes from the queue alone.
  model->BloodList({0, 0, 0, 0, 0});
  EXPECT_FALSE(model->PutBlood(12));
  EXPECT_EQ(model->NextStep(), Step::None);
  EXPECT_FALSE(model->IsPlaying());
  EXPECT_EQ(placed(), 1);
}

// ---- a move ----

struct MoveCase {
  const char* name;
  Picture picture;
  int piece;
  int index;
  // For a merge this is the merged number plus one: three 2s leave a 3.
  int cellAfter;               // the chosen cell once the move has settled or merged
  std::vector<int> merged;     // empty: no merge
  int score;
};

TEST_F(Game1ModelTest, AMoveMergesAGroupOfThreeOrMoreIntoTheChosenCell) {
  // The scores fit 10 x the merged number x the cells absorbed: three 2s give 10 x 2 x 2 = 40,
  // four give 60, and five 3s give 10 x 3 x 4 = 120. The cell lists start at the chosen cell and
  // follow one direction to its end before trying the next, so cell 2 reaches 1 and 0 before 3 and
  // 4.
  const std::vector<MoveCase> cases = {
      {"three equal merge", WithBottomRow({2, 2, 1, 10, 8}), 1, 2, 3, {2, 1, 0}, 40},
      {"a pair does not", WithBottomRow({2, 1, 3, 10, 8}), 1, 1, 2, {}, 0},
      {"joining two pairs merges five", WithBottomRow({3, 3, 2, 3, 3}), 1, 2, 4, {2, 1, 0, 3, 4}, 120},
      {"depth first: left, right, down, up",
       {{{8, 10, 8, 10, 8}, {9, 11, 9, 11, 9}, {8, 10, 2, 10, 8}, {9, 11, 2, 11, 9}, {8, 2, 1, 10, 8}}},
       1, 2, 3, {2, 1, 7, 12}, 60},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = Model(c.picture, {c.piece, 5, 5, 5, 5});
    FakeScreen screen(*model);
    const std::string savedBefore = GM::GetInstance().GetSavedGameMap();
    // Place stops right after the Delete step, so the absorbed cells can still be seen empty,
    // before the columns fall.
    screen.Place(c.index);

    EXPECT_EQ(model->GetNumber(c.index), c.cellAfter);
    EXPECT_EQ(model->Score(), c.score);
    // The last slot is still 0 even after a merge, since the piece given back comes only with the
    // Down step.
    EXPECT_EQ(model->BloodList(), (std::vector<int>{5, 5, 5, 5, 0}));
    if (c.merged.empty()) {
      EXPECT_TRUE(screen.deletes.empty());
      EXPECT_TRUE(screen.Idle());
      EXPECT_FALSE(model->IsPlaying());
      EXPECT_NE(GM::GetInstance().GetSavedGameMap(), savedBefore);  // the move alone is saved
      continue;
    }
    ASSERT_EQ(screen.deletes.size(), 1u);
    EXPECT_EQ(screen.deletes[0], c.merged);
    EXPECT_EQ(screen.targets[0], c.index);
    EXPECT_TRUE(model->IsPlaying());
    for (int cell : c.merged) {
      if (cell != c.index) {
        EXPECT_EQ(model->GetNumber(cell), 0) << "cell " << cell;
      }
    }
    // The save is taken with the holes still in the board, which is why loading a game has to be
    // able to settle one.
    EXPECT_EQ(GM::GetInstance().GetSavedGameMap(), Game1DataLoader::FormatMap(model->Map()));
    EXPECT_EQ(GM::GetInstance().GetScore(1), c.score);
  }
}

TEST_F(Game1ModelTest, APieceThatEmptiesACellLetsTheColumnFallWithNoPieceBack) {
  auto model = Model(WithBottomRow({2, 1, 3, 10, 8}), {-1, 1, 1, 1, 1});
  FakeScreen screen(*model);
  screen.Move(1);

  EXPECT_TRUE(screen.deletes.empty());
  ASSERT_EQ(screen.drops.size(), 1u);
  // The entries read {from, to}, from the bottom up: cell 6 drops into the emptied cell 1, and the
  // cells above follow. That leaves 21 as the one cell to refill.
  EXPECT_EQ(screen.drops[0], (std::vector<sDropData>{{6, 1}, {11, 6}, {16, 11}, {21, 16}}));
  EXPECT_EQ(screen.news[0], (std::vector<int>{21}));
  // This 11 stood on cell 6 in the background picture.
  EXPECT_EQ(model->GetNumber(1), 11);
  EXPECT_GE(model->GetNumber(21), 1);
  EXPECT_LE(model->GetNumber(21), 5);
  EXPECT_EQ(model->BloodList(), (std::vector<int>{1, 1, 1, 1, 0}));
  EXPECT_EQ(model->Score(), 0);
}

TEST_F(Game1ModelTest, AMergeReportsExperienceClearsAndTheBestNumber) {
  auto model = Model(WithBottomRow({2, 2, 1, 10, 8}));
  FakeScreen screen(*model);
  // Experience and the clear count are compared as differences, so the values the profile starts
  // with don't matter.
  const int exp = GM::GetInstance().Exp();
  const int clears = AchiveData::GetInstance().Get(2).value;
  screen.Place(2);

  // Three 2s merge into one cell: two cells are absorbed, which adds 2 to the clears and 2 x 2 = 4
  // to the experience.
  EXPECT_EQ(GM::GetInstance().Exp(), exp + 4);
  EXPECT_EQ(AchiveData::GetInstance().Get(2).value, clears + 2);
  EXPECT_EQ(TaskData::GetInstance().Get(100101).value, 2);
  EXPECT_EQ(TaskData::GetInstance().Get(100103).value, 3);
  EXPECT_EQ(AchiveData::GetInstance().Get(3).value, 3);
  EXPECT_EQ(AchiveData::GetInstance().Get(5).value, 40);
  EXPECT_EQ(model->MaxScore(), 40);
  EXPECT_EQ(GM::GetInstance().GetScoreRecord(1), 40);
}

// The rows depend on their order, because the best number carries over: 5 is below the limit of 6,
// the first 6 is announced, the second is no longer new, 7 is, and the final 5 must not lower the
// record.
TEST_F(Game1ModelTest, OnlyANewAllTimeHighestNumberOfSixOrMoreIsAnnounced) {
  struct Merge {
    std::array<int, 5> row0;
    int made;
    bool announced;
  };
  const std::vector<Merge> merges = {
      {{4, 4, 3, 10, 8}, 5, false},
      {{5, 5, 4, 10, 8}, 6, true},
      {{5, 5, 4, 10, 8}, 6, false},
      {{6, 6, 5, 10, 8}, 7, true},
      {{4, 4, 3, 10, 8}, 5, false},
  };
  for (const Merge& s : merges) {
    SCOPED_TRACE(s.made);
    // A model of its own for each move; the all-time best lives on in the achievements.
    auto model = Model(WithBottomRow(s.row0));
    FakeScreen screen(*model);
    screen.Place(2);
    ASSERT_EQ(model->GetNumber(2), s.made);
    EXPECT_EQ(screen.records, s.announced ? std::vector<int>{s.made} : std::vector<int>{});
  }
  EXPECT_EQ(AchiveData::GetInstance().Get(3).value, 7);
  EXPECT_EQ(TaskData::GetInstance().Get(100103).value, 7);
}

// ---- gravity and chains ----

TEST_F(Game1ModelTest, DownCompactsEachColumnAndRefillsItsTopInColumnOrder) {
  Picture p = kBackground;
  // Column 0 from the bottom: 2, 0, 5, 0, 1; column 3 loses its bottom cell.
  p[4][0] = 2, p[3][0] = 0, p[2][0] = 5, p[1][0] = 0, p[0][0] = 1;
  p[4][3] = 0;
  auto model = Model(p);
  FakeScreen screen(*model);
  model->Down();

  ASSERT_EQ(screen.drops.size(), 1u);
  // In column 0 the 5 falls from 10 to 5 and the 1 from 20 to 10, which leaves 15 and 20 to
  // refill. In column 3 the whole stack moves down one row, which leaves 23. Cells that keep their
  // place, such as the 2 on cell 0, are not listed.
  EXPECT_EQ(screen.drops[0], (std::vector<sDropData>{{10, 5}, {20, 10}, {8, 3}, {13, 8}, {18, 13}, {23, 18}}));
  EXPECT_EQ(screen.news[0], (std::vector<int>{15, 20, 23}));
  EXPECT_EQ(model->GetNumber(0), 2);
  EXPECT_EQ(model->GetNumber(5), 5);
  EXPECT_EQ(model->GetNumber(10), 1);
  for (int idx : {15, 20, 23}) {
    EXPECT_GE(model->GetNumber(idx), 1);
    EXPECT_LE(model->GetNumber(idx), 5);
  }
  EXPECT_EQ(GM::GetInstance().GetSavedGameMap(), Game1DataLoader::FormatMap(model->Map()));
}

TEST_F(Game1ModelTest, TheChainMergesTheHighestGroupFirstOnItsHighestIndex) {
  const Picture p = {{
      {1, 1, 1, 10, 8},
      {9, 11, 9, 11, 9},
      {8, 10, 8, 10, 8},
      {9, 11, 9, 11, 9},
      {2, 2, 2, 10, 8},
  }};
  auto model = Model(p);
  FakeScreen screen(*model);
  // One call makes at most one merge, so the screen can animate it before the next is looked for.
  model->AutoDelete();
  ASSERT_EQ(screen.deletes.size(), 1u);
  // Of the 1s on cells 20 to 22 and the 2s on cells 0 to 2, the group with the higher indices goes
  // first, whatever its number. It merges onto its own highest cell, 22.
  EXPECT_EQ(screen.targets[0], 22);
  EXPECT_EQ(screen.deletes[0], (std::vector<int>{22, 21, 20}));
  EXPECT_EQ(model->GetNumber(22), 2);
  EXPECT_EQ(model->GetNumber(2), 2);  // the bottom group waits for the next step
}

TEST_F(Game1ModelTest, AChainEndsWithNoGroupLeftAndOnePieceBackPerMerge) {
  // The merged piece becomes a 3 between the 3s on cells 4 and 8: the chain's next step merges them.
  const Picture p = {{
      {8, 10, 8, 10, 8},
      {9, 11, 9, 11, 9},
      {8, 10, 8, 10, 8},
      {9, 11, 9, 3, 9},
      {8, 2, 2, 1, 3},
  }};
  // The queue holds just the piece to be played, so whatever it contains at the end was given back
  // by merges.
  auto model = Model(p, {1, 0, 0, 0, 0});
  FakeScreen screen(*model);
  screen.Place(3);  // 1 -> 2 joins the 2s on cells 2 and 1
  ASSERT_EQ(screen.targets, (std::vector<int>{3}));
  screen.Settle();
  ASSERT_GE(screen.targets.size(), 2u);
  EXPECT_EQ(screen.targets[1], 8);  // the highest cell of the new group
  // From cell 8 the search goes down to 3 and from there right to 4.
  EXPECT_EQ(screen.deletes[1], (std::vector<int>{8, 3, 4}));
  EXPECT_TRUE(GroupsOfThree(*model).empty());
  const int pieces = static_cast<int>(std::count_if(model->BloodList().begin(), model->BloodList().end(),
                                                    [](int v) { return v != 0; }));
  // The counts can match only while there are no more than five merges, because the queue has five
  // slots.
  EXPECT_EQ(pieces, static_cast<int>(screen.deletes.size()));
  EXPECT_FALSE(model->IsPlaying());
}

// ---- hearts ----

TEST_F(Game1ModelTest, TheHeartRaisesTheSmallestNumberTheLowestIndexOfATie) {
  Picture p = kBackground;
  p[1][2] = 1;  // cell 17
  p[4][3] = 1;  // cell 3
  p[3][2] = 1;  // cell 7
  auto model = Model(p);
  FakeScreen screen(*model);

  model->UseHeart();  // no heart pending: nothing
  EXPECT_TRUE(screen.heartUses.empty());

  // The pending index only has to differ from -1; it does not choose the cell that is raised,
  // which is 3 and not 12.
  model->HeartIndex(12);
  model->AutoDelete();  // no group on the board: the heart step
  EXPECT_EQ(screen.heartUses, (std::vector<int>{3}));
  EXPECT_EQ(model->GetNumber(3), 2);
  EXPECT_EQ(model->GetNumber(7), 1);
  EXPECT_EQ(model->HeartIndex(), 12);  // spent only once the screen's animation has ended
  EXPECT_EQ(model->NextStep(), Step::HeartDone);
  EXPECT_EQ(GM::GetInstance().GetSavedGameMap(), Game1DataLoader::FormatMap(model->Map()));
  model->Next();
  EXPECT_EQ(model->HeartIndex(), -1);
  EXPECT_EQ(model->NextStep(), Step::None);
  EXPECT_TRUE(model->IsIdle());
}

// The single 1 on cell 2 is the smallest number. Raised to 2 it joins the 2s on cells 0 and 1, so
// the turn has to go back to merging before it can end.
TEST_F(Game1ModelTest, AGroupMadeByTheHeartMergesAsAFurtherChainStep) {
  auto model = Model(WithBottomRow({2, 2, 1, 10, 8}));
  FakeScreen screen(*model);
  model->HeartIndex(20);
  model->AutoDelete();
  ASSERT_EQ(screen.heartUses, (std::vector<int>{2}));
  screen.Settle();
  ASSERT_GE(screen.deletes.size(), 1u);
  EXPECT_EQ(screen.deletes[0], (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(model->HeartIndex(), -1);
  EXPECT_TRUE(GroupsOfThree(*model).empty());
}

TEST_F(Game1ModelTest, AHeartAppearsOnAboutThreeMergesInANinetyNineAndNeverWhilePending) {
  auto model = Model(kBackground);
  FakeScreen screen(*model);
  int hearts = 0;
  for (int roll = 0; roll < 3000; ++roll) {
    model->OnRandomHeart(roll % 25);
    if (model->HeartIndex() != -1) {
      EXPECT_EQ(model->HeartIndex(), roll % 25);
      model->OnRandomHeart(7);  // pending: no second heart, no move
      EXPECT_EQ(model->HeartIndex(), roll % 25);
      // Clearing the pending heart lets the next rolls count again; left in place, it would block
      // the rest of the loop.
      model->HeartIndex(-1);
      ++hearts;
    }
  }
  EXPECT_EQ(screen.heartsShown, hearts);
  // The spread of such a count is about 9, so both bounds lie more than four spreads from 91 and
  // still catch wrong odds.
  EXPECT_GT(hearts, 50);  // 3000 x 3 / 99 is about 91
  EXPECT_LT(hearts, 140);
}

TEST_F(Game1ModelTest, TheHeartsOddsComeFromTheTemplate) {
  auto model = Model(kBackground);
  // With a roll of 1 to 1 and a threshold of 1 the result is certain, so a single call is enough.
  model->Load({{"m_heartRoll", 1}, {"m_heartAt", 1}});  // every roll
  model->OnRandomHeart(7);
  EXPECT_EQ(model->HeartIndex(), 7);
  model->HeartIndex(-1);
  // Only the threshold is named here; the roll size of 1 from the first Load has to stay in force
  // for the check to hold.
  model->Load({{"m_heartAt", 2}});  // out of reach of a roll of 1 to 1
  for (int roll = 0; roll < 200; ++roll) model->OnRandomHeart(7);
  EXPECT_EQ(model->HeartIndex(), -1);
  // A roll size of 0 leaves no number to draw, so it is refused on loading and not at the first
  // merge.
  EXPECT_THROW(model->Load({{"m_heartRoll", 0}}), engine::TemplateError);
}

// ---- the queue ----

TEST_F(Game1ModelTest, TheQueueGivesItsFirstPieceAndTakesPiecesBackInTheFirstEmptySlot) {
  struct Case {
    std::vector<int> queue;
    int blood;
    std::vector<int> after;
    int lifeSlot;  // AddLife after GetBlood
  };
  // A 0 marks an empty slot. The first queue gives its 3, moves up to -2, 0, 0, 0, 0, and so gets
  // its new piece in slot 1.
  const std::vector<Case> cases = {
      {{3, -2, 0, 0, 0}, 3, {-2, 0, 0, 0, 0}, 1},
      {{0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0}, 0},
      {{1, 2, 3, -1, -2}, 1, {2, 3, -1, -2, 0}, 4},
  };
  auto model = Model(kBackground);
  for (const Case& c : cases) {
    model->BloodList(c.queue);
    // The game is over when the front slot is empty, which is also the case in which GetBlood has
    // nothing but 0 to give.
    EXPECT_EQ(model->IsGameOver(), c.blood == 0);
    EXPECT_EQ(model->GetBlood(), c.blood);
    EXPECT_EQ(model->BloodList(), c.after);
    EXPECT_EQ(model->AddLife(), c.lifeSlot);
    EXPECT_NE(model->BloodList()[c.lifeSlot], 0);
    // A second piece goes into the following slot if that is empty. For the full queue the first
    // refill took slot 4, the last one, so the answer is -1.
    EXPECT_EQ(model->AddLife(), c.lifeSlot + 1 < 5 && c.after[c.lifeSlot + 1] == 0 ? c.lifeSlot + 1 : -1);
  }
  const std::vector<int> full = {1, 2, 3, -1, -2};
  model->BloodList(full);
  EXPECT_EQ(model->AddLife(), -1);
  EXPECT_EQ(model->BloodList(), full);
  model->BloodList({});
  EXPECT_TRUE(model->IsGameOver());
  EXPECT_EQ(model->GetBlood(), 0);
}

TEST_F(Game1ModelTest, AContinueFillsFiveDrawnPiecesAndSavesThem) {
  auto model = Model(kBackground, {0, 0, 0, 0, 0});
  model->FillLife(false);
  ASSERT_EQ(model->BloodList().size(), 5u);
  for (int v : model->BloodList()) {
    EXPECT_NE(v, 0);
    EXPECT_TRUE(v >= -2 && v <= 3) << v;  // the shipped piece table
  }
  EXPECT_EQ(GM::GetInstance().GetSavedLife(), Game1DataLoader::FormatLife(model->BloodList()));
  // With true the queue is five plain 1s, as in a new game, and does not depend on the draw.
  model->FillLife(true);
  EXPECT_EQ(GM::GetInstance().GetSavedLife(), "1,1,1,1,1");
}

TEST_F(Game1ModelTest, PiecesAreDrawnByWeightAndNeverZero) {
  auto model = Model(kBackground);
  // Replaces the shared piece table for the rest of this test; the fixture's constructor loads the
  // shipped one again for the next. A row reads id, piece, weight.
  auto table = [](std::vector<TLife> rows) {
    Configs::TLifes.Clear();
    for (const TLife& r : rows) Configs::TLifes.Put(r);
  };
  table({});
  EXPECT_EQ(model->RandomBlood(), 1);
  EXPECT_EQ(model->GetNewBloodNumber(), 1);
  // Only zero pieces: the draw would never end; a plain 1 is given.
  table({{1, 0, 5}});
  EXPECT_EQ(model->GetNewBloodNumber(), 1);
  // Zero outweighs 7 by 1000 to 1, yet 7 must come out: a drawn 0 would look like an empty slot in
  // the queue.
  table({{1, 0, 1000}, {2, 7, 1}});
  EXPECT_EQ(model->GetNewBloodNumber(), 7);
  // Weights 3 and 1 make a 4 come up in three draws of four, about 3000 of 4000, and a weight of 0
  // rules the 9 out. The spread is about 27, so the bounds of 200 either way are wide.
  table({{1, 4, 3}, {2, 9, 0}, {3, 5, 1}});
  int fours = 0;
  for (int i = 0; i < 4000; ++i) {
    const int piece = model->RandomBlood();
    ASSERT_TRUE(piece == 4 || piece == 5) << piece;
    fours += piece == 4;
  }
  EXPECT_GT(fours, 2800);
  EXPECT_LT(fours, 3200);
}

// ---- props ----

struct PropCase {
  const char* name;
  int prop;
  int index;
  std::vector<int> cleared;
  int cost;
};

TEST_F(Game1ModelTest, PropsClearTheirCellsChargeTheirPriceAndScoreNothing) {
  Picture p = kBackground;
  p[4][0] = 3, p[2][1] = 3, p[0][1] = 3, p[1][4] = 3;  // cells 0, 11, 21, 19
  p[2][3] = 6;                                          // cell 13, the only 6
  // The hammer lists the row of cell 12 and then its column, with 12 itself only once, so nine
  // cells and not ten. The star's cells come column by column, which puts 21 (column 1) before 19
  // (column 4).
  const std::vector<PropCase> cases = {
      {"bomb", 1, 12, {12}, 0},
      {"hammer", 2, 12, {10, 11, 12, 13, 14, 2, 7, 17, 22}, 200},
      {"star", 3, 11, {0, 11, 21, 19}, 300},
      {"star on a single number", 3, 13, {13}, 300},
      {"no prop chosen", 0, 12, {}, 0},
  };
  for (const PropCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = Model(p);
    FakeScreen screen(*model);
    // Added before each case, so that the dearest prop, at 300, can be paid for.
    GM::GetInstance().AddDiamondBase(1000);
    const int gems = GM::GetInstance().Diamond();
    const int props = AchiveData::GetInstance().Get(4).value;
    model->CurPropId(c.prop);
    model->IsPlaying(true);  // the screen's hold while the prop falls
    const std::vector<int> cleared = model->Use(c.index);

    EXPECT_EQ(cleared, c.cleared);
    EXPECT_EQ(GM::GetInstance().Diamond(), gems - c.cost);
    // A use counts towards the achievement only if it cleared something, so the call with no prop
    // chosen leaves it unchanged.
    EXPECT_EQ(AchiveData::GetInstance().Get(4).value, props + (c.cleared.empty() ? 0 : 1));
    for (int idx = 0; idx < 25; ++idx) {
      const bool gone = std::find(c.cleared.begin(), c.cleared.end(), idx) != c.cleared.end();
      EXPECT_EQ(model->GetNumber(idx) == 0, gone) << "cell " << idx;
    }
    EXPECT_EQ(model->Score(), 0);
    EXPECT_EQ(model->BloodList(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(GM::GetInstance().GetSavedGameMap(), Game1DataLoader::FormatMap(model->Map()));
    if (c.cleared.empty()) {
      EXPECT_EQ(model->NextStep(), Step::None);
      continue;
    }
    // The prop stays chosen until the board has fallen; a prop gives no piece back.
    ASSERT_EQ(model->NextStep(), Step::Down);
    EXPECT_EQ(model->CurPropId(), c.prop);
    model->Next();
    EXPECT_EQ(model->CurPropId(), 0);
    ASSERT_EQ(screen.news.size(), 1u);
    EXPECT_EQ(screen.news[0].size(), c.cleared.size());
    EXPECT_EQ(model->NextStep(), Step::AutoDelete);
    screen.Settle();
    // No piece has left the queue, so all five slots are taken, and even a merge among the refills
    // finds no room to give one back.
    EXPECT_TRUE(screen.lifeSlots.empty());
    EXPECT_TRUE(model->IsIdle());
  }
}

// ---- new games ----

TEST_F(Game1ModelTest, TheVeryFirstGameStartsFromTheFixedBoardWithFiveOnes) {
  Game1DataLoader model;
  model.Start();
  EXPECT_EQ(model.Map(), Game1DataLoader::kFirstGameBoard);
  EXPECT_EQ(Text("LocalData_OldGame"), "4,1,1,5,5,1,3,2,4,2,3,2,1,2,1,3,2,1,2,3,5,4,5,3,2");
  EXPECT_EQ(Text("LocalData_OldLife"), "1,1,1,1,1");
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 1);
  EXPECT_EQ(Game1DataLoader::GetInstance(), &model);
  EXPECT_TRUE(GroupsOfThree(model).empty());

  // Until a piece has been placed, every new game is that board again.
  model.StartNewGame();
  EXPECT_EQ(model.Map(), Game1DataLoader::kFirstGameBoard);
}

TEST_F(Game1ModelTest, LaterNewGamesAreRandomWithNoGroupOfThree) {
  GuideDone();
  Game1DataLoader model;
  model.Start();
  // Subscribed after Start, so only the fifty calls to StartNewGame are counted as refreshes.
  FakeScreen screen(model);
  std::vector<Board> boards;
  for (int game = 0; game < 50; ++game) {
    model.StartNewGame();
    EXPECT_TRUE(GroupsOfThree(model).empty());
    for (int v : Cells(model)) EXPECT_TRUE(v >= 1 && v <= 5) << v;
    boards.push_back(model.Map());
  }
  EXPECT_EQ(screen.refreshes, 50);
  std::sort(boards.begin(), boards.end());
  // Sorting puts equal boards side by side, so unique reaching the end proves that no two of the
  // fifty games are the same.
  EXPECT_EQ(std::unique(boards.begin(), boards.end()), boards.end());
}

TEST_F(Game1ModelTest, ANewGameResetsScoreQueueAndHeartButKeepsTheBestAndTheOffers) {
  auto model = Model(WithBottomRow({2, 2, 1, 10, 8}));
  FakeScreen screen(*model);
  screen.Place(2);  // the new game comes while the merge still waits for its fall
  // Heart and offer count are given values other than their defaults, so the checks below can tell
  // a reset from a value that was never set.
  model->HeartIndex(4);
  model->FinishCount(3);
  model->StartNewGame();
  EXPECT_EQ(model->Score(), 0);
  EXPECT_EQ(model->MaxScore(), 40);
  EXPECT_EQ(model->HeartIndex(), -1);
  EXPECT_EQ(model->FinishCount(), 3);
  EXPECT_EQ(model->BloodList(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(GM::GetInstance().GetScore(1), 0);
  EXPECT_EQ(screen.refreshes, 1);
}

// ---- the saved game ----

TEST_F(Game1ModelTest, ASavedGameIsRestoredWithItsScoreAndAShortQueue) {
  GuideDone();
  // Each row is the one before shifted by one, so no two neighbours are equal. Settling on load
  // finds nothing to merge, and the text can be compared unchanged.
  const std::string board = "1,2,3,4,5,2,3,4,5,1,3,4,5,1,2,4,5,1,2,3,5,1,2,3,4";
  GM::GetInstance().SetSavedGameID(1);
  GM::GetInstance().SaveGame(board, "1,2", GM::kKeepPosition, GM::kKeepPosition);
  GM::GetInstance().SaveScore(1, 350);
  Game1DataLoader model;
  model.Start();
  EXPECT_EQ(Game1DataLoader::FormatMap(model.Map()), board);
  EXPECT_EQ(model.BloodList(), (std::vector<int>{1, 2, 0, 0, 0}));
  EXPECT_EQ(model.Score(), 350);
  EXPECT_EQ(model.HeartIndex(), -1);
  // The padded queue is written back, so the save holds five slots again after the load.
  EXPECT_EQ(Text("LocalData_OldLife"), "1,2,0,0,0");
}

// A queue longer than five (an older or edited profile) used to throw the whole game away.
TEST_F(Game1ModelTest, ASavedQueueOfMoreThanFivePiecesRestoresTheFirstFive) {
  GuideDone();
  const std::string board = "1,2,3,4,5,2,3,4,5,1,3,4,5,1,2,4,5,1,2,3,5,1,2,3,4";
  GM::GetInstance().SetSavedGameID(1);
  GM::GetInstance().SaveGame(board, "3,-2,4,1,2,5,5", GM::kKeepPosition, GM::kKeepPosition);
  GM::GetInstance().SaveScore(1, 120);
  Game1DataLoader model;
  model.Start();
  EXPECT_EQ(Game1DataLoader::FormatMap(model.Map()), board);
  EXPECT_EQ(model.BloodList(), (std::vector<int>{3, -2, 4, 1, 2}));
  EXPECT_EQ(model.Score(), 120);
  // The two surplus 5s are dropped from the stored text too, not only from the model.
  EXPECT_EQ(Text("LocalData_OldLife"), "3,-2,4,1,2");
}

// Numbers of an edited save are held in range, so that no sum can wrap: cells and pieces on load,
// the score on every gain.
TEST_F(Game1ModelTest, ASavedGameIsHeldInRangeAndItsScoreSaturates) {
  GuideDone();
  GM::GetInstance().SetSavedGameID(1);
  GM::GetInstance().SaveGame("20000,2,3,4,5,2,3,4,5,1,3,4,5,1,2,4,5,1,2,3,5,1,2,3,4", "500,-300,1,1,1",
                             GM::kKeepPosition, GM::kKeepPosition);
  // This is 47 below the largest 32-bit int. Adding 100 would pass it by 53, so the score has to
  // stop at 2147483647, and the record follows it.
  GM::GetInstance().SaveScore(1, 2147483600);
  Game1DataLoader model;
  model.Start();
  EXPECT_EQ(model.GetNumber(0), Game1DataLoader::kMaxCell);
  EXPECT_EQ(model.BloodList(), (std::vector<int>{99, -99, 1, 1, 1}));
  model.AddScore(100);
  EXPECT_EQ(model.Score(), 2147483647);
  EXPECT_EQ(GM::GetInstance().GetScoreRecord(1), 2147483647);
}

TEST_F(Game1ModelTest, ASavedTextThatDoesNotReadBackDealsANewGame) {
  GuideDone();
  const std::string good = "1,2,3,4,5,2,3,4,5,1,3,4,5,1,2,4,5,1,2,3,5,1,2,3,4";
  struct Case {
    const char* name;
    int gameId;
    std::string board, life;
  };
  // The texts are cut from the good board: dropping its last two characters removes ",4" and
  // leaves 24 cells, and the prefix "1,," replaces the second number with nothing. In the last
  // case both texts are valid, and only the game id is wrong.
  const std::vector<Case> cases = {
      {"letters in the board", 1, "1,2,3,4,5,2,3,x,5,1,3,4,5,1,2,4,5,1,2,3,5,1,2,3,4", "1,1,1,1,1"},
      {"24 cells", 1, good.substr(0, good.size() - 2), "1,1,1,1,1"},
      {"26 cells", 1, good + ",1", "1,1,1,1,1"},
      {"a negative cell", 1, "-1" + good.substr(1), "1,1,1,1,1"},
      {"an empty part", 1, "1,," + good.substr(4), "1,1,1,1,1"},
      {"no board", 1, "", "1,1,1,1,1"},
      {"no queue", 1, good, ""},
      {"letters in the queue", 1, good, "1,a,1"},
      {"another game's save", 2, good, "1,1,1,1,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wiping the store also removes the guide mark, so it has to be set again, or the new deal
    // would be the fixed first board.
    Store().DeleteAll();
    GuideDone();
    GM::GetInstance().SetSavedGameID(c.gameId);
    Store().SetString("LocalData_OldGame", c.board);
    Store().SetString("LocalData_OldLife", c.life);
    // A score worth losing: the checks for 0 show that a refused save does not pass its score on
    // to the new game.
    GM::GetInstance().SaveScore(1, 350);
    Game1DataLoader model;
    model.Start();
    EXPECT_NE(Game1DataLoader::FormatMap(model.Map()), good);
    EXPECT_TRUE(GroupsOfThree(model).empty());
    for (int v : Cells(model)) EXPECT_TRUE(v >= 1 && v <= 5);
    EXPECT_EQ(model.BloodList(), (std::vector<int>{1, 1, 1, 1, 1}));
    // The new deal replaces the unreadable text at once, so the next start finds a save it can
    // load.
    EXPECT_EQ(Text("LocalData_OldGame"), Game1DataLoader::FormatMap(model.Map()));
    EXPECT_EQ(Text("LocalData_OldLife"), "1,1,1,1,1");
    EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 1);
    EXPECT_EQ(model.Score(), 0);
    EXPECT_EQ(GM::GetInstance().GetScore(1), 0);
  }
}

TEST_F(Game1ModelTest, ASaveTakenMidChainIsSettledWhenRestored) {
  struct Case {
    const char* name;
    Picture picture;
    bool merges;
  };
  // With cells 0 and 1 empty the columns only have to fall and refill. The row of 2s has to merge
  // during Start, with no screen attached to run the steps.
  const std::vector<Case> cases = {
      // Quit during the merge animation: the absorbed cells are still empty.
      {"holes", WithBottomRow({0, 0, 3, 10, 8}), false},
      // Quit during the drop animation: a refill made a group the chain had not merged yet.
      {"a group", WithBottomRow({2, 2, 2, 10, 8}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store().DeleteAll();
    GuideDone();
    GM::GetInstance().SetSavedGameID(1);
    GM::GetInstance().SaveGame(Game1DataLoader::FormatMap(FromPicture(c.picture)), "2,0,0,0,0", GM::kKeepPosition,
                               GM::kKeepPosition);
    Game1DataLoader model;
    model.Start();
    for (int v : Cells(model)) EXPECT_GE(v, 1);
    EXPECT_TRUE(GroupsOfThree(model).empty());
    // The saved front piece must survive the settling; a piece given back goes into slot 1 behind
    // it.
    EXPECT_EQ(model.BloodList()[0], 2);
    if (c.merges) {
      // Three 2s are worth 40, and the refills may happen to merge as well, so this is a lower
      // bound.
      EXPECT_GE(model.Score(), 40);
      EXPECT_NE(model.BloodList()[1], 0);  // the merge's piece back
    }
    // What is stored must be the settled board with its score, or the next start would find the
    // half-finished turn and count it again.
    EXPECT_EQ(Text("LocalData_OldGame"), Game1DataLoader::FormatMap(model.Map()));
    EXPECT_EQ(GM::GetInstance().GetScore(1), model.Score());
  }
}

}  // namespace
}  // namespace game1_test
