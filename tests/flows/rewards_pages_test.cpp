// The achievement and task pages in the running game, with progress stored before the main screen
// starts: claims that pay once, the video bonus, toasts for what cannot be claimed, "go" to the
// games, red dots, the video cool-down label, the day change and the back key.
#include <filesystem>
#include <map>
#include <string>

#include "ads/ad_simulator.h"
#include "app/script.h"
#include "core/gm.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rounded_rect.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "platform/settings_store.h"
#include "rewards/achive.h"
#include "rewards/achive_data.h"
#include "rewards/task.h"
#include "rewards/task_data.h"
#include "shell/confirm.h"
#include "shell/dialog_manager.h"
#include "shell/main_scene.h"
#include "shell/toast_manager.h"

namespace testing_flows {
namespace {

// Both pages hang under the main scene's content panel; every row and header path in these tests
// is built from these two prefixes.
constexpr const char* kAchivePage = "Canvas/panel_content/achive";
constexpr const char* kTaskPage = "Canvas/panel_content/task";

// Fixture that drives the whole game by taps and then reads the scene, the store and the managers
// back. StartWith comes first in a test, since the other helpers need a running game with the main
// screen up. Node(), Active(), TapNode(), Back(), Drag() and Wait() come from Harness.
class RewardsPages : public Harness {
 protected:
  // Stored records are written while the logos show, before the main screen reads them.
  void StartWith(const std::map<std::string, std::string>& records = {}, int skin = 1) {
    Start();
    // An achievement record reads kind, count, stage, state; a task record has its count second,
    // its id third and its state last. State -1 is still counting, -2 is ready to claim and -3 is
    // finished, so "1,4,101,-2" is kind 1 with a count of 4 on stage 101, ready to claim.
    for (const auto& [key, text] : records) game->Store().SetString(key, text);
    // The skin is seeded before the main screen too, so rows are first drawn in it instead of
    // being recoloured later.
    game->Store().SetInt("LocalData_SkinID", skin);
    while (game->GetEngine().SceneName() != "MainScene") Wait(app::Application::kFrameTime);
    Wait(0.6);  // the splash overlay has faded
  }
  void OpenAchive() {
    TapNode("Canvas/buttons/btn_achiev");
    Wait(0.6);  // every row has slid in
  }
  void OpenTask() {
    TapNode("Canvas/buttons/btn_task");
    Wait(0.6);
  }
  static std::string AchiveRow(int kind) { return std::string(kAchivePage) + "/list/content/achive_" + std::to_string(kind); }
  static std::string TaskRow(int id) { return std::string(kTaskPage) + "/list/content/task_" + std::to_string(id); }
  // A missing node or text yields a marker holding the path, so a comparison fails with a readable
  // message instead of a null dereference.
  std::string Label(const std::string& path) {
    engine::Node* n = Node(path);
    auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : "<no text at " + path + ">";
  }
  // A key that was never written reads as "nil", which no expected record equals.
  std::string Stored(const std::string& key) { return game->Store().GetString(key, "nil"); }
  int Gems() { return GM::GetInstance().Diamond(); }
  // Takes the front of the list, where the tests expect the newest notice, and gives an empty
  // string when nothing is showing.
  std::string Notice() {
    ToastManager* toasts = ToastManager::GetInstance();
    if (!toasts || toasts->ToastList.empty()) return "";
    return toasts->ToastList.front()->GetComponent<::Toast>()->text->GetText();
  }
  size_t Notices() { return ToastManager::GetInstance()->ToastList.size(); }
  size_t Dialogs() { return DialogManager::GetInstance()->Dialogs().size(); }
  // The last entry is the dialog on top. The result is null when no dialog is open or when the top
  // one has no Confirm, so check it before use.
  Confirm* TopConfirm() {
    if (Dialogs() == 0) return nullptr;
    return DialogManager::GetInstance()->Dialogs().back().child->GetComponent<Confirm>();
  }
  // Takes the path of the button, not of its face, and reads the lower fill colour. The face must
  // exist with a RoundedRect; unlike Label, there is no fallback.
  engine::Color FaceColour(const std::string& button) {
    return Node(button + "/face")->GetComponent<engine::RoundedRect>()->Style().fillBottom;
  }
  engine::Color BadgeColour(const std::string& row) {
    return Node(row + "/card/badge")->GetComponent<engine::RoundedRect>()->Style().fill;
  }
  // Dereferences the parse result directly, so pass only well-formed colour literals.
  static engine::Color Hex(const char* hex) { return *engine::Color::FromHex(hex); }
};

// Counts used to run past the goal ("7/6") and large goals read "0/1000" beside a description
// that says "1,000".
TEST_F(RewardsPages, AchievementCountsStopAtTheGoalAndGroupThousands) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // Rows two and four hold counts beyond their goals (1500 of 1,000 and 107 of 100), rows one and
  // three counts below them, so capping and grouping are checked both together and apart.
  const Case cases[] = {
      {"2,999,203,-1", "999/1,000"},
      {"2,1500,203,-2", "1,000/1,000"},
      {"2,12345,207,-1", "12,345/20,000"},
      {"2,107,201,-2", "100/100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StartWith({{"LocalData_Achive_2", c.stored}});
    OpenAchive();
    EXPECT_EQ(Label(AchiveRow(2) + "/card/bar/txt_src"), c.shown);
    // Records are read when the main screen starts, so each case needs a new game; dropping the
    // old one lets the next StartWith begin from the logos.
    game.reset();
  }
}

TEST_F(RewardsPages, ClaimingAnEarnedAchievementPaysWithFlyingGemsAndOffersTheVideoBonus) {
  // Level kind on stage 101 (target 3) with the count at 4; stage 102 wants 5.
  StartWith({{"LocalData_Achive_1", "1,4,101,-2"}});
  // The dot is already lit before the page has been opened: the stored -2 is enough.
  EXPECT_TRUE(Active("Canvas/buttons/btn_achiev/dot"));
  OpenAchive();
  const std::string row = AchiveRow(1);
  EXPECT_EQ(Label(row + "/card/bar/txt_src"), "3/3");  // never past the goal
  EXPECT_EQ(Label(row + "/card/btn_get/face/txt"), "Claim");
  EXPECT_EQ(FaceColour(row + "/card/btn_get"), Hex("#FF6B6B"));
  // A count of 4 against a goal of 3 would give 1.33 uncapped; the bar stops at full.
  EXPECT_FLOAT_EQ(Node(row)->GetComponent<AchiveItem>()->Progress(), 1.0f);

  TapNode(row + "/card/btn_get");
  // The balance is credited at once, without waiting for the flying gems to arrive.
  EXPECT_EQ(Gems(), 10);
  // The claim moves stage 101 to 102 and keeps the count of 4. As 4 is short of 5, the state falls
  // back from -2 to -1, which also clears the dot.
  EXPECT_EQ(Stored("LocalData_Achive_1"), "1,4,102,-1");
  EXPECT_FALSE(Active("Canvas/buttons/btn_achiev/dot"));
  // The row moved on to the next stage.
  EXPECT_EQ(Label(row + "/card/bar/txt_src"), "4/5");
  EXPECT_EQ(Label(row + "/card/txt_desc"), "Reach level 5");
  EXPECT_EQ(Label(row + "/card/reward/txt_awards"), "20");
  EXPECT_EQ(FaceColour(row + "/card/btn_get"), Hex("#C9CCD8"));
  EXPECT_FLOAT_EQ(Node(row)->GetComponent<AchiveItem>()->Progress(), 0.8f);
  // The bonus offer for the same amount.
  Confirm* bonus = TopConfirm();
  // Asserted, not expected, because the lines below dereference the dialog.
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->GetNode()->Name(), "confirm02");
  EXPECT_EQ(bonus->m_txt_value->GetText(), "10");
  EXPECT_EQ(bonus->m_txt_content->GetText(), "Watch a video to double your reward?");
  Wait(0.3);
  EXPECT_GT(Node("Canvas/panel_maxTop")->ChildCount(), 0u);  // gems on their way to the balance

