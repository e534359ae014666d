// The game list page: carousel swipes and taps, card scaling, card records, boards and the back key.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ads/ad_simulator.h"
#include "core/gm.h"
#include "core/language.h"
#include "engine/node.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "platform/settings_store.h"
#include "rewards/achive_data.h"
#include "rewards/task_data.h"
#include "game1/g1_card.h"
#include "game2/g2_card.h"
#include "game3/g3_card.h"
#include "games_common/card_block.h"
#include "shell/confirm.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"
#include "shell/game_list.h"
#include "shell/page_view.h"

namespace testing_flows {
namespace {

constexpr const char* kPage = "Canvas/panel_content/gamelist";

class GameListFlow : public Harness {
 protected:
  void TearDown() override { Games::ResetForTests(); }

  template <typename T>
  T* Card(const char* name) const {
    engine::Node* n = page->Find(std::string("carousel/viewport/strip/") + name);
    return n ? n->GetComponent<T>() : nullptr;
  }

  // Starts the game and waits until the main scene's start-up splash has gone.
  void Open(const app::Options& options = HeadlessOptions()) {
    Start(options);
    Wait(2.0);
    page = Node(kPage);
    ASSERT_NE(page, nullptr) << "the main scene has no game list at " << kPage;
    list = page->GetComponent<GameList>();
    ASSERT_NE(list, nullptr);
    view = list->GetPageView();
    ASSERT_NE(view, nullptr);
  }

  engine::Vec2 ViewCentre() const { return app::Application::CentreOf(view->GetNode()); }

  // One touch on the carousel: pressed at its centre, moved through `legs` (horizontal
  // distances, in steps of at most 10 units, one frame each), released where it ends.
  void Touch(const std::vector<float>& legs, bool release = true) {
    engine::Vec2 p = ViewCentre();
    game->PointerDown(p);
    Wait(app::Application::kFrameTime);
    for (float leg : legs) {
      const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(leg) / 10.0f)));
      const engine::Vec2 from = p;
      for (int i = 1; i <= steps; ++i) {
        p = {from.x + leg * static_cast<float>(i) / static_cast<float>(steps), from.y};
        game->PointerMove(p);
        Wait(app::Application::kFrameTime);
      }
    }
    if (!release) return;
    game->PointerUp(p);
    Wait(app::Application::kFrameTime);
  }

  float PageX(int idx) const { return -(view->m_edge + view->CellWidth() * (idx + 0.5f)); }
  float CardScale(const char* card) const { return view->m_content->Find(card)->Scale().x; }
  std::string TextOf(engine::Node* n) const { return n->GetComponent<engine::Text>()->GetText(); }

  engine::Node* page = nullptr;
  GameList* list = nullptr;
  PageView* view = nullptr;
};

struct SwipeCase {
  int from;
  std::vector<float> legs;
  int to;
};

TEST_F(GameListFlow, SwipesChangePageAt120UnitsAndOtherwiseSnapByPosition) {
  const SwipeCase cases[] = {
      {0, {120}, 0},   // the first page has nothing to its left
      {1, {120}, 0},
      {1, {-120}, 2},
      {2, {-120}, 2},  // nor the last to its right
      {1, {119}, 1},   // short of a page change: back to the card under the centre
      {1, {-119}, 1},
      {0, {119}, 0},
      {2, {-60, -119, 60}, 2},
  };
  Open();
  for (const SwipeCase& c : cases) {
    view->ScrollToPage(c.from, nullptr, false);
    Touch(c.legs);
    Wait(1.5);
    EXPECT_EQ(view->PageIdx(), c.to) << "from page " << c.from << ", first leg " << c.legs[0];
    EXPECT_NEAR(view->m_content->Position().x, PageX(c.to), 0.01f);
    EXPECT_FALSE(view->m_isMove);
  }
}

TEST_F(GameListFlow, PageDotsMarkTheCurrentPageInTheAccentOfTheSkinInUse) {
  Open();
  engine::Node* dots = view->GetNode()->Find("dots");
  ASSERT_NE(dots, nullptr);
  const auto colours = [&] {
    std::vector<std::string> out;
    for (size_t i = 0; i < dots->ChildCount(); ++i) {
      const engine::Color c = dots->Child(i)->GetColor();
      char hex[10];
      std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                    static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)),
                    static_cast<int>(std::lround(c.a * 255)));
      out.push_back(hex);
    }
    return out;
  };
  EXPECT_EQ(colours(), (std::vector<std::string>{"#8A90B080", "#FF6B6BFF", "#8A90B080"}));

  // A skin change recolours the dots at once; a later page change keeps to the new skin.
  GM::GetInstance().SetLocalSkinID(2);
  EXPECT_EQ(colours(), (std::vector<std::string>{"#9AA0C880", "#FF4FA3FF", "#9AA0C880"}));
  Touch({-120});
  Wait(1.0);
  EXPECT_EQ(colours(), (std::vector<std::string>{"#9AA0C880", "#9AA0C880", "#FF4FA3FF"}));
  GM::GetInstance().SetLocalSkinID(1);
  EXPECT_EQ(colours(), (std::vector<std::string>{"#8A90B080", "#8A90B080", "#FF6B6BFF"}));
}

