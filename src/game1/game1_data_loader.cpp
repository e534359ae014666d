// The game 1 board model.
#include "game1/game1_data_loader.h"

#include <algorithm>
#include <iostream>

#include "core/configs.h"
#include "core/constant.h"
#include "core/gm.h"
#include "core/numbers.h"
#include "core/profile_text.h"
#include "engine/random.h"
#include "engine/template_props.h"
#include "rewards/achive_data.h"
#include "rewards/task_data.h"

namespace {

// Keeps the board, queue and score of game 1 and drives a turn as a chain of steps. PutBlood or
// Use changes the board and leaves a step in m_nextStep; Next runs it, and that step saves, sets
// its successor and only then fires its event. A merge empties cells, the fall refills them, and
// the chain repeats until no group of three is left, after which a pending heart may start it
// again. Start either restores a saved board, settled without events, or deals a new one.
constexpr const char* kGuideKey = "LocalData_guide_game0102";
constexpr int kMergeSize = 3;
constexpr int kMaxNewNumber = 5;  // new boards and refills draw 1 to 5
// Lower bests are still recorded in the achievements; ApplyMerge just returns 0 for them, so no
// event follows.
constexpr int kRecordAnnounced = 6;

// Clears count each emptied cell of a merge and pieces count each placed one, while the
// best-number and best-score entries receive the whole value when it rises.
constexpr int kTaskClears = 100101;
constexpr int kTaskPieces = 100102;
constexpr int kTaskBestNumber = 100103;
constexpr int kAchiveClears = 2;
constexpr int kAchiveBestNumber = 3;
constexpr int kAchiveProps = 4;
constexpr int kAchiveBestScore = 5;

// A restored chain ends long before this; it only guards against a table that keeps refilling groups.
constexpr int kMaxRestoredSteps = 1000;

}  // namespace

// Row 0 (the bottom row) first.
const Game1DataLoader::Board Game1DataLoader::kFirstGameBoard = {{
    {4, 1, 1, 5, 5},
    {1, 3, 2, 4, 2},
    {3, 2, 1, 2, 1},
    {3, 2, 1, 2, 3},
    {5, 4, 5, 3, 2},
}};

Game1DataLoader::Game1DataLoader() {
  NewGenerator();
  m_instance = this;
}

// A newer model may have taken over m_instance, and destroying the older one must not clear it.
Game1DataLoader::~Game1DataLoader() {
  if (m_instance == this) m_instance = nullptr;
}

void Game1DataLoader::Load(const nlohmann::json& props) {
  m_heartRoll = engine::props::Int(props, "m_heartRoll", m_heartRoll);
  m_heartAt = engine::props::Int(props, "m_heartAt", m_heartAt);
  // The roll is drawn from 1 to m_heartRoll, and a distribution needs its lower bound not to
  // exceed the upper. m_heartAt is free: at 1 or less every roll brings a heart, above m_heartRoll
  // none does.
  if (m_heartRoll < 1) throw engine::props::Error("m_heartRoll", "must be 1 or more");
}

void Game1DataLoader::Start() {
  // Awake calls this as well, and a second run would reload the board over a game in progress.
  if (m_started) return;
  m_started = true;
  GM& gm = GM::GetInstance();
  m_score = gm.GetScore(kGameId);
  m_maxScore = gm.GetScoreRecord(kGameId);
  map = {};
  // Only a board this game saved is restored; another game's save has another format.
  bool restored = false;
  if (gm.GetSavedGameID() == kGameId) {
    std::optional<Board> board = ParseMap(gm.GetSavedGameMap());
    std::optional<std::vector<int>> life = ParseLife(gm.GetSavedLife());
    if (board && life) {
      map = *board;
      bloodList = *life;
      restored = true;
      // The save may have been written between a merge and its fall, so holes and open groups are
      // resolved before the player sees the board. Points from those merges add to the score read
      // above.
      SettleRestored();
    }
  }
  // A save that does not read back is dropped as a whole: a new board starts from no score.
  if (!restored) {
    // FillLife saves board, queue and score together, so the score is zeroed and the board dealt
    // before it is called.
    m_score = 0;
    InitNewGame();
    FillLife(true);
  }
  SaveGame();
  gm.SetSavedGameID(kGameId);
}

