// The sign-in calendar and the skins in the running game, day by day on the clock: the dialog from
// the day after install, plain and doubled claims, a broken streak, the page's video button; buying
// and borrowing Midnight, every skinned element following it, and the loan running out.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/ad_simulator.h"
#include "core/gm.h"
#include "core/language.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "platform/settings_store.h"
#include "rewards/login_data.h"
#include "shell/activity.h"
#include "shell/dialog_manager.h"
#include "shell/toast_manager.h"
#include "skins/skin.h"
#include "skins/skin_component.h"

namespace testing_flows {
namespace {

using Days = std::array<std::int32_t, 7>;

class SignInSkinFlow : public Harness {
 protected:
  SignInSkinFlow() {
    app::Options o = HeadlessOptions();  // installed on 2026-12-22 at 10:00
    o.firstScene = "MainScene";
    Start(o);
    Wait(0.6);
  }

  // A later moment; the day change runs once the clock is a whole day past the previous one.
  void Clock(const char* when) {
    game->SetClock(*platform::DateTime::Parse(when));
    Wait(0.5);
  }
  int Gems() { return GM::GetInstance().Diamond(); }
  Days Calendar() { return LoginData::GetInstance().GetSignInData(); }
  DialogManager& Dialogs() { return *DialogManager::GetInstance(); }
  engine::Node* TopDialog() { return Dialogs().IsShow() ? Dialogs().Dialogs().back().child : nullptr; }
  Activity* SignInDialog() {
    engine::Node* top = TopDialog();
    return top ? top->GetComponent<Activity>() : nullptr;
  }
  // Node paths repeat once two dialogs are open ("mask/..."), so taps here go by node.
  void Tap(engine::Node* n) {
    ASSERT_NE(n, nullptr);
    ASSERT_TRUE(n->ActiveInHierarchy()) << n->Path();
    game->Tap(app::Application::CentreOf(n));
  }
  void Press(engine::Node* button) {
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->Click();
  }
  void WatchVideo() {
    ASSERT_NE(ADSimulator::GetInstance(), nullptr) << "no video on screen";
    Wait(5.5);
    ASSERT_EQ(ADSimulator::GetInstance(), nullptr);
  }
  void SkipVideo() {
    ASSERT_NE(ADSimulator::GetInstance(), nullptr) << "no video on screen";
    Tap(ADSimulator::GetInstance()->GetNode()->Find("card/btn_close"));
    Wait(0.5);
  }
  std::string Label(engine::Node* n) {
    auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : "<no text>";
  }
  std::string Notice() {
    ToastManager* toasts = ToastManager::GetInstance();
    if (!toasts || toasts->ToastList.empty()) return "";
    return toasts->ToastList.front()->GetComponent<::Toast>()->text->GetText();
  }
  void ClaimDay1Plainly() {
    Clock("2026-12-23 12:00:00");
    ASSERT_NE(SignInDialog(), nullptr);
    Tap(SignInDialog()->GetNode()->Find("card/claim/btn_claim"));
    Wait(0.5);
  }
  void OpenPage(const char* button) {
    TapNode(std::string("Canvas/buttons/") + button);
    Wait(0.5);
  }

