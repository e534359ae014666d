// The game 2 play screen: the guide, the slide and its push-backs, shots and refused input, chains and the coin, props, pause and the level-up hold.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ads/ad_simulator.h"
#include "core/gm.h"
#include "core/language.h"
#include "engine/node.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "game2/g2_block.h"
#include "game2/g2_board_generator.h"
#include "game2/game2_manager.h"
#include "games_common/finish.h"
#include "games_common/pause.h"
#include "platform/settings_store.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"
#include "shell/game_list.h"
#include "shell/main_scene.h"
#include "shell/toast_manager.h"

namespace testing_flows {
namespace {

using G2 = G2BoardGenerator;
using Picture = std::array<std::array<int, 5>, 7>;  // as on screen: the top row first

constexpr const char* kPage = "Canvas/panel_content/gamelist";

class Game2Screen : public Harness {
 protected:
  void TearDown() override {
    game.reset();
    Games::ResetForTests();
  }

  // Starts on the main screen and opens game 2 from its card (the carousel's first page).
  void Open(bool guideDone = true, app::Options options = HeadlessOptions()) {
    Start(options);
    Wait(2.0);
    if (guideDone) game->Store().SetInt(G2::kGuideKey, 1);
    Drag({-100, 40}, {140, 40}, 0.4);
    Wait(1.0);
    Tap(0, 100);
    Wait(1.0);
    Attach();
  }
  void Attach() {
    screen = Game2Manager::GetInstance();
    model = G2BoardGenerator::GetInstance();
    ASSERT_NE(screen, nullptr) << "game 2 did not open";
    ASSERT_NE(model, nullptr);
  }

  // A board and next piece of our own, the views rebuilt as for a new game.
  void SetBoard(const Picture& picture, int next = 2) {
    G2::Board board{};
    for (int row = 0; row < 7; ++row) board[row] = picture[6 - row];
    model->Map(board);
    model->BloodList({0, 0, next, 0, 0});
    model->SaveGame();
    screen->RefreshMap();
    Wait(0.6);  // the score counter
  }

  void Shoot(int col) { Tap(screen->bloodPosList[col]->WorldPosition().x, screen->bloodPosList[col]->WorldPosition().y); }
  void Settle() {
    for (int i = 0; i < 300 && (model->IsPlaying() || model->NextStep() != G2::Step::None); ++i) Wait(0.1);
    ASSERT_EQ(model->NextStep(), G2::Step::None) << "the turn never ended";
    Wait(0.3);
  }
  float MapY() const { return screen->m_map->Position().y; }
  std::string TextOf(engine::Node* n) const { return n->GetComponent<engine::Text>()->GetText(); }
  std::string Localised(const char* key) { return Language::GetInstance().GetText(key); }
  DialogManager& Dialogs() { return *DialogManager::GetInstance(); }
  engine::Node* Top() { return Dialogs().IsShow() ? Dialogs().Dialogs().back().child : nullptr; }
  std::string Notice() {
    ToastManager* toasts = ToastManager::GetInstance();
    if (!toasts || toasts->ToastList.empty()) return "";
    return toasts->ToastList.front()->GetComponent<::Toast>()->text->GetText();
  }

  // Board views stand for the model's cells, at their cells, under the board.
  void ExpectViewsMatchModel() const {
    for (int i = 0; i < G2::kCells; ++i) {
      engine::Node* view = screen->blocks[i];
      if (model->GetNumber(i) == 0) {
        EXPECT_EQ(view, nullptr) << "cell " << i;
        continue;
      }
      ASSERT_NE(view, nullptr) << "cell " << i;
      EXPECT_EQ(view->Parent(), screen->m_map) << "cell " << i;
      EXPECT_EQ(view->GetComponent<G2Block>()->Number(), model->GetNumber(i)) << "cell " << i;
      const engine::Vec2 at = view->Position(), want = G2Block::GetToPosition(i);
      EXPECT_NEAR(at.x, want.x, 0.5f) << "cell " << i;
      EXPECT_NEAR(at.y, want.y, 0.5f) << "cell " << i;
    }
  }

