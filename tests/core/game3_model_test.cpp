// The game 3 board model through its pointer interface: presses, drags, releases, victory, hints, the tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/gm.h"
#include "engine/errors.h"
#include "game3_fixture.h"

namespace game3_test {
namespace {

// Level 30001 (the tutorial map) in the fixture tables, without its tutorial: colour 1 joins
// 19-24-23-22-21-20-15, colour 2 16-11-6-7-8, colour 3 13-14-9-4-3-2-1-0-5-10, colour 4 12-17-18.
const std::vector<int> kWalk1 = {19, 24, 23, 22, 21, 20, 15};
const std::vector<int> kWalk2 = {16, 11, 6, 7, 8};
const std::vector<int> kWalk3 = {13, 14, 9, 4, 3, 2, 1, 0, 5, 10};
const std::vector<int> kWalk4 = {12, 17, 18};

class Game3ModelTest : public Game3Test {
 protected:
  G3BoardGenerator& Tutorial() { return Start(G3BoardGenerator::kGuideLevel); }
  // The tutorial board with its tutorial stopped, so every cell responds.
  G3BoardGenerator& Free() {
    G3BoardGenerator& m = Start(G3BoardGenerator::kGuideLevel);
    m.StopNoviceGuide();
    view_->Clear();
    return m;
  }
};

// ---- the map text ----

TEST_F(Game3ModelTest, MapTextParsesIntoOnePairPerCellAndRefusesWhatIsMalformed) {
  auto ok = G3BoardGenerator::ParseMaps("[[1,0],[1,1],[1,0],[1,2]]", 2, 2, 1);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, (std::vector<std::array<int, 2>>{{1, 0}, {1, 1}, {1, 0}, {1, 2}}));

  struct Case {
    const char* text;
    int target;
    const char* says;
  } cases[] = {
      {"", 1, "must read"},
      {"[1,0],[1,1],[1,0],[1,2]", 1, "must read"},
      {"[[1,0],[1,1],[1,0]]", 1, "3 pairs for 4 cells"},
      {"[[1,0],[1,1],[1,0],[1,2],[1,3]]", 1, "5 pairs for 4 cells"},
      {"[[1,0],[1,x],[1,0],[1,2]]", 1, "pair 2 is not two integers"},
      {"[[1,0],[1],[1,0],[1,2]]", 1, "pair 2 is not two integers"},
      {"[[1,0],[2,1],[1,0],[1,2]]", 1, "colour 2, not 1 to 1"},
      {"[[0,0],[1,1],[1,0],[1,2]]", 1, "colour 0, not 1 to 1"},
      {"[[1,0],[1,0],[1,0],[1,2]]", 1, "3 end points"},
      {"[[1,0],[1,1],[1,2],[1,3]]", 1, "1 end points"},
      {"[[1,0],[1,0],[2,0],[2,1]]", 2, "colour 1 has no path cell"},
      {"[[1,0],[1,-1],[1,0],[1,2]]", 1, "negative order"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(G3BoardGenerator::ParseMaps(c.text, 2, 2, c.target, &why)) << c.text;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.text << ": " << why;
  }
}

TEST_F(Game3ModelTest, ABrokenLevelRowIsRefusedAtLoadNamingTheLevel) {
  EXPECT_NO_THROW(G3BoardGenerator::CheckLevels());
  LevelModel bad = Configs::TG00301.at(30001);
  bad.ID = 39999;
  bad.Maps = "[[1,0],[1,1]]";
  Configs::TG00301.Put(bad);
  try {
    G3BoardGenerator::CheckLevels();
    FAIL() << "a broken level loaded";
  } catch (const engine::AssetError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("level 39999"), std::string::npos) << what;
    EXPECT_NE(what.find("2 pairs for 25 cells"), std::string::npos) << what;
  }
  // Nor does the model start it.
  G3BoardGenerator m;
  EXPECT_FALSE(m.StartNewGame(39999));
  EXPECT_FALSE(m.StartNewGame(12345));
  EXPECT_TRUE(m.Maps().empty());
}

// ---- starting a level ----

TEST_F(Game3ModelTest, ALevelStartsWithItsEndPointsOnlyAndStoresItselfAsTheSavedGame) {
  G3BoardGenerator& m = Free();
  EXPECT_EQ(m.Row(), 5);
  EXPECT_FLOAT_EQ(m.Cell_width(), 113);
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 3);
  EXPECT_EQ(GM::GetInstance().GetScore(3), 30001);
  const std::vector<int> ends = {8, 10, 12, 13, 15, 16, 18, 19};
  for (int i = 0; i < 25; ++i) {
    const bool end = std::count(ends.begin(), ends.end(), i) > 0;
    EXPECT_EQ(Type(i), end ? Node_type::TARGET : Node_type::NONE) << i;
    EXPECT_TRUE(m.GetNode(i)->IsUnlinked()) << i;
    // End points block the route search; everything else is open.
    EXPECT_EQ(m.Grid()->isWalk(m.GetRow(i), m.GetCol(i)), !end) << i;
  }
  EXPECT_EQ(Colour(19), 1);
  EXPECT_EQ(Colour(12), 4);
}