  // A second press lands on the dialog's mask: nothing more is paid.
  TapNode(row + "/card/btn_get");
  EXPECT_EQ(Gems(), 10);
  EXPECT_EQ(Dialogs(), 1u);

  // Accepting plays a video worth the same again.
  TapNode(bonus->m_btn_ok->Path());
  ASSERT_NE(ADSimulator::GetInstance(), nullptr);
  // Long enough for the video to run out and pay: 10 from the claim plus 10 from the bonus makes
  // 20.
  Wait(5.5);
  EXPECT_EQ(Gems(), 20);
  EXPECT_EQ(Dialogs(), 0u);
  // The bonus touches only the balance; stage, count and state stay as the claim left them.
  EXPECT_EQ(Stored("LocalData_Achive_1"), "1,4,102,-1");
}

TEST_F(RewardsPages, AchievementsThatCannotBeClaimedAnswerWithTheirNoticeAndChangeNothing) {
  struct Case {
    int kind;
    const char* record;
    const char* notice;
    const char* caption;
  };
  // One row is still counting, 40 towards a goal of 100, and the other has finished its last
  // stage. Both refuse to pay, but with different notices and captions.
  const Case cases[] = {
      {2, "2,40,201,-1", "Not completed yet. Keep going!", "Claim"},
      {3, "3,12,307,-3", "You've completed every stage!", "Done"},
  };
  std::map<std::string, std::string> records;
  for (const Case& c : cases) records["LocalData_Achive_" + std::to_string(c.kind)] = c.record;
  StartWith(records);
  OpenAchive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string row = AchiveRow(c.kind);
    EXPECT_EQ(Label(row + "/card/btn_get/face/txt"), c.caption);
    // The notice from the previous case may still be on screen, so the check is for one more than
    // before, not for a fixed number.
    const size_t before = Notices();
    TapNode(row + "/card/btn_get");
    EXPECT_EQ(Notice(), c.notice);
    EXPECT_EQ(Notices(), before + 1);
    EXPECT_EQ(Stored("LocalData_Achive_" + std::to_string(c.kind)), c.record);
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(Dialogs(), 0u);
  }
  // A finished chain keeps showing its last stage's full count instead of an empty bar.
  EXPECT_EQ(Label(AchiveRow(3) + "/card/bar/txt_src"), "12/12");
  EXPECT_EQ(Node(AchiveRow(3) + "/card/badge/img_icon")->GetComponent<engine::Image>()->Sprite(),
            "Textures/icons/crown_diamond");
}

