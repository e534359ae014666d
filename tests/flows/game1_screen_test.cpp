// The game 1 play screen: opening from the carousel, drags and taps, merges, the guide, props, hearts, refused input, pause, game over, the idle tip, resuming.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/gm.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "games_common/finish.h"
#include "game1/g1_block.h"
#include "game1/g1_block_event.h"
#include "game1/g1_dialog.h"
#include "game1/g1_ui_manager.h"
#include "game1/game1_data_loader.h"
#include "game1/game1_manager.h"
#include "platform/settings_store.h"
#include "platform/silent_audio.h"
#include "rewards/task_data.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"
#include "shell/game_list.h"
#include "shell/main_scene.h"
#include "shell/overlay_number.h"
#include "games_common/pause.h"

namespace testing_flows {
namespace {

namespace fs = std::filesystem;
using Picture = std::array<std::array<int, 5>, 5>;  // as on screen: the top row first

constexpr const char* kPage = "Canvas/panel_content/gamelist";
constexpr const char* kHandle = "Canvas/panel_handle";

// Every cell differs from its four neighbours, so nothing merges unless a move makes it.
constexpr Picture kCalm = {{
    {4, 5, 1, 2, 3},
    {2, 3, 4, 5, 1},
    {5, 1, 2, 3, 4},
    {3, 4, 5, 1, 2},
    {1, 2, 3, 4, 5},
}};

// kCalm with 2, 1, 2 across the middle: a +1 on the centre (cell 12) merges it with cells 11 and 13.
constexpr Picture kTrio = {{
    {4, 5, 1, 2, 3},
    {2, 3, 4, 5, 1},
    {5, 2, 1, 2, 4},
    {3, 4, 5, 1, 2},
    {1, 2, 3, 4, 5},
}};

class Game1Screen : public Harness {
 protected:
  void TearDown() override {
    game.reset();
    Games::ResetForTests();
  }

  // Starts on the main screen and opens game 1 by tapping its card; the lesson is done already.
  void Open(bool firstGame = false, app::Options options = HeadlessOptions()) {
    Start(options);
    Wait(2.0);
    game->Store().SetInt("LocalData_guide_game01", 1);
    if (!firstGame) game->Store().SetInt(Game1Manager::kGuideKey, 1);
    Tap(0, 100);  // the centre card of the carousel is game 1
    Wait(1.0);
    Attach();
  }

  void Attach() {
    screen = Game1Manager::GetInstance();
    model = Game1DataLoader::GetInstance();
    ASSERT_NE(screen, nullptr) << "game 1 did not open";
    ASSERT_NE(model, nullptr);
  }

  // A board and a queue of our own, with the views rebuilt as for a new game.
  void SetBoard(const Picture& picture, std::vector<int> queue = {1, 1, 1, 1, 1}) {
    Game1DataLoader::Board board{};
    for (int row = 0; row < 5; ++row) board[row] = picture[4 - row];
    model->Map(board);
    queue.resize(5, 0);
    model->BloodList(queue);
    screen->RefreshMap();
  }

  engine::Vec2 CellPoint(int idx) const { return screen->gameBox->LocalToWorld(G1Block::GetToPosition(idx)); }
  engine::Vec2 SlotPoint(int slot) const { return screen->bloodPosList[slot]->WorldPosition(); }
  // Drags the next piece so that the piece itself (floating above the finger) ends at `at`.
  void DragPieceTo(engine::Vec2 at) { Drag(SlotPoint(0), at - engine::Vec2{0, Game1Manager::kDragLift}, 0.3); }

  bool Idle() const { return model->IsIdle(); }
  // Waits for the turn to end, then for the last fades.
  void Settle() {
    for (int i = 0; i < 300 && !Idle(); ++i) Wait(0.1);
    ASSERT_TRUE(Idle()) << "the turn never ended";
    Wait(1.2);
  }

  int CellNumber(int idx) const { return model->GetNumber(idx); }
  int Placed() const { return TaskData::GetInstance().Get(100102).value; }
  std::string TextOf(engine::Node* n) const { return n->GetComponent<engine::Text>()->GetText(); }

  engine::Node* TopDialog() const {
    auto& dialogs = DialogManager::GetInstance()->Dialogs();
    return dialogs.empty() ? nullptr : dialogs.back().child;
  }

