// The main screen in the running game: start-up, page switching, the moving buttons, the level-up
// dialog and its reward, the experience bar, flying gems and the counting balance, settings links.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/app_settings.h"
#include "core/global_event_handle.h"
#include "core/global_timer.h"
#include "core/gm.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "platform/settings_store.h"
#include "shell/confirm.h"
#include "shell/dialog_manager.h"
#include "shell/level_up.h"
#include "shell/game.h"
#include "shell/main_scene.h"
#include "shell/page_view.h"
#include "shell/utils.h"

namespace testing_flows {
namespace {

// Fixture for tests that run the whole game on its main screen. Node helpers look things up by
// canvas path and screen helpers go through the MainScene singleton, so both are usable only after
// that scene has loaded. It has no TearDown: a test that sets handlers on a game's board or
// changes the game id puts them back itself.
class MainSceneFlow : public Harness {
 protected:
  // Works on a copy of the options, so a caller can pass its own assets folder and only the first
  // scene is overridden. Tests that need the splash, or must write to the store before the main
  // scene reads it, call Start instead.
  void StartOnMain(const app::Options& base = HeadlessOptions()) {
    app::Options o = base;
    o.firstScene = "MainScene";
    Start(o);
    Wait(0.6);  // the splash overlay has faded
  }
  // Dereferences the singleton unchecked: call it only while the main scene is loaded.
  MainScene& Screen() { return *MainScene::GetInstance(); }
  // A missing node or text comes back as a message naming the path, so a comparison fails readably
  // instead of crashing on null.
  std::string Label(const std::string& path) {
    engine::Node* n = Node(path);
    auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : "<no text at " + path + ">";
  }
  std::string Balance() { return Label("Canvas/panel_top/gem_pill/txt_diamond"); }
  // Counts the children of the top panel, taking each as one gem in flight; zero therefore means
  // that the last gem has landed and been removed.
  size_t FlyingGems() { return Node("Canvas/panel_maxTop")->ChildCount(); }
  // Looks only at the topmost dialog. Null means either that no dialog is open or that the top one
  // is of another kind.
  LevelUp* OpenLevelUp() {
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs || !dialogs->IsShow()) return nullptr;
    return dialogs->Dialogs().back().child->GetComponent<LevelUp>();
  }
  engine::Vec2 Pos(const std::string& path) { return Node(path)->Position(); }
  // The key must be one the scene has recorded: at() throws on an unknown one.
  engine::Vec2 Home(const std::string& key) { return Screen().m_nodesPositions.at(key); }
  // Moving buttons: key, node, hidden offset.
  void ExpectButtons(bool hidden) {
    // Scales each offset to all or nothing: hidden puts the button bar at its home x minus 500,
    // shown at exactly home. The skin button sits inside the bar, so its 300 downwards comes on
    // top of the bar's own shift.
    const float k = hidden ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(Pos("Canvas/buttons").x, Home("buttons").x - 500 * k);
    EXPECT_FLOAT_EQ(Pos("Canvas/panel_top/btn_video").x, Home("video").x + 300 * k);
    EXPECT_FLOAT_EQ(Pos("Canvas/panel_top/txt_ads_timer").x, Home("videoTime").x + 300 * k);
    EXPECT_FLOAT_EQ(Pos("Canvas/buttons/btn_skin").y, Home("skin").y - 300 * k);
    // Task and start keep their place within the bar in both states; they leave the screen only
    // because the bar they belong to moves.
    EXPECT_EQ(Pos("Canvas/buttons/btn_task"), Home("task"));
    EXPECT_EQ(Pos("Canvas/buttons/btn_start"), Home("start"));
  }
};

// Uses the normal first scene rather than StartOnMain, which would wait until the splash has gone.
// At 1.2 s the splash is still active but partly transparent, and half a second later it is
// inactive.
TEST_F(MainSceneFlow, StartShowsTheMainScreenBehindAFadingSplash) {
  Start();
  Wait(1.2);
  ASSERT_EQ(game->GetEngine().SceneName(), "MainScene");
  ASSERT_TRUE(Active("Canvas/splash"));
  EXPECT_LT(Node("Canvas/splash")->Opacity(), 1.0f);
  Wait(0.5);
  EXPECT_FALSE(Active("Canvas/splash"));
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist/carousel"));
  EXPECT_EQ(Label("Canvas/panel_top/badge/txt_lv"), "1");
  EXPECT_EQ(Balance(), "0");
  EXPECT_EQ(Screen().curBtnType, "main");
  ExpectButtons(false);
  for (const char* b : {"btn_achiev", "btn_task", "btn_start", "btn_activity", "btn_skin"})
    EXPECT_TRUE(Active(std::string("Canvas/buttons/") + b)) << b;
  EXPECT_FALSE(Active("Canvas/buttons/btn_achiev/dot"));
  EXPECT_FALSE(Active("Canvas/buttons/btn_task/dot"));
  EXPECT_FALSE(Active("Canvas/panel_handle"));
}

TEST_F(MainSceneFlow, SavedGameHidesTheMovingButtonsFromTheFirstFrame) {
  Start();
  // The order matters: Start creates the store, and the id has to be in it before the main scene
  // loads. The loop then advances one frame at a time, to stop on the first frame of that scene.
  game->Store().SetInt("LocalData_GameId", 2);
  while (game->GetEngine().SceneName() != "MainScene") Wait(app::Application::kFrameTime);
  // No wait before this check, so a slide-out that starts from the home position would fail it.
  // The second check, half a second later, shows that the buttons do not drift back.
  ExpectButtons(true);
  Wait(0.5);
  ExpectButtons(true);
}

TEST_F(MainSceneFlow, ExperienceBarIsFullAtTheThresholdAndLevelsUpPastIt) {
  StartOnMain();
  GM::GetInstance().AddExp(30);  // level 1 needs 60
  EXPECT_FLOAT_EQ(Screen().ExpFill(), 0.5f);
  // Exactly 60 of 60 fills the bar but keeps level 1 and opens no dialog; the level changes only
  // once the threshold is passed. The next 25 make 85, and 85 - 60 leaves 25 of 250, a fill of
  // 0.1.
  GM::GetInstance().AddExp(30);
  EXPECT_FLOAT_EQ(Screen().ExpFill(), 1.0f);
  EXPECT_EQ(OpenLevelUp(), nullptr);
  EXPECT_EQ(Label("Canvas/panel_top/badge/txt_lv"), "1");

  GM::GetInstance().AddExp(25);  // 85: level 2 with 25 of 250
  EXPECT_EQ(Label("Canvas/panel_top/badge/txt_lv"), "2");
  EXPECT_FLOAT_EQ(Screen().ExpFill(), 0.1f);
  EXPECT_NE(OpenLevelUp(), nullptr);
}

TEST_F(MainSceneFlow, LevelUpShowsTheRewardAndOkPaysItWithGemsThatCountUp) {
  StartOnMain();
  // One more than the 60 that level 1 needs, the smallest amount that opens the dialog.
  GM::GetInstance().AddExp(61);
  LevelUp* dialog = OpenLevelUp();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->m_txt_lv_value->GetComponent<engine::Text>()->GetText(), "Level 2");
  EXPECT_EQ(dialog->m_txt_awards->GetComponent<engine::Text>()->GetText(), "+10");  // level 2 pays 10
  ASSERT_NE(game->GetEngine().SceneRoot()->Find("eff_levelup"), nullptr);

