// The game 3 catalogue: level lists in table order, open levels, finished counts, list heights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global_event_handle.h"
#include "core/gm.h"
#include "game3/g3_board_generator.h"
#include "game3/g3_map_data.h"
#include "game3_fixture.h"

namespace game3_test {
namespace {

class Game3CatalogueTest : public Game3Test {
 protected:
  // The base constructor has already loaded the shipped tables, so the fixture levels replace them
  // here, before a test body creates its G3MapData.
  Game3CatalogueTest() { LoadFixtureLevels(); }
  // The levels of a category that the page would show open.
  std::vector<bool> Open(const G3MapData& data, int lv) {
    std::vector<bool> out;
    for (const std::string& key : data.GetcheckPointByLv(lv)) out.push_back(data.IsOpen(lv, key));
    return out;
  }
  // Records a level as solved through a separate model without drawing its paths. A G3MapData that
  // is already started needs LoadScore afterwards to see it. A failed assertion here leaves only
  // this helper, not the calling test.
  void Solve(int level) {
    G3BoardGenerator m;
    ASSERT_TRUE(m.StartNewGame(level));
    m.SaveScore();
  }
};

TEST_F(Game3CatalogueTest, OnAFreshInstallOnlyTheFirstLevelOfTheFirstCategoryIsOpen) {
  G3MapData data;
  data.Start();
  EXPECT_EQ(GM::GetInstance().GetG003ScoreRecord(301), 0);
  EXPECT_EQ(data.GetScore(301), 0);
  // A record of -1 marks a closed category, while 0 means open with nothing solved yet.
  EXPECT_EQ(data.GetScore(302), -1);
  EXPECT_EQ(data.GetScore(303), -1);
  EXPECT_EQ(Open(data, 301), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Open(data, 302), (std::vector<bool>{false, false}));
  EXPECT_EQ(data.GetFinishedCount(301), 0);
}

TEST_F(Game3CatalogueTest, FinishedLevelsOpenTheNextOneAndTheLastOpensTheNextCategory) {
  G3MapData data;
  data.Start();
  // The rows share one profile and run in order, so each expects the sum of the solves so far.
  // Solving 30003, the last level of 301, is what opens the first level of 302.
  struct Case {
    int solved;
    std::vector<bool> open301, open302;
    int finished301;
  } cases[] = {
      {30001, {true, true, false}, {false, false}, 1},
      {30002, {true, true, true}, {false, false}, 2},
      {30001, {true, true, true}, {false, false}, 2},  // a replay changes nothing
      {30003, {true, true, true}, {true, false}, 3},
  };
  for (const Case& c : cases) {
    Solve(c.solved);
    data.LoadScore();
    EXPECT_EQ(Open(data, 301), c.open301) << c.solved;
    EXPECT_EQ(Open(data, 302), c.open302) << c.solved;
    EXPECT_EQ(data.GetFinishedCount(301), c.finished301) << c.solved;
  }
  EXPECT_EQ(data.GetScore(301), 30003);
  EXPECT_EQ(data.GetFinishedCount(302), 0);
}

TEST_F(Game3CatalogueTest, ListsCountsAndHeightsFollowTheTables) {
  G3MapData data;
  data.Start();
  EXPECT_EQ(data.GetcheckPointByLv(301), (std::vector<std::string>{"30001", "30002", "30003"}));
  EXPECT_TRUE(data.GetcheckPointByLv(303).empty());
  EXPECT_EQ(data.GetCheckPointCount(303), 0);
  // Category 0 counts the levels of all categories: three in 301, two in 302 and none in 303.
  EXPECT_EQ(data.GetCheckPointCount(0), 5);
  EXPECT_EQ(data.GetLvCount(), 3);
  EXPECT_FLOAT_EQ(data.GetLvBoxHeight(), 450);

  // Four buttons to a row and one spare row.
  struct Case {
    int levels;
    float height;
  } cases[] = {{0, 150}, {1, 300}, {4, 300}, {5, 450}, {8, 450}, {9, 600}};
  // The height is 150 for each started row of four plus 150 for the spare one: 4 levels need 300,
  // and a fifth starts a second row and makes it 450.
  for (const Case& c : cases) {
    // Emptied on each pass so that the table holds exactly the case's number of levels. Start is
    // not called again, so the height must follow the table as it stands now.
    Configs::TG00301.Clear();
    for (int i = 0; i < c.levels; ++i) Configs::TG00301.Put(LevelModel{.ID = 40001 + i, .G003 = 304});
    EXPECT_FLOAT_EQ(data.GetGameBoxHeightEx(304), c.height) << c.levels;
  }
}

TEST_F(Game3CatalogueTest, StartingALevelAsksTheShellForTheBoardAtThatLevel) {
  G3MapData data;
  data.Start();
  std::vector<std::pair<std::string, int>> asked;
  auto sub = GlobalEventHandle::OnClickPageButtonHandle.Scoped(
      [&](const std::string& name, int value) { asked.emplace_back(name, value); });
  data.StartNewGame("30002");
  // An unknown level raises no request, so only the first call is recorded. That one goes out
  // although 30002 is still closed on a fresh profile.
  data.StartNewGame("99999");
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{"Game03", 30002}}));
}

}  // namespace
}  // namespace game3_test