TEST_F(GameListFlow, A119UnitSwipeDuringASnapGoesToTheCardUnderTheCentre) {
  Open();
  Touch({120});  // page 1 -> 0, the snap is under way
  ASSERT_EQ(view->PageIdx(), 0);
  ASSERT_LT(view->m_content->Position().x, PageX(0) - 250);  // still nearer page 1
  Touch({-119});
  Wait(1.5);
  EXPECT_EQ(view->PageIdx(), 1);
  EXPECT_NEAR(view->m_content->Position().x, PageX(1), 0.01f);
}

TEST_F(GameListFlow, StripCreepsTwoUnitsPerStepBeyondTheEdges) {
  Open();
  view->ScrollToPage(0, nullptr, false);
  // Ten moves of 10 units to the right: the engine's first drag step comes at 20 units and
  // carries both, so nine steps creep outwards.
  Touch({100}, false);
  EXPECT_NEAR(view->m_content->Position().x, PageX(0) + 9 * PageView::kEdgeStep, 0.01f);
  // Back to the left: the strip creeps back while beyond the edge, then follows the finger.
  for (int i = 1; i <= 3; ++i) game->PointerMove(ViewCentre() + engine::Vec2{100.0f - 10 * i, 0});
  EXPECT_NEAR(view->m_content->Position().x, PageX(0) + 6 * PageView::kEdgeStep, 0.01f);
  for (int i = 4; i <= 10; ++i) game->PointerMove(ViewCentre() + engine::Vec2{100.0f - 10 * i, 0});
  EXPECT_LT(view->m_content->Position().x, PageX(0));
  game->PointerUp(ViewCentre());
  Wait(1.5);
  EXPECT_NEAR(view->m_content->Position().x, PageX(0), 0.01f);
}

struct TapCase {
  std::vector<float> legs;
  int taps;
};

TEST_F(GameListFlow, ATouchThatMovedMoreThan30UnitsIsNoTap) {
  const TapCase cases[] = {
      {{}, 1},
      {{8}, 1},        // under the engine's own drag threshold
      {{20}, 1},       // a drag for the engine, still a tap for the carousel
      {{-30}, 1},
      {{40}, 0},
      {{40, -40}, 0},  // came back, but it was a drag
  };
  Open();
  for (const TapCase& c : cases) {
    int taps = 0;
    view->OnClickHandle = [&taps](int value) {
      EXPECT_EQ(value, 0);
      ++taps;
    };
    Touch(c.legs);
    Wait(1.0);
    EXPECT_EQ(taps, c.taps) << "touch moved " << (c.legs.empty() ? 0.0f : c.legs[0]);
    EXPECT_EQ(view->PageIdx(), 1);
  }
}

TEST_F(GameListFlow, ADragOfMoreThan30UnitsOpensNoGame) {
  Open();
  Touch({45});
  Wait(1.0);
  EXPECT_EQ(GM::GetInstance().GameId(), 0);
  EXPECT_TRUE(list->gamelist->ActiveSelf());
  EXPECT_FALSE(list->content->ActiveSelf());
}

TEST_F(GameListFlow, CardsShrinkWithTheirDistanceFromTheCentre) {
  Open();
  EXPECT_FLOAT_EQ(CardScale("card_g1"), 1.0f);
  EXPECT_FLOAT_EQ(CardScale("card_g2"), 0.8f);
  EXPECT_FLOAT_EQ(CardScale("card_g3"), 0.8f);

  const float half = view->CellWidth() / 2;
  Touch({-half}, false);  // held half a card to the left
  const float expected = 1.0f - 0.2f * half / (view->GetNode()->Size().x / 2);
  EXPECT_NEAR(CardScale("card_g1"), expected, 1e-3f);
  EXPECT_NEAR(CardScale("card_g3"), expected, 1e-3f);
  EXPECT_FLOAT_EQ(CardScale("card_g2"), 0.8f);  // capped at half a viewport

  game->PointerUp(ViewCentre() + engine::Vec2{-half, 0});
  Wait(1.5);
  EXPECT_EQ(view->PageIdx(), 2);
  EXPECT_FLOAT_EQ(CardScale("card_g3"), 1.0f);
  EXPECT_FLOAT_EQ(CardScale("card_g1"), 0.8f);
}

