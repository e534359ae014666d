// The end of a game 2 game: a piece at the line, the end-of-game dialog and its continues, the result panel, and resuming a quit game.
#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ads/ad_simulator.h"
#include "ads/native_bridge.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "game2/g2_block.h"
#include "game2/g2_board_generator.h"
#include "game2/g2_ui_manager.h"
#include "game2/game2_manager.h"
#include "games_common/finish.h"
#include "platform/settings_store.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"
#include "shell/game_list.h"

namespace testing_flows {
namespace {

namespace fs = std::filesystem;
using G2 = G2BoardGenerator;
using Picture = std::array<std::array<int, 5>, 7>;  // as on screen: the top row first

// Phone helpers that report whether a video is loaded.
class FakeNative : public NativeBridge {
 public:
  // The loaded flag is read at each call, so a test can change the answer after the bridge is set.
  bool CallBool(const std::string&, const std::string&) override { return loaded; }
  int CallInt(const std::string&, const std::string&) override { return 0; }
  bool loaded = false;
};

// Column 0 full: its lowest piece starts a few units above the line.
Picture TallColumn() {
  // Picture row 0 is the top. The 8s and 4s alternate so that no vertical neighbours are equal and
  // nothing merges; the 64, alone at the top of column 1, is the highest number and the one the
  // dialog must show.
  Picture p{};
  for (int r = 0; r < 7; ++r) p[r][0] = r % 2 ? 4 : 8;
  p[0][1] = 64;
  return p;
}

// Plays whole endings through taps and simulated time. A test opens the game, writes a board into
// the model, lets it slide to the line, then answers the dialog on top and checks model, views and
// saved game together.
class Game2EndFlow : public Harness {
 protected:
  // The bridge holds a pointer to native_, so it is cleared here, before the members are
  // destroyed. TearDown has already ended the game by then.
  ~Game2EndFlow() override { NativeBridge::Set(nullptr); }
  void TearDown() override {
    game.reset();
    Games::ResetForTests();
  }

  // The guide key lives in the game's store, so it can only be written after Start, and it must be
  // written before the game opens, or the guide would hold the board still.
  void Open(app::Options options = HeadlessOptions()) {
    Start(options);
    Wait(2.0);
    game->Store().SetInt(G2::kGuideKey, 1);
    Node("Canvas/panel_content/gamelist")->GetComponent<GameList>()->OnClickStartGame(2);
    Wait(1.0);
    Attach();
  }
  void Attach() {
    screen = Game2Manager::GetInstance();
    model = G2BoardGenerator::GetInstance();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(model, nullptr);
  }
  // The model counts rows from the bottom, so the picture is flipped: picture[0][1] becomes
  // board[6][1], cell 6 * 5 + 1 = 31. The next piece goes into the middle of the five slots.
  void SetBoard(const Picture& picture, int next = 2) {
    G2::Board board{};
    for (int row = 0; row < 7; ++row) board[row] = picture[6 - row];
    model->Map(board);
    model->BloodList({0, 0, next, 0, 0});
    model->SaveGame();
    screen->RefreshMap();
  }
  void OnAndroidWithVideo(bool loaded) {
    game->GetEngine().GetServices().platform = engine::RuntimePlatform::Android;
    native_.loaded = loaded;
    NativeBridge::Set(&native_);
  }
  // Lets the running board slide until the game ends.
  void SlideToTheEnd() {
    // At most 1200 steps of 0.1, that is 120 simulated seconds. The board must already be started,
    // since it stands still until then.
    for (int i = 0; i < 1200 && !model->IsGameOver(); ++i) Wait(0.1);
    ASSERT_TRUE(model->IsGameOver()) << "the board never reached the line";
    Wait(0.4);  // the dialog's pop-in
  }
  // Null means either that no dialog is open or that the top one has no T, so a null result alone
  // does not prove the screen is free of dialogs.
  template <typename T>
  T* TopIs() {
    DialogManager& d = *DialogManager::GetInstance();
    return d.IsShow() ? d.Dialogs().back().child->GetComponent<T>() : nullptr;
  }
  std::string TextOf(engine::Node* n) const { return n->GetComponent<engine::Text>()->GetText(); }
  // The tap goes to a screen position, not to the node, so a hidden button is caught here first.
  void TapIn(engine::Node* from, const std::string& path) {
    engine::Node* n = from ? from->Find(path) : nullptr;
    ASSERT_TRUE(n && n->ActiveInHierarchy()) << "no active " << path;
    game->Tap(app::Application::CentreOf(n));
  }
  float MapY() const { return screen->m_map->Position().y; }