  // Checks every skin applier in the scene against the entries of skin `s`; returns how many.
  int ExpectSkinned(int s) {
    int checked = 0;
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
      for (const auto& c : n->Components()) {
        auto* skin = dynamic_cast<SkinComponent*>(c.get());
        if (!skin) continue;
        ++checked;
        const size_t i = static_cast<size_t>(s - 1);
        SCOPED_TRACE(n->Path());
        // Texts and tints keep their own alpha (a fading notice, say).
        const engine::Color hue = n->GetColor().WithAlpha(1);
        if (skin->m_isFont && n->GetComponent<engine::Text>()) {
          EXPECT_EQ(hue, skin->m_colors.at(i).WithAlpha(1));
        }
        if (skin->m_isColor && n->GetComponent<engine::Image>()) {
          EXPECT_EQ(hue, skin->m_colors.at(i).WithAlpha(1));
        }
        if (auto* rect = n->GetComponent<engine::RoundedRect>(); rect && skin->m_isColor) {
          EXPECT_EQ(rect->Style().fill, skin->m_colors.at(i));
        }
        if (skin->m_isSprite) {
          EXPECT_EQ(n->GetComponent<engine::Image>()->Sprite(), skin->m_sprites.at(i));
        }
      }
      for (size_t k = 0; k < n->ChildCount(); ++k) walk(n->Child(k));
    };
    walk(Node("Canvas"));
    return checked;
  }
};

TEST_F(SignInSkinFlow, DialogFromTheDayAfterInstallPaysAPlainClaimOnceAndCloses) {
  EXPECT_EQ(Calendar(), (Days{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(SignInDialog(), nullptr);

  Clock("2026-12-23 12:00:00");
  Activity* dialog = SignInDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsDialog());
  EXPECT_FALSE(dialog->GetNode()->Find("top")->ActiveSelf());  // no return or video button in the dialog
  EXPECT_TRUE(Dialogs().isIgnoreBack());
  EXPECT_EQ(Calendar(), (Days{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LoginData::GetInstance().GetSerialLoginCount(), 1);
  engine::Node* day1 = dialog->GetNode()->Find("card/days/day1");
  EXPECT_TRUE(day1->Find("img_light")->ActiveSelf());
  EXPECT_FALSE(dialog->GetNode()->Find("card/days/day2/img_light")->ActiveSelf());
  EXPECT_EQ(Label(day1->Find("img_icon/img_bg/txt_value")), "10");
  EXPECT_EQ(Label(dialog->GetNode()->Find("card/days/day7/img_icon/img_bg/txt_value")), "100");
  EXPECT_TRUE(Active("Canvas/buttons/btn_activity/dot"));

  // The back key does not dismiss it; two presses of the claim button pay once.
  Back();
  Wait(0.2);
  ASSERT_EQ(SignInDialog(), dialog);
  engine::Node* claim = dialog->GetNode()->Find("card/claim/btn_claim");
  Press(claim);
  Press(claim);
  EXPECT_EQ(Calendar(), (Days{2, 0, 0, 0, 0, 0, 0}));
  Wait(0.5);
  EXPECT_EQ(Gems(), 10);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_FALSE(Active("Canvas/buttons/btn_activity/dot"));

  // Later the same day nothing moves.
  Clock("2026-12-23 20:00:00");
  EXPECT_EQ(Calendar(), (Days{2, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(Dialogs().IsShow());
}

TEST_F(SignInSkinFlow, NextDayTheVideoDoublesTheRewardAndASkippedVideoPaysNothing) {
  ClaimDay1Plainly();
  ASSERT_EQ(Gems(), 10);
  Clock("2026-12-24 12:00:00");
  Activity* dialog = SignInDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Calendar(), (Days{2, 1, 0, 0, 0, 0, 0}));
  engine::Node* twice = dialog->GetNode()->Find("card/claim/btn_double");

  Tap(twice);
  Wait(0.5);
  SkipVideo();
  EXPECT_EQ(Gems(), 10);
  EXPECT_EQ(Calendar(), (Days{2, 1, 0, 0, 0, 0, 0}));
  ASSERT_EQ(SignInDialog(), dialog);

  // A second press while the video is up asks for no second video and no second payment.
  Press(twice);
  Press(twice);
  Wait(0.5);
  WatchVideo();
  Wait(0.3);
  EXPECT_EQ(Gems(), 10 + 2 * 15);
  EXPECT_EQ(Calendar(), (Days{2, 2, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(Dialogs().IsShow());
}

TEST_F(SignInSkinFlow, ASkippedDayStartsTheCalendarAgainAtDayOne) {
  ClaimDay1Plainly();
  Clock("2026-12-24 12:00:00");
  ASSERT_NE(SignInDialog(), nullptr);
  Tap(SignInDialog()->GetNode()->Find("card/claim/btn_claim"));
  Wait(0.5);
  ASSERT_EQ(Calendar(), (Days{2, 2, 0, 0, 0, 0, 0}));

  Clock("2026-12-26 12:00:00");  // the 25th was missed
  EXPECT_EQ(Calendar(), (Days{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LoginData::GetInstance().GetSerialLoginCount(), 1);
  Activity* dialog = SignInDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->GetNode()->Find("card/days/day1/img_light")->ActiveSelf());
  EXPECT_FALSE(dialog->GetNode()->Find("card/days/day2/img_finish")->ActiveSelf());
}

TEST_F(SignInSkinFlow, PageDrawsClaimsAndShowsTheFreeGemCoolDown) {
  OpenPage("btn_activity");
  engine::Node* page = Node("Canvas/panel_content/activity");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->GetComponent<Activity>()->IsDialog());
  EXPECT_TRUE(Active("Canvas/panel_content/activity/top/btn_return"));
  // On the install day nothing waits: the claim buttons make way for the come-back note.
  EXPECT_FALSE(Active("Canvas/panel_content/activity/card/claim"));
  EXPECT_TRUE(Active("Canvas/panel_content/activity/card/txt_tomorrow"));
  EXPECT_EQ(Label(page->Find("top/txt_timer")), Language::GetInstance().GetText("TXT_NO_50037"));

  // A tile that cannot be claimed shows its reward card.
  TapNode("Canvas/panel_content/activity/card/days/day7");
  Wait(0.5);
  ASSERT_NE(TopDialog(), nullptr);
  EXPECT_EQ(Label(TopDialog()->Find("card/reward/txt_awards")), "+100");
  EXPECT_EQ(Label(TopDialog()->Find("card/txt_day")), Language::GetInstance().GetText("TXT_NO_70807"));
  EXPECT_EQ(Gems(), 0);
  Tap(TopDialog()->Find("card/btn_ok"));
  Wait(0.5);
  EXPECT_FALSE(Dialogs().IsShow());

  // The free-gem video from the page counts down on the page's own button.
  TapNode("Canvas/panel_content/activity/top/btn_video");
  Wait(0.5);
  WatchVideo();
  Wait(1.2);
  EXPECT_EQ(Gems(), 5);
  EXPECT_EQ(Label(page->Find("top/txt_timer")).substr(0, 3), "09:");

  // The day change redraws the open page, and the claimable tile claims itself when tapped.
  Clock("2026-12-23 12:00:00");
  ASSERT_NE(SignInDialog(), nullptr);
  EXPECT_TRUE(page->Find("card/days/day1/img_light")->ActiveSelf());
  EXPECT_TRUE(page->Find("card/claim")->ActiveSelf());
  Tap(SignInDialog()->GetNode()->Find("card/days/day1"));
  Wait(0.5);
  EXPECT_EQ(Gems(), 15);
  EXPECT_FALSE(Dialogs().IsShow());
  Wait(0.1);
  EXPECT_TRUE(page->Find("card/days/day1/img_finish")->ActiveSelf());
  EXPECT_EQ(Label(page->Find("card/days/day1/button/txt")), Language::GetInstance().GetText("TXT_NO_50006"));

  TapNode("Canvas/panel_content/activity/top/btn_return");
  Wait(0.5);
  EXPECT_FALSE(page->ActiveSelf());
}

// What a tile shows on top of its background: each active child that does not cover the whole
// tile (the background, the veil, the light), seen through containers that draw nothing.
std::vector<engine::Node*> TileParts(engine::Node* tile) {
  std::vector<engine::Node*> parts;
  const Box whole = WorldBox(tile);
  const auto collect = [&](const auto& self, engine::Node* n) -> void {
    for (size_t i = 0; i < n->ChildCount(); ++i) {
      engine::Node* c = n->Child(i);
      if (!c->ActiveSelf()) continue;
      if (!Draws(c)) self(self, c);
      else if (Inset(whole, WorldBox(c)) < 0) parts.push_back(c);
    }
  };
  collect(collect, tile);
  return parts;
}

TEST_F(SignInSkinFlow, AClaimedDayShowsItsCheckMarkInPlaceOfTheRewardWithRoomAroundEveryPart) {
  for (const char* day : {"2026-12-23 12:00:00", "2026-12-24 12:00:00", "2026-12-25 12:00:00", "2026-12-26 12:00:00",
                          "2026-12-27 12:00:00", "2026-12-28 12:00:00", "2026-12-29 12:00:00"}) {
    Clock(day);
    ASSERT_NE(SignInDialog(), nullptr) << day;
    Tap(SignInDialog()->GetNode()->Find("card/claim/btn_claim"));
    Wait(0.5);
  }
  ASSERT_EQ(Calendar(), (Days{2, 2, 2, 2, 2, 2, 2}));
  OpenPage("btn_activity");
  auto* page = Node("Canvas/panel_content/activity")->GetComponent<Activity>();
  for (int skin : {1, 2}) {
    GM::GetInstance().SetLocalSkinID(skin);
    for (engine::Node* tile : page->m_items) {
      SCOPED_TRACE(tile->Name() + " in skin " + std::to_string(skin));
      EXPECT_TRUE(tile->Find("img_finish/check")->ActiveInHierarchy());
      EXPECT_FALSE(tile->Find("img_icon")->ActiveInHierarchy());  // the reward art makes way
      const std::vector<engine::Node*> parts = TileParts(tile);
      EXPECT_EQ(parts.size(), 3u);  // the day, the check mark, "Claimed"
      for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_GE(Inset(Extent(parts[i]), WorldBox(tile)), 6) << parts[i]->Name() << " " << Extent(parts[i]);
        for (size_t j = i + 1; j < parts.size(); ++j)
          EXPECT_GE(Gap(Extent(parts[i]), Extent(parts[j])), 6) << parts[i]->Name() << " and " << parts[j]->Name();
      }
    }
  }
}

TEST_F(SignInSkinFlow, BuyingMidnightNeedsAHundredGemsAndRedrawsEverySkinnedElement) {
  OpenPage("btn_skin");
  engine::Node* page = Node("Canvas/panel_content/skin");
  ASSERT_NE(page, nullptr);
  TapNode("Canvas/panel_content/skin/items/skin2");
  Wait(0.5);
  ASSERT_NE(TopDialog(), nullptr);
  auto* unlock = TopDialog()->GetComponent<SkinUnLock>();
  ASSERT_NE(unlock, nullptr);
  EXPECT_EQ(unlock->m_skinID, 2);
  EXPECT_EQ(Label(TopDialog()->Find("card/btn_buy/face/txt_price")), "100");

  GM::GetInstance().AddDiamond(99, false);
  Tap(TopDialog()->Find("card/btn_buy"));
  Wait(0.2);
  EXPECT_EQ(Notice(), Language::GetInstance().GetText("TXT_NO_50001"));
  EXPECT_EQ(TopDialog()->GetComponent<SkinUnLock>(), unlock);
  EXPECT_EQ(Gems(), 99);
  EXPECT_EQ(GM::GetInstance().SkinID(), 1);

  const int skinned = ExpectSkinned(1);
  EXPECT_GT(skinned, 60);
  GM::GetInstance().AddDiamond(1, false);
  engine::Node* buy = TopDialog()->Find("card/btn_buy");
  Press(buy);
  Press(buy);
  EXPECT_EQ(Gems(), 0);
  EXPECT_EQ(GM::GetInstance().SkinID(), 2);
  EXPECT_EQ(GM::GetInstance().GetSkinData(), (std::vector<int>{0, 0}));
  Wait(0.5);
  EXPECT_FALSE(Dialogs().IsShow());
  ExpectSkinned(2);
  EXPECT_EQ(Node("Canvas/background")->GetComponent<engine::Image>()->Sprite(), "Textures/bg/bg_midnight");
  EXPECT_EQ(page->Find("items/skin2/img_status")->GetComponent<engine::Image>()->Sprite(), "Textures/ui/skin_selected");
  EXPECT_EQ(page->Find("items/skin1/img_status")->GetComponent<engine::Image>()->Sprite(), "Textures/ui/skin_owned");
  EXPECT_TRUE(page->Find("items/skin2/img_select")->ActiveSelf());

  // Views made afterwards start in Midnight too, the calendar's tiles included.
  Back();
  Wait(0.5);
  OpenPage("btn_activity");
  auto* calendar = Node("Canvas/panel_content/activity")->GetComponent<Activity>();
  EXPECT_EQ(calendar->m_items[0]->Find("img_item_bg")->GetColor(), calendar->m_colors2[1]);
  TapNode("Canvas/panel_top/btn_setting");
  Wait(0.5);
  EXPECT_GT(ExpectSkinned(2), skinned);

  // Owned for good: choosing Daylight and Midnight again needs no dialog.
  Back();
  Wait(0.5);
  TapNode("Canvas/panel_content/activity/top/btn_return");
  Wait(0.5);
  OpenPage("btn_skin");
  TapNode("Canvas/panel_content/skin/items/skin1");
  Wait(0.2);
  EXPECT_EQ(GM::GetInstance().SkinID(), 1);
  EXPECT_EQ(calendar->m_items[0]->Find("img_item_bg")->GetColor(), calendar->m_colors[1]);
  ExpectSkinned(1);
  TapNode("Canvas/panel_content/skin/items/skin2");
  Wait(0.2);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_EQ(GM::GetInstance().SkinID(), 2);
}

TEST_F(SignInSkinFlow, BorrowedMidnightLastsUntilTheDayChangeOnTheFourthDayAfter) {
  OpenPage("btn_skin");
  TapNode("Canvas/panel_content/skin/items/skin2");
  Wait(0.5);
  engine::Node* borrow = TopDialog()->Find("card/btn_video");
  Tap(borrow);
  Wait(0.5);
  SkipVideo();
  EXPECT_EQ(GM::GetInstance().SkinID(), 1);
  EXPECT_EQ(GM::GetInstance().GetSkinData(), (std::vector<int>{0, 1}));
  ASSERT_NE(TopDialog()->GetComponent<SkinUnLock>(), nullptr);

  Tap(borrow);
  Wait(0.5);
  WatchVideo();
  Wait(0.5);
  EXPECT_FALSE(Dialogs().IsShow());
  EXPECT_EQ(GM::GetInstance().SkinID(), 2);
  EXPECT_EQ(GM::GetInstance().GetSkinData(), (std::vector<int>{0, 2}));
  EXPECT_EQ(game->Store().GetString("LocalData_SkinFreeTime", ""), "2026-12-22,2026-12-22");
  ExpectSkinned(2);
  engine::Node* status = Node("Canvas/panel_content/skin/items/skin2/img_status");
  EXPECT_EQ(status->GetComponent<engine::Image>()->Sprite(), "Textures/ui/skin_selected");

  for (const char* day : {"2026-12-23 11:00:00", "2026-12-25 12:00:00"}) {
    Clock(day);
    EXPECT_EQ(GM::GetInstance().SkinID(), 2) << day;
    EXPECT_EQ(GM::GetInstance().GetSkinData()[1], 2) << day;
  }
  Clock("2026-12-26 13:00:00");
  EXPECT_EQ(GM::GetInstance().SkinID(), 1);
  EXPECT_EQ(GM::GetInstance().GetSkinData(), (std::vector<int>{0, 1}));
  ExpectSkinned(1);
  Wait(0.1);
  EXPECT_EQ(status->GetComponent<engine::Image>()->Sprite(), "Textures/icons/lock");
}

}  // namespace
}  // namespace testing_flows
