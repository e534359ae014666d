// The achievements page and its rows: each kind's current stage, its progress and the claim.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "ads/video_page.h"
#include "core/multicast.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"
#include "rewards/reward_page.h"

namespace engine {
class Node;
}

// One row, one achievement kind. Properties: "kind" (the kind, 1-6: "type" names the component),
// "sprites" (icon per stage position), "m_btnColors" and "m_btnColors2" (button colour per status
// in progress, complete, finished; the second list for skin 2), and node paths under the row's own
// names: "img_progress", "txt_src", "txt_dst", "txt_title", "txt_desc", "txt_finish", "txt_awards",
// "m_btn_txt", "btn_get", "img_icon"; also "badgeColor", "badgeColor2" (reward_page::RowLook). The
// row's child "card" is what the page's entrance moves. A skin change redraws the row.
class AchiveItem : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnEnable() override;
  static void DeclareHandlers(engine::Handlers<AchiveItem>& h);
  const char* TypeName() const override { return "AchiveItem"; }

  void BindDataToUI();
  void OnClickButton();

  engine::Node* img_progress = nullptr;
  engine::Node* txt_src = nullptr;
  engine::Node* txt_dst = nullptr;
  engine::Node* txt_title = nullptr;
  engine::Node* txt_desc = nullptr;
  engine::Node* txt_finish = nullptr;
  engine::Node* txt_awards = nullptr;
  engine::Node* m_btn_txt = nullptr;
  engine::Node* btn_get = nullptr;
  engine::Node* img_icon = nullptr;
  int type = 0;
  std::vector<std::string> sprites;
  std::vector<engine::Color> m_btnColors;
  std::vector<engine::Color> m_btnColors2;

  // The fill last shown, 0..1 (tests read it; a bar drawn as a rectangle has no fill amount).
  float Progress() const { return progress_; }

 private:
  std::vector<std::pair<std::string, std::string>> paths_;
  reward_page::RowLook look_;
  Subscription skinEvent_;
  float barWidth_ = 0;
  float progress_ = 0;
};

// The page ("Prefabs/achive"). Properties: "m_items" (node paths of the rows, in order; default
// every AchiveItem below the page, in order), "m_video", "m_videoTimer" (node paths).
class Achive : public VideoPage {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Achive>& h);
  const char* TypeName() const override { return "Achive"; }

  void EntranceAni();
  void OnClickReturn();

  std::vector<AchiveItem*> m_items;

 private:
  std::vector<std::string> itemPaths_;
  std::vector<engine::Node*> bodies_;
  std::vector<float> homes_;
};