  // Board views show the model's numbers at their cells; queue views the model's queue at its anchors.
  void ExpectViewsMatchModel() const {
    for (int i = 0; i < Game1DataLoader::kCells; ++i) {
      engine::Node* view = screen->blocks[i];
      ASSERT_NE(view, nullptr) << "cell " << i;
      const G1Block* block = view->GetComponent<G1Block>();
      EXPECT_EQ(block->Number(), model->GetNumber(i)) << "cell " << i;
      EXPECT_EQ(TextOf(block->txt_number), std::to_string(model->GetNumber(i))) << "cell " << i;
      EXPECT_EQ(view->Parent(), screen->gameBox) << "cell " << i;
      EXPECT_TRUE(view->ActiveSelf()) << "cell " << i;
      EXPECT_NEAR((view->Position() - G1Block::GetToPosition(i)).Length(), 0, 0.01f) << "cell " << i;
    }
    const std::vector<int>& life = model->BloodList();
    for (int slot = 0; slot < 5; ++slot) {
      G1BlockEvent* view = screen->bloodList[slot];
      if (life[slot] == 0) {
        EXPECT_EQ(view, nullptr) << "slot " << slot;
        continue;
      }
      ASSERT_NE(view, nullptr) << "slot " << slot;
      EXPECT_EQ(view->Number(), life[slot]) << "slot " << slot;
      EXPECT_NEAR((view->GetNode()->WorldPosition() - SlotPoint(slot)).Length(), 0, 0.5f) << "slot " << slot;
      EXPECT_EQ(view->DisableDrag(), slot != 0) << "slot " << slot;
    }
  }