// ---- presses ----

TEST_F(Game3ModelTest, PressesOutsideTheBoardOrOnEmptyCellsStartNothing) {
  G3BoardGenerator& m = Free();
  EXPECT_EQ(m.CheckClickPos({0, 300}), -1);
  EXPECT_EQ(m.CheckClickPos({-290, 0}), -1);
  EXPECT_EQ(m.CheckClickPos(Centre(m, 0)), -1);
  m.CheckUpPos({400, 0});
  EXPECT_EQ(m.CheckDropPos(19, {400, 0}), -1);
  EXPECT_TRUE(view_->adds.empty());
  EXPECT_TRUE(view_->removes.empty());
}

TEST_F(Game3ModelTest, PressingAnEndPointWipesItsColourAndPressingAPathCellCutsAfterIt) {
  G3BoardGenerator& m = Free();
  Draw(kWalk1);
  ASSERT_TRUE(m.CheckIsConnected(m.GetNode(19)));

  // The middle of the path: everything after cell 22 goes, the far end point is let go.
  view_->Clear();
  EXPECT_EQ(m.CheckClickPos(Centre(m, 22)), 22);
  EXPECT_EQ(PathOf(19), (std::vector<int>{19, 24, 23, 22}));
  EXPECT_EQ(view_->removes, (std::vector<int>{21, 20, 15}));
  EXPECT_EQ(Type(21), Node_type::NONE);
  EXPECT_EQ(Type(15), Node_type::TARGET);
  EXPECT_TRUE(m.GetNode(15)->IsUnlinked());
  m.CheckUpPos(Centre(m, 22));

  // An end point: its whole colour goes, both end points unlinked, and the drag starts there.
  Draw(kWalk1);
  view_->Clear();
  EXPECT_EQ(m.CheckClickPos(Centre(m, 15)), 15);
  for (int i : kWalk1) EXPECT_TRUE(m.GetNode(i)->IsUnlinked()) << i;
  EXPECT_EQ(Colour(24), 0);
  EXPECT_EQ(Colour(15), 1);
  EXPECT_EQ(view_->removes, (std::vector<int>{15, 19, 20, 21, 22, 23, 24}));
  EXPECT_EQ(m.CheckDropPos(15, Centre(m, 20)), -1);
  EXPECT_EQ(PathOf(15), (std::vector<int>{15, 20}));
}

// ---- drags ----

TEST_F(Game3ModelTest, ADragAddsEveryCellOfTheRouteInOrderWithOneEventEach) {
  G3BoardGenerator& m = Free();
  ASSERT_EQ(m.CheckClickPos(Centre(m, 19)), 19);
  // Three cells away in a straight empty line, in one move.
  EXPECT_EQ(m.CheckDropPos(19, Centre(m, 24)), -1);
  EXPECT_EQ(m.CheckDropPos(19, Centre(m, 21)), -1);
  EXPECT_EQ(view_->adds, (std::vector<int>{24, 23, 22, 21}));
  EXPECT_EQ(PathOf(19), (std::vector<int>{19, 24, 23, 22, 21}));
  for (int i : {24, 23, 22, 21}) {
    EXPECT_EQ(Type(i), Node_type::SEGMENT);
    EXPECT_EQ(Colour(i), 1);
  }
  EXPECT_EQ(view_->refreshes, 2);
}

TEST_F(Game3ModelTest, OfTwoShortestRoutesADragTakesTheOneTheSearchOrderPrefers) {
  G3BoardGenerator& m = Free();
  ASSERT_EQ(m.CheckClickPos(Centre(m, 16)), 16);
  m.CheckDropPos(16, Centre(m, 6));
  EXPECT_EQ(PathOf(16), (std::vector<int>{16, 11, 6}));
  // From 6 to 0, up then left or left then up: of equal routes the search expands the neighbour
  // it found last, and it finds the cell above after the one to the left.
  m.CheckDropPos(16, Centre(m, 0));
  EXPECT_EQ(PathOf(16), (std::vector<int>{16, 11, 6, 1, 0}));
}

