// The rewarded video flow in the running game: video kinds, the simulated video, the free-gem
// cool-down, outcomes that arrive once however often the native side calls back, and the
// engine ad service with and without a video ready.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_simulator.h"
#include "ads/ads_control.h"
#include "ads/ads_manager.h"
#include "ads/facebook_util.h"
#include "ads/java_invoke_cshape.h"
#include "ads/native_bridge.h"
#include "core/app_settings.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/language.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "platform/settings_store.h"
#include "rewards/task_data.h"
#include "shell/dialog_manager.h"
#include "shell/toast_manager.h"

namespace testing_flows {
namespace {

class AdsFlow : public Harness {
 protected:
  AdsFlow() {
    app::Options o = HeadlessOptions();
    o.firstScene = "MainScene";
    Start(o);
    Wait(0.1);  // the first cool-down tick: no video watched yet, so the free one is ready
  }
  ~AdsFlow() override {
    NativeBridge::Set(nullptr);
    AppSettings::ResetForTests();
  }

  AdsManager& Ads() { return AdsManager::GetInstance(); }
  int Gems() { return GM::GetInstance().Diamond(); }
  ADSimulator* Video() { return ADSimulator::GetInstance(); }
  std::string VideoCount() { return Video() ? Video()->m_timer->GetText() : "<closed>"; }
  void TapClose() {
    ASSERT_NE(Video(), nullptr);
    game->Tap(app::Application::CentreOf(Video()->GetNode()->Find("card/btn_close")));
  }
  // The newest notice's text, or "" when none is up.
  std::string Notice() {
    ToastManager* toasts = ToastManager::GetInstance();
    if (!toasts || toasts->ToastList.empty()) return "";
    return toasts->ToastList.front()->GetComponent<::Toast>()->text->GetText();
  }
  std::string Localised(const char* key) { return Language::GetInstance().GetText(key); }
  JavaInvokeCShape& Receiver() { return *JavaInvokeCShape::GetInstance(); }
  std::int64_t UnixNow() { return game->GetClock().UnixTime(); }

  // Caller callbacks that count their runs.
  int finished = 0, cancelled = 0;
  AdsManager::Callback OnFinish() { return [this] { ++finished; }; }
  AdsManager::Callback OnCancel() { return [this] { ++cancelled; }; }