TEST_F(RewardsPages, ClaimingTheLastStageFinishesTheChain) {
  StartWith({{"LocalData_Achive_4", "4,100,407,-2"}});
  OpenAchive();
  const std::string row = AchiveRow(4);
  TapNode(row + "/card/btn_get");
  EXPECT_EQ(Gems(), 250);
  // With no stage after 407 the record keeps its stage and count, and only the state changes, from
  // -2 to -3.
  EXPECT_EQ(Stored("LocalData_Achive_4"), "4,100,407,-3");
  EXPECT_EQ(Label(row + "/card/btn_get/face/txt"), "Done");
  Wait(0.5);
  // Declining the bonus has to leave the 250 gems as they are, which the balance check below
  // confirms.
  TapNode(TopConfirm()->m_btn_cancel->Path());
  // The dialog must be gone before the next tap, or its mask would take the press and the row
  // would never answer.
  Wait(0.2);
  TapNode(row + "/card/btn_get");
  EXPECT_EQ(Notice(), "You've completed every stage!");
  EXPECT_EQ(Gems(), 250);
  EXPECT_EQ(Dialogs(), 0u);
}

TEST_F(RewardsPages, CompleteTaskIsClaimedOnceAndThenAnswersClaimed) {
  StartWith({{"LocalData_Task_100105", "-1,3,100105,-2"}});
  EXPECT_TRUE(Active("Canvas/buttons/btn_task/dot"));
  OpenTask();
  const std::string row = TaskRow(100105);
  EXPECT_EQ(Label(row + "/card/button/face/txt"), "Claim");
  EXPECT_EQ(Label(row + "/card/bar/txt_progress"), "3/3");

  TapNode(row + "/card/button");
  EXPECT_EQ(Gems(), 15);
  // Unlike an achievement, a task has no next stage: the id and count stay and the state goes
  // straight to -3.
  EXPECT_EQ(Stored("LocalData_Task_100105"), "-1,3,100105,-3");
  EXPECT_EQ(Label(row + "/card/button/face/txt"), "Done");
  EXPECT_EQ(FaceColour(row + "/card/button"), Hex("#C9CCD8"));
  EXPECT_FALSE(Active("Canvas/buttons/btn_task/dot"));
  EXPECT_EQ(Dialogs(), 0u);  // a task pays without a video
  // Claiming leaves the player on the task page; only an unfinished task's button leads away.
  EXPECT_EQ(MainScene::GetInstance()->curBtnType, "task");

  // The same button now answers with a notice, and the balance and the record must both stay
  // unchanged.
  TapNode(row + "/card/button");
  EXPECT_EQ(Notice(), "Claimed");
  EXPECT_EQ(Gems(), 15);
  EXPECT_EQ(Stored("LocalData_Task_100105"), "-1,3,100105,-3");
}

