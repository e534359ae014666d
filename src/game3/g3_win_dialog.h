// The game 3 win dialog: the level solved, its first-solve reward, next level, video bonus, home.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/handlers.h"

namespace engine {
class Node;
}

// Properties: node paths "m_img_circle" (the turning rays), "m_txt_coin" (the reward text),
// "panel_award", "txt_level"; "m_bonus" (gems of the video button).
class G3WinDialog : public engine::Component {
 public:
  static constexpr int gameID = 3;

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  // The dialog is up: the saved game goes, a first solve pays.
  void Start() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<G3WinDialog>& h);
  const char* TypeName() const override { return "G3WinDialog"; }

  void Load(int score, int next, int lv, int award, int exp);
  void IsShowAward(bool isShowAward);

  void OnClickNext();
  void OnClickAgain();
  void OnClickHome();

  int Level() const { return m_level; }
  int Next() const { return m_next; }
  int Lv() const { return m_lv; }
  int Award() const { return m_award; }
  int Exp() const { return m_exp; }
  bool ShowsAward() const { return isShowAward; }

  int m_level = 1;
  int m_next = 0;
  int m_lv = 0;
  int m_award = 0;
  int m_exp = 0;
  bool isShowAward = false;
  engine::Node* m_img_circle = nullptr;
  engine::Node* m_txt_coin = nullptr;

 private:
  // One of the three buttons was taken: the others do nothing from then on.
  bool Choose();

  std::string circlePath_ = "card/rays", coinPath_ = "card/panel_award/txt_coin", awardPath_ = "card/panel_award";
  std::string levelPath_ = "card/txt_level";
  engine::Node* panelAward_ = nullptr;
  engine::Node* txtLevel_ = nullptr;
  int bonus_ = 5;
  bool chosen_ = false;
};