TEST_F(Game3ModelTest, DraggingBackOverThePathShortensItAndTheDragGoesOnFromThere) {
  G3BoardGenerator& m = Free();
  ASSERT_EQ(m.CheckClickPos(Centre(m, 19)), 19);
  m.CheckDropPos(19, Centre(m, 21));
  view_->Clear();
  EXPECT_EQ(m.CheckDropPos(19, Centre(m, 23)), 23);
  EXPECT_EQ(PathOf(19), (std::vector<int>{19, 24, 23}));
  EXPECT_EQ(view_->removes, (std::vector<int>{21, 22}));
  EXPECT_EQ(Type(22), Node_type::NONE);
  // The new drag cell carries on.
  EXPECT_EQ(m.CheckDropPos(23, Centre(m, 22)), -1);
  EXPECT_EQ(PathOf(19), (std::vector<int>{19, 24, 23, 22}));
}

TEST_F(Game3ModelTest, DraggingAcrossAnotherPathTakesTheCellAndCutsThatPathThere) {
  G3BoardGenerator& m = Free();
  Draw(kWalk3);  // 13 14 9 4 3 2 1 0 5 10
  ASSERT_TRUE(m.CheckIsConnected(m.GetNode(13)));
  view_->Clear();
  // Colour 2 from 16 up through 11 and 6 into 1, which colour 3 runs through.
  Draw({16, 11, 6, 1}, false);
  EXPECT_EQ(PathOf(16), (std::vector<int>{16, 11, 6, 1}));
  EXPECT_EQ(Colour(1), 2);
  EXPECT_EQ(Type(1), Node_type::SEGMENT);
  // Colour 3 keeps what lies before the cell and loses what lies after it.
  EXPECT_EQ(PathOf(13), (std::vector<int>{13, 14, 9, 4, 3, 2}));
  for (int i : {0, 5}) EXPECT_EQ(Type(i), Node_type::NONE) << i;
  EXPECT_TRUE(m.GetNode(10)->IsUnlinked());
  EXPECT_FALSE(m.CheckIsConnected(m.GetNode(13)));
  // The taken cell itself raised nothing; the cut ones went.
  EXPECT_EQ(std::count(view_->adds.begin(), view_->adds.end(), 1), 0);
  EXPECT_EQ(view_->removes, (std::vector<int>{8, 16, 0, 5, 10}));  // 8 and 16: the press on 16
}

TEST_F(Game3ModelTest, APathStopsBesideAnotherColoursEndPointAndCompletesOnItsPartner) {
  G3BoardGenerator& m = Free();
  // 10 is colour 3's end point: the route there ends in front of it.
  ASSERT_EQ(m.CheckClickPos(Centre(m, 16)), 16);
  m.CheckDropPos(16, Centre(m, 10));
  EXPECT_EQ(PathOf(16), (std::vector<int>{16, 11}));
  EXPECT_EQ(m.CheckDropPos(16, Centre(m, 10)), -1);
  EXPECT_EQ(PathOf(16), (std::vector<int>{16, 11}));

  m.CheckDropPos(16, Centre(m, 6));
  m.CheckDropPos(16, Centre(m, 7));
  view_->Clear();
  m.CheckDropPos(16, Centre(m, 8));
  ASSERT_EQ(PathOf(16), (std::vector<int>{16, 11, 6, 7, 8}));
  EXPECT_EQ(view_->adds, (std::vector<int>{8}));  // the partner gets a path piece too
  EXPECT_TRUE(m.CheckIsConnected(m.GetNode(16)));
  EXPECT_TRUE(m.CheckIsConnected(m.GetNode(8)));
  // Complete: further drags do nothing until one of its cells is pressed.
  EXPECT_EQ(m.CheckDropPos(16, Centre(m, 3)), -1);
  EXPECT_EQ(m.CheckDropPos(16, Centre(m, 6)), -1);
  EXPECT_EQ(PathOf(16), (std::vector<int>{16, 11, 6, 7, 8}));
  EXPECT_EQ(view_->adds, (std::vector<int>{8}));
}

// ---- releases ----