  Wait(0.5);  // popped in
  game->Tap(app::Application::CentreOf(dialog->GetNode()->Find("card/btn_ok")));
  // The stored balance rises at the tap, while the label at the top still reads 0 until the gems
  // arrive. The two are checked separately for that reason.
  EXPECT_EQ(GM::GetInstance().Diamond(), 10);
  EXPECT_FALSE(DialogManager::GetInstance()->IsShow());
  Wait(0.2);
  EXPECT_EQ(FlyingGems(), 10u);
  EXPECT_EQ(Balance(), "0");  // counts only once the gems land
  Wait(0.8);
  EXPECT_EQ(FlyingGems(), 0u);
  // Sampled after the landing but before the count ends, so the label must show a value strictly
  // between the old and the new balance.
  const std::string counting = Balance();
  EXPECT_NE(counting, "0");
  EXPECT_NE(counting, "10");
  Wait(0.3);
  EXPECT_EQ(Balance(), "10");

  Wait(4.0);  // the celebration is gone after five seconds
  EXPECT_EQ(game->GetEngine().SceneRoot()->Find("eff_levelup"), nullptr);
}

// The back key used to close the dialog and lose the level's gems: it now acts as OK.
TEST_F(MainSceneFlow, BackKeyOnTheLevelUpDialogPaysTheRewardLikeOk) {
  StartOnMain();
  GM::GetInstance().AddExp(61);
  ASSERT_NE(OpenLevelUp(), nullptr);
  Wait(0.5);
  Back();
  EXPECT_EQ(GM::GetInstance().Diamond(), 10);
  EXPECT_FALSE(DialogManager::GetInstance()->IsShow());
  Wait(0.2);
  EXPECT_EQ(FlyingGems(), 10u);
  Back();  // now the main screen's own back: the quit question, and no second payment
  EXPECT_EQ(GM::GetInstance().Diamond(), 10);
}

