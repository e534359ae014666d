// The game 1 lesson in the running game: its twelve steps, refused drags and locked taps, the end of
// the lesson with its stored flag, skipping, leaving by button and by the back key.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/global_event_handle.h"
#include "core/language.h"
#include "engine/node.h"
#include "flows/harness.h"
#include "game1/g1_board_manager.h"
#include "game1/g1_lesson_block.h"
#include "platform/settings_store.h"
#include "shell/dialog_manager.h"
#include "shell/main_scene.h"

namespace testing_flows {
namespace {

constexpr const char* kPage = "Canvas/panel_content/G00103";
using Cells = std::array<int, 3>;
using Queue = std::array<int, 5>;

class Game1TutorialFlow : public Harness {
 protected:
  // Starts on the main screen and taps game 1's card, as a new player does.
  void OpenLesson() {
    app::Options o = HeadlessOptions();
    o.firstScene = "MainScene";
    Start(o);
    requests_ = GlobalEventHandle::OnClickPageButtonHandle.Scoped(
        [this](const std::string& name, int value) { requests.emplace_back(name, value); });
    Wait(0.6);
    Tap(0, 100);
    Wait(app::Application::kFrameTime);
    ASSERT_NE(Lesson(), nullptr) << "tapping game 1 opened no lesson";
  }
  G1BoardManager* Lesson() const { return G1BoardManager::GetInstance(); }
  int Flag() { return game->Store().GetInt(G1BoardManager::kGuideKey, 0); }

  engine::Vec2 CellCentre(int i) const { return Lesson()->gameBox->LocalToWorld(G1BoardManager::CellPosition(i)); }
  engine::Vec2 SlotCentre() const { return Lesson()->bloodPosList[0]->WorldPosition(); }
  // Drags the first queue piece so that it comes to rest over `to` (it floats above the pointer).
  void DragPieceTo(engine::Vec2 to, double seconds = 0.3) { Drag(SlotCentre(), to - engine::Vec2{0, 100}, seconds); }

  // Runs frames until the lesson takes input again or reaches its last step (or `seconds` have
  // passed), noting each step.
  void Settle(double seconds = 4.0) {
    for (double t = 0; t < seconds && Lesson() && Lesson()->m_isPuase && Lesson()->m_step < 12;
         t += app::Application::kFrameTime) {
      Wait(app::Application::kFrameTime);
      Note();
    }
  }
  void Note() {
    if (Lesson() && (steps.empty() || steps.back() != Lesson()->m_step)) steps.push_back(Lesson()->m_step);
  }
  Cells Board() const { return {Lesson()->m_maps[0], Lesson()->m_maps[1], Lesson()->m_maps[2]}; }
  Queue Pieces() const {
    Queue q{};
    for (int i = 0; i < 5; ++i) q[i] = Lesson()->m_lifes[i];
    return q;
  }
  // The numbers the board and the queue show.
  Cells ShownBoard() const {
    Cells c{};
    for (int i = 0; i < 3; ++i) c[i] = Lesson()->m_blocks[i] ? Lesson()->m_blocks[i]->Number() : 0;
    return c;
  }
  Queue ShownQueue() const {
    Queue q{};
    for (int i = 0; i < 5; ++i) q[i] = Lesson()->bloodList[i] ? Lesson()->bloodList[i]->Number() : 0;
    return q;
  }
  std::string TipKey() const { return Lesson()->m_tips01->GetComponent<LanguageComponent>()->m_id; }
  std::string MaskKey() const { return Lesson()->m_mask->Find("txt")->GetComponent<LanguageComponent>()->m_id; }
  bool DialogOpen() const { return DialogManager::GetInstance() && DialogManager::GetInstance()->IsShow(); }

  std::vector<std::pair<std::string, int>> requests;
  std::vector<int> steps;

