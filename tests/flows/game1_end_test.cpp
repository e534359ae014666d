// The end of a game 1 game: the continue dialog with its ring, the result panel with its doubling
// continue price, continues for gems and for videos (the native-side video and the engine ad
// service), and the pause dialog.
#include <string>
#include <vector>

#include "ads/ad_simulator.h"
#include "ads/ads_control.h"
#include "ads/native_bridge.h"
#include "core/app_settings.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "engine/image.h"
#include "games_common/finish.h"
#include "games_common/pause.h"
#include "game1/g1_block.h"
#include "game1/g1_ui_manager.h"
#include "game1/game1_data_loader.h"
#include "platform/settings_store.h"
#include "shell/dialog_manager.h"
#include "shell/toast_manager.h"
#include "shell/utils.h"

namespace testing_flows {
namespace {

// Puts a game 1 model into its ended state, opens the end dialogs over it and checks what each
// button does to the gems, the saved game, the score and the queue. A queue of five zeros counts
// as game over, so tests run the queue dry before they open a panel, and a continue shows itself
// by refilling it. GM, the model, the dialog stack and the ad simulator are reached through their
// global instances and carry state from one step to the next. Tests that loop therefore close
// their dialog and drain the queue again before the following round.
const std::vector<int> kEmptyQueue(5, 0);

// Phone helpers that report whether a video is loaded.
class FakeNative : public NativeBridge {
 public:
  // Answers every yes-or-no question alike, whatever method is asked for, so it serves only tests
  // in which the loaded video is the one answer that matters.
  bool CallBool(const std::string&, const std::string&) override { return loaded; }
  int CallInt(const std::string&, const std::string&) override { return 0; }
  bool loaded = false;
};

class Game1EndFlow : public Harness {
 protected:
  Game1EndFlow() {
    app::Options o = HeadlessOptions();
    o.firstScene = "MainScene";
    Start(o);
    Wait(0.6);
  }
  // The bridge holds a plain pointer to native_, so it is cleared here, before the member is
  // destroyed. The settings are global too, and a test may have changed them.
  ~Game1EndFlow() override {
    NativeBridge::Set(nullptr);
    AppSettings::ResetForTests();
  }

  GM& Gm() { return GM::GetInstance(); }
  DialogManager& Dialogs() { return *DialogManager::GetInstance(); }
  engine::Node* Top() { return Dialogs().IsShow() ? Dialogs().Dialogs().back().child : nullptr; }
  // Null if no dialog is open or if the top one is of another kind, so a single check covers both.
  // Comparing the result with an earlier pointer shows that it is still the very same dialog.
  template <typename T>
  T* TopIs() {
    engine::Node* top = Top();
    return top ? top->GetComponent<T>() : nullptr;
  }
  // Returns a marker text instead of failing, so a wrong path shows up in the caller's comparison
  // together with its name.
  std::string Label(engine::Node* from, const std::string& path) {
    engine::Node* n = from ? from->Find(path) : nullptr;
    auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : "<no text at " + path + ">";
  }
  // The front of the list is the newest notice; an empty string means that none is showing.
  std::string Notice() {
    ToastManager* toasts = ToastManager::GetInstance();
    if (!toasts || toasts->ToastList.empty()) return "";
    return toasts->ToastList.front()->GetComponent<::Toast>()->text->GetText();
  }
  std::string Localised(const char* key) { return Language::GetInstance().GetText(key); }
  void TapIn(engine::Node* from, const std::string& path) {
    engine::Node* n = from ? from->Find(path) : nullptr;
    // The ASSERT leaves only this helper, so the test goes on without the tap. Asking for an
    // active node keeps a test from tapping a button that the player could not see.
    ASSERT_TRUE(n && n->ActiveInHierarchy()) << "no active " << path;
    game->Tap(app::Application::CentreOf(n));
  }
  void GiveGems(int n) { Gm().AddDiamondBase(n); }
  // Called before a dialog is opened, because the kind of offer depends on the answer. Tests that
  // leave the platform alone get the video offer and the simulated video.
  void OnAndroidWithVideo(bool loaded) {
    game->GetEngine().GetServices().platform = engine::RuntimePlatform::Android;
    native_.loaded = loaded;
    NativeBridge::Set(&native_);
  }