  // Both pointers belong to the running game and dangle after game.reset(); Attach fetches them
  // again after a new Start.
  Game2Manager* screen = nullptr;
  G2BoardGenerator* model = nullptr;
  FakeNative native_;
};

TEST_F(Game2EndFlow, APieceAtTheLineEndsTheGameAndContinuesClearTheLowRowsAndPushTheBoardBack) {
  Open();
  OnAndroidWithVideo(false);  // no video loaded: the dialog offers gems
  SetBoard(TallColumn());
  // Stands in for the first touch, which normally starts the slide.
  model->IsStart(true);
  model->Score(340);
  model->MaxScore(500);
  SlideToTheEnd();
  EXPECT_FALSE(model->IsStart());
  EXPECT_EQ(model->FinishCount(), 1);
  Finish* finish = TopIs<Finish>();
  ASSERT_NE(finish, nullptr);
  ASSERT_EQ(finish->m_type, 2);
  EXPECT_TRUE(finish->m_g00201->ActiveSelf());
  EXPECT_FALSE(finish->m_g00101->ActiveSelf());
  EXPECT_EQ(finish->m_g00201->GetComponent<G2Block>()->Number(), 64);
  EXPECT_EQ(TextOf(finish->m_txt_title), Language::GetInstance().GetText("TXT_NO_70603"));
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 0) << "not resumed unless continued";
  const float ended = MapY();
  Wait(2.0);
  EXPECT_FLOAT_EQ(MapY(), ended) << "the board stops at the end";

  // For gems: the rows from the lowest piece upwards go, and the board goes back to its start.
  GM::GetInstance().AddDiamondBase(100);
  TapIn(finish->GetNode(), "card/m_btn_coins");
  Wait(0.5);
  EXPECT_EQ(GM::GetInstance().Diamond(), 0);
  EXPECT_EQ(TopIs<Finish>(), nullptr);
  // The lowest piece is in cell 0, so rows 0 to 2 go, cells 0 to 14. Cell 15 holds the 4 of the
  // fourth row.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(model->GetNumber(i), 0) << "cell " << i;
  EXPECT_EQ(model->GetNumber(15), 4);
  // The board runs again during the half second of waiting, so it may already be a few units below
  // 0.
  EXPECT_NEAR(MapY(), 0.0f, 6.0f) << "pushed back a whole board, no higher than its start";
  EXPECT_TRUE(model->IsStart());
  EXPECT_FALSE(model->IsGameOver());
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 2);
  EXPECT_EQ(screen->blocks[5], nullptr);

  // By video: the next three rows go.
  NativeBridge::Set(nullptr);
  // Off Android and without a bridge, the video is played by ADSimulator.
  game->GetEngine().GetServices().platform = engine::RuntimePlatform::Desktop;
  SlideToTheEnd();
  finish = TopIs<Finish>();
  ASSERT_NE(finish, nullptr);
  TapIn(finish->GetNode(), "card/m_btn_continue");
  ASSERT_NE(ADSimulator::GetInstance(), nullptr);
  Wait(Finish::kSeconds + 0.5);
  EXPECT_EQ(TopIs<Finish>(), nullptr);
  // The lowest piece was in cell 15, so cells 15 to 29 went, leaving the 8 in cell 30 and the 64
  // beside it.
  EXPECT_EQ(model->GetNumber(30), 8) << "only the top row is left";
  EXPECT_EQ(model->GetNumber(25), 0);
  EXPECT_EQ(model->FinishCount(), 2);

  // The ring running out: the result panel with the score and the best.
  SlideToTheEnd();
  Wait(Finish::kSeconds + 0.5);
  G2UIManager* result = TopIs<G2UIManager>();
  ASSERT_NE(result, nullptr);
  // 340 stays below the best of 500, so the two fields must differ and a mix-up would show.
  EXPECT_EQ(TextOf(result->GetNode()->Find("card/m_txt_score_value")), "340");
  EXPECT_EQ(TextOf(result->GetNode()->Find("card/best/m_txt_record_value")), "500");
  EXPECT_EQ(model->FinishCount(), 0);
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 0);

  // "Again": an empty board, only the panel closes.
  TapIn(result->GetNode(), "card/btn_again");
  Wait(0.5);
  EXPECT_EQ(TopIs<G2UIManager>(), nullptr);
  EXPECT_EQ(model->LowestPiece(), -1);
  EXPECT_EQ(model->Score(), 0);
  EXPECT_FALSE(model->IsGameOver());
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 2);
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist/content/G002"));
}

