// The daily tasks page and its rows: today's progress, the claim, and the way to the games.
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

// One row, one task. Properties: "id" (the task ID), "m_colors" and "m_colors2" (button colour
// per status in progress, complete, claimed; the second list for skin 2), and node paths under
// the row's own names: "img_pregress", "txt_desc", "button", "btn_txt", "txt_progress",
// "txt_awards"; also "badgeColor", "badgeColor2" and "icon" (reward_page::RowLook). The row's child
// "card" is what the page's entrance moves. A skin change redraws the row.
class TaskItem : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<TaskItem>& h);
  const char* TypeName() const override { return "TaskItem"; }

  void BindDataToUI();
  void OnClickButton();
  void DoRefresh(int id);

  engine::Node* img_pregress = nullptr;
  engine::Node* txt_desc = nullptr;
  engine::Node* button = nullptr;
  engine::Node* btn_txt = nullptr;
  engine::Node* txt_progress = nullptr;
  engine::Node* txt_awards = nullptr;
  std::vector<engine::Color> m_colors;
  std::vector<engine::Color> m_colors2;
  int id = 0;

  // The fill last shown, 0..1.
  float Progress() const { return progress_; }

 private:
  std::vector<std::pair<std::string, std::string>> paths_;
  reward_page::RowLook look_;
  Subscription refreshEvent_, skinEvent_;
  float barWidth_ = 0;
  float progress_ = 0;
};

// The page ("Prefabs/task"). Properties: "items" (node paths of the rows, in order; default every
// TaskItem below the page, in order), "m_video", "m_videoTimer" (node paths).
class Task : public VideoPage {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Task>& h);
  const char* TypeName() const override { return "Task"; }

  void Refresh();
  void EntranceAni();
  void OnClickReturn();

  std::vector<TaskItem*> items;

 private:
  std::vector<std::string> itemPaths_;
  std::vector<engine::Node*> bodies_;
  std::vector<float> homes_;
  Subscription refreshEvent_;
};