// Two open dialogs each have a "mask": a path naming both reaches the topmost, as a finger does.
TEST_F(MainSceneFlow, APathThatNamesSeveralNodesFindsTheTopmost) {
  StartOnMain();
  Confirm* first = Utils::ShowConfirm(nullptr, "TXT_NO_50052");
  Confirm* second = Utils::ShowConfirm(nullptr, "TXT_NO_50001");
  ASSERT_TRUE(first && second);
  Wait(0.5);
  // Both dialogs answer to this same path, so only the choice of lookup decides which one is
  // returned.
  const std::string path = "Canvas/panel_dialog/mask/confirm";
  EXPECT_EQ(game->FindActive(path), first->GetNode());  // the plain lookup stops at the first
  EXPECT_EQ(game->FindTopmostActive(path), second->GetNode());
  EXPECT_EQ(game->FindTopmostActive("Canvas/panel_dialog/nowhere"), nullptr);
}

TEST_F(MainSceneFlow, FlyingGemsLandOnTheGemIconAndTheBalanceCountsInSteps) {
  StartOnMain();
  engine::Node* icon = Node("Canvas/panel_top/gem_pill/icon_gem");
  GM::GetInstance().AddDiamond(45, true);
  Wait(app::Application::kFrameTime);
  EXPECT_GT(FlyingGems(), 0u);
  EXPECT_LT(FlyingGems(), 10u);  // 0.01 s apart
  Wait(0.2);
  ASSERT_EQ(FlyingGems(), 10u);
  engine::Node* gem = Node("Canvas/panel_maxTop")->Child(0);
  EXPECT_FLOAT_EQ(gem->Scale().x, 0.8f);
  Wait(0.55);  // InBack: the last stretch is quick
  // Measured in world positions, because the gem and the icon have different parents and their
  // local positions cannot be compared.
  const float left = (gem->WorldPosition() - icon->WorldPosition()).Length();
  EXPECT_GT(left, 1.0f);
  EXPECT_LT(left, 500.0f);
  // Steps by single frames to stop on the very frame the last gem lands; the checks below follow
  // the count frame by frame and would be off after a longer wait. The limit of 30 keeps a gem
  // that never lands from hanging the test.
  for (int i = 0; i < 30 && FlyingGems() > 0; ++i) Wait(app::Application::kFrameTime);
  ASSERT_EQ(FlyingGems(), 0u);
  EXPECT_EQ(Balance(), "0");
  // 45 in steps of 2: 2, 4, ..., 44, then 45.
  Wait(app::Application::kFrameTime);
  EXPECT_EQ(Balance(), "2");
  Wait(app::Application::kFrameTime);
  EXPECT_EQ(Balance(), "4");
  Wait(0.4);
  EXPECT_EQ(Balance(), "45");

  GM::GetInstance().AddDiamond(1000, false);  // no gems: counts at once, grouped from 1000 on
  EXPECT_EQ(FlyingGems(), 0u);
  Wait(1.0);
  EXPECT_EQ(Balance(), "1,045");
  GM::GetInstance().ConsumeGEM(20);
  Wait(app::Application::kFrameTime);
  EXPECT_EQ(Balance(), "1,025");  // a drop of under 30 lands in one frame
}