TEST_F(GameListFlow, CardBlocksShowTheBestBlocksWithTheirFloors) {
  Open();
  G1Card* g1 = Card<G1Card>("card_g1");
  G2Card* g2 = Card<G2Card>("card_g2");
  ASSERT_TRUE(g1 && g2);
  EXPECT_EQ(g1->m_maxNumber01->Number(), 5);
  EXPECT_EQ(g2->m_maxNumber02->Number(), 64);

  struct Case {
    int type, value, game1, game2;
  };
  const Case cases[] = {{3, 3, 5, 64}, {3, 6, 6, 64}, {3, 12, 12, 64}, {6, 64, 12, 64}, {6, 128, 12, 128}, {6, 1024, 12, 1024}};
  for (const Case& c : cases) {
    AchiveData::GetInstance().Add(c.type, c.value, false);
    EXPECT_EQ(g1->m_maxNumber01->Number(), c.game1) << "kind " << c.type << " at " << c.value;
    EXPECT_EQ(g2->m_maxNumber02->Number(), c.game2) << "kind " << c.type << " at " << c.value;
    EXPECT_EQ(g2->m_maxNumber03->Number(), c.game2);
    EXPECT_EQ(g2->m_record_number, c.game2);
  }
  EXPECT_EQ(TextOf(g2->m_maxNumber02->GetNode()->Find("txt")), "1024");
}

TEST_F(GameListFlow, BestScoresAndTheGame3LevelShowOnTheCards) {
  Open();
  engine::Node* score1 = Card<G1Card>("card_g1")->m_txt_maxScore01;
  engine::Node* score2 = Card<G2Card>("card_g2")->m_txt_maxScore02;
  engine::Node* score3 = Card<G3Card>("card_g3")->m_txt_maxScore03;
  EXPECT_EQ(TextOf(score1), "0");
  EXPECT_EQ(TextOf(score3), "0/300");
  GM& gm = GM::GetInstance();
  gm.SaveScoreRecord(1, 1234);
  gm.SaveScoreRecord(2, 56);
  gm.SaveScoreRecord(3, 777);  // not a level id
  EXPECT_EQ(TextOf(score1), "1234");
  EXPECT_EQ(TextOf(score2), "56");
  EXPECT_EQ(TextOf(score3), "0/300");
  gm.SaveScoreRecord(3, 30001);
  EXPECT_EQ(TextOf(score3), "1/300");
  game->Store().SetString("LocalData_Record_Score", "1,2,nil");
  list->RefreshMaxScore({});
  EXPECT_EQ(TextOf(score3), "0/300");
}

TEST_F(GameListFlow, BackKeyOnTheCarouselAsksToQuitAndConfirmingQuits) {
  Open();
  Back();
  DialogManager* dialogs = DialogManager::GetInstance();
  ASSERT_NE(dialogs, nullptr);
  ASSERT_EQ(dialogs->Dialogs().size(), 1u);
  auto* confirm = dialogs->Dialogs().back().child->GetComponent<Confirm>();
  ASSERT_NE(confirm, nullptr);
  auto* key = confirm->m_txt_content->GetNode()->GetComponent<LanguageComponent>();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->m_id, "TXT_NO_50052");
  EXPECT_FALSE(game->QuitRequested());

  Wait(0.5);  // the pop-in
  TapNode(confirm->m_btn_ok->Path());
  EXPECT_TRUE(game->QuitRequested());
}

TEST_F(GameListFlow, BackKeyOverABoardGoesToThatGamesReturnHandler) {
  Open();
  int returns = 0;
  list->OnClickStartGame(2);
  // In place of the handler the board has just set.
  Games::Board(2).OnClickReturnHandle = [&](GameList* from) {
    EXPECT_EQ(from, list);
    ++returns;
  };
  EXPECT_EQ(GM::GetInstance().GameId(), 2);
  EXPECT_FALSE(list->gamelist->ActiveSelf());
  EXPECT_TRUE(list->m_btn_return->ActiveSelf());
  Back();
  EXPECT_EQ(returns, 1);
  EXPECT_TRUE(DialogManager::GetInstance()->Dialogs().empty());
}

TEST_F(GameListFlow, AGameWithoutItsBoardOpensAnEmptyContainerThatLeavesAgain) {
  Open();
  // Game 2 as if its board were not shipped, for this test only.
  const Game shipped = *Games::Find(2);
  Game missing = shipped;
  missing.boardTemplate = "Prefabs/NotShipped";
  Games::Register(missing);
  struct Restore {
    const Game& game;
    ~Restore() { Games::Register(game); }
  } restore{shipped};
  list->OnClickStartGame(2);
  Wait(0.5);
  EXPECT_TRUE(list->content->ActiveSelf());
  EXPECT_EQ(list->content->ChildCount(), 0u);
  EXPECT_TRUE(list->m_gameDict.empty());
  TapNode(list->m_btn_return->Path());
  EXPECT_EQ(GM::GetInstance().GameId(), 0);
  EXPECT_TRUE(list->gamelist->ActiveSelf());
  EXPECT_FALSE(list->content->ActiveSelf());
  EXPECT_FALSE(list->m_btn_return->ActiveSelf());
}

