// The game 2 play screen: the sliding board and its push-backs, shots from the launch points, the animations of every turn step, props, the guide, pause and the end of a game.
#pragma once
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
#include "game2/g2_block_pool.h"
#include "games_common/drop_data.h"

namespace engine {
class Node;
struct PointerEvent;
}  // namespace engine

class G2Block;
class G2BoardGenerator;
class GameList;

// Sits on the board screen's root beside the model. Every model event becomes an animation; when
// it ends the next step of the model's turn is called. Input is taken only while the model is idle
// and is dropped, never queued, otherwise. The frame update slides the board and tests for the end.
class Game2Manager : public engine::Component {
 public:
  // One absorbed cell of a merge and its path to the merge's target, start cell first.
  struct PathRecord {
    std::vector<pathfinding::AVec2> nodes;
    int idx = 0;
  };

  // Defaults of the template's tuning values.
  static constexpr float kDownSpeed = 10;         // the slide, units per second
  static constexpr int kBackLength = 50;          // push-back after a landing
  static constexpr int kDeleteBackLength = 100;   // push-back after a merge
  static constexpr int kContinueBackLength = 770; // push-back after a continue: a whole board
  static constexpr float kUpSpeed = 500;          // a shot piece's flight, units per second
  static constexpr float kEndTolerance = 55;      // half a cell: a piece this close above the line ends the game
  static constexpr int kMaxFinishOffers = 1000;   // continue offers in one game before the result panel comes
  static constexpr int kGuideSteps = 4;
  static constexpr int kGuideColumn = 2;          // guide steps 0 and 1 shoot here, step 2 one column right

  static Game2Manager* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  // Template properties: node paths of the fields below under their own names, "bloodPosList"
  // (five launch points), "m_img_props" (the three falling prop pictures), and the tuning values
  // m_downSpeed, m_backLength, m_deleteBackLength, m_upSpeed, m_continueBackLength,
  // m_endTolerance, m_maxFinishOffers and m_fingerOffset.
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  // The score counter counts up once every label of the screen is awake.
  void Start() override { RefreshScore(false); }
  void Update(float dt) override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Game2Manager>& h);
  const char* TypeName() const override { return "Game2Manager"; }

  // Building and rebuilding.
  void LoadUI();
  void InitLife();
  void ShowTxtTips();
  void LoadBlock();
  void InitEvent();
  void RefreshMap();
  void RefreshScore(bool isAni);

  // Input.
  void OnTouchStartBox(const engine::PointerEvent& eventData);
  void OnTouchMoveBox(const engine::PointerEvent& eventData);
  void onTouchEndBox(const engine::PointerEvent& eventData);
  void OnTouchMap(const engine::PointerEvent& eventData);
  void OnClickBox(int idx);
  void OnClickProp(int type);
  void OnClickBlock(engine::Node* block);
  void OnClickReturn(GameList* obj);

  // The board's movement and the end of a game.
  void DownMap(float dt);
  bool GameOver();
  void BackMap(int type);
  void UseVedioRefresh();

  // The animations of the model's events.
  void OnNullDelete();
  void Delete(const std::vector<int>& list, int index);
  std::vector<PathRecord> FindPath(const std::vector<int>& list, int index) const;
  void Drop(const std::vector<sDropData>& dropList, const std::vector<int>& newList);
  void PlayDoubleAni();
  void PlayNewNumber(int number);
  void OnRandomCoin();
  void OnGetCoin(int index);

  // The guide.
  void ShowGuide();
  void PlayFingerAni();

  // Board piece views, recycled through the pool.
  engine::Node* CreateBlock(int number, int idx, engine::Node* parent) { return m_blockPool.CreateBlock(number, idx, parent); }
  void FreeBlock(engine::Node* obj) { m_blockPool.FreeBlock(obj); }
  G2Block* BlockAt(int index) const;
  // The launch point under a canvas point, -1 for none.
  int LaunchPointAt(engine::Vec2 canvas) const;
  // Held still by the level-up dialog (the shell's hook).
  void HoldForLevelUp(bool held);

  engine::Node* m_map = nullptr;
  engine::Node* m_mask = nullptr;
  std::vector<engine::Node*> blocks;
  engine::Node* m_objEndPos = nullptr;
  std::vector<engine::Node*> bloodPosList;
  std::vector<G2Block*> bloodList;
  engine::Node* m_pannel_props = nullptr;
  std::vector<engine::Node*> m_tranformObjs;
  engine::Node* m_img_coin = nullptr;
  engine::Node* m_txt_tips = nullptr;
  engine::Node* txt_score = nullptr;
  float m_downSpeed = kDownSpeed;
  int m_backLength = kBackLength;
  int m_deleteBackLength = kDeleteBackLength;
  float m_upSpeed = kUpSpeed;
  bool m_isBack = false;
  float m_backTotal = 0;
  engine::Node* m_img_finger = nullptr;
  engine::Node* m_img_double = nullptr;
  int m_dobleTotal = 0;
  engine::Vec2 m_saveFingerPos;
  int m_step = 0;
  std::vector<std::string> m_data_tiptxts = {"TXT_NO_50011", "TXT_NO_50033", "TXT_NO_50034", "TXT_NO_50035"};
  int m_continueBackLength = kContinueBackLength;
  float m_endTolerance = kEndTolerance;
  int m_maxFinishOffers = kMaxFinishOffers;
  engine::Vec2 m_fingerOffset{70, -70};  // the finger beside the last launch point in the guide's last step
  std::vector<engine::Node*> m_img_props;

 private:
  G2BoardGenerator* Model() const { return model_; }
  // The prop choice, the pause dialog and the level-up dialog each hold the board still.
  void Hold();
  void ControlPropsPannel(bool isDel);
  void CancelProp();
  void UseProps(engine::Node* block);
  void PlayUseProp(engine::Node* toBlock, int propID, std::function<void()> done);
  void MovePreview(int point);
  void Shake(engine::Node* node);
  void StopFinger();
  void SavePosition();
  void PlaceCoin(bool animate);
  void ShowDialog(engine::Node* dialog);
  engine::Vec2 ScreenPoint(engine::Node* n) const;
  static void PlayEffect(const char* name);

  std::map<std::string, std::string> paths_;
  G2BoardGenerator* model_ = nullptr;
  G2BlockPool m_blockPool;
  std::vector<Subscription> events_;
  engine::Vec2 mapHome_;       // m_map's template position: the board's start
  engine::Vec2 fingerHome_;    // the finger's template position, over the middle launch point
  engine::TweenPtr backTween_; // the running push-back of m_map
  bool propHeld_ = false, pauseHeld_ = false, levelUpHeld_ = false;
  bool propFalling_ = false;   // a prop is on its way down: nothing else may start
  bool pressed_ = false;       // a press on the launch strip is being followed
  int coinShown_ = -1;         // the cell the coin marker stands on
  GameList* page_ = nullptr;
  static inline Game2Manager* m_instance = nullptr;
};