TEST_F(MainSceneFlow, SettingsGearOpensTheDialogWhoseLinksGoToTheStoreAndTheMail) {
  StartOnMain();
  TapNode("Canvas/panel_top/btn_setting");
  ASSERT_TRUE(DialogManager::GetInstance()->IsShow());
  engine::Node* card = DialogManager::GetInstance()->Dialogs().back().child->Find("card");
  ASSERT_NE(card, nullptr);
  // Lets the card finish popping in before the centres of its buttons are read for the taps.
  Wait(0.4);
  game->Tap(app::Application::CentreOf(card->Find("btn_rate")));
  EXPECT_EQ(game->LastOpenedUrl(), AppSettings::Get().storePageAddress + AppSettings::Get().applicationId);
  game->Tap(app::Application::CentreOf(card->Find("btn_feedback")));
  EXPECT_EQ(game->LastOpenedUrl(), "mailto:" + AppSettings::Get().feedbackMail + "?subject=Zorvane");
}

TEST_F(MainSceneFlow, LevelUpWhileGame2IsOpenPausesItUntilOk) {
  StartOnMain();
  std::vector<bool> pauses;
  // Records each call in order, so the comparisons below also catch a repeated pause or resume.
  // Only the game id is set to 2; no board is opened.
  Games::Board(2).Pause = [&pauses](bool paused) { pauses.push_back(paused); };
  GM::GetInstance().GameId(2);
  GM::GetInstance().AddExp(61);
  EXPECT_EQ(pauses, std::vector<bool>{true});
  LevelUp* dialog = OpenLevelUp();
  ASSERT_NE(dialog, nullptr);
  Wait(0.5);
  game->Tap(app::Application::CentreOf(dialog->GetNode()->Find("card/btn_ok")));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  // The handler holds a reference to the local vector, so it must be cleared before the test ends.
  Games::Board(2) = {};
  GM::GetInstance().GameId(0);
}

TEST_F(MainSceneFlow, CarouselTapOpensTheGameOfItsPage) {
  StartOnMain();
  std::vector<std::string> requests;
  // Declared after the vector it writes to, so the subscription is destroyed first and cannot call
  // into a dead vector.
  Subscription watch = GlobalEventHandle::OnClickPageButtonHandle.Scoped(
      [&requests](const std::string& name, int) { requests.push_back(name); });
  PageView* carousel = Screen().gameview;
  ASSERT_NE(carousel, nullptr);
  ASSERT_TRUE(carousel->OnClickHandle);

  // Page index and game number differ: page 0 is game 2, page 1 is game 1 and page 2 is game 3.
  // The handler is called directly with 0, the value a real tap passes.
  carousel->PageIdx(2);  // game 3 without a level: its level selection
  carousel->OnClickHandle(0);
  EXPECT_TRUE(Active("Canvas/panel_content/G003"));
  carousel->PageIdx(1);  // game 1 before its lesson: the lesson
  carousel->OnClickHandle(0);
  EXPECT_EQ(requests, (std::vector<std::string>{"G003", "G00103"}));
  EXPECT_TRUE(Active("Canvas/panel_content/G00103"));  // the lesson opens over the game list
  Screen().onClickBottom("main");
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist/carousel"));
  // The bar has 500 units to travel at 1000 per second, so it is home after 0.5 s.
  Wait(0.6);
  ExpectButtons(false);

  game->Store().SetInt("LocalData_guide_game01", 1);
  carousel->PageIdx(0);  // game 2: its board opens at once
  carousel->OnClickHandle(0);
  EXPECT_FALSE(Active("Canvas/panel_content/gamelist/carousel"));
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist/content/G002"));
  Wait(0.1);
}

TEST_F(MainSceneFlow, Game03RequestWithALevelOpensGame3Directly) {
  StartOnMain();
  // The request names its game, wherever the carousel stands.
  Screen().gameview->PageIdx(1);
  // The value is a level id, which ends up stored as game 3's score. The board opens inside the
  // game list page, so the current button stays "main".
  GlobalEventHandle::EmitClickPageButtonHandle("Game03", 30001);
  EXPECT_EQ(Screen().curBtnType, "main");
  EXPECT_FALSE(Active("Canvas/panel_content/gamelist/carousel"));
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist/content/G00301"));
  EXPECT_EQ(GM::GetInstance().GetScore(3), 30001);
}