// The button over a board used to pay 5 gems at the tap, cool-down or not: it is the free-gem
// video now, paid once watched to the end and counted for the daily video task.
TEST_F(GameListFlow, VideoButtonOverABoardIsTheFreeGemVideoWithItsCoolDown) {
  Open();
  list->OnClickStartGame(2);
  Wait(0.5);
  const int gems = GM::GetInstance().Diamond();
  EXPECT_EQ(TextOf(list->m_videoTimer), Language::GetInstance().GetText("TXT_NO_50037"));
  TapNode(list->m_video->Path());
  EXPECT_EQ(GM::GetInstance().Diamond(), gems);
  ASSERT_NE(ADSimulator::GetInstance(), nullptr);
  Wait(2.0);
  TapNode(ADSimulator::GetInstance()->GetNode()->Find("card/btn_close")->Path());
  Wait(5.0);
  EXPECT_EQ(GM::GetInstance().Diamond(), gems);  // closed early: nothing

  TapNode(list->m_video->Path());
  Wait(5.5);
  EXPECT_EQ(ADSimulator::GetInstance(), nullptr);
  EXPECT_EQ(GM::GetInstance().Diamond(), gems + 5);
  EXPECT_EQ(TaskData::GetInstance().Get(100105).value, 1);
  Wait(1.0);
  EXPECT_EQ(TextOf(list->m_videoTimer).substr(0, 3), "09:");

  TapNode(list->m_video->Path());  // cooling down: a notice, no video
  EXPECT_EQ(ADSimulator::GetInstance(), nullptr);
  Wait(6.0);
  EXPECT_EQ(GM::GetInstance().Diamond(), gems + 5);
  EXPECT_EQ(TaskData::GetInstance().Get(100105).value, 1);
}

TEST_F(GameListFlow, ABoardShownAgainStartsANewGameThroughItsHandler) {
  Open();
  std::vector<int> starts;
  Games::Board(3).StartNewGame = [&starts](int value) { starts.push_back(value); };
  engine::Node* board = list->content->CreateChild("G00301");
  list->m_gameDict[3] = board;
  list->m_gameDict[2] = list->content->CreateChild("G002");
  list->LoadGame(3, 30001, true);
  EXPECT_EQ(starts, std::vector<int>{30001});
  EXPECT_TRUE(board->ActiveSelf());
  EXPECT_FALSE(list->m_gameDict[2]->ActiveSelf());
  EXPECT_FLOAT_EQ(list->content->Scale().x, 0.3f);  // the pop-in starts small
  Wait(0.5);
  EXPECT_FLOAT_EQ(list->content->Scale().x, 1.0f);
}

TEST_F(GameListFlow, ASavedGameAtStartUpShowsTheBoardContainer) {
  Start();
  game->Store().SetInt("LocalData_GameId", 2);  // before the main scene reads the profile
  Wait(2.0);
  auto* gl = Node(kPage)->GetComponent<GameList>();
  EXPECT_FALSE(gl->gamelist->ActiveSelf());
  EXPECT_TRUE(gl->content->ActiveSelf());
  EXPECT_TRUE(gl->m_btn_return->ActiveSelf());
  EXPECT_TRUE(gl->m_video->ActiveSelf());
  EXPECT_EQ(GM::GetInstance().GameId(), 2);
}

TEST_F(GameListFlow, TheSwipeHintRunsOnTheFirstVisitUntilTheFirstDrag) {
  Open();
  EXPECT_TRUE(list->m_img_finger->ActiveSelf());
  EXPECT_EQ(game->Store().GetInt("LocalData_FirstGame", 0), 1);
  float lo = 1e9f, hi = -1e9f;
  for (int frame = 0; frame < 100; ++frame) {  // more than one 1.5 s pass
    lo = std::min(lo, list->m_img_finger->Position().x);
    hi = std::max(hi, list->m_img_finger->Position().x);
    Wait(app::Application::kFrameTime);
  }
  EXPECT_NEAR(hi - lo, 200.0f, 5.0f);
  Touch({-60});
  EXPECT_FALSE(list->m_img_finger->ActiveSelf());
  EXPECT_FALSE(list->m_img_arrow->ActiveSelf());
}

TEST_F(GameListFlow, TheSwipeHintStaysOffOnLaterVisits) {
  Start();
  game->Store().SetInt("LocalData_FirstGame", 1);
  Wait(2.0);
  EXPECT_FALSE(Node(kPage)->GetComponent<GameList>()->m_img_finger->ActiveSelf());
}

}  // namespace
}  // namespace testing_flows
