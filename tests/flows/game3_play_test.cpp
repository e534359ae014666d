// Game 3 on the real main screen: the level page, the tutorial, the win dialog, hints, pause, restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/configs.h"
#include "core/gm.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "game3/g3_block.h"
#include "game3/g3_board_generator.h"
#include "game3/g3_board_manager.h"
#include "game3/g3_category.h"
#include "game3/g3_level_item.h"
#include "game3/g3_line.h"
#include "game3/g3_map_data.h"
#include "game3/g3_win_dialog.h"
#include "game3/game3_manager.h"
#include "shell/dialog_manager.h"
#include "shell/level_up.h"
#include "platform/settings_store.h"
#include "shell/game.h"

namespace testing_flows {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPage = "Canvas/panel_content/G003";
constexpr const char* kBoard = "Canvas/panel_content/gamelist/content/G00301";
constexpr const char* kCarousel = "Canvas/panel_content/gamelist/carousel";
constexpr const char* kReturn = "Canvas/panel_content/gamelist/top/btn_return";

// A level's stored solution as walks from one end point to the other, read from its map text.
std::vector<std::vector<int>> Walks(const LevelModel& level) {
  const auto pairs = G3BoardGenerator::ParseMaps(level.Maps, level.Row, level.Col, level.Target);
  std::vector<std::vector<int>> walks;
  if (!pairs) return walks;
  auto near = [&](int a, int b) {
    const int ra = a / level.Col, ca = a % level.Col, rb = b / level.Col, cb = b % level.Col;
    return std::abs(ra - rb) + std::abs(ca - cb) == 1;
  };
  for (int c = 1; c <= level.Target; ++c) {
    std::vector<int> ends, path;
    for (int i = 0; i < static_cast<int>(pairs->size()); ++i)
      if ((*pairs)[i][0] == c) ((*pairs)[i][1] == 0 ? ends : path).push_back(i);
    std::sort(path.begin(), path.end(), [&](int a, int b) { return (*pairs)[a][1] < (*pairs)[b][1]; });
    if (!near(ends[0], path.front())) std::swap(ends[0], ends[1]);
    std::vector<int> walk = {ends[0]};
    walk.insert(walk.end(), path.begin(), path.end());
    walk.push_back(ends[1]);
    walks.push_back(walk);
  }
  return walks;
}

class Game3Flow : public Harness {
 protected:
  void TearDown() override {
    game.reset();
    Games::ResetForTests();
    if (!profile_.empty()) fs::remove_all(profile_);
  }

  // A profile kept in a folder, so that a second start finds what the first left.
  app::Options OnDisk() {
    profile_ = fs::temp_directory_path() / ("zorvane-game3-" + std::to_string(::getpid()));
    fs::remove_all(profile_);
    disk_ = HeadlessOptions();
    disk_.memoryStore = false;
    disk_.profile = profile_;
    return disk_;
  }
  const app::Options& OnDiskAgain() const { return disk_; }

  // From the main screen: the carousel to game 3, then its card.
  void OpenLevelPage() {
    Drag({0, 40}, {-240, 40}, 0.4);
    Wait(1.0);
    Tap(0, 100);
    Wait(1.0);
    page = Game3Manager::GetInstance();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Active(kPage));
  }
  void OpenLevel(int number) {
    TapNode(std::string(kPage) + "/categories/content/category1");
    Wait(0.5);
    ASSERT_LT(static_cast<size_t>(number - 1), page->CheckPoints().size());
    game->Tap(app::Application::CentreOf(page->CheckPoints()[static_cast<size_t>(number - 1)]->GetNode()));
    Wait(1.0);
    Attach();
  }
  void Attach() {
    view = G3BoardManager::GetInstance();
    ASSERT_NE(view, nullptr) << "the board did not open";
    model = view->Model();
  }