// ---- cells ----

int Game1DataLoader::GetNumber(int row, int col) const { return IsInside(row, col) ? map[row][col] : 0; }
int Game1DataLoader::GetNumber(int index) const { return IsIndex(index) ? GetNumber(GetRow(index), GetCol(index)) : 0; }

void Game1DataLoader::setNumber(int row, int col, int value) {
  if (IsInside(row, col)) map[row][col] = value;
}
void Game1DataLoader::setNumber(int index, int value) {
  if (IsIndex(index)) setNumber(GetRow(index), GetCol(index), value);
}

void Game1DataLoader::AddNumber(int index, int value) {
  if (IsIndex(index)) AddNumber(GetRow(index), GetCol(index), value);
}
void Game1DataLoader::AddNumber(int row, int col, int value) {
  if (!IsInside(row, col)) return;
  // The sum stays between 0 and kMaxCell. Pieces can be negative: a -5 on a 3 leaves 0, an empty
  // cell, which Delete(int) answers with a fall instead of a merge.
  map[row][col] = numbers::Add(map[row][col], value, 0, kMaxCell);
}

int Game1DataLoader::GetMapMaxNumber() const {
  int best = 1;
  for (const auto& row : map)
    for (int v : row) best = std::max(best, v);
  return best;
}

bool Game1DataLoader::IsGameOver() const {
  // An empty vector also counts as over, which is why GetBlood can read slot 0 after this check.
  return std::all_of(bloodList.begin(), bloodList.end(), [](int v) { return v == 0; });
}

int Game1DataLoader::PropPrice(int prop) {
  // Prop ids start at 1 and the price table at 0, so kBomb reads entry 0. An id outside the range
  // costs 0.
  return prop >= kBomb && prop <= kStar ? Constant::COMMON_CONFIG_PROP[prop - 1] : 0;
}

std::vector<int> Game1DataLoader::GetDeletList(int idx) const {
  std::vector<int> list;
  if (IsIndex(idx)) FillDeleteList(list, idx);
  return list;
}

void Game1DataLoader::FillDeleteList(std::vector<int>& list, int idx) const {
  // The list doubles as the set of visited cells. Without this test two equal neighbours would
  // call each other for ever; with it the recursion goes no deeper than the 25 cells.
  if (std::find(list.begin(), list.end(), idx) != list.end()) return;
  list.push_back(idx);
  const int number = GetNumber(idx);
  const int row = GetRow(idx), col = GetCol(idx);
  // Empty cells match each other like any number, so callers check that the starting cell is above
  // 0 before they treat the result as a merge.
  for (int next : {GetLeftIdx(row, col), GetRightIdx(row, col), GetDownIdx(row, col), GetUpIdx(row, col)})
    if (next >= 0 && GetNumber(next) == number) FillDeleteList(list, next);
}

// ---- game flow ----

void Game1DataLoader::StartNewGame() {
  GM& gm = GM::GetInstance();
  gm.SetSavedGameID(kGameId);
  gm.ResetToNewGame();
  m_score = 0;
  // A heart left from the last game would keep IsIdle false and block the first move.
  m_heartIndex = kNoHeart;
  m_maxScore = gm.GetScoreRecord(kGameId);
  map = {};
  InitNewGame();
  FillLife(true);
  SaveGame();
  // Fired last, when board, queue and score are all set and saved, because listeners redraw from
  // them.
  DoRefreshHandle.Invoke();
}

void Game1DataLoader::InitNewGame() {
  // The fixed first board is dealt as long as the guide value is 0.
  if (GuideStatus() == 0) {
    map = kFirstGameBoard;
    return;
  }
  NewGenerator();
  map = {};
  // Cells not drawn yet are 0 and never match, so each cell only looks back at the ones before it.
  for (int idx = 0; idx < kCells; ++idx) {
    // The loop ends because only the left and lower neighbours are drawn already: at most two of
    // the five numbers can complete a group, so at least three fit. As every cell is checked when
    // drawn, the finished board starts without a merge.
    do {
      setNumber(idx, Uniform(1, kMaxNewNumber));
    } while (GetDeletList(idx).size() >= static_cast<std::size_t>(kMergeSize));
  }
}

