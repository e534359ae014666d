// The seven-day sign-in calendar, as the "activity" page and as the sign-in dialog, and its reward card.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "ads/video_page.h"
#include "core/multicast.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"

namespace engine {
class Node;
}

// One template serves both: shown on the dialog stack it hides its page-only parts (the page
// header with its return and video buttons), and on the page its dialog-only ones (the title on
// the card). Template properties: "m_prefab_dialog" (the reward card), "m_items" (seven node
// paths, day 1 first), "m_video", "m_videoTimer" (node paths), "m_colors", "m_colors2" (tile
// background colours for skins 1 and 2: entry 1 open, entry 2 claimed), and optionally
// "m_pageOnly" and "m_dialogOnly" (node paths), "m_claimButtons" (shown while a day waits),
// "m_txt_tomorrow" (shown once today's day is claimed) and "m_claimedHidden" (paths within a day
// tile hidden while the day is claimed: the reward art its check mark replaces; a tile without
// one of them skips it).
//
// A day tile has "img_icon/img_bg/txt_value", "txt_desc01", "img_item_bg", "img_finish" and
// "button/txt"; optional "img_light" and "button/hot" mark the day that can be claimed.
class Activity : public VideoPage {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Activity>& h);
  const char* TypeName() const override { return "Activity"; }

  void InitUI();
  void ShowLogin(engine::Node* obj, int count, int status, int id);
  // Pays day `id` and marks it claimed; callers pass the claimable day only.
  void OnClickButton(int id);
  void OnClickNo();
  void OnClickVideo();
  void ShowAwards(int day);
  void OnClickReturn();
  // A day tile: claims it when it is the claimable day, otherwise shows its reward card.
  void OnClickTile(int id);

  // True when this calendar is on the dialog stack rather than a page.
  bool IsDialog() const { return isDialog_; }

  std::string m_prefab_dialog = "Prefabs/activityDialog";
  std::vector<engine::Node*> m_items;
  std::vector<engine::Color> m_colors;
  std::vector<engine::Color> m_colors2;

 private:
  // The first day in state claimable, or 0.
  static int ClaimableDay();
  void CloseSelf();
  void PlayLightAni(engine::Node* light);

  std::vector<std::string> itemPaths_, pageOnlyPaths_, dialogOnlyPaths_, claimedHiddenPaths_;
  std::string claimPath_, tomorrowPath_;
  engine::Node* claimButtons_ = nullptr;
  engine::Node* tomorrow_ = nullptr;
  bool isDialog_ = false;
  std::array<std::int32_t, 7> drawn_{};
  int drawnSkin_ = 0;
  std::vector<Subscription> events_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The reward card of one day: its gems, its name and a turning halo; the button closes it.
// Properties: node paths "m_txt_awards", "m_txt_day", "m_button", "m_img_circle", and
// "m_languages" (seven text keys, the names of days 1 to 7).
class ActivityDialog : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  static void DeclareHandlers(engine::Handlers<ActivityDialog>& h);
  const char* TypeName() const override { return "ActivityDialog"; }

  void Load(int day);
  void PlayAni();
  void OnClickButton();

  engine::Node* m_txt_awards = nullptr;
  engine::Node* m_txt_day = nullptr;
  engine::Node* m_button = nullptr;
  engine::Node* m_img_circle = nullptr;
  std::vector<std::string> m_languages;

 private:
  std::string awardsPath_ = "card/reward/txt_awards", dayPath_ = "card/txt_day", buttonPath_ = "card/btn_ok",
              circlePath_ = "card/img_circle";
};