  engine::Vec2 CellPoint(int idx) const {
    return view->gameBox->LocalToWorld(G3Block::CellPosition(model->GetRow(idx), model->GetCol(idx), model->Cell_width(), model->Cell_height()));
  }
  // The finger through the cells in turn, a few frames in each, then lifted on the last.
  void DrawWalk(const std::vector<int>& cells) {
    game->PointerDown(CellPoint(cells.front()));
    Wait(1.0 / 60);
    for (size_t i = 1; i < cells.size(); ++i) {
      const engine::Vec2 a = CellPoint(cells[i - 1]), b = CellPoint(cells[i]);
      for (int k = 1; k <= 3; ++k) {
        game->PointerMove(a + (b - a) * (static_cast<float>(k) / 3));
        Wait(1.0 / 60);
      }
    }
    game->PointerUp(CellPoint(cells.back()));
    Wait(1.0 / 60);
  }
  void Solve(const LevelModel& level) {
    for (const auto& walk : Walks(level)) DrawWalk(walk);
  }

  engine::Node* TopDialog() const {
    DialogManager* dialogs = DialogManager::GetInstance();
    return dialogs && !dialogs->m_childs.empty() ? dialogs->m_childs.back().child : nullptr;
  }
  // The win dialog, once a level-up that opened over it has been taken (the back key pays it).
  G3WinDialog* Win() {
    for (int i = 0; i < 5 && TopDialog() && TopDialog()->GetComponent<LevelUp>(); ++i) {
      if (const TPlayer* row = Configs::TPlayers.Find(GM::GetInstance().Lv())) levelUpGems_ += row->Item;
      Back();
      Wait(0.5);
    }
    engine::Node* d = TopDialog();
    return d ? d->GetComponent<G3WinDialog>() : nullptr;
  }
  std::string TextOf(engine::Node* n) const { return n->GetComponent<engine::Text>()->GetText(); }
  G3Category* Tile(int i) const { return page->Lvs()[static_cast<size_t>(i)]; }

  int levelUpGems_ = 0;  // paid by level-ups taken on the way
  fs::path profile_;
  app::Options disk_;
  Game3Manager* page = nullptr;
  G3BoardManager* view = nullptr;
  G3BoardGenerator* model = nullptr;
};