// ---- the turn ----

bool Game1DataLoader::PutBlood(int index) {
  // The checks come before GetBlood, so a refused move costs no piece.
  if (!IsIdle() || !IsIndex(index) || IsGameOver()) return false;
  AddNumber(index, GetBlood());
  // Blocks further input during the flight. Nothing is saved yet; the Delete step stores the
  // placed piece together with the shortened queue.
  isPlaying = true;
  m_putIndex = index;
  m_nextStep = Step::Delete;
  return true;
}

void Game1DataLoader::Next() {
  const Step step = m_nextStep;
  m_nextStep = Step::None;  // the step run sets the one after it
  switch (step) {
    case Step::None:
      return;
    case Step::Delete:
      // Released first, so that a move without a merge leaves the board idle. Delete sets it again
      // when a merge or a fall follows.
      isPlaying = false;
      Delete(m_putIndex);
      TaskData::GetInstance().Add(kTaskPieces, 1, true);
      return;
    case Step::Down: {
      // Copied before Down, because a listener may call Next() from inside the event and a further
      // merge would then overwrite m_propSpent.
      const bool prop = m_propSpent;
      if (m_lifeBack) {
        // The piece is given back before the fall, so Down's save includes it. A full queue
        // returns -1 and fires no event.
        const int slot = AddLife();
        if (slot >= 0) DoAddLifeHandle.Invoke(slot);
      }
      Down();
      if (prop) m_curPropId = kNoProp;
      return;
    }
    case Step::AutoDelete:
      isPlaying = false;
      AutoDelete();
      return;
    case Step::HeartDone:
      // The heart is spent before the chain resumes; otherwise UseHeart would find it again and
      // the turn would never end.
      m_heartIndex = kNoHeart;
      AutoDelete();
      return;
  }
}

void Game1DataLoader::ArmDown(bool lifeBack, bool propSpent) {
  m_nextStep = Step::Down;
  m_lifeBack = lifeBack;
  m_propSpent = propSpent;
}

// ---- the steps ----

int Game1DataLoader::GetBlood() {
  // 0 stands for an empty slot, so a drawn piece is never 0. A queue of 2, 1, 3, 0, 0 gives 2 and
  // becomes 1, 3, 0, 0, 0.
  if (IsGameOver()) return 0;
  const int piece = bloodList[0];
  for (std::size_t i = 1; i < bloodList.size(); ++i) bloodList[i - 1] = bloodList[i];
  bloodList.back() = 0;
  return piece;
}

void Game1DataLoader::Delete(int index) {
  if (!IsIndex(index)) return;
  // A placed piece can bring the cell down to 0. There is no group to merge then, only a hole to
  // fill.
  if (GetNumber(index) > 0) Delete(GetDeletList(index), index);
  else Down();
}

void Game1DataLoader::Delete(const std::vector<int>& group, int index) {
  // Too small a group ends the turn, yet the save is still needed because the placed piece has
  // changed the cell and the queue.
  if (group.size() < static_cast<std::size_t>(kMergeSize)) {
    m_nextStep = Step::None;
    SaveGame();
    return;
  }
  const std::vector<int> list = group;  // the listeners get a copy the caller cannot change under them
  isPlaying = true;
  // The next step is set before any event fires, so a listener that calls Next() at once finds
  // Down waiting.
  ArmDown(true, false);
  const int record = ApplyMerge(list, index);
  const bool heart = RollHeart(index);
  SaveGame();
  // Announced once the merge is complete and saved, so a listener sees a consistent board.
  if (record) DoCompMaxNumber.Invoke(record);
  if (heart) OnRandomHeartHandle.Invoke();
  DoDeleteHandle.Invoke(list, index);
}

