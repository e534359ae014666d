// The game 2 board model: 7 x 5 powers of two, shots into columns, merges that close up towards the top, chains, the coin, the saved game.
#pragma once
#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/multicast.h"
#include "engine/component.h"
#include "games_common/drop_data.h"

namespace engine {
class Node;
}

class GameList;

// The only writer of the board, the next piece, the score and the saved game of game 2. A turn
// starts with Shoot (a move) or UseProp (a prop); every change ends with one of the events below
// and leaves the step the model waits for in NextStep(). The play screen animates the event and
// calls Next() when its animation ends; a test calls Next() at once. Nothing here needs a view:
// the board's slide and the game-over test are the screen's, which sets the running flags.
class G2BoardGenerator : public engine::Component {
 public:
  // What the turn waits for; Next() runs it.
  enum class Step {
    None,        // the turn is over (or none began): the board waits for the player
    Land,        // a shot piece is flying to its cell: the coin, then its merge or the end of the move
    Down,        // a merge or a prop emptied cells: the columns close up towards the top
    AutoDelete,  // the columns closed up: the chain's next merge, else the coin roll
  };

  static constexpr int kGameId = 2;  // game 2's number in the profile, the saved game and the game list
  static constexpr int CONSTANT_MAP_ROW = 7;
  static constexpr int CONSTANT_MAP_COL = 5;
  static constexpr float CONSTANT_CELL_WIDTH = 110.0f;
  static constexpr float CONSTANT_CELL_HEIGHT = 110.0f;
  static constexpr int kRows = CONSTANT_MAP_ROW;
  static constexpr int kCols = CONSTANT_MAP_COL;
  static constexpr int kCells = kRows * kCols;
  static constexpr int kTopRow = kRows - 1;
  static constexpr int kSlots = 5;     // the next-piece list keeps game 1's five slots...
  static constexpr int kNextSlot = 2;  // ...and uses only the middle one
  static constexpr int kScorePerPower = 10;  // an absorbed piece of 2^e scores 10 x e
  static constexpr int kNoCoin = -1;
  static constexpr int kGuidePiece = 2;  // every next piece while the guide runs
  // CurPropId() values; a prop's price is PropPrice(id).
  static constexpr int kNoProp = 0;
  static constexpr int kBomb = 1;    // clears the piece alone (paid with a video)
  static constexpr int kHammer = 2;  // clears three rows from the piece's row upwards
  static constexpr int kStar = 3;    // clears every piece of the piece's number
  static constexpr int kProps = 3;
  // Defaults of the template's coin odds: a chain places a coin when a roll of 1 to m_coinRoll
  // comes up m_coinAt or more (30 in 99).
  static constexpr int kCoinRoll = 99;
  static constexpr int kCoinAt = 70;
  static constexpr const char* kGuideKey = "LocalData_guide_game02";
  using Board = std::array<std::array<int, kCols>, kRows>;  // [row][col], row 0 at the bottom

  // The model created last; cleared again when it is destroyed.
  static G2BoardGenerator* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  G2BoardGenerator();
  ~G2BoardGenerator() override;
  const char* TypeName() const override { return "G2BoardGenerator"; }
  // Template properties: the coin's odds "m_coinRoll" and "m_coinAt".
  void Load(const nlohmann::json& props) override;
  // The board is set up in Awake already, so the screen's components find it ready in their Start.
  void Awake() override { Start(); }
  // Restores the saved board or starts a new one; runs once.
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
  bool IsStart() const { return m_isStart; }
  void IsStart(bool value) { m_isStart = value; }
  bool IsPuase() const { return m_isPuase; }
  void IsPuase(bool value) { m_isPuase = value; }
  bool IsGameOver() const { return m_isGameOver; }
  void IsGameOver(bool value) { m_isGameOver = value; }
  int Score() const { return m_score; }
  void Score(int value) { m_score = value; }
  int MaxScore() const { return m_maxScore; }
  void MaxScore(int value) { m_maxScore = value; }
  bool IsFinishGuide() const { return m_isFinishGuide; }
  void IsFinishGuide(bool value) { m_isFinishGuide = value; }
  int CoinIndex() const { return m_coinIndex; }
  void CoinIndex(int value) { m_coinIndex = value; }
  int FinishCount() const { return m_finishCount; }
  void FinishCount(int value) { m_finishCount = value; }

  // Indexing: index = row * 5 + col, row 0 at the bottom; the neighbours are -1 beyond the edge.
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
  // cell += value, stored as 0 when the sum is 0 or less.
  void AddNumber(int index, int value);
  void AddNumber(int row, int col, int value);
  // The largest cell, at least 1.
  int GetMapMaxNumber() const;
  // The connected cells of index's number: index first, then in depth-first order (left, right,
  // down, up). Empty for an empty cell.
  std::vector<int> GetDeletList(int index) const;
  void FillDeleteList(std::vector<int>& list, int index) const;
  // A column's landing cell: its highest empty cell, -1 when the column is full.
  int LandingCell(int col) const;
  // The lowest piece: the first filled cell in index order, -1 on an empty board.
  int LowestPiece() const;
  // The gems a prop costs (kBomb to kStar).
  static int PropPrice(int prop);
  // 2, 4, 8, ...: the numbers a cell may hold besides 0.
  static bool IsPower(int number);
  // log2 of a power of two (1 for 2); 0 for anything below 2.
  static int Power(int number);