  Game1Manager* screen = nullptr;
  Game1DataLoader* model = nullptr;
};

// The guide's tip and the prop tip used to cover the score's caption, and the buttons over the
// board stayed bright and live above the guide's mask.
TEST_F(Game1Screen, TheGuideCoversTheButtonsOverTheBoardAndTipsStayClearOfTheScore) {
  auto overlap = [](engine::Node* a, engine::Node* b) {
    const engine::Vec2 d = a->WorldPosition() - b->WorldPosition();
    return std::abs(d.x) < (a->Size().x + b->Size().x) / 2 && std::abs(d.y) < (a->Size().y + b->Size().y) / 2;
  };
  Open(true);
  engine::Node* score = screen->GetNode()->Find("score");
  engine::Node* tip = screen->m_mask->Find("tips");
  engine::Node* top = Node(kPage)->Find("top");
  engine::Node* content = Node(kPage)->Find("content");
  EXPECT_FALSE(overlap(tip, score));
  for (const char* button : {"btn_return", "btn_video", "txt_timer"}) EXPECT_FALSE(overlap(tip, top->Find(button))) << button;
  EXPECT_LT(top->SiblingIndex(), content->SiblingIndex());  // drawn under the board and its mask
  game->Tap(app::Application::CentreOf(top->Find("btn_video")));
  game->Tap(app::Application::CentreOf(top->Find("btn_return")));
  Wait(0.2);
  EXPECT_FALSE(DialogManager::GetInstance()->IsShow());  // neither the video nor the leave question

  DragPieceTo(CellPoint(12));  // the guided move ends the guide
  EXPECT_GT(top->SiblingIndex(), content->SiblingIndex());
  Settle();

  GM::GetInstance().AddDiamond(500, false);
  TapNode(screen->m_pannel_props->Find("item2")->Path());  // the hammer, armed: its tip shows
  engine::Node* propTip = Node(std::string(kHandle) + "/txt_tips");
  ASSERT_TRUE(propTip->ActiveInHierarchy());
  EXPECT_FALSE(overlap(propTip, score));
}

TEST_F(Game1Screen, TheFirstGameOpensOnTheFixedBoardWithTheGuideAndOnlyTheCentreTakesThePiece) {
  Open(true);
  EXPECT_TRUE(Node(kPage)->Find("content")->ActiveSelf());
  EXPECT_FALSE(Node(kPage)->Find("carousel")->ActiveSelf());
  EXPECT_EQ(model->Map(), Game1DataLoader::kFirstGameBoard);
  EXPECT_EQ(model->BloodList(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_TRUE(screen->m_mask->ActiveSelf());
  EXPECT_TRUE(screen->m_figner->ActiveSelf());
  for (int idx : {11, 12, 13}) EXPECT_EQ(screen->blocks[idx]->Parent(), screen->m_mask);
  EXPECT_EQ(screen->bloodList[0]->GetNode()->Parent(), screen->m_mask);
  EXPECT_EQ(screen->blocks[0]->Parent(), screen->gameBox);

  // Another cell, even a lifted one, is refused: by drag the piece flies back, a tap does nothing.
  for (int idx : {13, 0}) {
    DragPieceTo(CellPoint(idx));
    Wait(0.3);
    EXPECT_EQ(model->Map(), Game1DataLoader::kFirstGameBoard);
    EXPECT_NEAR((screen->bloodList[0]->GetNode()->WorldPosition() - SlotPoint(0)).Length(), 0, 0.5f);
    EXPECT_EQ(screen->bloodList[0]->GetNode()->Parent(), screen->m_mask);
  }
  game->Tap(CellPoint(11));
  Wait(0.5);
  EXPECT_EQ(model->Map(), Game1DataLoader::kFirstGameBoard);
  EXPECT_EQ(game->Store().GetInt(Game1Manager::kGuideKey, 0), 0);

  // The +1 on the centre 1 makes a 2 among 2s: the group of six merges into the centre.
  std::vector<std::vector<int>> merges;
  Subscription watch = model->DoDeleteHandle.Scoped([&](const std::vector<int>& list, int) { merges.push_back(list); });
  DragPieceTo(CellPoint(12));
  EXPECT_EQ(game->Store().GetInt(Game1Manager::kGuideKey, 0), 1);
  EXPECT_FALSE(screen->m_mask->ActiveSelf());
  EXPECT_FALSE(screen->m_figner->ActiveSelf());
  Settle();
  ASSERT_FALSE(merges.empty());
  EXPECT_EQ(merges[0], (std::vector<int>{12, 11, 16, 13, 18, 7}));
  EXPECT_GE(model->Score(), 100);
  EXPECT_EQ(Placed(), 1);
  ExpectViewsMatchModel();
}

TEST_F(Game1Screen, ReleasesOffTheBoardOrOnItsBorderSendThePieceBack) {
  Open();
  SetBoard(kCalm);
  const engine::Vec2 centre = screen->gameBox->WorldPosition();
  const engine::Vec2 outside[] = {
      centre + engine::Vec2{300, 0},     // the right border: column 5
      centre + engine::Vec2{0, 300},     // the top border: row 5
      centre + engine::Vec2{-301, 0},    // just left of the board
      centre + engine::Vec2{0, -420},    // over the queue
  };
  for (engine::Vec2 at : outside) {
    DragPieceTo(at);
    Wait(0.3);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(model->BloodList(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(screen->bloodList[0]->GetNode()->Parent(), screen->bloodBox);
    ExpectViewsMatchModel();
  }
  // The left and bottom borders are the first column and row.
  EXPECT_EQ(Game1Manager::CellAt({-300, -300}, {600, 600}), 0);
  EXPECT_EQ(Game1Manager::CellAt({299.9f, 299.9f}, {600, 600}), 24);
  EXPECT_EQ(Game1Manager::CellAt({300, 0}, {600, 600}), -1);
  EXPECT_EQ(Game1Manager::CellAt({0, 300}, {600, 600}), -1);

  // A press without a drag puts the piece back in its slot too.
  game->PointerDown(SlotPoint(0));
  Wait(0.05);
  game->PointerUp(SlotPoint(0));
  Wait(0.2);
  EXPECT_EQ(Placed(), 0);
  ExpectViewsMatchModel();
  EXPECT_FLOAT_EQ(screen->bloodList[0]->GetNode()->Scale().x, screen->bloodPosList[0]->Scale().x);
}

TEST_F(Game1Screen, DraggedAndTappedPiecesAddUpAndThreeEqualNumbersMerge) {
  Open();
  SetBoard(kTrio, {1, 2, -1, 1, 1});
  std::vector<std::pair<std::vector<int>, int>> merges;
  Subscription watch = model->DoDeleteHandle.Scoped(
      [&](const std::vector<int>& list, int target) { merges.push_back({list, target}); });

  DragPieceTo(CellPoint(12));
  Wait(0.25);
  EXPECT_EQ(screen->blocks[11], nullptr);  // absorbed pieces are on their way out
  ASSERT_FALSE(merges.empty());
  EXPECT_EQ(merges[0], (std::pair<std::vector<int>, int>{{12, 11, 13}, 12}));
  Settle();
  EXPECT_GE(model->Score(), 2 * 20);
  ExpectViewsMatchModel();
  EXPECT_EQ(model->BloodList()[0], 2);  // the queue moved up and a piece came back at the end
  EXPECT_NE(model->BloodList()[4], 0);

  // A tap plays the next piece there too: +2 on a 3.
  merges.clear();
  const int before = model->GetNumber(24);
  game->Tap(CellPoint(24));
  Wait(0.05);
  EXPECT_TRUE(model->IsPlaying());
  Settle();
  EXPECT_EQ(Placed(), 2);
  if (merges.empty()) {
    EXPECT_EQ(model->GetNumber(24), before + 2);
  }
  ExpectViewsMatchModel();
}

TEST_F(Game1Screen, AMinusPieceThatEmptiesACellLetsItsColumnFall) {
  Open();
  Picture p = kCalm;
  ASSERT_EQ(p[2][2], 2);
  p[2][2] = 1;  // cell 12
  SetBoard(p, {-1, 1, 1, 1, 1});
  int merges = 0;
  std::vector<std::vector<int>> refills;
  Subscription a = model->DoDeleteHandle.Scoped([&](const std::vector<int>&, int) { ++merges; });
  Subscription b = model->DoDropHandle.Scoped([&](const std::vector<sDropData>&, const std::vector<int>& news) { refills.push_back(news); });
  engine::Node* emptied = screen->blocks[12];
  game->Tap(CellPoint(12));
  Wait(0.25);
  ASSERT_FALSE(refills.empty());
  EXPECT_EQ(refills[0], std::vector<int>{22});
  EXPECT_EQ(screen->blocks[22], emptied);  // recycled: it enters again at the top
  Settle();
  EXPECT_EQ(model->BloodList(), (std::vector<int>{1, 1, 1, 1, 0}));  // no merge of the move: no piece back
  ExpectViewsMatchModel();
  (void)merges;
}

TEST_F(Game1Screen, InputDuringAnAnimationOrWithAHeartPendingIsDroppedNotQueued) {
  Open();
  SetBoard(kTrio);
  GM::GetInstance().AddDiamond(1000, false);
  game->Tap(CellPoint(12));  // a merge with its drop follows
  Wait(0.1);
  ASSERT_TRUE(model->IsPlaying());
  game->Tap(CellPoint(20));
  DragPieceTo(CellPoint(24));
  TapNode(screen->m_pannel_props->Find("item2")->Path());
  EXPECT_EQ(model->CurPropId(), 0);
  Settle();
  EXPECT_EQ(Placed(), 1);
  EXPECT_EQ(model->CurPropId(), 0);
  EXPECT_FALSE(Active(kHandle));
  ExpectViewsMatchModel();

  // A heart pending (as after a merge that rolled one) blocks the board and the queue alike.
  model->HeartIndex(3);
  model->OnRandomHeartHandle.Invoke();
  Wait(1.0);
  EXPECT_TRUE(screen->m_img_heart->ActiveSelf());
  game->Tap(CellPoint(20));
  DragPieceTo(CellPoint(21));
  Wait(0.5);
  EXPECT_EQ(Placed(), 1);
  EXPECT_FALSE(model->IsPlaying());
}

TEST_F(Game1Screen, TheHeartJumpsToTheSmallestNumberAndRaisesIt) {
  Open();
  SetBoard(kCalm);
  model->HeartIndex(12);
  model->OnRandomHeartHandle.Invoke();
  Wait(0.9);
  EXPECT_NEAR((screen->m_img_heart->WorldPosition() - CellPoint(12)).Length(), 0, 0.5f);
  model->AutoDelete();  // nothing merges: the heart's turn
  Wait(0.3);
  EXPECT_EQ(model->HeartIndex(), 12);
  Settle();
  EXPECT_EQ(model->HeartIndex(), -1);
  EXPECT_FALSE(screen->m_img_heart->ActiveSelf());
  EXPECT_EQ(CellNumber(0), 2);  // the first of the 1s went up
  ExpectViewsMatchModel();
}

TEST_F(Game1Screen, PropsNeedTheirGemsClearTheirCellsAndASecondTapCancels) {
  Open();
  SetBoard(kCalm);
  std::vector<std::vector<int>> refills;
  Subscription watch = model->DoDropHandle.Scoped(
      [&](const std::vector<sDropData>&, const std::vector<int>& news) { refills.push_back(news); });
  const std::string hammer = screen->m_pannel_props->Find("item2")->Path();
  const std::string star = screen->m_pannel_props->Find("item3")->Path();

  TapNode(hammer);  // no gems yet
  EXPECT_EQ(model->CurPropId(), 0);
  EXPECT_EQ(TextOf(Node("Canvas/panel_toast/toast/txt")), Language::GetInstance().GetText("TXT_NO_50001"));
  EXPECT_FALSE(Active(kHandle));

  GM::GetInstance().AddDiamond(500, false);
  TapNode(hammer);
  EXPECT_EQ(model->CurPropId(), 2);
  EXPECT_TRUE(Active(kHandle));
  EXPECT_EQ(screen->blocks[7]->Parent(), Node(kHandle));
  EXPECT_TRUE(Node(kHandle + std::string("/item2/img01"))->ActiveSelf());
  EXPECT_EQ(Games::Board(1).PropTipKey(), "TXT_NO_50040");
  TapNode(kHandle + std::string("/item2"));  // again: cancelled
  EXPECT_EQ(model->CurPropId(), 0);
  EXPECT_FALSE(Active(kHandle));
  EXPECT_EQ(screen->blocks[7]->Parent(), screen->gameBox);
  EXPECT_FALSE(screen->m_pannel_props->Find("item2/img01")->ActiveSelf());

  TapNode(hammer);
  game->Tap(CellPoint(12));
  Wait(0.2);
  EXPECT_TRUE(screen->m_img_props[1]->ActiveSelf());
  Settle();
  ASSERT_FALSE(refills.empty());
  EXPECT_EQ(refills[0].size(), 9u);  // row 2 and column 2
  EXPECT_EQ(GM::GetInstance().Diamond(), 300);
  EXPECT_EQ(model->CurPropId(), 0);
  EXPECT_FALSE(Active(kHandle));
  ExpectViewsMatchModel();

  SetBoard(kCalm);
  refills.clear();
  TapNode(star);
  game->Tap(CellPoint(0));  // every 1: five cells
  Settle();
  ASSERT_FALSE(refills.empty());
  EXPECT_EQ(refills[0].size(), 5u);
  EXPECT_EQ(GM::GetInstance().Diamond(), 0);
  EXPECT_FALSE(screen->m_img_props[2]->ActiveSelf());
  ExpectViewsMatchModel();
}

TEST_F(Game1Screen, TheBombClearsOneCellAfterItsVideo) {
  Open();
  SetBoard(kCalm);
  std::vector<std::vector<int>> refills;
  Subscription watch = model->DoDropHandle.Scoped(
      [&](const std::vector<sDropData>&, const std::vector<int>& news) { refills.push_back(news); });
  TapNode(screen->m_pannel_props->Find("item1")->Path());
  ASSERT_EQ(model->CurPropId(), 1);
  game->Tap(CellPoint(12));
  Wait(1.0);
  EXPECT_TRUE(refills.empty());  // the video plays first
  Wait(5.0);
  Settle();
  ASSERT_EQ(refills.size(), 1u);
  EXPECT_EQ(refills[0], std::vector<int>{22});
  EXPECT_EQ(model->CurPropId(), 0);
  ExpectViewsMatchModel();
}

TEST_F(Game1Screen, TheLastPieceWithoutAMergeEndsTheGameWithTheContinueOffer) {
  Open();
  SetBoard(kCalm, {1});
  game->Tap(CellPoint(24));  // 3 becomes 4: no merge
  Wait(0.3);
  engine::Node* dialog = TopDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dialog->GetComponent<Finish>(), nullptr);
  EXPECT_EQ(model->FinishCount(), 1);

  // After a thousand offers the result panel comes instead.
  DialogManager::GetInstance()->Close();
  SetBoard(kCalm, {1});
  model->FinishCount(screen->m_maxFinishOffers);
  game->Tap(CellPoint(24));
  Wait(0.3);
  ASSERT_NE(TopDialog(), nullptr);
  EXPECT_NE(TopDialog()->GetComponent<G1UIManager>(), nullptr);
}

TEST_F(Game1Screen, WithOnePieceLeftTheTipOffersTheBombAfterThirtyIdleSeconds) {
  Open();
  SetBoard(kCalm, {1});
  Wait(29.0);
  EXPECT_EQ(TopDialog(), nullptr);
  Wait(1.5);
  ASSERT_NE(TopDialog(), nullptr);
  ASSERT_NE(TopDialog()->GetComponent<G1Dialog>(), nullptr);
  Wait(40.0);  // no second tip while this one is open
  EXPECT_EQ(DialogManager::GetInstance()->Dialogs().size(), 1u);
  TopDialog()->GetComponent<G1Dialog>()->OnClickClose();
  Wait(0.5);
  EXPECT_EQ(TopDialog(), nullptr);
  Wait(30.5);
  ASSERT_NE(TopDialog(), nullptr);
  // Its video button chooses the bomb.
  TopDialog()->GetComponent<G1Dialog>()->OnClickADS();
  Wait(0.5);
  EXPECT_EQ(model->CurPropId(), 1);
}

TEST_F(Game1Screen, AWindowInTheBackgroundHoldsTheIdleTipAndTheSound) {
  Open();
  SetBoard(kCalm, {1});
  auto* audio = dynamic_cast<platform::SilentAudio*>(game->GetEngine().GetServices().audio);
  ASSERT_NE(audio, nullptr);
  Wait(20.0);
  game->SetPaused(true);  // focus lost or minimised
  EXPECT_TRUE(audio->Paused());
  const int effects = audio->EffectsPlayed();
  Wait(120.0);
  EXPECT_EQ(TopDialog(), nullptr);
  EXPECT_EQ(audio->EffectsPlayed(), effects);
  game->SetPaused(false);
  EXPECT_FALSE(audio->Paused());
  Wait(9.5);  // the ten seconds that were left
  EXPECT_EQ(TopDialog(), nullptr);
  Wait(1.0);
  ASSERT_NE(TopDialog(), nullptr);
  EXPECT_NE(TopDialog()->GetComponent<G1Dialog>(), nullptr);
}

TEST_F(Game1Screen, ReturnPausesAndHomeLeavesTheGameWhileRestartDealsANewOne) {
  Open();
  SetBoard(kTrio);
  const std::string back = std::string(kPage) + "/top/btn_return";
  game->Tap(CellPoint(12));
  Wait(0.1);
  TapNode(back);  // mid-merge: ignored
  EXPECT_EQ(TopDialog(), nullptr);
  Settle();
  const int score = model->Score();
  TapNode(back);
  ASSERT_NE(TopDialog(), nullptr);
  Pause* pause = TopDialog()->GetComponent<Pause>();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(TextOf(pause->m_lb_score_value->GetNode()), std::to_string(score));
  pause->OnClickContinue();
  Wait(0.5);
  EXPECT_EQ(TopDialog(), nullptr);
  EXPECT_EQ(model->Score(), score);

  TapNode(back);
  TopDialog()->GetComponent<Pause>()->OnClickRefresh();
  Wait(0.5);
  EXPECT_EQ(model->Score(), 0);
  EXPECT_EQ(model->BloodList(), (std::vector<int>{1, 1, 1, 1, 1}));
  ExpectViewsMatchModel();

  TapNode(back);
  TopDialog()->GetComponent<Pause>()->OnClickHome();
  Wait(0.5);
  EXPECT_TRUE(Active(std::string(kPage) + "/carousel"));
  EXPECT_FALSE(GM::GetInstance().isSavedGame());
  EXPECT_EQ(GM::GetInstance().GameId(), 0);
  EXPECT_FALSE(Node(kPage)->Find("top/btn_video")->ActiveSelf());
}

TEST_F(Game1Screen, AQuitGameResumesWithTheSameBoardQueueAndScore) {
  const fs::path profile = fs::temp_directory_path() / ("zorvane-game1-" + std::to_string(::getpid()));
  fs::remove_all(profile);
  app::Options options = HeadlessOptions();
  options.memoryStore = false;
  options.profile = profile;
  Open(true, options);
  DragPieceTo(CellPoint(12));
  Settle();
  const Game1DataLoader::Board board = model->Map();
  const std::vector<int> queue = model->BloodList();
  const int score = model->Score();
  ASSERT_GT(score, 0);
  game.reset();  // the program quits
  Games::ResetForTests();

  Start(options);
  Wait(2.0);
  Attach();
  EXPECT_TRUE(Node(kPage)->Find("content")->ActiveSelf());
  EXPECT_FALSE(Node(kPage)->Find("carousel")->ActiveSelf());
  EXPECT_EQ(model->Map(), board);
  EXPECT_EQ(model->BloodList(), queue);
  EXPECT_EQ(model->Score(), score);
  EXPECT_EQ(TextOf(screen->txt_score), OverlayNumber::Format(score < 1000 ? "{0}" : "{0:0,00}", score));
  EXPECT_FALSE(screen->m_mask->ActiveSelf());  // the guide was done
  ExpectViewsMatchModel();
  game.reset();
  fs::remove_all(profile);
}

}  // namespace
}  // namespace testing_flows