TEST_F(Game2EndFlow, TheResultPanelContinuesOnlyForAWholeVideoAndHomeLeaves) {
  Open();
  SetBoard(TallColumn());
  model->IsStart(true);
  // Set before the slide, because the count decides at the end of the game whether Finish or the
  // result panel opens.
  model->FinishCount(Game2Manager::kMaxFinishOffers);  // no more offers: the panel comes at once
  SlideToTheEnd();
  G2UIManager* result = TopIs<G2UIManager>();
  ASSERT_NE(result, nullptr);
  TapIn(result->GetNode(), "card/btn_ads");
  ASSERT_NE(ADSimulator::GetInstance(), nullptr);
  Wait(1.0);
  TapIn(ADSimulator::GetInstance()->GetNode(), "card/btn_close");  // closed early: no continue
  Wait(0.5);
  // The same pointer shows that the panel stayed open, not that a new one replaced it.
  EXPECT_EQ(TopIs<G2UIManager>(), result);
  EXPECT_TRUE(model->IsGameOver());
  TapIn(result->GetNode(), "card/btn_ads");
  Wait(Finish::kSeconds + 0.5);
  EXPECT_EQ(TopIs<G2UIManager>(), nullptr);
  EXPECT_FALSE(model->IsGameOver());
  EXPECT_EQ(model->GetNumber(0), 0);
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 2);

  // The panel reset the offers: the next end offers a continue again; declining it brings the panel.
  SlideToTheEnd();
  Finish* finish = TopIs<Finish>();
  ASSERT_NE(finish, nullptr);
  // TapIn needs the button active, and the tap has to come before the ring runs out, which would
  // bring the panel by itself.
  Wait(2.3);
  TapIn(finish->GetNode(), "card/m_btn_no");
  Wait(0.5);
  result = TopIs<G2UIManager>();
  ASSERT_NE(result, nullptr);
  TapIn(result->GetNode(), "card/btn_home");
  Wait(1.0);
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist/carousel"));
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 0);
}

TEST_F(Game2EndFlow, AQuitGameResumesTheBoardTheNextPieceTheScoreAndThePosition) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path profile = fs::temp_directory_path() / ("zorvane-game2-" + std::to_string(::getpid()));
  fs::remove_all(profile);
  app::Options options = HeadlessOptions();
  // With the store on disk, the saved game outlives game.reset().
  options.memoryStore = false;
  options.profile = profile;
  Open(options);
  SetBoard({{{8, 4, 0, 0, 0}, {2, 0, 0, 0, 0}}}, 2);
  model->Score(120);
  model->SaveGame();
  // The shot rises in column 0 and meets the 2 under the 8. The 4 they make has no equal
  // neighbour, so the turn ends after one merge.
  Tap(screen->bloodPosList[0]->WorldPosition().x, screen->bloodPosList[0]->WorldPosition().y);  // the 2 onto the 2: a merge
  Wait(3.0);
  ASSERT_EQ(model->NextStep(), G2::Step::None);
  Wait(12.0);
  // Copied into locals, since the model is gone after the reset.
  const G2::Board board = model->Map();
  const int next = model->GetBlood();
  const int score = model->Score();
  const float y = MapY();
  // Far enough from the start that a board resumed at its start position would fail the comparison
  // below.
  ASSERT_LT(y, -50.0f);
  ASSERT_GT(score, 120);
  game.reset();  // the program quits
  Games::ResetForTests();

  Start(options);
  Wait(2.0);
  // Nothing is tapped to open the game: the start itself must have resumed it.
  Attach();
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist/content/G002"));
  EXPECT_EQ(model->Map(), board);
  EXPECT_EQ(model->GetBlood(), next);
  EXPECT_EQ(model->Score(), score);
  EXPECT_NEAR(MapY(), y, 0.01f);
  EXPECT_EQ(screen->bloodList[G2::kNextSlot]->Number(), next);
  EXPECT_EQ(TextOf(screen->txt_score), ScoreText(score));
  Wait(2.0);
  EXPECT_NEAR(MapY(), y, 0.01f) << "a resumed board waits for the first touch";
  // The game is closed before its profile folder is deleted.
  game.reset();
  fs::remove_all(profile);
}

}  // namespace
}  // namespace testing_flows
