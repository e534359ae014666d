// The game 3 board model: one level's cells and paths, pointer edits, victory, hints, the tutorial.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/astar.h"
#include "core/configs.h"
#include "core/multicast.h"
#include "engine/component.h"
#include "engine/math.h"

class GameList;

// The kinds the board and its view share.
struct G3BoardTypes {
  enum class Node_type : int { NONE = 0, TARGET = 1, SEGMENT = 2 };
  // The way a path runs into a cell, from its previous cell.
  enum class Direction : int { NONE = 0, UP = 1, RIGHT = 2, DOWN = 3, LEFT = 4 };
};

// One cell. A path is a chain of cells of one colour linked forwards by `next` and backwards by
// `per`; a link to itself means there is none.
class Color_Node {
 public:
  using Node_type = G3BoardTypes::Node_type;

  Color_Node(int index, int color) : index(index), color(color), per(index), next(index) {}
  // The third argument is not used.
  Color_Node(int index, int color, int diec, Node_type type) : Color_Node(index, color) {
    (void)diec;
    this->type = type;
  }

  int Index() const { return index; }
  int Color() const { return color; }
  int Per() const { return per; }
  int Next() const { return next; }
  Node_type Type() const { return type; }
  bool IsUnlinked() const { return per == index && next == index; }

  int index;
  int color;
  int per;
  int next;
  Node_type type = Node_type::NONE;
};

// What the model asks of the screen that draws it (G3BoardManager; a stand-in in tests).
class G3BoardView {
 public:
  virtual ~G3BoardView() = default;
  virtual void ShowVictory() = 0;
  virtual void DestroyMap() = 0;
  virtual void PlayHandAnimation(int idx) = 0;
  virtual void StopHandAnimation() = 0;
};

// The only writer of one board. Pointer positions are local to the board: origin at its centre,
// y up, the board spanning +-282.5 units. Every visible change is raised through the four events;
// nothing here draws.
class G3BoardGenerator : public engine::Component, public G3BoardTypes {
 public:
  static constexpr int kGameId = 3;
  static constexpr int kGuideLevel = 30001;  // the tutorial level
  static constexpr int kHintPrice = 100;     // gems
  static constexpr float kBoardSize = 565;   // layout units
  static constexpr float kHalfBoard = kBoardSize / 2;

  // One tutorial step: the cells the player may touch, and the finger's route with the time of
  // each move after the first cell.
  struct GuideStep {
    std::vector<int> cells;
    std::vector<int> route;
    std::vector<float> times;
  };
  static const std::array<GuideStep, 4> kGuideSteps;

  // One [colour, order] pair per cell in cell-index order; nullopt when the text is not exactly
  // row x col well-formed pairs with colours 1..target, two end points (order 0) and at least one
  // path cell for every colour. `error` then says what is wrong.
  static std::optional<std::vector<std::array<int, 2>>> ParseMaps(const std::string& text, int row, int col, int target,
                                                                  std::string* error = nullptr);
  // Checks every row of the level table; throws engine::AssetError naming the first bad level.
  static void CheckLevels();

  static G3BoardGenerator* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  G3BoardGenerator();
  ~G3BoardGenerator() override;
  const char* TypeName() const override { return "G3BoardGenerator"; }

  void SetView(G3BoardView* view) { m_view = view; }

  // Level lifecycle. False, and nothing changes, when `idx` names no level that parses.
  bool StartNewGame(int idx);
  void SaveGame(int idx);
  bool RelodConfig(int idx);
  void InitMap();
  void ReloadNodes();
  void InitGrid();
  void SaveScore();
  void DestroyMap();

  // Pointer.
  int CheckClickPos(engine::Vec2 pos);
  int CheckDropPos(int click, engine::Vec2 pos);
  void CheckUpPos(engine::Vec2 pos);
  // (row, col) of a position inside the board.
  std::pair<int, int> GetMousePosRowCol(engine::Vec2 pos) const;
  static bool IsInsideBoard(engine::Vec2 pos);

