// The game 3 level selection page: the category tiles, then the level buttons of a category.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "ads/video_page.h"
#include "core/multicast.h"
#include "engine/handlers.h"

namespace engine {
class Node;
}

class G3Category;
class G3LevelItem;
class G3MapData;

// Sits on the page ("Prefabs/G003") beside its G3MapData. Exactly one of the two lists shows.
// Properties: node paths "ScrollView", "ScrollViewLv", "gamebox", "gamebox_LV", "title_levels"
// and "title_categories" (the header's caption for each list), "m_video", "m_videoTimer";
// templates "m_categoryPrefab", "m_levelPrefab".
class Game3Manager : public VideoPage {
 public:
  static constexpr float kCategoryExtra = 240;  // room around the category tiles
  static constexpr float kLevelExtra = 280;     // room around the level buttons

  static Game3Manager* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update(float dt) override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Game3Manager>& h);
  const char* TypeName() const override { return "Game3Manager"; }

  void InitUI();
  void InitLv();
  void UpdateLv();
  void UpdateCheckPoint(int lv);
  void InitEvent();
  void DoClickLv(G3Category* btn);
  void DoClickCheckPoint(G3LevelItem* btn);
  void OnClickReturn();
  // The level list of the category shown last (0 before any).
  int ShownCategory() const { return shown_; }

  G3MapData* Model() const { return m_model; }
  const std::vector<G3Category*>& Lvs() const { return m_lvs; }
  const std::vector<G3LevelItem*>& CheckPoints() const { return m_checkPoints; }

  engine::Node* ScrollView = nullptr;
  engine::Node* ScrollViewLv = nullptr;
  engine::Node* gamebox = nullptr;
  engine::Node* gamebox_LV = nullptr;
  G3MapData* m_model = nullptr;
  std::vector<G3Category*> m_lvs;
  std::vector<G3LevelItem*> m_checkPoints;

 private:
  void ShowList(bool levels);

  std::vector<std::pair<std::string, std::string>> paths_;
  std::string categoryPrefab_ = "Prefabs/G00305", levelPrefab_ = "Prefabs/G00300";
  engine::Node* titleLevels_ = nullptr;
  engine::Node* titleCategories_ = nullptr;
  std::vector<Subscription> events_;
  int shown_ = 0;
  bool started_ = false;
  static inline Game3Manager* m_instance = nullptr;
};