  Game2Manager* screen = nullptr;
  G2BoardGenerator* model = nullptr;
};

TEST_F(Game2Screen, TheGuideSendsTheFirstShotsWhereItTeachesAndHoldsTheBoardStill) {
  Open(false);
  EXPECT_TRUE(screen->m_img_finger->ActiveSelf());
  EXPECT_EQ(TextOf(screen->m_txt_tips), Localised("TXT_NO_50011"));
  const float start = MapY();
  // Whatever is touched: columns 2, 2 (the 2s merge into a 4) and 3, then the player's choice.
  struct Step {
    int touched;
    int cell;  // where the new piece settled
    int number;
    const char* tip;
  };
  const Step steps[] = {{0, 32, 2, "TXT_NO_50033"}, {4, 32, 4, "TXT_NO_50034"}, {1, 33, 2, "TXT_NO_50035"}, {0, 30, 2, "TXT_NO_50011"}};
  for (const Step& s : steps) {
    EXPECT_EQ(model->GetBlood(), 2) << "the guide deals only 2s";
    Shoot(s.touched);
    Settle();
    EXPECT_EQ(model->GetNumber(s.cell), s.number) << "touched " << s.touched;
    EXPECT_EQ(TextOf(screen->m_txt_tips), Localised(s.tip)) << "touched " << s.touched;
    if (s.touched != 0 || s.cell != 30) {
      EXPECT_FLOAT_EQ(MapY(), start) << "the board stands still during the guide";
    }
  }
  EXPECT_EQ(game->Store().GetInt(G2::kGuideKey, 0), 1);
  EXPECT_FALSE(screen->m_img_finger->ActiveSelf());
  const float done = MapY();
  Wait(2.0);
  EXPECT_NEAR(MapY(), done - 2 * screen->m_downSpeed, 0.5f) << "then it slides";
}

TEST_F(Game2Screen, TheBoardSlidesFromTheFirstTouchStoresItsPositionAndIsPushedBackNeverAboveItsStart) {
  Open();
  SetBoard({{{8, 0, 0, 0, 0}}}, 4);
  const float start = MapY();
  Wait(2.0);
  EXPECT_FLOAT_EQ(MapY(), start) << "before the first touch it stands still";
  Shoot(4);  // no merge: the first touch starts the slide, the landing cannot lift it above the start
  Settle();
  EXPECT_LE(MapY(), start);
  EXPECT_GT(MapY(), start - 1.0f * screen->m_downSpeed);
  Wait(20.0);
  const float slid = MapY();
  EXPECT_LT(slid, start - 19 * screen->m_downSpeed);
  EXPECT_FLOAT_EQ(GM::GetInstance().GetSavedPos().y, slid) << "stored while it slides";

  // A landing pushes it back 50; a landing with a merge 100 more. The flight and the animations
  // take a little under a second of sliding.
  const float slack = 1.2f * screen->m_downSpeed;
  struct Case {
    int next, col;
    float back;
  };
  const Case cases[] = {{16, 3, 50.0f}, {8, 1, 150.0f}};  // the 8 lands beside the 8 in column 0
  for (const Case& c : cases) {
    model->BloodList({0, 0, c.next, 0, 0});
    const float before = MapY();
    Shoot(c.col);
    Settle();
    EXPECT_NEAR(MapY(), before + c.back, slack) << "shot into column " << c.col;
    EXPECT_FLOAT_EQ(GM::GetInstance().GetSavedPos().y, MapY());
  }
  EXPECT_LE(MapY(), start);
}

TEST_F(Game2Screen, AFullColumnShakesThePieceAndTapsDuringAFlightAreDropped) {
  Open();
  Picture full{};
  for (int r = 0; r < 7; ++r) full[r][0] = r % 2 ? 4 : 8;
  SetBoard(full, 16);
  Shoot(0);
  Wait(0.05);
  EXPECT_EQ(model->NextStep(), G2::Step::None);
  EXPECT_EQ(model->GetBlood(), 16) << "the piece is kept";
  engine::Node* preview = screen->bloodList[G2::kNextSlot]->GetNode();
  EXPECT_NE(preview->Position().x, 0.0f) << "it shakes";
  Wait(0.5);
  EXPECT_FLOAT_EQ(preview->Position().x, 0.0f);

  // Two quick taps: only the first piece flies.
  Shoot(2);
  Wait(0.05);
  Shoot(3);
  Settle();
  EXPECT_EQ(model->GetNumber(32), 16);
  EXPECT_EQ(model->GetNumber(33), 0);
  ExpectViewsMatchModel();

  // A drag along the strip carries the next piece from launch point to launch point; the release
  // shoots where the finger is, and the piece is back on the middle point.
  const int next = model->GetBlood();
  const engine::Vec2 from = screen->bloodPosList[1]->WorldPosition(), to = screen->bloodPosList[4]->WorldPosition();
  game->PointerDown(from);
  Wait(0.05);
  EXPECT_EQ(preview->Parent(), screen->bloodPosList[1]);
  game->PointerMove(to);
  Wait(0.05);
  EXPECT_EQ(preview->Parent(), screen->bloodPosList[4]);
  game->PointerUp(to);
  Settle();
  EXPECT_EQ(preview->Parent(), screen->bloodPosList[2]);
  EXPECT_EQ(model->GetNumber(34), next);
}

TEST_F(Game2Screen, AChainShowsTheCountAndACoinOnTheLandingCellPaysAGem) {
  Open();
  // A 4 into column 1 merges with the 4 beside it; the 8 that rises then meets the new 8.
  SetBoard({{{4, 0, 0, 0, 0}, {8, 0, 0, 0, 0}}}, 4);
  model->CoinIndex(31);
  screen->OnRandomCoin();
  EXPECT_TRUE(screen->m_img_coin->ActiveSelf());
  const int gems = GM::GetInstance().Diamond();
  Shoot(1);
  bool badge = false;
  for (int i = 0; i < 40 && !badge; ++i) {
    Wait(0.05);
    badge = screen->m_img_double->ActiveSelf();
  }
  ASSERT_TRUE(badge) << "two merges show the chain badge";
  EXPECT_EQ(TextOf(screen->m_img_double->Find("txt")), "2");
  Settle();
  EXPECT_EQ(model->GetNumber(31), 16);
  EXPECT_EQ(GM::GetInstance().Diamond(), gems + 1);
  // Only a coin the chain placed afresh may show now.
  EXPECT_EQ(screen->m_img_coin->ActiveSelf(), model->CoinIndex() >= 0);
  EXPECT_EQ(model->Score(), 20 + 30);
  ExpectViewsMatchModel();
}

TEST_F(Game2Screen, ANewHighestNumberShowsItsBannerOnItsPiece) {
  Open();
  SetBoard({{{64, 0, 0, 0, 0}}}, 64);
  Shoot(1);
  engine::Node* banner = nullptr;
  for (int i = 0; i < 40 && !banner; ++i) {
    Wait(0.05);
    banner = screen->GetNode()->Find("G00204");
  }
  ASSERT_NE(banner, nullptr) << "the first 128 ever made";
  EXPECT_EQ(banner->Find("prefab_max")->GetComponent<G2Block>()->Number(), 128);
  if (const char* shot = std::getenv("ZORVANE_G2_BANNER_SHOT")) game->Screenshot(shot);
  Wait(0.7);
  EXPECT_EQ(screen->GetNode()->Find("G00204"), nullptr) << "gone after half a second";
  Settle();
  SetBoard({{{64, 0, 0, 0, 0}}}, 64);
  Shoot(1);
  Wait(0.6);
  EXPECT_EQ(screen->GetNode()->Find("G00204"), nullptr) << "a 128 made again is no record";
}

// Each prop: chosen, cancelled for nothing, chosen again and used on a piece.
TEST_F(Game2Screen, PropsLiftThePiecesCancelForNothingAndStrikeTheTappedPieceForTheirPrice) {
  Open();
  struct Case {
    int prop;
    int tapped;
    int gone;  // pieces the prop takes; a chain after the close-up may take more
  };
  const Case cases[] = {
      {G2::kHammer, 30, 3},  // the top row: rows 7 and 8 do not exist
      {G2::kStar, 20, 3},    // the three 8s
      {G2::kBomb, 26, 1},
  };
  for (const Case& c : cases) {
    SetBoard({{{4, 8, 2, 0, 0}, {2, 16, 4, 0, 0}, {8, 2, 8, 0, 0}}});
    model->IsStart(true);
    GM::GetInstance().AddDiamondBase(300 - GM::GetInstance().Diamond());
    const int before = GM::GetInstance().Diamond();
    engine::Node* item = screen->m_pannel_props->Find("item" + std::to_string(c.prop));
    engine::Node* panel = MainScene::GetInstance()->panel_handle;
    TapNode(item->Path());
    Wait(0.3);
    EXPECT_TRUE(model->IsPuase()) << c.prop;
    EXPECT_EQ(screen->blocks[30]->Parent(), panel) << "the pieces are lifted over the dimming";
    const float held = MapY();
    Wait(1.0);
    EXPECT_FLOAT_EQ(MapY(), held) << "the board is held";
    TapNode(item->Path());  // a second press cancels
    Wait(0.3);
    EXPECT_FALSE(model->IsPuase());
    EXPECT_EQ(screen->blocks[30]->Parent(), screen->m_map);
    EXPECT_EQ(GM::GetInstance().Diamond(), before);

    TapNode(item->Path());
    Wait(0.3);
    engine::Node* piece = screen->blocks[c.tapped];
    Tap(piece->WorldPosition().x, piece->WorldPosition().y);
    if (c.prop == G2::kBomb) {
      ASSERT_NE(ADSimulator::GetInstance(), nullptr) << "the bomb is paid with a video";
      Wait(Finish::kSeconds);
    }
    bool struck = false;
    for (int i = 0; i < 60 && !struck; ++i) {
      Wait(0.05);
      struck = model->NextStep() != G2::Step::None || model->GetNumber(c.tapped) == 0;
    }
    ASSERT_TRUE(struck) << c.prop;
    Settle();
    EXPECT_EQ(GM::GetInstance().Diamond(), before - G2::PropPrice(c.prop)) << c.prop;
    EXPECT_FALSE(model->IsPuase()) << c.prop;
    EXPECT_EQ(model->CurPropId(), G2::kNoProp);
    for (int i = 0; i < G2::kCells; ++i) {
      if (screen->blocks[i]) {
        EXPECT_EQ(screen->blocks[i]->Parent(), screen->m_map) << c.prop;
      }
    }
    ExpectViewsMatchModel();
    int left = 0;
    for (int i = 0; i < G2::kCells; ++i) left += model->GetNumber(i) > 0;
    EXPECT_LE(left, 9 - c.gone) << c.prop;
    EXPECT_GT(left, 0) << c.prop;
  }
}

TEST_F(Game2Screen, APropThatTheGemsDoNotCoverSaysSoAndChangesNothing) {
  Open();
  SetBoard({{{4, 8, 0, 0, 0}}});
  model->IsStart(true);
  TapNode(screen->m_pannel_props->Find("item3")->Path());
  Wait(0.1);
  EXPECT_EQ(Notice(), Localised("TXT_NO_50001"));
  EXPECT_EQ(model->CurPropId(), G2::kNoProp);
  EXPECT_FALSE(model->IsPuase());
}

TEST_F(Game2Screen, PauseAndTheLevelUpDialogHoldTheBoardAndPauseButtonsDoTheirWork) {
  Open();
  SetBoard({{{4, 8, 0, 0, 0}}});
  Shoot(3);
  Settle();
  // The level-up dialog's hook.
  Games::Board(2).Pause(true);
  float held = MapY();
  Wait(1.0);
  EXPECT_FLOAT_EQ(MapY(), held);
  Games::Board(2).Pause(false);
  Wait(1.0);
  EXPECT_LT(MapY(), held);

  TapNode(std::string(kPage) + "/top/btn_return");
  Wait(0.4);
  ASSERT_NE(Top(), nullptr);
  ASSERT_NE(Top()->GetComponent<Pause>(), nullptr);
  held = MapY();
  Wait(1.0);
  EXPECT_FLOAT_EQ(MapY(), held);
  Top()->GetComponent<Pause>()->OnClickContinue();
  Wait(1.0);
  EXPECT_LT(MapY(), held);

  TapNode(std::string(kPage) + "/top/btn_return");
  Wait(0.4);
  Top()->GetComponent<Pause>()->OnClickRefresh();
  Wait(0.6);
  EXPECT_EQ(model->LowestPiece(), -1) << "restart: a new, empty board";
  EXPECT_EQ(model->Score(), 0);
  EXPECT_FALSE(model->IsPuase());
  EXPECT_FLOAT_EQ(GM::GetInstance().GetSavedPos().y, MapY());

  TapNode(std::string(kPage) + "/top/btn_return");
  Wait(0.4);
  Top()->GetComponent<Pause>()->OnClickHome();
  Wait(1.0);
  EXPECT_TRUE(Active(std::string(kPage) + "/carousel"));
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 0);
}

}  // namespace
}  // namespace testing_flows