TEST_F(RewardsPages, UnfinishedTaskSendsThePlayerToTheGames) {
  StartWith();
  OpenTask();
  const std::string row = TaskRow(100101);
  EXPECT_EQ(Label(row + "/card/button/face/txt"), "Go");
  EXPECT_EQ(FaceColour(row + "/card/button"), Hex("#2EC4B6"));
  TapNode(row + "/card/button");
  Wait(0.5);
  // "Go" switches the bottom bar back to the main tab, hides the task page and brings up the game
  // carousel.
  EXPECT_EQ(MainScene::GetInstance()->curBtnType, "main");
  EXPECT_FALSE(Active(kTaskPage));
  EXPECT_TRUE(Active("Canvas/panel_content/gamelist/carousel"));
  EXPECT_EQ(Gems(), 0);
  // Nothing was seeded here, so this is the blank record the game itself stored: count 0, still
  // counting. Pressing "Go" adds no progress.
  EXPECT_EQ(Stored("LocalData_Task_100101"), "-1,0,100101,-1");
}

TEST_F(RewardsPages, RowsTakeTheirSecondColoursInTheSecondSkinAndRedrawAtASkinChange) {
  // The seeds put a claimable achievement beside an unfinished one, and a claimed task beside an
  // unfinished one, so both the bright and the muted button colours are seen in each skin.
  StartWith({{"LocalData_Achive_2", "2,100,201,-2"}, {"LocalData_Task_100104", "-1,256,100104,-3"}}, 2);
  OpenAchive();
  EXPECT_EQ(FaceColour(AchiveRow(1) + "/card/btn_get"), Hex("#4A5080"));
  EXPECT_EQ(FaceColour(AchiveRow(2) + "/card/btn_get"), Hex("#FF4FA3"));
  EXPECT_EQ(BadgeColour(AchiveRow(1)), Hex("#4B4030"));
  Back();
  Wait(0.3);
  OpenTask();
  EXPECT_EQ(FaceColour(TaskRow(100101) + "/card/button"), Hex("#38E1FF"));
  EXPECT_EQ(FaceColour(TaskRow(100104) + "/card/button"), Hex("#4A5080"));
  EXPECT_EQ(BadgeColour(TaskRow(100101)), Hex("#4D2E45"));

  // Daylight back while the page is open (a loan running out at the day change, say): the rows
  // redraw at once, and so does the hidden page when it opens again.
  GM::GetInstance().SetLocalSkinID(1);
  EXPECT_EQ(FaceColour(TaskRow(100101) + "/card/button"), Hex("#2EC4B6"));
  EXPECT_EQ(FaceColour(TaskRow(100104) + "/card/button"), Hex("#C9CCD8"));
  EXPECT_EQ(BadgeColour(TaskRow(100101)), Hex("#FFE3E1"));
  Back();
  Wait(0.3);
  // The achievement rows were hidden during the change, so this shows that they do not keep their
  // Midnight colours.
  OpenAchive();
  EXPECT_EQ(FaceColour(AchiveRow(2) + "/card/btn_get"), Hex("#FF6B6B"));
  EXPECT_EQ(BadgeColour(AchiveRow(1)), Hex("#FFF1CC"));
}

