// The dialog stack in the running game: pop-in, closing, the back key, confirmations, notices,
// the settings and language dialogs, the red dots and the sign-in offer at the day change.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/system.h"
#include "ads/ad_simulator.h"
#include "ads/ads_manager.h"
#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/global_timer.h"
#include "core/gm.h"
#include "core/hooks.h"
#include "core/language.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/toggle.h"
#include "flows/harness.h"
#include "platform/settings_store.h"
#include "rewards/achive_data.h"
#include "rewards/login_data.h"
#include "rewards/task_data.h"
#include "shell/confirm.h"
#include "shell/diagnostics.h"
#include "shell/dialog_manager.h"
#include "shell/dot_manager.h"
#include "shell/toast_manager.h"
#include "shell/utils.h"

namespace testing_flows {
namespace {

namespace fs = std::filesystem;

// Runs a headless game and checks what its dialog stack does to the node tree, the settings store
// and the callbacks. The fixture links a private asset folder together, starts the game on a scene
// of its own and takes both down afterwards. Tests open dialogs through DialogManager or Utils,
// let game time pass with Wait, then tap or press back and look at the stack, whose last entry is
// the top dialog. The services outlive a single game object, so they are reset before each start
// and again once the game is gone; otherwise state from one test could leak into the next.
void ResetSingletons() { app::ResetServices(); }

// A page that reacts to the back key the way the game's pages do.
class BackPage : public engine::Component {
 public:
  // The listener is polled from Update, so a page that is hidden when the key is pressed misses
  // it. Counting the calls, rather than setting a flag, lets a test tell one delivery from two.
  void Update(float) override {
    Utils::BackListener(GetNode(), [this] { ++actions; });
  }
  const char* TypeName() const override { return "BackPage"; }
  int actions = 0;
};

// The game's assets with a small scene of its own (the stack, the notices, three red dots and a
// bound title) and a stand-in sign-in template.
class DialogsFlow : public Harness {
 protected:
  DialogsFlow() {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for fixtures within one process: the second fixture of process 4242 gets a folder
    // ending in -4242-2.
    assets_ = fs::temp_directory_path() / ("zorvane-dialogs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    const fs::path real = ZORVANE_TEST_ASSETS, mine = fs::path(ZORVANE_TEST_DATA) / "dialogs";
    // Only names found in the real assets are visited, so a top-level folder that exists just in
    // the test data would not be picked up.
    for (const auto& entry : fs::directory_iterator(real)) {
      const std::string name = entry.path().filename().string();
      // Other entries are linked whole. These two folders are built file by file, because test
      // files and real files have to sit side by side in them.
      if (name != "Scenes" && name != "Prefabs") {
        fs::create_directories(assets_);
        fs::create_directory_symlink(entry.path(), assets_ / name);
        continue;
      }
      fs::create_directories(assets_ / name);
      // The test data comes first and a name that is already linked is skipped, so a test file
      // replaces the real one of the same name while the remaining real files stay available.
      // Swapping the two would make the real file win.
      for (const fs::path& dir : {mine / name, real / name})
        if (fs::exists(dir))
          for (const auto& f : fs::directory_iterator(dir))
            if (!fs::exists(assets_ / name / f.path().filename())) fs::create_symlink(f.path(), assets_ / name / f.path().filename());
    }
    // Must come before Start, so that the new game does not pick up services left by an earlier
    // test.
    ResetSingletons();
    app::Options o = HeadlessOptions();
    o.assets = assets_;
    o.firstScene = "DialogFixture";
    Start(o);
    Wait(0.1);
  }
  // The game goes first, while the services it may still use exist, then the services, then the
  // files. The error_code overload keeps a failed removal from throwing out of a destructor, and
  // remove_all deletes the links themselves without following them into the real assets.
  ~DialogsFlow() override {
    game.reset();
    ResetSingletons();
    std::error_code ec;
    fs::remove_all(assets_, ec);
  }

  DialogManager& Dialogs() { return *DialogManager::GetInstance(); }
  size_t Open() { return Dialogs().Dialogs().size(); }
  // Needs an open dialog, since back() on an empty stack is undefined. An entry's child is the
  // dialog's view and its parent is the mask around it.
  engine::Node* Top() { return Dialogs().Dialogs().back().child; }
  // A missing part fails the test but does not stop it, so null can come back; TapTop checks for
  // that, while callers that use the result directly rely on the part being there.
  engine::Node* TopPart(const std::string& path) {
    engine::Node* n = Top()->Find(path);
    EXPECT_NE(n, nullptr) << "no " << path << " in the top dialog";
    return n;
  }
  // Taps a part of the top dialog once its pop-in is over.
  void TapTop(const std::string& path) {
    // The pop-in takes 0.3 seconds and scales the view, so the centre is worked out only after the
    // wait, when the parts have reached their final places.
    Wait(0.35);
    if (engine::Node* n = TopPart(path)) game->Tap(app::Application::CentreOf(n));
  }
  BackPage* AddPage(const std::string& path) { return Node(path)->AddComponent<BackPage>(); }
  std::string TextOf(engine::Node* n) { return n->GetComponent<engine::Text>()->GetText(); }
  std::string English(const char* key) { return Configs::TLanguages.Find(key)->L_EN; }
  std::string Russian(const char* key) { return Configs::TLanguages.Find(key)->L_RU; }
  bool Shown(const char* path) { return Node(path)->ActiveInHierarchy(); }

  fs::path assets_;
};

TEST_F(DialogsFlow, DialogPopsInBehindAMaskAndCloseOnAnEmptyStackCallsNothing) {
  int called = 0;
  // With nothing to close, the callback must not run either; the same counter then has to reach
  // exactly 1 for the real close further down.
  Dialogs().Close([&] { ++called; });
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_FALSE(Dialogs().isIgnoreBack());

  // The second argument says whether the dialog ignores the back key.
  engine::Node* view = Dialogs().ShowPrefab("Prefabs/confirm", false);
  engine::Node* mask = view->Parent();
  EXPECT_EQ(mask->Parent(), Node("Canvas/panel_dialog"));
  EXPECT_EQ(mask->Position(), (engine::Vec2{0, 0}));
  // Read before any frame has run, so this is the scale the pop-in starts from. It overshoots to
  // 1.1 at 0.2 seconds and settles at 1 at 0.3.
  EXPECT_FLOAT_EQ(view->Scale().x, 0.5f);
  Wait(0.2);
  EXPECT_NEAR(view->Scale().x, 1.1f, 0.01f);
  Wait(0.1);
  EXPECT_NEAR(view->Scale().x, 1.0f, 0.001f);

  // The callback and the stack are checked straight after Close, with no frame in between; the
  // removal of the nodes is given a short wait.
  Dialogs().Close([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(Dialogs().IsShow());
  Wait(0.05);
  EXPECT_EQ(Node("Canvas/panel_dialog")->ChildCount(), 0u);
}

TEST_F(DialogsFlow, ClosingDuringThePopInStopsItsAnimation) {
  engine::Node* view = Dialogs().ShowPrefab("Prefabs/confirm", false);
  // A third of the way into the pop-in, so its animation is still under way when Close comes.
  Wait(0.1);
  Dialogs().Close();
  EXPECT_FALSE(game->GetEngine().Tweens().IsTweening(view->Parent()));
  // Longer than the 0.2 seconds the pop-in had left, so an animation that survived the close would
  // have run on past the removal of its view.
  Wait(0.3);
  EXPECT_EQ(Node("Canvas/panel_dialog")->ChildCount(), 0u);
}

TEST_F(DialogsFlow, TapsOnTheMaskReachNothingBeneath) {
  int clicks = 0;
  Node("Canvas/under")->AddComponent<engine::Button>()->AddListener([&] { ++clicks; });
  const engine::Vec2 at = app::Application::CentreOf(Node("Canvas/under"));
  // This first tap proves that the button can be hit at this point. Without it, the unchanged
  // count after the second tap would say nothing about the mask.
  game->Tap(at);
  EXPECT_EQ(clicks, 1);
  Utils::ShowConfirm(nullptr, "TXT_NO_50052");
  Wait(0.4);
  game->Tap(at);
  EXPECT_EQ(clicks, 1);
  // The tap outside the button's reach does not dismiss the dialog either.
  EXPECT_TRUE(Dialogs().IsShow());
}

// The key must reach a page exactly once whether it updates before or after the stack.
class BackKeyFlow : public DialogsFlow, public ::testing::WithParamInterface<const char*> {};

TEST_P(BackKeyFlow, ClosesTheTopDialogWithoutItsCancelElseRunsThePageActionOnce) {
  BackPage* page = AddPage(GetParam());
  Wait(0.05);
  int ok = 0, cancel = 0;
  // The dialog with a cancel action lies underneath and the notice on top, so the two presses
  // below close one of each kind, and neither may run ok or cancel.
  Utils::ShowConfirmOrCancel([&] { ++ok; }, [&] { ++cancel; }, "TXT_NO_50052");
  Utils::ShowConfirm(nullptr, "TXT_NO_50001");
  Back();
  EXPECT_EQ(Open(), 1u);
  Back();
  EXPECT_EQ(Open(), 0u);
  EXPECT_EQ(ok + cancel, 0);
  // The presses that closed dialogs were used up by the stack; the page must not have seen them as
  // well.
  EXPECT_EQ(page->actions, 0);

  Back();
  // Several more frames pass, so a press delivered a second time in a later frame would raise the
  // count to 2.
  Wait(0.2);
  EXPECT_EQ(page->actions, 1);
  EXPECT_FALSE(DialogManager::IsBackReleased());
}

TEST_P(BackKeyFlow, LeavesADialogThatIgnoresItAndIsLostOnAHiddenPage) {
  BackPage* page = AddPage(GetParam());
  Wait(0.05);
  // Passing true makes the dialog ignore the back key. The press is still held back from the page,
  // and Close from code works as usual.
  Dialogs().ShowPrefab("Prefabs/confirm", true);
  Back();
  EXPECT_EQ(Open(), 1u);
  EXPECT_TRUE(Dialogs().isIgnoreBack());
  Dialogs().Close();

  page->GetNode()->SetActive(false);
  // The page is hidden only while the key is pressed. It is shown again and given time to update,
  // which proves that the press was dropped and not kept for later.
  Back();
  page->GetNode()->SetActive(true);
  Wait(0.2);
  EXPECT_EQ(page->actions, 0);
}

// Both tests above run once for each path, four runs in all, with the path handed to AddPage
// through GetParam.
INSTANTIATE_TEST_SUITE_P(PageOrder, BackKeyFlow, ::testing::Values("Canvas/page_early", "Canvas/page_late"));

TEST_F(DialogsFlow, OkClosesFirstSoADialogOpenedByItsActionEndsOnTop) {
  Confirm* second = nullptr;
  Utils::ShowConfirmOrCancel(nullptr, nullptr, "TXT_NO_50001");
  // Close() is not told which dialog to close. If OK ran its action before closing, the new dialog
  // would already be on top and would be the one taken away.
  Utils::ShowConfirm([&] { second = Utils::ShowConfirm(nullptr, "TXT_NO_50001"); }, "TXT_NO_50052");
  TapTop("card/btn_confirm");
  ASSERT_NE(second, nullptr);
  // The question from the start and the newly opened notice remain; the notice that was tapped is
  // gone.
  ASSERT_EQ(Open(), 2u);
  EXPECT_EQ(Top(), second->GetNode());
  engine::Node* layer = Node("Canvas/panel_dialog");
  ASSERT_EQ(layer->ChildCount(), 2u);
  // The layer's child order has to match the stack's order, or the dialog drawn last would not be
  // the one that counts as the top.
  EXPECT_EQ(layer->Child(1), Dialogs().Dialogs().back().parent);
}

TEST_F(DialogsFlow, ConfirmTypesShowTheirButtons) {
  struct Case {
    const char* what;
    std::function<Confirm*()> show;
    std::vector<const char*> shown;
  };
  // VIDEO and VIDEO2 take the same arguments and differ in the button that accepts: btn_vedio for
  // the first, btn_ok for the second.
  const std::vector<Case> cases = {
      {"notice", [] { return Utils::ShowConfirm(nullptr, "TXT_NO_50052"); }, {"btn_confirm"}},
      {"question", [] { return Utils::ShowConfirmOrCancel(nullptr, nullptr, "TXT_NO_50052"); }, {"btn_ok", "btn_cancel"}},
      {"video", [] { return Utils::ShowVideoConfirm(20, "TXT_NO_50015", ConfirmType::VIDEO); }, {"btn_cancel", "btn_vedio"}},
      {"video2", [] { return Utils::ShowVideoConfirm(20, "TXT_NO_50015", ConfirmType::VIDEO2); }, {"btn_ok", "btn_cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Confirm* confirm = c.show();
    ASSERT_NE(confirm, nullptr);
    for (const char* button : {"btn_ok", "btn_cancel", "btn_confirm", "btn_vedio"}) {
      engine::Node* b = confirm->GetNode()->Find(std::string("card/") + button);
      // The name is wrapped in a std::string so that text is compared; two const char pointers
      // would be compared by address.
      const bool expected = std::find(c.shown.begin(), c.shown.end(), std::string(button)) != c.shown.end();
      // A prefab may leave a button out altogether, which passes only if that case does not list
      // the button.
      if (b) EXPECT_EQ(b->ActiveSelf(), expected) << button;
      else EXPECT_FALSE(expected) << button;
    }
    Dialogs().Close();
  }
}

TEST_F(DialogsFlow, ConfirmTextFollowsTheLanguageOnlyWhenItIsAKey) {
  Confirm* keyed = Utils::ShowConfirm(nullptr, "TXT_NO_50052");
  // The false marks the text as literal, so it is shown as it stands and no translation is looked
  // up.
  Confirm* literal = Utils::ShowConfirm(nullptr, "share sucess", false);
  EXPECT_EQ(keyed->m_txt_content->GetText(), English("TXT_NO_50052"));
  EXPECT_EQ(literal->m_txt_content->GetText(), "share sucess");
  // Id 30 is Russian. Both dialogs are already open, so the keyed one has to relabel itself rather
  // than pick up the language when it is created.
  Language::GetInstance().Set(30);
  EXPECT_EQ(keyed->m_txt_content->GetText(), Russian("TXT_NO_50052"));
  EXPECT_EQ(literal->m_txt_content->GetText(), "share sucess");
  EXPECT_EQ(literal->m_txt_content->Font(), "font/font_common");  // set when shown, not relabelled
}

TEST_F(DialogsFlow, VideoOfferWatchedToTheEndPaysItsValue) {
  const int gems = GM::GetInstance().Diamond();
  Confirm* offer = Utils::ShowVideoConfirm(20, "TXT_NO_50015", ConfirmType::VIDEO);
  EXPECT_EQ(offer->m_txt_value->GetText(), "20");
  EXPECT_EQ(offer->m_txt_content->GetText(), English("TXT_NO_50015"));
  TapTop("card/btn_vedio");
  ASSERT_NE(ADSimulator::GetInstance(), nullptr);
  EXPECT_EQ(Open(), 1u);  // the offer closed, the video is the only dialog
  // Past the end of the video, which must close by itself and only then pay.
  Wait(5.2);
  EXPECT_EQ(ADSimulator::GetInstance(), nullptr);
  EXPECT_EQ(GM::GetInstance().Diamond(), gems + 20);
}

TEST_F(DialogsFlow, TwoNoticesStackUpwardsAndFadeAway) {
  ToastManager::Show("TXT_NO_50001", true);
  ToastManager::Show("share sucess", false);
  Wait(0.25);
  // The newest notice is at the front. This is a reference to the manager's own list, so the later
  // checks see it change.
  const auto& list = ToastManager::GetInstance()->ToastList;
  ASSERT_EQ(list.size(), 2u);
  // Each place is a notice's height plus a gap of 10. With a height of 60 the newer notice would
  // sit at 70 and the older one at 140.
  const float step = list[0]->Size().y + 10;
  EXPECT_NEAR(list[0]->Position().y, step, 0.01f);
  EXPECT_NEAR(list[1]->Position().y, 2 * step, 0.01f);
  EXPECT_EQ(list[0]->GetComponent<Toast>()->text->GetText(), "share sucess");
  EXPECT_EQ(list[1]->GetComponent<Toast>()->text->GetText(), English("TXT_NO_50001"));

  Wait(1.25);  // halfway through the fade
  const float alpha = list[0]->GetComponent<Toast>()->text->GetNode()->Alpha();
  EXPECT_GT(alpha, 0.05f);
  EXPECT_LT(alpha, 0.95f);
  Wait(1.1);
  EXPECT_TRUE(ToastManager::GetInstance()->ToastList.empty());
  EXPECT_EQ(Node("Canvas/panel_toast")->ChildCount(), 0u);
}

TEST_F(DialogsFlow, SettingsSwitchesAreStoredAndShown) {
  auto& store = game->Store();
  // Looks the part up in whichever dialog is on top at the time of the call, so it also works on
  // the copy opened later.
  auto sprite = [&](const char* path) { return TopPart(path)->GetComponent<engine::Image>()->Sprite(); };
  Dialogs().ShowPrefab("Prefabs/setting", false);
  EXPECT_EQ(sprite("card/music/switch"), "Textures/ui/switch_on");
  EXPECT_EQ(sprite("card/effect/switch"), "Textures/ui/switch_on");

  TapTop("card/music");
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(store.GetInt("LocalData_Music", -1), 0);
  EXPECT_EQ(AudioManager::GetInstance()->Switch_bg(), 0);
  EXPECT_EQ(sprite("card/music/switch"), "Textures/ui/switch_off");
  EXPECT_EQ(sprite("card/music/badge/icon"), "Textures/icons/music_off");
  TapTop("card/effect");
  EXPECT_EQ(store.GetInt("LocalData_Effect", -1), 0);
  TapTop("card/music");
  EXPECT_EQ(store.GetInt("LocalData_Music", -1), 1);
  EXPECT_EQ(sprite("card/music/switch"), "Textures/ui/switch_on");

  TapTop("card/btn_close");
  EXPECT_EQ(Open(), 0u);
  // A new copy of the prefab shows the effect switch off, so the state is read back when the
  // dialog opens and does not live in the closed one.
  Dialogs().ShowPrefab("Prefabs/setting", false);
  EXPECT_EQ(sprite("card/effect/switch"), "Textures/ui/switch_off");
  EXPECT_EQ(sprite("card/effect/badge/icon"), "Textures/icons/speaker_off");
}

TEST_F(DialogsFlow, ChoosingALanguageRelabelsEveryBoundLabelAtOnce) {
  Dialogs().ShowPrefab("Prefabs/setting", false);
  TapTop("card/language");
  ASSERT_EQ(Open(), 2u);
  // Searches the top dialog, so it is valid only while the language list lies above the settings.
  auto toggle = [&](const char* name) { return TopPart(std::string("card/list/") + name)->GetComponent<engine::Toggle>(); };
  EXPECT_TRUE(toggle("en")->IsOn());
  EXPECT_FALSE(toggle("ru")->IsOn());
  EXPECT_EQ(TextOf(Node("Canvas/title")), English("TXT_NO_70106"));

  Wait(0.35);
  const engine::Vec2 ru = app::Application::CentreOf(TopPart("card/list/ru"));
  game->PointerDown(ru);
  game->PointerUp(ru);  // no frame in between: the labels change within the click
  EXPECT_EQ(TextOf(Node("Canvas/title")), Russian("TXT_NO_70106"));
  EXPECT_EQ(Node("Canvas/title")->GetComponent<engine::Text>()->Font(), "font/font_ru");
  // The front entry is the settings dialog, which is covered by the list and still has to change
  // its labels.
  EXPECT_EQ(TextOf(Dialogs().Dialogs().front().child->Find("card/music/label")), Russian("TXT_NO_70301"));
  EXPECT_EQ(game->Store().GetInt("LocalData_LanguageId", -1), 30);
  EXPECT_TRUE(toggle("ru")->IsOn());
  EXPECT_FALSE(toggle("en")->IsOn());

  TapTop("card/btn_close");
  EXPECT_EQ(Open(), 1u);
}

TEST_F(DialogsFlow, RedDotsFollowTheStoresAndTheDayChangeOffersTheSignInDialog) {
  EXPECT_FALSE(Shown("Canvas/buttons/btn_achiev/dot"));
  EXPECT_FALSE(Shown("Canvas/buttons/btn_task/dot"));
  EXPECT_FALSE(Shown("Canvas/buttons/btn_activity/dot"));
  EXPECT_EQ(Open(), 0u);  // the install day offers nothing

  // The dot is checked right after the change without a frame in between, so the store has to
  // notify it directly.
  AchiveData::GetInstance().Add(2, 100, true);
  ASSERT_EQ(AchiveData::GetInstance().Get(2).status, -2);
  EXPECT_TRUE(Shown("Canvas/buttons/btn_achiev/dot"));
  TaskData::GetInstance().Add(100105, 3, true);
  ASSERT_EQ(TaskData::GetInstance().Get(100105).status, -2);
  EXPECT_TRUE(Shown("Canvas/buttons/btn_task/dot"));

  // Added before the day changes, so that it would catch a back press that the sign-in dialog let
  // through.
  BackPage* page = AddPage("Canvas/page_late");
  // Moves the running game to the day after its install day; the dialog has to appear without a
  // restart.
  game->SetClock(platform::DateTime{2026, 12, 23, 10, 0, 0});
  Wait(0.1);
  EXPECT_TRUE(Shown("Canvas/buttons/btn_activity/dot"));
  ASSERT_EQ(Open(), 1u);
  EXPECT_EQ(Top()->Name(), "activity");
  // The sign-in dialog ignores the back key, and the page gets nothing from it either.
  Back();
  EXPECT_EQ(Open(), 1u);
  EXPECT_EQ(page->actions, 0);

  LoginData::GetInstance().SetSignInData(1, LoginData::kClaimed);
  EXPECT_FALSE(Shown("Canvas/buttons/btn_activity/dot"));
  // The day change reset the daily tasks; the refresh recomputed every dot.
  EXPECT_FALSE(Shown("Canvas/buttons/btn_task/dot"));
  EXPECT_TRUE(Shown("Canvas/buttons/btn_achiev/dot"));
}

TEST_F(DialogsFlow, DiagnosticOverlaysCountFramesAndStackLogLines) {
  engine::Node* counter = Node("Canvas")->CreateChild("fps");
  counter->AddComponent<engine::Text>();
  counter->AddComponent<FPS>();
  auto* overlay = Node("Canvas")->CreateChild("overlay")->AddComponent<ShowFPS>();
  auto* log = Node("Canvas")->CreateChild("log")->AddComponent<Log>();
  // Long enough for both counters to have measured a rate, which has to match the 60 frames a
  // second of game time.
  Wait(1.6);
  EXPECT_EQ(TextOf(counter), "FPS:60.0");
  const std::string shown = TextOf(overlay->GetNode()->Find("fps"));
  // An rfind from position 0 tests for the prefix. It is an ASSERT because the substr and stod
  // below would throw on a text of another form.
  ASSERT_EQ(shown.rfind("FPS:", 0), 0u) << shown;
  EXPECT_NEAR(std::stod(shown.substr(4)), 60.0, 0.5);
  // From the dot to the end there must be 3 characters: in FPS:60.00 the length is 9 and the dot
  // is at 6.
  EXPECT_EQ(shown.size() - shown.find('.'), 3u) << "two decimals: " << shown;

  Log::Add("first");
  Log::Add("second");
  ASSERT_EQ(log->Lines().size(), 2u);
  const engine::Node* a = log->Lines()[0];
  const engine::Node* b = log->Lines()[1];
  EXPECT_EQ(a->Position(), (engine::Vec2{-300, 300}));
  // The y axis points up, so each later line lies lower by the height of the one before it plus
  // the gap.
  EXPECT_FLOAT_EQ(b->Position().y, a->Position().y - a->Size().y - Log::kGap);
  EXPECT_EQ(TextOf(log->Lines()[1]), "second");
}

}  // namespace
}  // namespace testing_flows