// The target gains 1 and every other cell of the group is scored and emptied. Three cells of 4
// leave one 5 and two holes, worth 2 x 4 x 10 = 80 points. The index has to be in the list, as
// GetDeletList ensures by putting it first.
int Game1DataLoader::ApplyMerge(const std::vector<int>& list, int index) {
  AddNumber(index, 1);
  int record = 0;
  GM& gm = GM::GetInstance();
  AchiveData& achives = AchiveData::GetInstance();
  TaskData& tasks = TaskData::GetInstance();
  for (int cell : list) {
    if (cell == index) {
      const int v = GetNumber(index);
      if (tasks.Get(kTaskBestNumber).value < v) tasks.Add(kTaskBestNumber, v, false);
      // The task and the achievement keep separate bests, and only a new achievement best can be
      // announced.
      if (achives.Get(kAchiveBestNumber).value < v) {
        achives.Add(kAchiveBestNumber, v, false);
        if (v >= kRecordAnnounced) record = v;
      }
    } else {
      const int n = GetNumber(cell);
      AddScore(n);
      gm.AddExp(n);
      achives.Add(kAchiveClears, 1, true);
      tasks.Add(kTaskClears, 1, true);
      setNumber(cell, 0);
    }
  }
  return record;
}

void Game1DataLoader::Down() {
  std::vector<sDropData> drops;
  std::vector<int> news;
  ApplyDown(drops, news);
  // Saved with the refill already drawn, so a restart during the animation shows the same new
  // cells.
  SaveGame();
  isPlaying = true;
  m_nextStep = Step::AutoDelete;
  DoDropHandle.Invoke(drops, news);
}

// Closes the gaps column by column, in place: next never runs ahead of row, so no unread cell is
// overwritten. A column of 0, 3, 0, 2, 5 from the bottom becomes 3, 2, 5 with drops from rows 1, 3
// and 4 to rows 0, 1 and 2, and rows 3 and 4 get new numbers. These may form groups, so the caller
// must look for merges afterwards.
void Game1DataLoader::ApplyDown(std::vector<sDropData>& drops, std::vector<int>& news) {
  for (int col = 0; col < kCols; ++col) {
    int next = 0;  // the row the next filled cell falls to
    for (int row = 0; row < kRows; ++row) {
      const int v = map[row][col];
      if (v == 0) continue;
      if (row != next) {
        map[next][col] = v;
        map[row][col] = 0;
        drops.push_back({GetIndex(row, col), GetIndex(next, col)});
      }
      ++next;
    }
    for (int row = next; row < kRows; ++row) {
      map[row][col] = Uniform(1, kMaxNewNumber);
      news.push_back(GetIndex(row, col));
    }
  }
}

void Game1DataLoader::AutoDelete() {
  const int target = FindChainTarget();
  // The heart only gets its turn when no group is left.
  if (target >= 0) Delete(GetDeletList(target), target);
  else UseHeart();
}

int Game1DataLoader::FindChainTarget() const {
  // Scanning from the last index down makes the highest index of a group its merge target, so the
  // result lands in the group's top row.
  for (int idx = kCells - 1; idx >= 0; --idx) {
    // An empty cell is never a merge, whatever its empty neighbours.
    if (GetNumber(idx) > 0 && GetDeletList(idx).size() >= static_cast<std::size_t>(kMergeSize)) return idx;
  }
  return -1;
}

int Game1DataLoader::AddLife() {
  for (std::size_t slot = 0; slot < bloodList.size(); ++slot) {
    if (bloodList[slot] == 0) {
      bloodList[slot] = GetNewBloodNumber();
      return static_cast<int>(slot);
    }
  }
  return -1;
}

int Game1DataLoader::GetNewBloodNumber() {
  // A table that cannot give anything but 0 would spin here for ever.
  if (!CanDrawPiece()) return 1;
  int piece = 0;
  while (piece == 0) piece = RandomBlood();
  return piece;
}

bool Game1DataLoader::CanDrawPiece() const {
  int total = 0;
  bool nonZero = false;
  for (const auto& [key, row] : Configs::TLifes) {
    // Skips the same rows that RandomBlood gives no weight, so both agree on what can be drawn.
    if (row.Percent <= 0) continue;
    total += row.Percent;
    nonZero = nonZero || row.Number != 0;
  }
  return total <= 0 || nonZero;  // with no weight at all RandomBlood gives 1
}