TEST_F(RewardsPages, TaskRowsCapTheirProgressFollowTheStoreAndStartAfreshTheNextDay) {
  StartWith({{"LocalData_Task_100103", "-1,12,100103,-2"}});
  OpenTask();
  const std::string row = TaskRow(100103);
  // The stored count is 12 but the goal is 8, so both the label and the bar stop at the goal.
  EXPECT_EQ(Label(row + "/card/bar/txt_progress"), "8/8");
  EXPECT_FLOAT_EQ(Node(row)->GetComponent<TaskItem>()->Progress(), 1.0f);

  // Progress reported while the page is open shows at once.
  TaskData::GetInstance().Add(100102, 40, true);
  EXPECT_EQ(Label(TaskRow(100102) + "/card/bar/txt_progress"), "40/100");
  EXPECT_FLOAT_EQ(Node(TaskRow(100102))->GetComponent<TaskItem>()->Progress(), 0.4f);

  game->SetClock(platform::DateTime{2026, 12, 23, 10, 30, 0});  // a day after start-up
  // Gives the game a few frames to notice the new date and run its day change.
  Wait(0.1);
  for (int id : {100101, 100102, 100103, 100104, 100105}) {
    SCOPED_TRACE(id);
    // Goals differ from task to task, so only the count before the slash is compared.
    EXPECT_EQ(Label(TaskRow(id) + "/card/bar/txt_progress").substr(0, 2), "0/");
    EXPECT_EQ(Label(TaskRow(id) + "/card/button/face/txt"), "Go");
  }
  // Task 100103 was ready to claim and was never claimed; the new day takes that claim away, and
  // the dot with it.
  EXPECT_FALSE(Active("Canvas/buttons/btn_task/dot"));
}

TEST_F(RewardsPages, RedDotsFollowProgressMadeAnywhere) {
  StartWith();
  EXPECT_FALSE(Active("Canvas/buttons/btn_achiev/dot"));
  EXPECT_FALSE(Active("Canvas/buttons/btn_task/dot"));
  AchiveData::GetInstance().Add(4, 1, true);  // stage 401 wants one prop
  // Eight is the whole goal of this task, so one report makes it claimable. Neither page has been
  // opened yet, so the dots cannot depend on the rows being drawn.
  TaskData::GetInstance().Add(100103, 8, false);
  EXPECT_TRUE(Active("Canvas/buttons/btn_achiev/dot"));
  EXPECT_TRUE(Active("Canvas/buttons/btn_task/dot"));

  OpenAchive();
  EXPECT_EQ(FaceColour(AchiveRow(4) + "/card/btn_get"), Hex("#FF6B6B"));
  TapNode(AchiveRow(4) + "/card/btn_get");
  EXPECT_FALSE(Active("Canvas/buttons/btn_achiev/dot"));
  // The count carries over to the next stage: the one prop that finished 401 is already the first
  // of three for 402.
  EXPECT_EQ(Label(AchiveRow(4) + "/card/bar/txt_src"), "1/3");  // stage 402, still counting

  Back();  // closes the bonus offer, not the page
  Wait(0.3);
  EXPECT_TRUE(Active(kAchivePage));
  Back();
  Wait(0.3);
  EXPECT_EQ(MainScene::GetInstance()->curBtnType, "main");
  OpenTask();
  TapNode(TaskRow(100103) + "/card/button");
  EXPECT_FALSE(Active("Canvas/buttons/btn_task/dot"));
  // Stage 401 paid 10 and the task 25; closing the bonus offer added nothing.
  EXPECT_EQ(Gems(), 10 + 25);
}