// A new player: the tutorial by the finger, the reward, the next two levels, a hint, pause and
// home; a second start keeps the progress and opens the right levels.
TEST_F(Game3Flow, ANewPlayersFirstLevelsArePlayedAndKeptAcrossARestart) {
  Start(OnDisk());
  Wait(2.0);
  OpenLevelPage();
  GM& gm = GM::GetInstance();
  const auto& first = Configs::_G3CateroryModel.begin()->second;
  EXPECT_TRUE(Tile(0)->IsActivity());
  EXPECT_EQ(TextOf(Tile(0)->Label), "0/" + std::to_string(first.Count));
  for (size_t i = 1; i < page->Lvs().size(); ++i) EXPECT_FALSE(Tile(static_cast<int>(i))->IsActivity());

  OpenLevel(1);
  ASSERT_EQ(model->CheckPoint(), 30001);
  EXPECT_TRUE(Active(std::string(kBoard) + "/gameBox/guide_finger"));
  EXPECT_EQ(gm.GetSavedGameID(), 3);
  // Only the cells of the tutorial's step respond.
  DrawWalk({16, 11});
  EXPECT_TRUE(view->Blocks().empty());

  int level = 30001;
  int gems = gm.Diamond();
  for (int played = 0; played < 3; ++played) {
    const LevelModel& lv = Configs::TG00301.at(level);
    const bool firstSolve = gm.GetScoreRecord(3) < lv.ID;
    Solve(lv);
    ASSERT_FALSE(view->IsCanClick()) << "level " << level << " not solved";
    // The wave plays: presses change nothing.
    const size_t pieces = view->Blocks().size();
    DrawWalk(Walks(lv).front());
    EXPECT_EQ(view->Blocks().size(), pieces);
    Wait(3.0);
    G3WinDialog* win = Win();
    ASSERT_NE(win, nullptr) << "no win dialog after level " << level;
    EXPECT_EQ(win->ShowsAward(), firstSolve);
    EXPECT_EQ(gm.Diamond(), gems + (firstSolve ? lv.Award : 0) + levelUpGems_);
    levelUpGems_ = 0;
    EXPECT_EQ(gm.GetScoreRecord(3), std::max(level, gm.GetScoreRecord(3)));
    EXPECT_EQ(gm.GetSavedGameID(), 0);
    // A level-up on the way pays its own gems and waits behind the win dialog.
    TapNode(std::string("Canvas/panel_dialog/mask/G00303/card/btn_next"));
    Wait(1.0);
    while (TopDialog()) {
      DialogManager::GetInstance()->Close();
      Wait(0.5);
    }
    gems = gm.Diamond();
    level = lv.Next;
    ASSERT_EQ(model->CheckPoint(), level);
    EXPECT_EQ(gm.GetSavedGameID(), 3);
  }

  // A hint for 100 gems lays one colour.
  if (gm.Diamond() < 100) gm.AddDiamond(100 - gm.Diamond(), false);
  model->StopNoviceGuide();
  const int beforeHint = gm.Diamond();
  TapNode(std::string(kBoard) + "/buttons/btn_hint");
  EXPECT_EQ(gm.Diamond(), beforeHint - 100);
  EXPECT_FALSE(view->Blocks().empty());

  // Pause, then home.
  TapNode(kReturn);
  Wait(0.5);
  ASSERT_NE(TopDialog(), nullptr);
  EXPECT_EQ(TextOf(TopDialog()->Find("card/m_lb_score")), "Level");
  TapNode("Canvas/panel_dialog/mask/pause/card/btn_home");
  Wait(1.0);
  EXPECT_TRUE(Active(kCarousel));
  EXPECT_FALSE(gm.isSavedGame());
  const int record = gm.GetG003ScoreRecord(first.ID);
  ASSERT_GE(record, 30001);

  // The next start: the progress is there.
  game.reset();
  Games::ResetForTests();
  Start(OnDiskAgain());
  Wait(2.0);
  EXPECT_EQ(GM::GetInstance().GetG003ScoreRecord(first.ID), record);
  OpenLevelPage();
  const auto keys = page->Model()->GetcheckPointByLv(first.ID);
  size_t finished = 0;
  while (finished < keys.size() && keys[finished] != std::to_string(record)) ++finished;
  EXPECT_EQ(TextOf(Tile(0)->Label), std::to_string(finished + 1) + "/" + std::to_string(first.Count));
  TapNode(std::string(kPage) + "/categories/content/category1");
  Wait(0.5);
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(page->CheckPoints()[i]->IsOpen(), std::stoi(keys[i]) <= record + 1) << keys[i];
}

TEST_F(Game3Flow, ALevelLeftOpenReopensEmptyAtStartUpAndAnUnknownOneOpensTheLevelPage) {
  Start();
  game->Store().SetInt("LocalData_GameId", 3);  // before the main scene reads the profile
  game->Store().SetString("LocalData_OldScore", "0,0,30001");
  Wait(2.0);
  Attach();
  EXPECT_TRUE(Active(kBoard));
  EXPECT_EQ(model->CheckPoint(), 30001);
  EXPECT_TRUE(view->Blocks().empty());
  game.reset();
  Games::ResetForTests();

  Start();
  game->Store().SetInt("LocalData_GameId", 3);
  game->Store().SetString("LocalData_OldScore", "0,0,99999");
  Wait(2.0);
  EXPECT_TRUE(Active(kPage));
  EXPECT_FALSE(GM::GetInstance().isSavedGame());
  EXPECT_EQ(GM::GetInstance().GameId(), 0);
}