  // A game 1 model of its own when no play screen is open, its queue run dry.
  Game1DataLoader& Model() {
    // The new component has to register itself as the instance while it is being added, since the
    // next line already uses it.
    if (!Game1DataLoader::GetInstance()) game->GetEngine().SceneRoot()->CreateChild("model")->AddComponent<Game1DataLoader>();
    return *Game1DataLoader::GetInstance();
  }
  // After this IsGameOver holds, which is what later checks compare against to see whether a
  // continue took place.
  void RunDry(int score) {
    Model().BloodList(kEmptyQueue);
    Model().Score(score);
  }
  // The result panel as the play screen opens it.
  G1UIManager* OpenResult(int score, int best) {
    engine::Node* panel = Dialogs().Create(G1UIManager::kPrefab);
    auto* result = panel->GetComponent<G1UIManager>();
    // Filled in between Create and show, so the panel appears with its numbers already set.
    result->Load(score, best);
    Dialogs().show(panel, true);
    Wait(0.4);
    return result;
  }

  // The continue dialog as the play screen opens it.
  Finish* OpenFinish(int number) {
    engine::Node* dialog = Dialogs().Create(Finish::kPrefab);
    auto* finish = dialog->GetComponent<Finish>();
    // The first argument is the game's id, the second the highest number, which the dialog
    // displays as a block.
    finish->Load(1, number);
    Dialogs().show(dialog, true);
    // Passes the pop-in, so that taps land. The ring is already running, so these 0.4 seconds
    // count towards its time in the tests below.
    Wait(0.4);
    return finish;
  }
  float Ring(Finish* f) { return f->m_progress->FillAmount(); }

