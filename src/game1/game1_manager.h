// The game 1 play screen: board and queue views, drags and taps, and the animations of every turn step.
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/astar.h"
#include "core/multicast.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"
#include "engine/tween.h"
#include "game1/drop_data.h"
#include "game1/g1_block_pool.h"

namespace engine {
class Node;
}

class G1Block;
class G1BlockEvent;
class Game1DataLoader;
class GameList;

// Sits on the board screen's root beside the model. Every model event becomes an animation; when
// it ends the next step of the model's turn is called. Input is taken only while the model is idle
// (not playing, no heart pending) and is dropped, never queued, otherwise.
class Game1Manager : public engine::Component {
 public:
  struct TransformControl {
    engine::Node* parent = nullptr;
    engine::Node* self = nullptr;
  };
  // One absorbed cell of a merge and its path to the merge's target, start cell first.
  struct PathRecord {
    std::vector<pathfinding::AVec2> nodes;
    int idx = 0;
  };

  static constexpr const char* kGuideKey = "LocalData_guide_game0102";
  static constexpr float kDragLift = 100;   // a dragged piece floats this far above the finger
  static constexpr int kGuideCell = 12;
  // Lifted over the guide's dimming: the centre cell and the two the first move merges with.
  static constexpr int kGuideCells[] = {11, kGuideCell, 13};
  // Defaults of the template's m_tipSeconds and m_maxFinishOffers.
  static constexpr float kTipSeconds = 30;
  static constexpr int kMaxFinishOffers = 1000;

  static Game1Manager* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  // Template properties: node paths of the fields below, under their own names, and the tuning
  // values m_tipSeconds and m_maxFinishOffers.
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Update(float dt) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Game1Manager>& h);
  const char* TypeName() const override { return "Game1Manager"; }

  void LoadUI();
  void LoadBlock();
  void InitLife();
  G1BlockEvent* CreateNewLife(int number, engine::Node* parent, int idx);
  void InitEvent();
  void RemoveEvent() {}
  void runGuide();
  void ToMask(const std::vector<engine::Node*>& list, const std::string& txt, bool isOut, engine::Vec2 tipsPos);

  void MoveBloodToMap(engine::Node* toObj);
  void onBegainDragLife(G1BlockEvent* life, const engine::PointerEvent& e);
  void OnDragLife(G1BlockEvent* life, const engine::PointerEvent& e);
  void OnEndDragLife(G1BlockEvent* life, const engine::PointerEvent& e);
  void OnClickBlock(engine::Node* block);
  void UseProps(engine::Node* block);
  void PlayUseProp(engine::Node* toBlock, int propID, std::function<void()> callfunc);
  void OnClickProp(int type);
  void ControlPropsPannel(bool isDel);

  void Delete(const std::vector<int>& list, int index);
  std::vector<PathRecord> FindPath(const std::vector<int>& list, int index) const;
  void AddNewLife(int slot);
  void Drop(const std::vector<sDropData>& dropList, const std::vector<int>& newList);
  void PlayDoubleAni();
  void OnRandomHeart();
  void UseHeart(int idx);
  void PlayNewNumber(int number);
  void ReadyNewNumber();
  void RefreshScore(bool isAni);
  void GameOver();
  void OnClickReturn(GameList* obj);
  void RefreshMap();

  // The board cell under a point of the board container, or -1 off the board (its border included).
  static int CellAt(engine::Vec2 local, engine::Vec2 boardSize);

  // Board piece views, recycled through the pool.
  engine::Node* CreateBlock(int number, int idx, engine::Node* parent) { return m_blockPool.CreateBlock(number, idx, parent); }
  void FreeBlock(engine::Node* obj) { m_blockPool.FreeBlock(obj); }

  Multicast<engine::Node*> DoClickBlock;     // a board piece was tapped
  Multicast<GameList*> OnClickReturnHandle;  // the return button of the game page

  engine::Node* gameBox = nullptr;
  std::vector<engine::Node*> blocks;
  engine::Node* bloodBox = nullptr;
  std::vector<engine::Node*> bloodPosList;
  std::vector<G1BlockEvent*> bloodList;
  engine::Node* m_pannel_props = nullptr;
  std::vector<engine::Node*> m_tranformObjs;
  engine::Node* bgPs = nullptr;
  engine::Node* txt_score = nullptr;
  engine::Node* m_img_double = nullptr;
  std::vector<engine::Node*> m_img_props;
  engine::Node* m_line = nullptr;
  engine::Node* m_figner = nullptr;
  engine::Node* m_mask = nullptr;
  engine::Node* m_img_heart = nullptr;
  int m_dobleTotal = 0;
  std::vector<TransformControl> m_transformList;
  engine::Vec2 m_fingerRect2{100, -70};
  float m_tips_time = 0;
  bool m_markTips = true;
  int m_guideStatus = 0;
  float m_tipSeconds = kTipSeconds;          // idle time with one piece left before the bomb is offered
  int m_maxFinishOffers = kMaxFinishOffers;  // continue offers in one game before the result panel comes

 private:
  // The buttons over the board go under the guide's mask while the guide runs.
  void CoverTopButtons(bool cover);

  Game1DataLoader* Model() const { return model_; }
  bool Idle() const;
  G1Block* BlockAt(int index) const;
  engine::Node* Screen() const { return GetNode(); }
  engine::Vec2 ScreenPoint(engine::Node* n) const;
  void SendBack(G1BlockEvent* life);
  void Settle(G1BlockEvent* life, int slot);
  void StopGuide();
  void OpenTip();
  void CancelProp();
  void ShowDialog(engine::Node* dialog);
  static void PlayEffect(const char* name);

  std::map<std::string, std::string> paths_;
  Game1DataLoader* model_ = nullptr;
  G1BlockPool m_blockPool;
  std::vector<Subscription> events_;
  G1BlockEvent* dragging_ = nullptr;  // the queue piece under the finger
  bool dragged_ = false;              // it moved far enough to be a drag
  engine::Node* guideTips_ = nullptr;
  GameList* page_ = nullptr;
  static inline Game1Manager* m_instance = nullptr;
};