TEST_F(Game3Flow, PressesReleasesHintsAndPiecesOnTheBoard) {
  Start();
  Wait(2.0);
  OpenLevelPage();
  OpenLevel(1);
  model->StopNoviceGuide();
  GM& gm = GM::GetInstance();

  // A press and release on an end point: no piece, its cell stays plain, no star.
  DrawWalk({19});
  EXPECT_TRUE(view->Blocks().empty());
  EXPECT_EQ(view->Boards()[19]->Color(), 0);
  EXPECT_FALSE(view->EndPoints()[19]->StarShown());

  // A path: one piece per new cell, oriented from its previous cell; the head has none.
  DrawWalk({19, 24, 23});
  ASSERT_EQ(view->Blocks().size(), 2u);
  EXPECT_EQ(view->Blocks()[0]->GetDirection(), G3BoardTypes::Direction::DOWN);
  EXPECT_EQ(view->Blocks()[1]->GetDirection(), G3BoardTypes::Direction::LEFT);
  EXPECT_EQ(view->Boards()[23]->Color(), 1);
  // Joined: the partner gets a piece and both end points a star after the release.
  DrawWalk({23, 22, 21, 20, 15});
  EXPECT_EQ(view->Blocks().size(), 6u);
  EXPECT_TRUE(view->EndPoints()[19]->StarShown());
  EXPECT_TRUE(view->EndPoints()[15]->StarShown());
  // Pieces taken off are kept and used again.
  DrawWalk({19});
  EXPECT_EQ(view->Recovered(), 6u);
  DrawWalk({19, 24});
  EXPECT_EQ(view->Recovered(), 5u);

  // A hint without 100 gems charges nothing and lays nothing.
  ASSERT_LT(gm.Diamond(), 100);
  const int before = gm.Diamond();
  TapNode(std::string(kBoard) + "/buttons/btn_hint");
  EXPECT_EQ(gm.Diamond(), before);
  EXPECT_EQ(view->Blocks().size(), 1u);

  // Symbols on the end points: on by default, off by the button, kept in the profile.
  EXPECT_TRUE(view->EndPoints()[16]->img_symbol->ActiveSelf());
  TapNode(std::string(kBoard) + "/buttons/btn_symbols");
  EXPECT_FALSE(view->EndPoints()[16]->img_symbol->ActiveSelf());
  EXPECT_EQ(game->Store().GetInt(G3Line::kSymbolsKey, 1), 0);
}

TEST_F(Game3Flow, TheWinDialogsVideoBonusAndHomeKeepTheLevelPageUpToDate) {
  Start();
  Wait(2.0);
  GM& gm = GM::GetInstance();
  gm.SetLocalSkinID(2);
  OpenLevelPage();
  OpenLevel(1);
  // With the second skin the cells take the second palette.
  auto* cell = view->Boards()[0];
  EXPECT_EQ(cell->img_block->GetColor(), cell->colors2[0]);
  model->StopNoviceGuide();
  Solve(Configs::TG00301.at(30001));
  Wait(3.0);
  ASSERT_NE(Win(), nullptr);
  const int gems = gm.Diamond();
  // No video is shown here, and the bonus is paid all the same; the next level starts.
  TapNode("Canvas/panel_dialog/mask/G00303/card/btn_again");
  Wait(1.0);
  EXPECT_EQ(gm.Diamond(), gems + 5);
  EXPECT_EQ(model->CheckPoint(), Configs::TG00301.at(30001).Next);
  while (TopDialog()) {
    DialogManager::GetInstance()->Close();
    Wait(0.5);
  }

  model->StopNoviceGuide();
  Solve(Configs::TG00301.at(model->CheckPoint()));
  Wait(3.0);
  ASSERT_NE(Win(), nullptr);
  TapNode("Canvas/panel_dialog/mask/G00303/card/btn_home");
  Wait(1.0);
  EXPECT_TRUE(Active(kCarousel));
  EXPECT_FALSE(gm.isSavedGame());
  // The page, shown again, counts the levels just solved.
  Tap(0, 100);
  Wait(1.0);
  EXPECT_TRUE(Active(kPage));
  EXPECT_EQ(page->Model()->GetScore(301), gm.GetG003ScoreRecord(301));
  EXPECT_EQ(TextOf(Tile(0)->Label).substr(0, 1), std::to_string(page->Model()->GetFinishedCount(301)));
}

}  // namespace
}  // namespace testing_flows