  FakeNative native_;
};

// The play screen: a last piece that merges nothing ends the game with the continue offer, and a
// continue for gems gives the screen a fresh queue to play on.
TEST_F(Game1EndFlow, QueueRunningDryOnThePlayScreenOpensTheContinueDialog) {
  game->Store().SetInt("LocalData_guide_game01", 1);
  game->Store().SetInt("LocalData_guide_game0102", 1);
  TapNode("Canvas/panel_content/gamelist/carousel/viewport/strip/card_g1/card");
  Wait(2.0);
  ASSERT_TRUE(Active("Canvas/panel_content/gamelist/content/G001"));
  // No two neighbours alike, so a piece merges nothing; one piece left.
  Game1DataLoader::Board board{};
  // Neighbours in a row differ by 2 and those in a column by 1, counted modulo 5, so they are
  // never equal. Row 0 reads 1 3 5 2 4 and row 1 reads 2 4 1 3 5.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) board[r][c] = (r + 2 * c) % 5 + 1;
  Model().Map(board);
  // Only the first place holds a piece, so the next move uses up the queue.
  Model().BloodList({1, 0, 0, 0, 0});
  Model().Score(80);
  // Setting the model's values is not enough for the open screen; this makes it draw the board and
  // the queue that were just put in.
  Model().DoRefreshHandle.Invoke();
  Wait(0.5);
  // Enough for one continue at 100, with 50 left to show the exact charge.
  GiveGems(150);

  Tap(-240, -240);  // cell 0: the 1 becomes a 2 beside one other 2
  Wait(1.0);
  Finish* finish = TopIs<Finish>();
  ASSERT_NE(finish, nullptr);
  // The highest number on the board, which is still 5 after cell 0 went from 1 to 2.
  EXPECT_EQ(finish->Number(), 5);
  EXPECT_EQ(Model().FinishCount(), 1);
  EXPECT_EQ(Gm().GetSavedGameID(), 0);

  Back();  // the back key leaves the offer open
  Wait(0.1);
  EXPECT_EQ(TopIs<Finish>(), finish);

  // Calls the button's handler directly, so this test does not depend on which of the two offers
  // is showing.
  finish->OnClickCoin();
  Wait(0.5);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_EQ(Gm().Diamond(), 50);
  EXPECT_FALSE(Model().IsGameOver());
  EXPECT_EQ(Model().Score(), 80);
  EXPECT_EQ(Model().GetNumber(0), 2);  // the same board plays on
  int pieces = 0;
  engine::Node* queue = Node("Canvas/panel_content/gamelist/content/G001/bloodBox");
  // Counts by name, because the queue's node may hold children other than pieces. All five places
  // have to be filled again.
  for (size_t i = 0; i < queue->ChildCount(); ++i) pieces += queue->Child(i)->Name() == "G00105" ? 1 : 0;
  EXPECT_EQ(pieces, 5);
}

TEST_F(Game1EndFlow, ResultPanelShowsScoresAndTheNewRecordBanner) {
  RunDry(950);
  struct Case {
    int score, best;
    const char *scoreText, *bestText;
    bool banner;
  };
  // The banner needs a score that equals the best and is above zero: 950 of 950 shows it, while 0
  // of 0 and 999 of 1,000 do not. The values also cover the thousands separator on either side of
  // 1,000.
  for (const Case& c : {Case{950, 950, "950", "950", true}, Case{1000, 123456, "1,000", "123,456", false},
                        Case{0, 0, "0", "0", false}, Case{999, 1000, "999", "1,000", false}}) {
    G1UIManager* result = OpenResult(c.score, c.best);
    engine::Node* panel = result->GetNode();
    EXPECT_EQ(Label(panel, "card/m_txt_score_value"), c.scoreText);
    EXPECT_EQ(Label(panel, "card/best/m_txt_record_value"), c.bestText);
    EXPECT_EQ(result->m_newRecord->ActiveSelf(), c.banner) << c.score << " of " << c.best;
    Dialogs().Close();
    Wait(0.1);
  }
}

TEST_F(Game1EndFlow, ResultPanelEndsTheGameUnlessThePlayerContinues) {
  RunDry(420);
  // Any value other than zero will do; it makes the reset to 0 visible.
  Model().FinishCount(7);
  Gm().SetSavedGameID(1);
  Gm().SaveScore(1, 420);
  // Nothing is tapped after this: opening the panel is what drops the saved game, its score and
  // the finish count. A continue has to save them anew.
  OpenResult(420, 900);
  EXPECT_EQ(Gm().GetSavedGameID(), 0);
  EXPECT_EQ(Gm().GetScore(1), 0);
  EXPECT_EQ(Model().FinishCount(), 0);
}

TEST_F(Game1EndFlow, ContinuePriceDoublesUntilHomeOrAgain) {
  RunDry(300);
  // The three continues cost 700 of these 750 gems, which leaves 50 for the refused fourth.
  GiveGems(100 + 200 + 400 + 50);
  int refills = 0;
  // The subscription ends with its scope. It is declared after refills, so it is gone before the
  // counter that its callback refers to.
  Subscription counted = Model().DoFillLife.Scoped([&] { ++refills; });
  for (int price : {100, 200, 400}) {
    G1UIManager* result = OpenResult(300, 300);
    engine::Node* panel = result->GetNode();
    // An ASSERT, so that a wrong price ends the test before the tap spends gems on it.
    ASSERT_EQ(Label(panel, "card/btn_diamond/face/price/m_txt_needGEM"), std::to_string(price));
    const int gems = Gm().Diamond();
    TapIn(panel, "card/btn_diamond");
    Wait(0.1);
    EXPECT_EQ(Gm().Diamond(), gems - price);
    EXPECT_FALSE(Dialogs().IsShow());
    EXPECT_EQ(Gm().GetSavedGameID(), 1);
    EXPECT_FALSE(Model().IsGameOver());
    EXPECT_EQ(Gm().GetScore(1), 300);  // the refilled queue saved the game with its score
    // The continue has refilled the queue, so it is drained once more for the next panel to open
    // on an ended game.
    Model().BloodList(kEmptyQueue);
  }
  EXPECT_EQ(refills, 3);

  // 800 now, with 50 left: the notice, nothing charged, the panel stays.
  G1UIManager* result = OpenResult(300, 300);
  // Three paid continues double 100 three times: 200, 400, 800.
  EXPECT_EQ(Label(result->GetNode(), "card/btn_diamond/face/price/m_txt_needGEM"), "800");
  TapIn(result->GetNode(), "card/btn_diamond");
  Wait(0.1);
  EXPECT_EQ(Notice(), Localised("TXT_NO_50001"));
  EXPECT_EQ(Gm().Diamond(), 50);
  EXPECT_EQ(TopIs<G1UIManager>(), result);
  EXPECT_TRUE(Model().IsGameOver());
  EXPECT_EQ(refills, 3);

  // Playing again starts over at 100.
  TapIn(result->GetNode(), "card/btn_again");
  Wait(0.1);
  EXPECT_FALSE(Dialogs().IsShow());
  // The price is derived from this count, so clearing it is what brings the next panel back to
  // 100.
  EXPECT_EQ(Gm().ConsumeCount(), 0);
  EXPECT_EQ(Model().Score(), 0);
  EXPECT_FALSE(Model().IsGameOver());
  Model().BloodList(kEmptyQueue);
  result = OpenResult(0, 300);
  EXPECT_EQ(Label(result->GetNode(), "card/btn_diamond/face/price/m_txt_needGEM"), "100");
  // Price(n) is 100 doubled n times, held at the largest int. Price(24) would be 1,677,721,600 and
  // still fits, whereas one more doubling gives 3,355,443,200 and does not.
  EXPECT_EQ(G1UIManager::Price(3), 800);
  EXPECT_EQ(G1UIManager::Price(60), 2147483647);  // never a negative or wrapped price
}

TEST_F(Game1EndFlow, ResultPanelHomeLeavesTheGame) {
  RunDry(500);
  // Stands for an earlier paid continue, so that the check for 0 below proves a reset.
  Gm().AddConsumeCount();
  std::vector<std::string> pages;
  // Records each page request, so the comparison below also fails if home sends its event twice.
  Subscription sub = GlobalEventHandle::OnClickPageButtonHandle.Scoped([&](const std::string& name, int) { pages.push_back(name); });
  G1UIManager* result = OpenResult(500, 800);
  TapIn(result->GetNode(), "card/btn_home");
  Wait(0.1);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_EQ(Model().Score(), 0);
  EXPECT_EQ(Gm().ConsumeCount(), 0);
  EXPECT_EQ(Gm().GetSavedGameID(), 0);
  EXPECT_EQ(pages, (std::vector<std::string>{"main"}));
}

TEST_F(Game1EndFlow, ResultPanelVideoContinueIsFreeAndNeedsTheWholeVideo) {
  RunDry(640);
  GiveGems(30);
  G1UIManager* result = OpenResult(640, 640);
  // Closed early: nothing happens, the panel waits.
  TapIn(result->GetNode(), "card/btn_ads");
  // The video is under way but not finished, so closing it now counts as breaking it off.
  Wait(1.0);
  ASSERT_NE(ADSimulator::GetInstance(), nullptr);
  TapIn(ADSimulator::GetInstance()->GetNode(), "card/btn_close");
  Wait(0.2);
  // The same panel is still there underneath, so the player can try again or choose another
  // button.
  EXPECT_EQ(TopIs<G1UIManager>(), result);
  EXPECT_TRUE(Model().IsGameOver());
  // Watched to the end: the queue is refilled, nothing is charged and the price stays.
  TapIn(result->GetNode(), "card/btn_ads");
  Wait(5.3);
  EXPECT_EQ(ADSimulator::GetInstance(), nullptr);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_FALSE(Model().IsGameOver());
  EXPECT_EQ(Gm().GetSavedGameID(), 1);
  EXPECT_EQ(Gm().Diamond(), 30);
  // A video continue is not counted, so the next gem continue still costs 100.
  EXPECT_EQ(Gm().ConsumeCount(), 0);

  // No video on the phone: the notice, and the panel stays.
  Model().BloodList(kEmptyQueue);
  // Switched only now, because the two rounds above rely on the simulated video.
  OnAndroidWithVideo(false);
  result = OpenResult(640, 640);
  TapIn(result->GetNode(), "card/btn_ads");
  Wait(0.1);
  EXPECT_EQ(Notice(), Localised("TXT_NO_50014"));
  EXPECT_EQ(TopIs<G1UIManager>(), result);
}

TEST_F(Game1EndFlow, ResultPanelRateOpensTheStorePage) {
  RunDry(10);
  G1UIManager* result = OpenResult(10, 10);
  TapIn(result->GetNode(), "card/btn_share");
  // Checked without a wait, so the page has to be opened within the tap itself.
  EXPECT_EQ(game->LastOpenedUrl(), AppSettings::Get().storePageAddress + AppSettings::Get().applicationId);
}

TEST_F(Game1EndFlow, FinishOffersTheVideoWhenOneIsLoadedAndShowsTheHighestNumber) {
  RunDry(200);
  Gm().SetSavedGameID(1);
  Gm().SaveScore(1, 200);
  Finish* finish = OpenFinish(15);
  // As with the result panel, opening the offer already drops the saved game and its score.
  EXPECT_EQ(Gm().GetSavedGameID(), 0);
  EXPECT_EQ(Gm().GetScore(1), 0);
  EXPECT_EQ(finish->GameID(), 1);
  EXPECT_EQ(finish->Number(), 15);
  EXPECT_EQ(finish->m_g00101->GetComponent<G1Block>()->Number(), 15);
  // Type 1 offers the video and type 2 the gems; just one of the two buttons is active.
  EXPECT_EQ(finish->m_type, 1);
  EXPECT_TRUE(finish->m_btn_continue->ActiveSelf());
  EXPECT_FALSE(finish->m_btn_coins->ActiveSelf());
  // The decline button grows in after two seconds; the offer pulses.
  EXPECT_EQ(finish->m_btn_no->Scale().x, 0.0f);
  Wait(1.0);
  EXPECT_GT(finish->m_btn_continue->Scale().x, 1.0f);
  Wait(1.0);
  EXPECT_FLOAT_EQ(finish->m_btn_no->Scale().x, 1.0f);
  // The ring empties evenly from 1 to 0 over kSeconds. OpenFinish used 0.4 seconds and the two
  // waits 2.0, hence 2.4; if kSeconds were 12, this would be 0.8.
  EXPECT_NEAR(Ring(finish), 1.0f - 2.4f / Finish::kSeconds, 0.01f);
}

TEST_F(Game1EndFlow, FinishOffersGemsWithoutALoadedVideo) {
  OnAndroidWithVideo(false);
  RunDry(200);
  Finish* finish = OpenFinish(7);
  EXPECT_EQ(finish->m_type, 2);
  EXPECT_FALSE(finish->m_btn_continue->ActiveSelf());
  EXPECT_TRUE(finish->m_btn_coins->ActiveSelf());
}

// Letting the ring run out and declining end the same way: the result panel of the model's game.
TEST_F(Game1EndFlow, FinishRingRunningOutOrDecliningOpensTheResultPanel) {
  for (bool decline : {false, true}) {
    RunDry(1234);
    // Differs from the score, so the panel's two labels cannot be mixed up unnoticed.
    Model().MaxScore(5678);
    Finish* finish = OpenFinish(9);
    if (decline) {
      // Together with the 0.4 seconds in OpenFinish this is past the moment when the decline
      // button has grown to full size and can be tapped.
      Wait(2.3);
      TapIn(finish->GetNode(), "card/m_btn_no");
    } else {
      // With the 0.4 seconds already spent, the ring has 0.1 left here; the 0.2 after the check
      // carries it 0.1 past its end.
      Wait(Finish::kSeconds - 0.5);
      EXPECT_EQ(TopIs<Finish>(), finish);
      Wait(0.2);
    }
    Wait(0.4);
    // Exactly one dialog: the offer has closed and the result panel has taken its place instead of
    // lying on top of it.
    ASSERT_EQ(Dialogs().Dialogs().size(), 1u) << decline;
    G1UIManager* result = TopIs<G1UIManager>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Label(result->GetNode(), "card/m_txt_score_value"), "1,234");
    EXPECT_EQ(Label(result->GetNode(), "card/best/m_txt_record_value"), "5,678");
    EXPECT_EQ(Gm().GetSavedGameID(), 0);
    EXPECT_TRUE(Model().IsGameOver());
    Dialogs().Close();
    Wait(0.1);
  }
}

TEST_F(Game1EndFlow, FinishContinueForGemsNeedsAHundred) {
  OnAndroidWithVideo(false);
  RunDry(300);
  int refills = 0;
  Subscription counted = Model().DoFillLife.Scoped([&] { ++refills; });
  // One gem short of the price. The single gem added later makes exactly 100, which has to be
  // enough.
  GiveGems(99);
  Finish* finish = OpenFinish(6);
  TapIn(finish->GetNode(), "card/m_btn_coins");
  Wait(0.1);
  EXPECT_EQ(Notice(), Localised("TXT_NO_50001"));
  EXPECT_EQ(Gm().Diamond(), 99);
  EXPECT_EQ(TopIs<Finish>(), finish);
  // Read after the refused tap, to show that the refusal neither stops the ring nor refills it.
  const float ring = Ring(finish);
  Wait(0.5);
  EXPECT_LT(Ring(finish), ring);  // still running

  GiveGems(1);
  TapIn(finish->GetNode(), "card/m_btn_coins");
  Wait(0.1);
  EXPECT_EQ(Gm().Diamond(), 0);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_EQ(refills, 1);
  EXPECT_FALSE(Model().IsGameOver());
  EXPECT_EQ(Gm().GetSavedGameID(), 1);
  EXPECT_EQ(Gm().GetScore(1), 300);  // the refill saved the board and its score again
  // A full ring time after the purchase; a ring that was still running would have opened the
  // result panel by now.
  Wait(Finish::kSeconds);
  EXPECT_FALSE(Dialogs().IsShow());  // the stopped ring declines nothing later
}

// The engine ad service's video continues whatever it reports; the ring waits while it plays.
TEST_F(Game1EndFlow, FinishContinueForAVideo) {
  // In the second round the video is closed early and the outcome has to be the same, unlike on
  // the result panel, where breaking it off gives nothing.
  for (bool watched : {true, false}) {
    RunDry(300);
    int refills = 0;
    Subscription counted = Model().DoFillLife.Scoped([&] { ++refills; });
    Finish* finish = OpenFinish(6);
    Wait(1.0);
    TapIn(finish->GetNode(), "card/m_btn_continue");
    ASSERT_NE(ADSimulator::GetInstance(), nullptr);
    const float ring = Ring(finish);
    if (watched) {
      // This wait has to outlast the video, since the simulator is expected to be gone after it.
      Wait(Finish::kSeconds);
    } else {
      Wait(2.0);
      // Two seconds have passed without the ring moving, so it is paused and not just slow.
      EXPECT_FLOAT_EQ(Ring(finish), ring);
      TapIn(ADSimulator::GetInstance()->GetNode(), "card/btn_close");
    }
    Wait(0.2);
    EXPECT_EQ(ADSimulator::GetInstance(), nullptr);
    EXPECT_FALSE(Dialogs().IsShow()) << watched;
    EXPECT_EQ(refills, 1);
    EXPECT_FALSE(Model().IsGameOver());
    EXPECT_EQ(Gm().GetSavedGameID(), 1);
    EXPECT_EQ(Gm().Diamond(), 0);
  }
}

TEST_F(Game1EndFlow, FinishVideoButtonDoesNothingWithoutAVideoReady) {
  // Set before the offer opens; the fixture's destructor restores the settings for the tests that
  // follow.
  AppSettings::Get().adsVideoReady = false;
  RunDry(300);
  Finish* finish = OpenFinish(6);
  ASSERT_EQ(finish->m_type, 1);  // the native side has one, the engine's service has none
  TapIn(finish->GetNode(), "card/m_btn_continue");
  Wait(0.5);
  EXPECT_EQ(ADSimulator::GetInstance(), nullptr);
  EXPECT_EQ(TopIs<Finish>(), finish);
  EXPECT_TRUE(Model().IsGameOver());
  // The ignored tap must not have stopped the ring either: it runs out during this wait and leads
  // on to the result panel.
  Wait(Finish::kSeconds);
  EXPECT_NE(TopIs<G1UIManager>(), nullptr);
}

TEST_F(Game1EndFlow, PauseButtonsRunTheirActionOnceAndClose) {
  struct Case {
    const char* button;
    int home, refresh, resume;
  };
  for (const Case& c : {Case{"card/btn_home", 1, 0, 0}, Case{"card/btn_refresh", 0, 1, 0},
                        Case{"card/btn_continue", 0, 0, 1}}) {
    int home = 0, refresh = 0, resume = 0;
    // Each callback has its own counter, so a button that ran the wrong action, or its own twice,
    // would be noticed.
    Pause* pause = Pause::Show(2500, [&] { ++home; }, [&] { ++refresh; }, [&] { ++resume; });
    ASSERT_NE(pause, nullptr);
    Wait(0.4);
    EXPECT_EQ(Label(pause->GetNode(), "card/m_lb_score_value"), "2,500");
    EXPECT_EQ(Label(pause->GetNode(), "card/m_lb_score"), Localised("TXT_NO_10001"));
    TapIn(pause->GetNode(), c.button);
    Wait(0.1);
    EXPECT_FALSE(Dialogs().IsShow()) << c.button;
    EXPECT_EQ(home, c.home) << c.button;
    EXPECT_EQ(refresh, c.refresh) << c.button;
    EXPECT_EQ(resume, c.resume) << c.button;
  }
}

TEST_F(Game1EndFlow, PauseShowsSmallNumbersPlainCaptionsTheLevelAndResumesOnBack) {
  int resume = 0;
  Pause* pause = Pause::Show(7, nullptr, nullptr, [&] { ++resume; });
  // Replaces the caption that Show puts there, which is TXT_NO_10001 in the test above.
  pause->SetTitle("TXT_NO_10007");
  Wait(0.4);
  EXPECT_EQ(Label(pause->GetNode(), "card/m_lb_score_value"), "7");
  EXPECT_EQ(Label(pause->GetNode(), "card/m_lb_score"), Localised("TXT_NO_10007"));
  // The expected text below is looked up after the switch, so the caption passes only if the open
  // dialog has followed the language.
  Language::GetInstance().Set(40);
  EXPECT_EQ(Label(pause->GetNode(), "card/m_lb_score"), Localised("TXT_NO_10007"));
  // The back key closes it as resuming would.
  Back();
  Wait(0.1);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_EQ(resume, 1);
}

TEST_F(Game1EndFlow, PauseClosesOnlyItselfWhenADialogOpensOnTop) {
  int home = 0;
  // The action puts a confirmation on the stack while the pause dialog is handling the tap.
  Pause* pause = Pause::Show(1, [&] {
    ++home;
    Utils::ShowConfirm(nullptr, "TXT_NO_50052");
  }, nullptr, nullptr);
  Wait(0.4);
  TapIn(pause->GetNode(), "card/btn_home");
  Wait(0.1);
  EXPECT_EQ(home, 1);
  // One dialog is left and it is the confirmation, so the pause dialog removed itself and not
  // whatever was on top.
  ASSERT_EQ(Dialogs().Dialogs().size(), 1u);
  EXPECT_NE(TopIs<Confirm>(), nullptr);
}

}  // namespace
}  // namespace testing_flows
