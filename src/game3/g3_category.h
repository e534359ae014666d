// A game 3 category tile: stars, name, progress bar and finished count; locked tiles greyed.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"

namespace engine {
class Node;
}

// Properties: "colors" (tile colour unlocked, locked), node paths "Img_Star" (holding
// "img_star_1".."img_star_5"), "Img_bg", "Progress" (the bar's fill, scaled from the left),
// "Desc", "Label", "lock" (shown while locked).
class G3Category : public engine::Component {
 public:
  static constexpr int STAR_WIDTH = 35;
  static constexpr int kStars = 5;

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  static void DeclareHandlers(engine::Handlers<G3Category>& h);
  const char* TypeName() const override { return "G3Category"; }

  void Init(int id, int lv, int num, int maxnum, const std::string& desc);
  void SetImgStar(int star);
  void SetLabel(int num);
  void SetDesc(const std::string& lang);
  void SetProgress(float perc);
  void SetIsUnLock(bool isUnlock);
  void SetMaxNum(int max);
  void OnClick();

  int Id() const { return m_id; }
  int FullNum() const { return m_fullNum; }
  bool IsActivity() const { return m_isActivity; }
  float ProgressShown() const { return progress_; }

  engine::Node* Img_Star = nullptr;
  engine::Node* Img_bg = nullptr;
  engine::Node* Progress = nullptr;
  engine::Node* Desc = nullptr;
  engine::Node* Label = nullptr;
  std::vector<engine::Color> colors;
  int m_id = 0;
  int m_fullNum = 0;
  bool m_isActivity = true;

 private:
  std::string starsPath_ = "card/stars", bgPath_ = "card", progressPath_ = "card/bar/fill", descPath_ = "card/txt_name";
  std::string labelPath_ = "card/txt_count", lockPath_ = "card/lock";
  engine::Node* lock_ = nullptr;
  float barWidth_ = 0;
  float progress_ = 0;
};