  // The turn. Input counts only while the board is idle: nothing playing, not held still, not
  // over and no prop chosen; input at any other time is ignored, never queued.
  bool IsIdle() const;
  // A move: the next piece into column col; the next piece is drawn and the turn waits for Land
  // (the flight). Returns the landing row; -1 (nothing changed) when the board is not idle or the
  // column is full or off the board. An accepted or refused shot on an idle board starts it.
  int Shoot(int col);
  int ShotIndex() const { return m_putIndex; }
  Step NextStep() const { return m_nextStep; }
  // Runs the step the turn waits for; nothing when it waits for none.
  void Next();
  // The chosen prop on the piece at idx: charged (PropPrice), the cells cleared and returned, and
  // the turn waits for Down; the prop is spent. Nothing (an empty list) with no prop chosen, an
  // empty or off-board cell, a board that is playing, or too few gems.
  std::vector<int> UseProp(int idx);
  // A granted continue: the three rows from idx's row upwards are cleared (none when idx is -1),
  // the coin keeps to its column's landing cell and the board runs again. Returns the cleared cells.
  std::vector<int> Continue(int idx);

  // Game flow; the step functions below are what Next() runs, and each leaves the next step.
  void StartNewGame();
  void InitNewGame();
  // Writes the next piece into column col's landing cell; returns its row, -1 for a full column.
  int AddBock(int col);
  int GetBlood() const;
  void AddLife();
  int GetNewBloodNumber();
  int RandomBlood();
  void InitBlood();
  void FillLife();
  void Delete(int index);
  // Merges `list` (the group of `index`, index first) into `index` when it has two cells or more.
  void Delete(const std::vector<int>& list, int index);
  // The columns close up towards the top row.
  void Down();
  // The chain's next merge: the group found first from cell 34 down, else the coin roll.
  void AutoDelete();
  void RandomCoinPosition();
  // Clears cells by prop id (see docs/game2.md), saves and returns them; no close-up, no event.
  std::vector<int> Use(int idx, int id);
  void FinishGuide();
  void AddScore(int power);
  void SaveGame();
  void PrintMap(const std::string& tag) const;

  // Saved-game texts: 35 cells in index order, and the five next-piece slots, comma-separated.
  static std::string FormatMap(const Board& board);
  static std::string FormatLife(const std::vector<int>& life);
  // nullopt unless exactly 35 integers, each 0 or a power of two.
  static std::optional<Board> ParseMap(std::string_view text);
  // One to five integers, padded with empty slots to five; nullopt otherwise.
  static std::optional<std::vector<int>> ParseLife(std::string_view text);
  bool LoadLocalData(std::string_view text);
  bool LoadLocalLife(std::string_view text);

  // Callbacks and events; one without a listener is skipped.
  Multicast<engine::Node*> DoClickBlock;       // a board piece was tapped while a prop is chosen
  Multicast<> DoVedioRefresh;                  // a continue was granted
  Multicast<GameList*> OnClickReturnHandle;    // the game page's return button
  Multicast<> OnRandomCoinHandle;              // a coin was placed at CoinIndex()
  Multicast<int> OnGetCoinHandle;              // the shot piece landed on the coin at this cell
  Multicast<> DoRefreshHandle;                 // a new game: the whole board changed
  Multicast<const std::vector<int>&, int> DoDeleteHandle;  // merged cells (target first), target
  Multicast<const std::vector<sDropData>&, const std::vector<int>&> DoDropHandle;  // moves up, (none)
  Multicast<> DoNullDelete;                    // the shot piece landed without a merge
  Multicast<int> DoCompMaxNumber;              // a new all-time highest number above 64

 private:
  int Uniform(int lo, int hi);
  void NewGenerator();
  // The merge's bookkeeping; returns the new record number to announce, or 0.
  int ApplyMerge(const std::vector<int>& list, int index);
  void ApplyDown(std::vector<sDropData>& drops);
  // The coin stays on its column's landing cell as the column changes.
  void SettleCoin();
  // The cell AutoDelete would merge at, or -1.
  int FindChainTarget() const;
  // Finishes a chain that a restored save was interrupted in, without events.
  void SettleRestored();
  bool CanDrawPiece() const;
  static bool GuideDone();

  std::mt19937 rd;
  int m_score = 0;
  int m_maxScore = 0;
  bool isPlaying = false;
  bool m_isStart = false;
  bool m_isPuase = false;
  bool m_isGameOver = false;
  bool m_isFinishGuide = false;
  int m_coinIndex = kNoCoin;
  int m_finishCount = 0;
  Board map{};
  std::vector<int> bloodList;
  int m_curPropId = kNoProp;
  int m_coinRoll = kCoinRoll;
  int m_coinAt = kCoinAt;
  bool m_started = false;
  Step m_nextStep = Step::None;
  int m_putIndex = -1;         // the cell the flying piece lands on
  bool m_chainMerged = false;  // the turn merged at least once: its end rolls for a coin

  static inline G2BoardGenerator* m_instance = nullptr;
};