TEST_F(RewardsPages, VideoButtonOnAPageShowsFreeThenCountsDown) {
  StartWith();
  OpenTask();
  const std::string timer = std::string(kTaskPage) + "/header/txt_video_timer";
  EXPECT_EQ(Label(timer), "Free");
  TapNode(std::string(kTaskPage) + "/header/btn_video");
  ASSERT_NE(ADSimulator::GetInstance(), nullptr);
  Wait(5.5);
  EXPECT_EQ(Gems(), 5);
  const std::string left = Label(timer);
  // The game clock may tick once between the payment and this reading, so either value is right.
  EXPECT_TRUE(left == "10:00" || left == "09:59") << left;
  // The free-gem video counts for its task, shown at once on the open page.
  EXPECT_EQ(Label(TaskRow(100105) + "/card/bar/txt_progress"), "1/3");
  EXPECT_FLOAT_EQ(Node(kTaskPage)->GetComponent<Task>()->m_video->Rotation(), 0.0f);

  // The achievement page follows the same cool-down.
  Back();
  Wait(0.3);
  OpenAchive();
  // Only the length of the "mm:ss" form is checked, since the exact seconds depend on the waits
  // above.
  EXPECT_EQ(Label(std::string(kAchivePage) + "/header/txt_video_timer").size(), 5u);
  TapNode(std::string(kAchivePage) + "/header/btn_video");
  EXPECT_EQ(Notice(), "Free gems are recharging. Try again soon!");
  // Half an hour after the start on the same day: past the ten-minute cool-down, yet without
  // setting off the day change.
  game->SetClock(platform::DateTime{2026, 12, 22, 10, 30, 0});
  Wait(0.1);
  EXPECT_EQ(Label(std::string(kAchivePage) + "/header/txt_video_timer"), "Free");
}

TEST_F(RewardsPages, ScrollingTheListAndReopeningThePageStartsAtTheTop) {
  StartWith();
  OpenAchive();
  // The pointer is kept across closing and reopening, which works because the page is hidden and
  // not rebuilt.
  auto* scroll = Node(std::string(kAchivePage) + "/list")->GetComponent<engine::ScrollView>();
  Drag({0, -300}, {0, 200}, 0.4);
  Wait(1.0);
  // Position 0 is the top of the list and 1 the bottom, so the drag and its glide must have
  // reached nearly the end.
  EXPECT_GT(scroll->NormalizedPosition(), 0.9f);
  EXPECT_EQ(Label(AchiveRow(6) + "/card/txt_title"), "Power Maker");
  TapNode(std::string(kAchivePage) + "/header/btn_return");
  Wait(0.3);
  OpenAchive();
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.0f);
}

// The scripted tour with stored progress; its shots land in script-runs/rewards_pages_seeded.
TEST_F(RewardsPages, SeededScript) {
  namespace fs = std::filesystem;
  const fs::path script = fs::path(ZORVANE_TEST_DATA).parent_path() / "flows" / "rewards_pages_seeded.txt";
  const auto steps = app::LoadScript(script);
  // Calls Start instead of StartWith, so the records go in during the logos and the script itself
  // takes over from there.
  Start();
  game->Store().SetString("LocalData_Achive_1", "1,4,101,-2");
  game->Store().SetString("LocalData_Achive_3", "3,7,301,-2");
  game->Store().SetString("LocalData_Task_100101", "-1,150,100101,-2");
  game->Store().SetString("LocalData_Task_100102", "-1,62,100102,-1");
  const fs::path out = fs::current_path() / "script-runs" / "rewards_pages_seeded";
  // Clears shots from an earlier run, so that what is in the folder afterwards comes from this
  // one.
  fs::remove_all(out);
  fs::create_directories(out);
  const fs::path home = fs::current_path();
  // Shots with relative names land in the working directory, so it is moved for the length of the
  // script.
  fs::current_path(out);
  try {
    app::RunScript(*game, steps, script.filename().string());
  } catch (const std::exception& e) {
    // The directory is restored before FAIL, which returns from the test at once; otherwise later
    // tests in this process would run from the shots folder.
    fs::current_path(home);
    FAIL() << e.what();
  }
  fs::current_path(home);
}

}  // namespace
}  // namespace testing_flows