  // Queries and edits.
  int GetRow(int index) const { return index / m_map_col; }
  int GetCol(int index) const { return index % m_map_col; }
  int GetIndex(int row, int col) const { return m_map_col * row + col; }
  int CellCount() const { return m_map_row * m_map_col; }
  Color_Node* GetNode(int index);
  Color_Node* GetNode(int row, int col);
  const Color_Node* GetNode(int index) const;
  void SetNode(int row, int col, int cr, Node_type ty);
  void SetNode(int index, int cr, Node_type type);
  Color_Node* GetHeadQueue(Color_Node* node);
  Color_Node* GetEndQueue(Color_Node* node);
  std::vector<int> GetAroundNode(int idx) const;
  std::vector<int> GetPathNode(int per, int end);
  void ResetNode(Color_Node* node);
  void CleanRestColor(Color_Node* node);
  void CleanAllColor(int color);
  bool CheckIsConnected(Color_Node* node);
  bool CheckIsVictory();

  // Hints.
  void GetPrompted();
  void InitTipsPath();
  int GetNeedTipsColor() const;

  // Tutorial.
  void StartNoviceGuide(int idx);
  void StopNoviceGuide();
  bool HandelGuideClick(int idx) const;

  void PrintMaps() const;

  // Properties.
  int CheckPoint() const { return m_checkPoint; }
  int TopCheckPoint() const { return m_topCheckPoint; }
  float Cell_width() const { return m_cell_width; }
  float Cell_height() const { return m_cell_height; }
  const LevelModel& Map_config() const { return m_map_config; }
  const std::vector<std::vector<Color_Node>>& Maps() const { return m_maps; }
  const std::vector<std::array<int, 2>>& Node_config() const { return m_node_config; }
  const std::vector<std::vector<std::array<int, 3>>>& Path() const { return m_path; }
  pathfinding::Grid* Grid() { return m_grid.get(); }
  bool Mask_isVictory() const { return mask_isVictory; }
  void Mask_isVictory(bool value) { mask_isVictory = value; }
  int MaskIsInGuide() const { return mask_isInGuide; }
  const std::vector<int>& Guides() const { return l_guides; }
  int Row() const { return m_map_row; }
  int Col() const { return m_map_col; }

  int m_map_row = 5;
  int m_map_col = 5;
  std::function<void(GameList*)> OnClickReturnHandle;
  int m_checkPoint = 0;
  int m_topCheckPoint = 0;
  float m_cell_width = 113;
  float m_cell_height = 113;
  LevelModel m_map_config;
  std::vector<std::vector<Color_Node>> m_maps;  // [row][col]
  std::vector<std::array<int, 2>> m_node_config;
  std::vector<std::vector<std::array<int, 3>>> m_path;
  std::unique_ptr<pathfinding::Grid> m_grid;
  bool mask_tips_click = false;
  bool mask_isVictory = false;
  int mask_isInGuide = -1;
  std::vector<int> l_guides;

  Multicast<> DoRefreshHandle;        // paths changed: redraw directions and colours
  Multicast<> DoReloadMapsHandle;     // a new board: rebuild the whole view
  Multicast<int> DoAddBlockHandle;    // a path piece appeared in this cell
  Multicast<int> DoRemoveBlockHandle; // the path piece of this cell went away

 private:
  bool IsTarget(const Color_Node* n) const { return n->type == Node_type::TARGET; }
  // Joins `n` to the end of the path that `end` closes.
  void Link(Color_Node* end, Color_Node* n);
  // Takes a cell of another colour's path: that path is cut in front of and behind it.
  void TakeOver(Color_Node* end, Color_Node* n);
  // An end point was joined: the tutorial moves on, and the board may be solved.
  void Joined();
  void AdvanceGuide();

  G3BoardView* m_view = nullptr;
  static inline G3BoardGenerator* m_instance = nullptr;
};