 private:
  Subscription requests_;
};

struct Move {
  int cell;
  bool drag;  // else a tap on a cell
  int step;   // where the lesson rests afterwards
  Cells board;
  Queue queue;
  const char* tip;   // the tip's key
  const char* mask;  // the second tip's key, or nullptr while it is hidden
};

// The whole lesson, move by move, alternating drags and taps.
const Move kLesson[] = {
    {1, true, 3, {1, 2, 1}, {1, 1, 2, -1, 0}, "TXT_NO_50045", nullptr},
    {0, false, 4, {2, 2, 1}, {1, 2, -1, 0, 0}, "TXT_NO_50046", nullptr},
    {2, true, 6, {3, 1, 3}, {2, -1, -2, 0, 0}, "TXT_NO_50047", nullptr},
    {1, false, 8, {3, 4, 3}, {-1, -2, 1, 0, 0}, "TXT_NO_50047", "TXT_NO_50049"},
    {1, true, 10, {2, 4, 2}, {-2, 1, 1, 0, 0}, "TXT_NO_50047", "TXT_NO_50050"},
    {1, false, 12, {2, 3, 2}, {1, 1, 1, 0, 0}, "TXT_NO_50047", "TXT_NO_50050"},
};

TEST_F(Game1TutorialFlow, TheLessonRunsItsTwelveStepsAndEndsInTheRealGame) {
  OpenLesson();
  EXPECT_EQ(Lesson()->m_step, 0);
  EXPECT_EQ(Board(), (Cells{0, 1, 0}));
  EXPECT_EQ(ShownQueue(), (Queue{1, 1, 1, 2, -1}));
  EXPECT_EQ(TipKey(), "TXT_NO_50043");
  EXPECT_FALSE(Lesson()->m_img_finger->ActiveSelf());
  EXPECT_FALSE(Lesson()->m_mask->ActiveSelf());
  Note();
  Settle();
  ASSERT_EQ(Lesson()->m_step, 1);
  EXPECT_TRUE(Lesson()->m_img_finger->ActiveSelf()) << "the finger shows the first move";

  for (const Move& m : kLesson) {
    SCOPED_TRACE("move onto cell " + std::to_string(m.cell) + " towards step " + std::to_string(m.step));
    if (m.drag) DragPieceTo(CellCentre(m.cell));
    else Tap(CellCentre(m.cell).x, CellCentre(m.cell).y);
    Note();
    Settle();
    ASSERT_EQ(Lesson()->m_step, m.step);
    EXPECT_EQ(Board(), m.board);
    EXPECT_EQ(ShownBoard(), m.board);
    EXPECT_EQ(Pieces(), m.queue);
    EXPECT_EQ(ShownQueue(), m.queue);
    EXPECT_EQ(TipKey(), m.tip);
    EXPECT_EQ(Lesson()->m_mask->ActiveSelf(), m.mask != nullptr);
    if (m.mask) {
      EXPECT_EQ(MaskKey(), m.mask);
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // The closing question comes half a second after the last row has landed, with only a confirm button.
  EXPECT_TRUE(Lesson()->m_isPuase);
  Wait(0.7);
  EXPECT_FALSE(DialogOpen());
  Wait(0.15);
  ASSERT_TRUE(DialogOpen());
  EXPECT_TRUE(Active("Canvas/panel_dialog/mask/confirm/card/btn_confirm"));
  EXPECT_FALSE(Active("Canvas/panel_dialog/mask/confirm/card/btn_cancel"));
  EXPECT_EQ(Flag(), 0);

  TapNode("Canvas/panel_dialog/mask/confirm/card/btn_confirm");
  Wait(0.1);
  EXPECT_EQ(Flag(), 1);
  EXPECT_EQ(Lesson(), nullptr);
  EXPECT_EQ(Node(kPage), nullptr);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back(), (std::pair<std::string, int>{"Game01", 0}));
  EXPECT_EQ(MainScene::GetInstance()->nodes.at("G00103"), nullptr) << "no stale page stays registered";
}

TEST_F(Game1TutorialFlow, DropsOffTheAskedCellSendThePieceBackAndChangeNothing) {
  OpenLesson();
  Settle();
  const engine::Vec2 above = Lesson()->m_tips01->WorldPosition();
  struct Miss {
    const char* what;
    engine::Vec2 at;
  };
  const Miss misses[] = {
      {"the left cell", CellCentre(0)},
      {"the right cell", CellCentre(2)},
      {"between two cells, off the board", CellCentre(1) + engine::Vec2{0, 160}},
      {"the tip above the board", above},
      {"back on the queue", SlotCentre() + engine::Vec2{60, 0}},
  };
  for (const Miss& miss : misses) {
    SCOPED_TRACE(miss.what);
    DragPieceTo(miss.at);
    Wait(0.4);
    EXPECT_EQ(Lesson()->m_step, 1);
    EXPECT_FALSE(Lesson()->m_isPuase);
    EXPECT_EQ(Board(), (Cells{0, 1, 0}));
    EXPECT_EQ(Pieces(), (Queue{1, 1, 1, 2, -1}));
    ASSERT_NE(Lesson()->bloodList[0], nullptr);
    engine::Node* piece = Lesson()->bloodList[0]->GetNode();
    EXPECT_EQ(piece->Parent(), Lesson()->bloodBox) << "the piece is back in the queue";
    EXPECT_NEAR((piece->WorldPosition() - SlotCentre()).Length(), 0, 0.5f);
    EXPECT_TRUE(Lesson()->m_img_finger->ActiveSelf()) << "the finger points again";
  }

  // The asked cell changes with the step: once the left cell is asked for, the middle one is wrong.
  DragPieceTo(CellCentre(1));
  Settle();
  ASSERT_EQ(Lesson()->m_step, 3);
  DragPieceTo(CellCentre(1));
  Wait(0.4);
  EXPECT_EQ(Lesson()->m_step, 3);
  EXPECT_EQ(Board(), (Cells{1, 2, 1}));
  DragPieceTo(CellCentre(0));
  Settle();
  EXPECT_EQ(Lesson()->m_step, 4);
  EXPECT_EQ(Board(), (Cells{2, 2, 1}));
}

TEST_F(Game1TutorialFlow, InputWhileAStepPlaysIsIgnored) {
  OpenLesson();
  // The board is still sliding in: neither taps nor drags play.
  Tap(CellCentre(1).x, CellCentre(1).y);
  Wait(0.3);
  DragPieceTo(CellCentre(1));
  EXPECT_EQ(Lesson()->m_step, 0);
  EXPECT_EQ(Board(), (Cells{0, 1, 0}));
  Settle();
  ASSERT_EQ(Lesson()->m_step, 1);

  // During a move, its merge and the row that follows, taps and drags change nothing.
  // Each tap is pressed and released within one frame, so it never ends after the lesson unlocks.
  auto tapWhileLocked = [this](int cell) {
    int taps = 0;
    for (; Lesson()->m_isPuase && taps < 100; ++taps) {
      game->PointerDown(CellCentre(cell));
      game->PointerUp(CellCentre(cell));
      Wait(0.05);
    }
    return taps;
  };
  Tap(CellCentre(1).x, CellCentre(1).y);
  EXPECT_GT(tapWhileLocked(0), 5) << "the flight and the row dropping in take a while";
  EXPECT_EQ(Lesson()->m_step, 3);
  EXPECT_EQ(Board(), (Cells{1, 2, 1}));
  EXPECT_EQ(Pieces(), (Queue{1, 1, 2, -1, 0}));
  Tap(CellCentre(0).x, CellCentre(0).y);
  tapWhileLocked(2);
  ASSERT_EQ(Lesson()->m_step, 4);
  Tap(CellCentre(2).x, CellCentre(2).y);  // three 2s merge
  Wait(0.1);
  DragPieceTo(CellCentre(1), 0.1);
  EXPECT_GT(tapWhileLocked(1), 10);
  EXPECT_EQ(Lesson()->m_step, 6);
  EXPECT_EQ(Board(), (Cells{3, 1, 3}));
  EXPECT_EQ(Pieces(), (Queue{2, -1, -2, 0, 0}));
}

TEST_F(Game1TutorialFlow, SkippingStoresTheFlagAndOpensTheRealGame) {
  OpenLesson();
  Settle();
  Tap(CellCentre(1).x, CellCentre(1).y);
  Settle();
  TapNode(std::string(kPage) + "/header/btn_skip");
  Wait(0.1);
  EXPECT_EQ(Flag(), 1);
  EXPECT_EQ(Lesson(), nullptr);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back(), (std::pair<std::string, int>{"Game01", 0}));
}

TEST_F(Game1TutorialFlow, LeavingByButtonOrBackKeyKeepsTheLessonForNextTime) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "return button");
    OpenLesson();
    Settle();
    Tap(CellCentre(1).x, CellCentre(1).y);
    Settle();
    ASSERT_EQ(Lesson()->m_step, 3);
    if (byKey) Back();
    else TapNode(std::string(kPage) + "/header/btn_return");
    Wait(0.1);
    EXPECT_EQ(Lesson(), nullptr);
    EXPECT_EQ(Node(kPage), nullptr);
    EXPECT_EQ(Flag(), 0);
    EXPECT_EQ(requests.back(), (std::pair<std::string, int>{"main", 0}));
    EXPECT_TRUE(Active("Canvas/panel_content/gamelist/carousel")) << "the game list is back";

    // Game 1 opens the lesson again, from its start.
    Tap(0, 100);
    Wait(app::Application::kFrameTime);
    ASSERT_NE(Lesson(), nullptr);
    EXPECT_EQ(Lesson()->m_step, 0);
    EXPECT_EQ(Board(), (Cells{0, 1, 0}));
    EXPECT_EQ(Pieces(), (Queue{1, 1, 1, 2, -1}));
    game.reset();
  }
}

TEST_F(Game1TutorialFlow, TheBackKeyClosesTheClosingQuestionFirst) {
  OpenLesson();
  Settle();
  for (const Move& m : kLesson) {
    Tap(CellCentre(m.cell).x, CellCentre(m.cell).y);
    Settle();
  }
  Wait(1.0);
  ASSERT_TRUE(DialogOpen());
  Back();
  Wait(0.1);
  EXPECT_FALSE(DialogOpen());
  ASSERT_NE(Lesson(), nullptr) << "the back key only closed the dialog";
  EXPECT_EQ(Flag(), 0);
  Back();
  Wait(0.1);
  EXPECT_EQ(Lesson(), nullptr);
  EXPECT_EQ(Flag(), 0);
}

}  // namespace
}  // namespace testing_flows