TEST_F(MainSceneFlow, PropTipsShowTheChosenBlocksOverADimmedScreen) {
  StartOnMain();
  engine::Node* block = Node("Canvas/panel_content")->CreateChild("block");
  block->SetPosition({120, -40});
  // Taken before the event, which moves the block under the dimming panel; the block must not
  // shift on screen although its parent changes.
  const engine::Vec2 world = block->WorldPosition();
  GM::GetInstance().GameId(1);
  Games::Board(1).PropTipKey = [] { return std::string("TXT_NO_50040"); };
  // False starts the choice with the given blocks, true ends it and hides the panel.
  GlobalEventHandle::EmitDoUseProps(false, {block});
  EXPECT_TRUE(Active("Canvas/panel_handle"));
  EXPECT_EQ(block->Parent(), Node("Canvas/panel_handle"));
  EXPECT_EQ(block->WorldPosition(), world);
  EXPECT_EQ(Label("Canvas/panel_handle/txt_tips"), Language::GetInstance().GetText("TXT_NO_50040"));
  Wait(0.5);
  const float alpha = Node("Canvas/panel_handle/txt_tips")->Alpha();
  EXPECT_GT(alpha, 0.5f);
  EXPECT_LT(alpha, 1.0f);
  GlobalEventHandle::EmitDoUseProps(true, {});
  EXPECT_FALSE(Active("Canvas/panel_handle"));

  // Game 1's key function is still set here, so a tip that ignored the current game id would show
  // up.
  GM::GetInstance().GameId(2);  // no tip of its own: the panel dims without game 1's old tip
  GlobalEventHandle::EmitDoUseProps(false, {});
  EXPECT_TRUE(Active("Canvas/panel_handle"));
  EXPECT_FALSE(Active("Canvas/panel_handle/txt_tips"));
  Games::Board(1) = {};
  GM::GetInstance().GameId(0);
}

TEST_F(MainSceneFlow, VideoButtonShowsTheCountdownOrFreeAndWigglesOnlyWhenFree) {
  StartOnMain();
  engine::Node* icon = Node("Canvas/panel_top/btn_video/icon_ads");
  GlobalEventHandle::EmitAdsHandle("09:59", false);
  EXPECT_EQ(Label("Canvas/panel_top/txt_ads_timer"), "09:59");
  Wait(0.5);
  EXPECT_FLOAT_EQ(icon->Scale().x, 1.0f);
  EXPECT_FLOAT_EQ(icon->Rotation(), 0.0f);
  // When the flag says free, the time passed along is ignored and the label shows the translated
  // text instead.
  GlobalEventHandle::EmitAdsHandle("00:00", true);
  EXPECT_EQ(Label("Canvas/panel_top/txt_ads_timer"), Language::GetInstance().GetText("TXT_NO_50037"));
  Wait(1.0);
  EXPECT_GT(icon->Scale().x, 1.1f);  // growing to 1.2 over the first second
  Wait(1.1);
  EXPECT_NE(icon->Rotation(), 0.0f);  // then the wiggle
}

TEST_F(MainSceneFlow, ClearLocalDataStartsTheProfileAfresh) {
  StartOnMain();
  GM::GetInstance().AddDiamond(300, false);
  // 100 is past the 60 of level 1, so there is a level as well as a balance to clear.
  GM::GetInstance().AddExp(100);
  Wait(1.0);
  ASSERT_EQ(Label("Canvas/panel_top/badge/txt_lv"), "2");
  Screen().ClearLocalData();
  EXPECT_EQ(GM::GetInstance().Diamond(), 0);
  EXPECT_EQ(Balance(), "0");
  EXPECT_EQ(Label("Canvas/panel_top/badge/txt_lv"), "1");
  EXPECT_FLOAT_EQ(Screen().ExpFill(), 0.0f);
  EXPECT_FALSE(game->Store().HasKey("LocalData_Task_100101"));  // every stored key went
}

TEST_F(MainSceneFlow, PausingReportsThePlayTime) {
  StartOnMain();
  Wait(1.0);
  // Makes sure that some play time has built up; otherwise the zero after the pause would prove
  // nothing.
  ASSERT_GT(GlobalTimer::GetInstance().m_gameTotalTime, 0.0f);
  game->GetEngine().BroadcastPause(true);
  EXPECT_FLOAT_EQ(GlobalTimer::GetInstance().m_gameTotalTime, 0.0f);
  game->GetEngine().BroadcastPause(false);
  Wait(0.5);
  game->GetEngine().BroadcastQuit();
  EXPECT_FLOAT_EQ(GlobalTimer::GetInstance().m_gameTotalTime, 0.0f);
}

