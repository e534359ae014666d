// The game 1 lesson page: twelve scripted steps on a row of three cells with the five-piece queue.
#pragma once
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {
class Node;
}

class G1LessonBlock;

class G1BoardManager : public engine::Component {
 public:
  static constexpr const char* kGuideKey = "LocalData_guide_game01";
  static constexpr int kCells = 3;
  static constexpr int kSlots = 5;
  static constexpr float kCellX[kCells] = {-120, 0, 120};
  static constexpr float kCellSize = 120;

  // The cell a move of `step` (the step the move leads to) goes to, -1 when no move leads there.
  static int TargetOf(int step);
  // The row of m_nextMap that enters the board on reaching `step`, -1 when none does.
  static int RowOf(int step);
  static G1BoardManager* GetInstance() { return instance_; }

  // Properties: node paths "m_btn_return", "m_btn_skip", "m_tips01", "m_img_finger", "gameBox",
  // "bloodBox", "m_mask", "bloodPosList" (five anchors); "m_tipTxt" (text keys); the piece
  // descriptions "m_blockPiece" and "m_lifePiece" (node trees with a G1LessonBlock).
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<G1BoardManager>& h);
  const char* TypeName() const override { return "G1BoardManager"; }

  void LoadUI();
  void OnTouchScreen();
  // A tap on a cell plays the scripted move of the step, whichever cell it was.
  void OnClick(G1LessonBlock* block);
  void onBegainDragLife(G1LessonBlock* life, const engine::PointerEvent& e);
  void OnDragLife(G1LessonBlock* life, const engine::PointerEvent& e);
  void OnEndDragLife(G1LessonBlock* life, const engine::PointerEvent& e);
  void MoveBloodToMap(G1LessonBlock* toObj, int idx);
  void Delete();
  void AddNewLife();
  void Drop();
  void StartGame();
  void OnClickSkip();
  void OnClickReturn();
  void SetTipsText(const std::string& txt);
  void ToMask(const std::vector<engine::Node*>& list, const std::string& txt, bool isOut, engine::Vec2 tipsPos);
  void PlayFingerMoveAni(int idx);
  void PlayFingerTipAni(int idx);
  void StopFingerAni();

  // Where cell `idx` is, in the board's coordinates.
  static engine::Vec2 CellPosition(int idx) { return {kCellX[idx], 0}; }
  // The board cell a queue piece resting at `world` is over, or -1 when it is off the board.
  int CellUnder(engine::Vec2 world) const;

  engine::Node* m_btn_return = nullptr;
  engine::Node* m_btn_skip = nullptr;
  engine::Node* m_tips01 = nullptr;
  engine::Node* m_img_finger = nullptr;
  std::vector<std::string> m_tipTxt;
  engine::Node* gameBox = nullptr;
  engine::Node* bloodBox = nullptr;
  engine::Node* m_mask = nullptr;
  std::vector<engine::Node*> bloodPosList;
  std::array<G1LessonBlock*, kSlots> bloodList{};
  std::array<G1LessonBlock*, kCells> m_blocks{};
  int m_step = 0;
  std::array<int, kSlots> m_lifes{1, 1, 1, 2, -1};
  static constexpr int m_nextMap[6][kCells] = {{0, 1, 0}, {1, 0, 1}, {3, 1, 0}, {3, 0, 3}, {2, 0, 2}, {2, 0, 2}};
  std::array<int, kCells> m_maps{};
  bool m_isPuase = true;
  engine::Vec2 m_saveFingerPos{0, 0};
  engine::Vec2 m_fingerRect{70, -70};
  engine::Vec2 m_fingerRect2{100, -70};

 private:
  engine::Node* Path(const char* field) const;
  G1LessonBlock* CreateBlock(int number, int idx);
  G1LessonBlock* CreateLife(int number, int slot);
  void AcceptMove();
  void AfterFlight();
  void AfterDrop();
  void ReturnLife(G1LessonBlock* life);
  void AttachLifeHandlers(G1LessonBlock* life);
  void Pop(engine::Node* node, float to = 1.12f);
  void PlayEffect(const char* name) const;
  // A point of `node` in the finger's parent's coordinates.
  engine::Vec2 FingerPoint(const engine::Node* node, engine::Vec2 offset) const;
  engine::SequencePtr Timeline();

  std::vector<std::pair<std::string, std::string>> paths_;
  nlohmann::json blockPiece_, lifePiece_;
  engine::Vec2 boxHome_{0, 0}, queueHome_{0, 0};
  bool dragging_ = false;
  bool dragged_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  static inline G1BoardManager* instance_ = nullptr;
};