TEST_F(Game3ModelTest, ReleasingOnTheLastCellBesideThePartnerCompletesThePathAndNowhereElse) {
  struct Case {
    const char* what;
    std::vector<int> drawn;  // from the end point, released on its last cell
    bool completes;
  } cases[] = {
      {"last cell beside the partner", {19, 24, 23, 22, 21, 20}, true},
      {"last cell beside nothing", {19, 24, 23, 22}, false},
      {"last cell beside its own head only", {19, 24}, false},
      {"a press on the end point alone", {19}, false},
  };
  for (const Case& c : cases) {
    G3BoardGenerator& m = Free();
    Draw(c.drawn);
    EXPECT_EQ(m.CheckIsConnected(m.GetNode(19)), c.completes) << c.what;
    EXPECT_EQ(view_->adds.size(), c.drawn.size() - 1 + (c.completes ? 1 : 0)) << c.what;
  }

  // On a middle cell, or on the last path cell of a complete path: nothing changes.
  G3BoardGenerator& m = Free();
  Draw({19, 24, 23, 22, 21, 20}, false);
  m.CheckUpPos(Centre(m, 23));
  EXPECT_FALSE(m.CheckIsConnected(m.GetNode(19)));
  m.CheckUpPos(Centre(m, 20));
  ASSERT_TRUE(m.CheckIsConnected(m.GetNode(19)));
  view_->Clear();
  m.CheckUpPos(Centre(m, 20));
  EXPECT_TRUE(view_->adds.empty());
}

// ---- victory ----

TEST_F(Game3ModelTest, TheBoardIsSolvedOnlyWhenEveryColourIsJoinedAndNoCellIsLeftEmpty) {
  LoadFixtureLevels();
  // 3 x 3: colour 1 runs 0 1 2 5 8, colour 2 3 6 7 4.
  G3BoardGenerator& m = Start(30003);
  Draw({0, 1, 2, 5, 8});
  Draw({3, 4});  // joined straight across, 6 and 7 left empty
  EXPECT_TRUE(m.CheckIsConnected(m.GetNode(3)));
  EXPECT_EQ(view_->victories, 0);
  Draw({3, 6, 7, 4});
  EXPECT_EQ(view_->victories, 1);
}

// ---- hints ----

TEST_F(Game3ModelTest, TheStoredSolutionWalksFromEndPointToEndPoint) {
  G3BoardGenerator& m = Free();
  m.InitTipsPath();
  const std::vector<std::vector<int>> walks = {kWalk1, kWalk2, kWalk3, kWalk4};
  ASSERT_EQ(m.Path().size(), 4u);
  for (size_t c = 0; c < 4; ++c) {
    std::vector<int> cells;
    for (const auto& t : m.Path()[c]) cells.push_back(t[0]);
    EXPECT_EQ(cells, walks[c]) << "colour " << c + 1;
  }
}

TEST_F(Game3ModelTest, AHintCostsOneHundredGemsAndLaysTheLowestWrongColourFromTheSolution) {
  G3BoardGenerator& m = Free();
  GM& gm = GM::GetInstance();
  gm.AddDiamond(99, false);
  m.GetPrompted();
  EXPECT_EQ(gm.Diamond(), 99);
  EXPECT_TRUE(view_->adds.empty());

  // Colour 1 right, colour 3 drawn over 7 and 6 of colour 2's solution: colour 2 is the lowest
  // wrong one, and the hint lays it, cutting colour 3 where it lies in the way.
  Draw(kWalk1);
  Draw({13, 14, 9, 4, 3, 2, 7, 6, 1, 0}, false);
  ASSERT_EQ(PathOf(13), (std::vector<int>{13, 14, 9, 4, 3, 2, 7, 6, 1, 0}));
  m.CheckUpPos(Centre(m, 0));
  gm.AddDiamond(1, false);
  view_->Clear();
  m.GetPrompted();
  EXPECT_EQ(gm.Diamond(), 0);
  EXPECT_EQ(PathOf(16), kWalk2);
  EXPECT_EQ(PathOf(13), (std::vector<int>{13, 14, 9, 4, 3, 2}));
  EXPECT_TRUE(m.CheckIsConnected(m.GetNode(8)));
  EXPECT_GE(view_->refreshes, 1);
  EXPECT_EQ(view_->victories, 0);

  // Two more hints finish the board; a fourth charges and changes nothing.
  gm.AddDiamond(300, false);
  m.GetPrompted();
  m.GetPrompted();
  EXPECT_EQ(view_->victories, 1);
  EXPECT_EQ(m.GetNeedTipsColor(), 0);
  view_->Clear();
  m.GetPrompted();
  EXPECT_EQ(gm.Diamond(), 0);
  EXPECT_TRUE(view_->adds.empty());
}

TEST_F(Game3ModelTest, ANewLevelOnTheSameBoardHintsFromItsOwnSolution) {
  LoadFixtureLevels();
  G3BoardGenerator& m = Start(30002);
  GM::GetInstance().AddDiamond(200, false);
  m.GetPrompted();
  ASSERT_EQ(view_->victories, 1);
  // Replaced without DestroyMap (as the game list does when the board is shown again).
  ASSERT_TRUE(m.StartNewGame(30003));
  view_->Clear();
  m.GetPrompted();
  EXPECT_EQ(PathOf(0), (std::vector<int>{0, 1, 2, 5, 8}));
}