  std::pair<std::string, bool> lastTick{"", false};
  Subscription ticks = GlobalEventHandle::AdsHandle.Scoped([this](const std::string& text, bool isEnd) { lastTick = {text, isEnd}; });
};

TEST_F(AdsFlow, SceneCarriesTheReceiverAndTheAdServiceWrapper) {
  ASSERT_NE(JavaInvokeCShape::GetInstance(), nullptr);
  ASSERT_NE(AdsControl::GetInstance(), nullptr);
  EXPECT_TRUE(Ads().IsWatch());
  EXPECT_EQ(lastTick.second, true);
}

TEST_F(AdsFlow, FreeGemVideoWatchedToTheEndGrantsFiveGemsOnceAndStartsTheCoolDown) {
  const int gems = Gems();
  Ads().Play(AdsManager::Stimulate, OnFinish(), OnCancel(), 5);
  ASSERT_NE(Video(), nullptr);
  EXPECT_EQ(VideoCount(), "5");
  EXPECT_EQ(Video()->GetNode()->Find("card/caption")->GetComponent<engine::Text>()->GetText(), "Reward in 5s");
  Wait(1.05);
  EXPECT_EQ(VideoCount(), "4");
  Wait(3.5);
  EXPECT_EQ(VideoCount(), "1");
  EXPECT_EQ(Gems(), gems);

  // Pin the wall clock so the moment of the reward is a known second.
  game->SetClock({2026, 12, 22, 12, 0, 0});
  Wait(0.5);
  EXPECT_EQ(Video(), nullptr);
  EXPECT_FALSE(DialogManager::GetInstance()->IsShow());
  EXPECT_EQ(Gems(), gems + 5);
  EXPECT_EQ(finished + cancelled, 0);  // the free-gem video pays by itself
  EXPECT_EQ(TaskData::GetInstance().Get(100105).value, 1);
  EXPECT_FALSE(Ads().IsWatch());
  EXPECT_EQ(game->Store().GetString("LocalData_PreVedioTime"), std::to_string(UnixNow()));
  // Remaining time rounds up: the second of the reward still shows the full ten minutes.
  EXPECT_EQ(lastTick, std::make_pair(std::string("10:00"), false));
  Wait(1.0);
  EXPECT_EQ(lastTick, std::make_pair(std::string("09:59"), false));

  // The native side repeating itself, directly or as a message by name, pays nothing more.
  Receiver().OnAdsComplateCallback("win");
  Receiver().Call("OnAdsComplateCallback", "win");
  Receiver().OnAdsCancelCallback("win");
  EXPECT_EQ(Gems(), gems + 5);
  EXPECT_EQ(TaskData::GetInstance().Get(100105).value, 1);

  // Asked again while cooling down: the notice, no video, no callback.
  Ads().Play(AdsManager::Stimulate, OnFinish(), OnCancel(), 5);
  EXPECT_EQ(Video(), nullptr);
  EXPECT_EQ(Notice(), Localised("TXT_NO_50013"));
  EXPECT_EQ(finished + cancelled, 0);

  // Ten minutes after the reward it is ready again.
  game->SetClock({2026, 12, 22, 12, 10, 0});
  Wait(0.1);
  EXPECT_TRUE(Ads().IsWatch());
  EXPECT_TRUE(lastTick.second);
}

TEST_F(AdsFlow, ClosingTheVideoEarlyGrantsNothing) {
  const int gems = Gems();
  Ads().Play(AdsManager::Stimulate, nullptr, nullptr, 5);
  Wait(2.0);
  TapClose();
  Wait(0.1);
  EXPECT_EQ(Video(), nullptr);
  Wait(4.0);  // the stopped countdown never reaches 0
  EXPECT_EQ(Gems(), gems);
  EXPECT_TRUE(Ads().IsWatch());
  EXPECT_FALSE(game->Store().HasKey("LocalData_PreVedioTime"));

  // A gem video closed early runs the caller's cancel, once, and pays nothing.
  Ads().Play(AdsManager::MultiAwards, OnFinish(), OnCancel(), 3);
  Wait(0.5);
  engine::Button* close = Video()->GetNode()->Find("card/btn_close")->GetComponent<engine::Button>();
  close->Click();  // a double tap inside one frame
  close->Click();
  Wait(6.0);
  Receiver().OnAdsCancelCallback("win");
  Receiver().OnAdsComplateCallback("win");
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(Gems(), gems);

  // Closed by the dialog stack (the back key) counts as closed early too.
  Ads().Play(AdsManager::ResetLife, OnFinish(), OnCancel(), 0);
  Wait(0.5);
  DialogManager::GetInstance()->Close();
  Wait(0.1);
  EXPECT_EQ(Video(), nullptr);
  EXPECT_EQ(cancelled, 2);
  EXPECT_EQ(finished, 0);
}

TEST_F(AdsFlow, EachRequestsOutcomeRunsOnceWhateverTheCallbacks) {
  const int gems = Gems();
  // A gem video pays before the caller hears of it.
  int gemsSeenByCaller = -1;
  Ads().Play(AdsManager::MultiAwards, [&] { ++finished; gemsSeenByCaller = Gems(); }, OnCancel(), 3);
  // A second request while the video is up opens nothing and takes nothing over.
  Ads().Play(AdsManager::MultiAwards, OnFinish(), OnCancel(), 50);
  EXPECT_EQ(DialogManager::GetInstance()->Dialogs().size(), 1u);
  Wait(5.2);
  EXPECT_EQ(Video(), nullptr);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(gemsSeenByCaller, gems + 3);
  // Late and repeated callbacks after the outcome.
  for (int i = 0; i < 3; ++i) {
    Receiver().OnAdsComplateCallback("win");
    Receiver().OnAdsCancelCallback("win");
  }
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(Gems(), gems + 3);

  // The next request gets its own outcome, once.
  Ads().Play(AdsManager::UseProp, OnFinish(), OnCancel(), 5);
  Wait(5.2);
  Receiver().OnAdsComplateCallback("win");
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(Gems(), gems + 3);  // a prop video pays no gems

  // No-video kinds run their action at once; an unknown kind does nothing.
  for (int type : {AdsManager::GotoMainPage, AdsManager::GetTask, AdsManager::GetAchiev, AdsManager::Refresh,
                   AdsManager::Continue, AdsManager::Finish, AdsManager::ForceGround}) {
    Ads().Play(type, OnFinish(), OnCancel(), 9);
    EXPECT_EQ(Video(), nullptr) << type;
  }
  Ads().Play(13, OnFinish(), OnCancel(), 9);
  Ads().Play(-1, OnFinish(), OnCancel(), 9);
  EXPECT_EQ(finished, 2 + 7);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(Gems(), gems + 3);

  // Every video kind shows the simulated video on desktop.
  for (int type : {AdsManager::ResetLife, AdsManager::Skin, AdsManager::ResetLife2}) {
    Ads().Play(type, OnFinish(), OnCancel(), 0);
    EXPECT_NE(Video(), nullptr) << type;
    Wait(5.2);
  }
  EXPECT_EQ(finished, 9 + 3);
}

TEST_F(AdsFlow, TheVideoClosesOnlyItselfWhenADialogOpenedOnTopOfIt) {
  Ads().Play(AdsManager::ResetLife, OnFinish(), OnCancel(), 0);
  Wait(1.0);
  engine::Node* notice = DialogManager::GetInstance()->ShowPrefab("Prefabs/confirm", false);
  Wait(4.5);
  EXPECT_EQ(Video(), nullptr);
  EXPECT_EQ(finished, 1);
  ASSERT_EQ(DialogManager::GetInstance()->Dialogs().size(), 1u);
  EXPECT_EQ(DialogManager::GetInstance()->Dialogs().back().child, notice);
}

// The phone's helpers, as the Android build's bridge would reach them.
class FakeNative : public NativeBridge {
 public:
  bool CallBool(const std::string& cls, const std::string& method) override {
    calls.push_back(cls + "." + method);
    return loaded[cls];
  }
  int CallInt(const std::string& cls, const std::string& method) override {
    calls.push_back(cls + "." + method);
    return 7;
  }
  std::map<std::string, bool> loaded;
  std::vector<std::string> calls;
};

TEST_F(AdsFlow, OnAndroidTheNativeHelpersShowTheVideoAndReportBack) {
  game->GetEngine().GetServices().platform = engine::RuntimePlatform::Android;
  const std::string facebook = "com.zorvane.puzzles.natives.FacebookHelper";
  const std::string ironsource = "com.zorvane.puzzles.natives.IronsourceHelper";
  FakeNative native;
  native.loaded[ironsource] = true;
  NativeBridge::Set(&native);
  const int gems = Gems();

  // Facebook has none loaded, ironSource has one: the video goes through ironSource.
  Ads().Play(AdsManager::MultiAwards, OnFinish(), OnCancel(), 2);
  EXPECT_EQ(native.calls, (std::vector<std::string>{facebook + ".isRewardVedioAdLoaded",
                                                    ironsource + ".isRewardVedioAdLoaded",
                                                    ironsource + ".showRewardVideoAds"}));
  EXPECT_EQ(Video(), nullptr);
  Receiver().Call("OnAdsComplateCallback", "ironsource");
  Receiver().Call("OnAdsComplateCallback", "ironsource");
  EXPECT_EQ(Gems(), gems + 2);
  EXPECT_EQ(finished, 1);

  // Neither has one: the notice, and nothing runs.
  native.loaded[ironsource] = false;
  Ads().Play(AdsManager::ResetLife, OnFinish(), OnCancel(), 0);
  EXPECT_EQ(Notice(), Localised("TXT_NO_50014"));
  Receiver().OnAdsComplateCallback("facebook");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(cancelled, 0);

  // The share call asks the Facebook helper and its success runs the handler once.
  native.calls.clear();
  int shared = 0;
  EXPECT_EQ(FacebookUtil::Share([&] { ++shared; }), 7);
  EXPECT_EQ(native.calls, (std::vector<std::string>{facebook + ".share"}));
  Receiver().Call("OnShareSuccess", "facebook");
  EXPECT_EQ(Notice(), "share sucess");
  Receiver().OnShareSuccess("facebook");
  EXPECT_EQ(shared, 1);

  // An Android build without its bridge has no video to offer.
  NativeBridge::Set(nullptr);
  Ads().Play(AdsManager::UseProp, OnFinish(), OnCancel(), 0);
  EXPECT_EQ(Notice(), Localised("TXT_NO_50014"));
}

TEST_F(AdsFlow, DesktopShareCallsNoNativeSide) {
  FakeNative native;
  NativeBridge::Set(&native);
  int shared = 0;
  EXPECT_EQ(FacebookUtil::Share([&] { ++shared; }), 0);
  EXPECT_TRUE(native.calls.empty());
  Ads().Play(AdsManager::ResetLife, OnFinish(), OnCancel(), 0);
  EXPECT_NE(Video(), nullptr);
  EXPECT_TRUE(native.calls.empty());
}

TEST_F(AdsFlow, EngineAdServiceWithAVideoReady) {
  AdsControl& ads = *AdsControl::GetInstance();
  ASSERT_TRUE(ads.GetRewardAvailable());
  std::vector<bool> played;
  ads.PlayDelegateRewardVideo([&](bool ok) { played.push_back(ok); });
  ASSERT_NE(Video(), nullptr);
  EXPECT_FALSE(ads.GetRewardAvailable());  // one video at a time
  Wait(5.2);
  EXPECT_EQ(played, (std::vector<bool>{true}));

  ads.PlayDelegateRewardVideo([&](bool ok) { played.push_back(ok); });
  Wait(1.0);
  TapClose();
  Wait(6.0);
  EXPECT_EQ(played, (std::vector<bool>{true, false}));

  // The plain show ignores its result; the simulated video still plays, and pays nothing here.
  const int gems = Gems();
  ads.ShowRewardVideo();
  ASSERT_NE(Video(), nullptr);
  Wait(5.2);
  EXPECT_EQ(Video(), nullptr);
  EXPECT_EQ(Gems(), gems);
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(AdsFlow, EngineAdServiceWithNoVideoReady) {
  AppSettings::Get().adsVideoReady = false;
  AdsControl& ads = *AdsControl::GetInstance();
  EXPECT_FALSE(ads.GetRewardAvailable());
  std::vector<bool> played;
  ads.PlayDelegateRewardVideo([&](bool ok) { played.push_back(ok); });
  EXPECT_EQ(played, (std::vector<bool>{false}));
  ads.ShowRewardVideo();
  EXPECT_EQ(Video(), nullptr);
  Wait(6.0);
  EXPECT_EQ(played, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace testing_flows