int Game1DataLoader::RandomBlood() {
  // Rows of no or negative weight are never drawn.
  int total = 0;
  for (const auto& [key, row] : Configs::TLifes) total += std::max(0, row.Percent);
  if (total <= 0) return 1;
  // The roll picks the first row whose running sum reaches it: with weights 50, 30 and 20, a roll
  // of 60 passes 50 and stops at 80, the second row.
  const int r = Uniform(1, total);
  int sum = 0;
  for (const auto& [key, row] : Configs::TLifes) {
    sum += std::max(0, row.Percent);
    if (sum >= r) return row.Number;
  }
  return 1;
}

void Game1DataLoader::FillLife(bool isNewGame) {
  // Sets the queue to five slots first, whatever its length was. A new game then gets five ones, a
  // continue five drawn pieces.
  InitBlood();
  for (int& slot : bloodList) slot = isNewGame ? 1 : GetNewBloodNumber();
  SaveGame();
}

void Game1DataLoader::InitBlood() { bloodList.assign(kQueue, 0); }

std::vector<int> Game1DataLoader::Use(int idx) {
  std::vector<int> list;
  if (m_curPropId < kBomb || m_curPropId > kStar || !IsIndex(idx)) return list;
  GM::GetInstance().ConsumeGEM(PropPrice(m_curPropId));
  const int row = GetRow(idx), col = GetCol(idx);
  switch (m_curPropId) {
    case kBomb:
      list.push_back(idx);
      break;
    case kHammer:
      for (int c = 0; c < kCols; ++c) list.push_back(GetIndex(row, c));
      for (int r = 0; r < kRows; ++r)
        if (r != row) list.push_back(GetIndex(r, col));
      break;
    case kStar: {
      const int number = GetNumber(idx);
      for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r)
          if (map[r][c] == number) list.push_back(GetIndex(r, c));
      break;
    }
  }
  // Cells are cleared only once the list is complete, since kStar compares every cell with the
  // chosen number.
  for (int cell : list) setNumber(cell, 0);
  AchiveData::GetInstance().Add(kAchiveProps, 1, true);
  SaveGame();
  isPlaying = true;
  // A prop gives no piece back. The chosen prop stays set until the Down step has run.
  ArmDown(false, true);
  return list;
}

void Game1DataLoader::UseHeart() {
  // This is where a turn ends when neither a group nor a heart is left.
  if (m_heartIndex == kNoHeart) {
    m_nextStep = Step::None;
    return;
  }
  std::vector<SortMap> cells;
  for (int idx = 0; idx < kCells; ++idx) cells.push_back({idx, GetNumber(idx)});
  // Stable: of several equally small numbers the lowest index is raised.
  std::stable_sort(cells.begin(), cells.end(), [](const SortMap& a, const SortMap& b) { return a.number < b.number; });
  const int idx = cells.front().idx;
  AddNumber(idx, 1);
  SaveGame();  // the raised cell must survive a restart like every other change
  // m_heartIndex stays set until HeartDone, which keeps the board closed to input while the heart
  // is animated, although isPlaying is already false.
  m_nextStep = Step::HeartDone;
  OnUseHeartHandle.Invoke(idx);
}

void Game1DataLoader::OnRandomHeart(int idx) {
  if (RollHeart(idx)) OnRandomHeartHandle.Invoke();
}

bool Game1DataLoader::RollHeart(int idx) {
  // One heart at a time: no roll is made while another is pending.
  if (m_heartIndex != kNoHeart) return false;
  if (Uniform(1, m_heartRoll) < m_heartAt) return false;
  m_heartIndex = idx;
  return true;
}

void Game1DataLoader::AddScore(int number) {
  // The product is formed in 64 bits and clamped before it is added, so a large cell cannot
  // overflow an int.
  m_score = numbers::Add(m_score, numbers::Clamp(static_cast<std::int64_t>(kScorePerNumber) * number, 0, numbers::kMax));
  if (m_score > m_maxScore) {
    m_maxScore = m_score;
    AchiveData::GetInstance().Add(kAchiveBestScore, m_maxScore, false);
    // The record is stored at once, since SaveGame writes only the current score.
    GM::GetInstance().SaveScoreRecord(kGameId, m_maxScore);
  }
}