// Pages run on a copy of the assets with one page template of our own, so that which pages exist
// does not depend on how far the other screens are.
class MainScenePages : public MainSceneFlow {
 protected:
  // Runs once for all the page tests. The process id keeps simultaneous runs apart, and an old
  // folder is removed first because the copy fails on files that already exist. Without
  // achive.json that button has no page to open.
  static void SetUpTestSuite() {
    assets_ = std::filesystem::temp_directory_path() / ("zorvane-pages-" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets_);
    std::filesystem::copy(ZORVANE_TEST_ASSETS, assets_, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets_ / "Prefabs/achive.json");
    // The temporary stream is closed at the end of the statement, so the template is complete on
    // disk before a test loads it.
    std::ofstream(assets_ / "Prefabs/task.json") << R"({"name": "task_page", "size": [720, 1280]})";
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(assets_); }
  void SetUp() override {
    app::Options o = HeadlessOptions();
    o.assets = assets_;
    StartOnMain(o);
    // The subscription captures this fixture. As a member of the derived class it is released
    // before the application held by the base.
    goHome_ = GlobalEventHandle::DoGoHome.Scoped([this] { ++goHomes_; });
  }
  // Counts hidden pages too; the game list is there from the start, so 1 means that no other page
  // has been created.
  size_t Pages() { return Node("Canvas/panel_content")->ChildCount(); }

  static inline std::filesystem::path assets_;
  Subscription goHome_;
  int goHomes_ = 0;
};

TEST_F(MainScenePages, APageIsCreatedOnceAndReused) {
  TapNode("Canvas/buttons/btn_achiev");  // no such screen yet: nothing at all happens
  EXPECT_EQ(Screen().curBtnType, "main");
  EXPECT_EQ(Pages(), 1u);
  Wait(0.1);
  ExpectButtons(false);

  TapNode("Canvas/buttons/btn_task");
  EXPECT_EQ(Screen().curBtnType, "task");
  ASSERT_EQ(Pages(), 2u);
  // Kept to compare with the node found after leaving and coming back: the same pointer proves
  // that the page was reused.
  engine::Node* task = Node("Canvas/panel_content/task");
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(task->ActiveInHierarchy());
  EXPECT_FALSE(Active("Canvas/panel_content/gamelist"));
  ExpectButtons(true);  // the zero-length page-out lands on the next animation step

  GlobalEventHandle::EmitClickPageButtonHandle("task", 0);  // the same page again: nothing
  EXPECT_EQ(Pages(), 2u);
  EXPECT_TRUE(task->ActiveInHierarchy());

  GlobalEventHandle::EmitDoClickBottom();
  EXPECT_EQ(Screen().curBtnType, "main");
  EXPECT_FALSE(task->ActiveInHierarchy());
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist"));
  // Returning from another page only switches to the game list; the go-home event is raised when
  // the list is already the current page, as the next test shows.
  EXPECT_EQ(goHomes_, 0);
  Wait(0.25);  // sliding home at 1000 units per second
  EXPECT_GT(Pos("Canvas/buttons").x, Home("buttons").x - 500);
  EXPECT_LT(Pos("Canvas/buttons").x, Home("buttons").x);
  Wait(0.3);
  ExpectButtons(false);

  TapNode("Canvas/buttons/btn_task");
  EXPECT_EQ(Node("Canvas/panel_content/task"), task);
  EXPECT_EQ(Pages(), 2u);
  EXPECT_TRUE(task->ActiveInHierarchy());
}

TEST_F(MainScenePages, HomeOnTheGameListRebuildsItAndSlidesTheButtonsHome) {
  // Hides the buttons without changing page, so the click that follows still counts as one made on
  // the game list.
  Screen().DoPageOutAni();
  Wait(0.1);
  ExpectButtons(true);
  GlobalEventHandle::EmitDoClickBottom();
  EXPECT_EQ(goHomes_, 1);
  Wait(0.6);
  ExpectButtons(false);
  TapNode("Canvas/buttons/btn_start");
  EXPECT_EQ(goHomes_, 2);
}

}  // namespace
}  // namespace testing_flows
