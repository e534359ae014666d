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

// The only writer of the board, the queue, the score and the saved game of game 1. Every change
// ends with one of the events below; the play screen animates it and then calls the next step
// (Delete, Down, AutoDelete). Nothing here needs a view: a test can play it through the events.
class Game1DataLoader : public engine::Component {
 public:
  static constexpr int kRows = 5;
  static constexpr int kCols = 5;
  static constexpr int kCells = kRows * kCols;
  static constexpr int kQueue = 5;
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
  // The connected cells of idx's number: idx first, then in depth-first order (left, right, down, up).
  std::vector<int> GetDeletList(int idx) const;
  void FillDeleteList(std::vector<int>& list, int idx) const;

  // Game flow.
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
  // Applies the chosen prop at idx and returns the cleared cells.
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
  static int GuideStatus();

  std::mt19937 rd;
  bool isPlaying = false;
  int m_finishCount = 0;
  int m_score = 0;
  int m_maxScore = 0;
  Board map{};
  std::vector<int> bloodList;
  int m_curPropId = 0;
  int m_heartIndex = -1;
  bool m_started = false;

  static inline Game1DataLoader* m_instance = nullptr;
};