// Board, queue and score are written together so that a restored game has matching parts.
void Game1DataLoader::SaveGame() {
  GM& gm = GM::GetInstance();
  gm.SaveGame(FormatMap(map), FormatLife(bloodList), GM::kKeepPosition, GM::kKeepPosition);
  gm.SaveScore(kGameId, m_score);
}

// Row 0 is printed first, so the output shows the board upside down.
void Game1DataLoader::PrintMap() const {
  for (const auto& row : map) {
    std::string line;
    for (int v : row) line += std::to_string(v) + ", ";
    std::clog << line << '\n';
  }
  std::clog << "------------------------\n";
}

void Game1DataLoader::SettleRestored() {
  // Each pass fills the holes of the pass before, then makes one merge as the live chain would,
  // but fires no events and rolls no heart. It returns only on a full board without a group,
  // unless the step limit is reached.
  for (int step = 0; step < kMaxRestoredSteps; ++step) {
    const bool holes = std::any_of(map.begin(), map.end(),
                                   [](const auto& row) { return std::find(row.begin(), row.end(), 0) != row.end(); });
    if (holes) {
      std::vector<sDropData> drops;
      std::vector<int> news;
      ApplyDown(drops, news);
    }
    const int target = FindChainTarget();
    if (target < 0) return;
    ApplyMerge(GetDeletList(target), target);
    AddLife();  // the piece the screen gives back for every merge
  }
}

// ---- saved-game texts ----

std::string Game1DataLoader::FormatMap(const Board& board) {
  std::vector<int> cells;
  // Appending whole rows gives the same order as GetIndex, which ParseMap relies on to put each
  // value back.
  for (const auto& row : board) cells.insert(cells.end(), row.begin(), row.end());
  return ProfileText::JoinInts(cells);
}

std::string Game1DataLoader::FormatLife(const std::vector<int>& life) { return ProfileText::JoinInts(life); }

std::optional<Game1DataLoader::Board> Game1DataLoader::ParseMap(std::string_view text) {
  std::optional<std::vector<int>> cells = ProfileText::ParseIntList(text, kCells);
  if (!cells) return std::nullopt;
  Board board{};
  for (int idx = 0; idx < kCells; ++idx) {
    const int v = (*cells)[idx];
    if (v < 0) return std::nullopt;  // no cell ever holds less than empty
    // An oversized value is lowered to kMaxCell, while a negative one above rejects the whole
    // text.
    board[GetRow(idx)][GetCol(idx)] = std::min(v, kMaxCell);
  }
  return board;
}

std::optional<std::vector<int>> Game1DataLoader::ParseLife(std::string_view text) {
  // A longer queue (an older or edited profile) restores its first five pieces.
  const std::size_t parts = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
  std::optional<std::vector<int>> life = ProfileText::ParseIntList(text, parts);
  if (!life) return std::nullopt;
  // Pads or cuts to five slots: 3, 1 becomes 3, 1, 0, 0, 0.
  life->resize(kQueue, 0);
  for (int& piece : *life) piece = std::clamp(piece, -kMaxPiece, kMaxPiece);
  return life;
}

bool Game1DataLoader::LoadLocalData(std::string_view text) {
  // Parsed into a separate board first, so a text that fails halfway leaves the current one
  // untouched. The result is not saved here.
  std::optional<Board> board = ParseMap(text);
  if (board) map = *board;
  return board.has_value();
}

bool Game1DataLoader::LoadLocalLife(std::string_view text) {
  std::optional<std::vector<int>> life = ParseLife(text);
  if (life) bloodList = *life;
  return life.has_value();
}

// ---- helpers ----

int Game1DataLoader::Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rd); }

// Seeded from the engine's generator, so a seeded run deals the same boards again.
void Game1DataLoader::NewGenerator() { rd.seed(engine::Random::Generator()()); }

int Game1DataLoader::GuideStatus() { return GM::GetInstance().GetGuideStatus(kGuideKey); }
