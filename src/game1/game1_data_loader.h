// The game 1 board model: the 5 x 5 board, the piece queue, merges and chains, props, hearts, the saved game.
#pragma once
#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/multicast.h"
#include "engine/component.h"
#include "game1/drop_data.h"

// The only writer of the board, the queue, the score and the saved game of game 1. A turn starts
// with PutBlood (a move) or Use (a prop); every change then ends with one of the events below and
// leaves the step the model waits for in NextStep(). The play screen animates the event and calls
// Next() when its animation ends; a test calls Next() at once. Nothing here needs a view.
class Game1DataLoader : public engine::Component {
 public:
  // What the turn waits for; Next() runs it.
  enum class Step {
    None,        // the turn is over (or none began): the board waits for the player
    Delete,      // a placed piece is on its way to its cell: its merge, or the fall of an emptied cell
    Down,        // a merge or a prop emptied cells: a merge gives one piece back, then the fall and refill
    AutoDelete,  // the board fell: the chain's next merge, else the heart step
    HeartDone,   // the heart raised a cell: it is spent, and the chain looks for a merge again
  };

  static constexpr int kGameId = 1;  // game 1's number in the profile, the saved game and the game list
  static constexpr int kRows = 5;
  static constexpr int kCols = 5;
  static constexpr int kCells = kRows * kCols;
  static constexpr int kQueue = 5;
  static constexpr int kScorePerNumber = 10;  // a merged-away cell of number n scores n x 10
  static constexpr int kMaxCell = 9999;       // far past any number a game reaches; keeps sums in range
  static constexpr int kMaxPiece = 99;        // queue pieces are small signed amounts
  static constexpr int kNoHeart = -1;         // HeartIndex() with no heart on the board
  // CurPropId() values; a prop's price is PropPrice(id).
  static constexpr int kNoProp = 0;
  static constexpr int kBomb = 1;    // clears one cell (paid with a video)
  static constexpr int kHammer = 2;  // clears the cell's row and column
  static constexpr int kStar = 3;    // clears every cell of the cell's number
  static constexpr int kProps = 3;
  // Defaults of the template's heart odds: a merge brings a heart when a roll of 1 to m_heartRoll
  // comes up m_heartAt or more (3 in 99).
  static constexpr int kHeartRoll = 99;
  static constexpr int kHeartAt = 97;
  using Board = std::array<std::array<int, kCols>, kRows>;  // [row][col], row 0 at the bottom

  struct SortMap {
    int idx = 0;
    int number = 0;
  };

  // The board of the very first game, before the player has placed a piece.
  static const Board kFirstGameBoard;

  // The model created last; cleared again when it is destroyed.
  static Game1DataLoader* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  Game1DataLoader();
  ~Game1DataLoader() override;
  const char* TypeName() const override { return "Game1DataLoader"; }
  // Template properties: the heart's odds "m_heartRoll" and "m_heartAt".
  void Load(const nlohmann::json& props) override;
  // The board is set up in Awake already, so the screen's components find it ready in their Start.
  void Awake() override { Start(); }
  // Restores the saved board or deals a new one; runs once.
  void Start() override;

  // Properties.
  const Board& Map() const { return map; }
  void Map(const Board& value) { map = value; }
  bool IsPlaying() const { return isPlaying; }
  void IsPlaying(bool value) { isPlaying = value; }
  const std::vector<int>& BloodList() const { return bloodList; }
  void BloodList(const std::vector<int>& value) { bloodList = value; }
  int CurPropId() const { return m_curPropId; }
  void CurPropId(int value) { m_curPropId = value; }
  int Score() const { return m_score; }
  void Score(int value) { m_score = value; }
  int MaxScore() const { return m_maxScore; }
  void MaxScore(int value) { m_maxScore = value; }
  int HeartIndex() const { return m_heartIndex; }
  void HeartIndex(int value) { m_heartIndex = value; }
  int FinishCount() const { return m_finishCount; }
  void FinishCount(int value) { m_finishCount = value; }

  // Indexing: index = row * 5 + col; the neighbours are -1 beyond the board's edge.
  static int GetRow(int index) { return index / kCols; }
  static int GetCol(int index) { return index % kCols; }
  static int GetIndex(int row, int col) { return row * kCols + col; }
  static bool IsInside(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }
  static bool IsIndex(int index) { return index >= 0 && index < kCells; }
  static int GetLeftIdx(int row, int col) { return IsInside(row, col - 1) ? GetIndex(row, col - 1) : -1; }
  static int GetRightIdx(int row, int col) { return IsInside(row, col + 1) ? GetIndex(row, col + 1) : -1; }
  static int GetUpIdx(int row, int col) { return IsInside(row + 1, col) ? GetIndex(row + 1, col) : -1; }
  static int GetDownIdx(int row, int col) { return IsInside(row - 1, col) ? GetIndex(row - 1, col) : -1; }