// ---- the tutorial ----

TEST_F(Game3ModelTest, TheTutorialLetsOnlyTheCellsOfItsStepRespondAndMovesOnWithEachJoinedColour) {
  G3BoardGenerator& m = Tutorial();
  EXPECT_EQ(m.MaskIsInGuide(), 0);
  // Step 0 is colour 1: colour 2's end point does not respond, nor does a drag off the step.
  EXPECT_EQ(m.CheckClickPos(Centre(m, 16)), -1);
  ASSERT_EQ(m.CheckClickPos(Centre(m, 19)), 19);
  EXPECT_EQ(m.CheckDropPos(19, Centre(m, 14)), -1);
  EXPECT_EQ(PathOf(19), (std::vector<int>{19}));
  m.CheckUpPos(Centre(m, 19));

  const std::vector<std::vector<int>> walks = {kWalk1, kWalk2, kWalk3, kWalk4};
  for (int step = 0; step < 4; ++step) {
    EXPECT_EQ(m.MaskIsInGuide(), step);
    EXPECT_EQ(m.Guides(), G3BoardGenerator::kGuideSteps[static_cast<size_t>(step)].cells);
    Draw(walks[static_cast<size_t>(step)]);
  }
  EXPECT_EQ(m.MaskIsInGuide(), -1);
  EXPECT_TRUE(m.Guides().empty());
  EXPECT_EQ(view_->hands, (std::vector<int>{1, 2, 3}));
  EXPECT_GE(view_->handStops, 1);
  EXPECT_EQ(view_->victories, 1);

  // Every start of the level runs it again; any other level stops it.
  m.StartNewGame(30001);
  EXPECT_EQ(m.MaskIsInGuide(), 0);
  LoadFixtureLevels();
  m.StartNewGame(30002);
  EXPECT_EQ(m.MaskIsInGuide(), -1);
}

TEST_F(Game3ModelTest, AReleaseOrAHintThatJoinsAColourMovesTheTutorialOn) {
  G3BoardGenerator& m = Tutorial();
  Draw({19, 24, 23, 22, 21, 20});  // released beside 15
  EXPECT_EQ(m.MaskIsInGuide(), 1);
  GM::GetInstance().AddDiamond(100, false);
  m.GetPrompted();
  EXPECT_EQ(m.MaskIsInGuide(), 2);
}

// ---- recording a solved level ----

TEST_F(Game3ModelTest, SolvingRaisesTheRecordsAndTheLastLevelOfACategoryOpensTheNext) {
  LoadFixtureLevels();
  GM& gm = GM::GetInstance();
  G3BoardGenerator m;
  struct Case {
    int level;
    int game, cat301, cat302;
  } cases[] = {
      {30001, 30001, 30001, -1},
      {30002, 30002, 30002, -1},
      {30001, 30002, 30002, -1},  // a replay lowers nothing
      {30003, 30003, 30003, 0},   // Next lies in category 302: it opens
      {30004, 30004, 30003, 30004},
      {30005, 30005, 30003, 30005},  // Next is itself: nothing else opens
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m.StartNewGame(c.level));
    m.SaveScore();
    EXPECT_EQ(m.TopCheckPoint(), c.level);
    EXPECT_EQ(gm.GetScoreRecord(3), c.game) << c.level;
    EXPECT_EQ(gm.GetG003ScoreRecord(301), c.cat301) << c.level;
    EXPECT_EQ(gm.GetG003ScoreRecord(302), c.cat302) << c.level;
  }
  EXPECT_EQ(gm.GetG003ScoreRecord(303), -1);
}

// ---- every shipped level ----

// Each level's stored solution, dragged cell by cell from one end point to the other, solves it.
TEST_F(Game3ModelTest, EveryShippedLevelIsSolvedByDraggingItsStoredSolution) {
  ASSERT_FALSE(Configs::TG00301.empty());
  for (const auto& [key, level] : Configs::TG00301) {
    G3BoardGenerator& m = Start(level.ID);
    m.StopNoviceGuide();
    m.InitTipsPath();
    for (const auto& walk : m.Path()) {
      std::vector<int> cells;
      for (const auto& t : walk) cells.push_back(t[0]);
      Draw(cells);
      EXPECT_TRUE(m.CheckIsConnected(m.GetNode(cells.front()))) << "level " << key << " colour " << walk.front()[1];
    }
    EXPECT_EQ(view_->victories, 1) << "level " << key;
  }
}

}  // namespace
}  // namespace game3_test