  // Cells; a position off the board reads 0 and is never written.
  int GetNumber(int row, int col) const;
  int GetNumber(int index) const;
  void setNumber(int row, int col, int value);
  void setNumber(int index, int value);
  // cell += value, kept at 0 or above.
  void AddNumber(int index, int value);
  void AddNumber(int row, int col, int value);
  // The largest cell, at least 1.
  int GetMapMaxNumber() const;
  // Every queue slot is empty.
  bool IsGameOver() const;
  // The gems a prop costs (kBomb to kStar).
  static int PropPrice(int prop);
  // The connected cells of idx's number: idx first, then in depth-first order (left, right, down, up).
  std::vector<int> GetDeletList(int idx) const;
  void FillDeleteList(std::vector<int>& list, int idx) const;

  // The turn. Input counts only while the board is idle: nothing playing and no heart pending;
  // input at any other time is ignored, never queued.
  bool IsIdle() const { return !isPlaying && m_heartIndex == kNoHeart; }
  // A move: the next piece goes onto the cell and the turn waits for Delete (the piece's flight).
  // False, and nothing changes, when the board is not idle, the cell is off it or the queue is empty.
  bool PutBlood(int index);
  Step NextStep() const { return m_nextStep; }
  // Runs the step the turn waits for; nothing when it waits for none.
  void Next();

  // Game flow; the step functions below are what Next() runs, and each leaves the next step.
  void StartNewGame();
  void InitNewGame();
  // The next piece (0 on an empty queue); the queue moves up one slot.
  int GetBlood();
  // After a move: merges the cell's group, or lets the board fall when the cell was emptied.
  void Delete(int index);
  // Merges `list` (the group of `index`) into `index` when it has three cells or more.
  void Delete(const std::vector<int>& list, int index);
  // Gravity and refill.
  void Down();
  // The next chain step: merges the group found first from the top, else the heart step.
  void AutoDelete();
  // Gives one piece back into the first empty slot; returns the slot, -1 when the queue is full.
  int AddLife();
  int GetNewBloodNumber();
  int RandomBlood();
  void FillLife(bool isNewGame);
  void InitBlood();
  // Applies the chosen prop at idx and returns the cleared cells; the turn then waits for Down,
  // which also clears the chosen prop. With no prop chosen or off the board nothing changes.
  // The screen holds the board with IsPlaying(true) while the prop falls, before this.
  std::vector<int> Use(int idx);
  void UseHeart();
  void OnRandomHeart(int idx);
  void AddScore(int number);
  void SaveGame();
  void PrintMap() const;

  // Saved-game texts: 25 cells in index order, and the five queue slots, comma-separated.
  static std::string FormatMap(const Board& board);
  static std::string FormatLife(const std::vector<int>& life);
  // nullopt unless exactly 25 integers of 0 or more.
  static std::optional<Board> ParseMap(std::string_view text);
  // One to five integers, padded with empty slots to five; nullopt otherwise.
  static std::optional<std::vector<int>> ParseLife(std::string_view text);
  // Take a parsed text into the board or the queue; false (nothing changed) when it does not parse.
  bool LoadLocalData(std::string_view text);
  bool LoadLocalLife(std::string_view text);

  // Callbacks and events; one without a listener is skipped.
  Multicast<> DoFillLife;                      // a continue refilled the queue
  Multicast<int> DoAddLifeHandle;              // a merge gave one piece back into this queue slot
  Multicast<> OnRandomHeartHandle;             // a heart appeared at HeartIndex()
  Multicast<int> OnUseHeartHandle;             // the heart raised this cell
  Multicast<> DoRefreshHandle;                 // a new game: the whole board changed
  Multicast<const std::vector<int>&, int> DoDeleteHandle;  // merged cells (target first), target
  Multicast<const std::vector<sDropData>&, const std::vector<int>&> DoDropHandle;  // drops, refilled cells
  Multicast<int> DoCompMaxNumber;              // a new all-time highest number of 6 or more

 private:
  int Uniform(int lo, int hi);
  void NewGenerator();
  // The merge's bookkeeping; returns the new record number to announce, or 0.
  int ApplyMerge(const std::vector<int>& list, int index);
  void ApplyDown(std::vector<sDropData>& drops, std::vector<int>& news);
  bool RollHeart(int idx);
  // The cell AutoDelete would merge at, or -1.
  int FindChainTarget() const;
  // Finishes a chain that a restored save was interrupted in, without events.
  void SettleRestored();
  bool CanDrawPiece() const;
  // The turn waits for Down next.
  void ArmDown(bool lifeBack, bool propSpent);
  static int GuideStatus();

  std::mt19937 rd;
  bool isPlaying = false;
  int m_finishCount = 0;
  int m_score = 0;
  int m_maxScore = 0;
  Board map{};
  std::vector<int> bloodList;
  int m_curPropId = kNoProp;
  int m_heartIndex = kNoHeart;
  int m_heartRoll = kHeartRoll;
  int m_heartAt = kHeartAt;
  bool m_started = false;
  Step m_nextStep = Step::None;
  int m_putIndex = -1;        // the cell the flying piece lands on
  bool m_lifeBack = false;    // the Down step follows a merge: one piece back first
  bool m_propSpent = false;   // the Down step follows a prop: the prop is cleared after the fall

  static inline Game1DataLoader* m_instance = nullptr;
};
