// The game 2 board model.
#include "game2/g2_board_generator.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/configs.h"
#include "core/constant.h"
#include "core/gm.h"
#include "core/profile_text.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/template_props.h"
#include "platform/settings_store.h"
#include "rewards/achive_data.h"
#include "rewards/task_data.h"

namespace {

// Holds the board as numbers and runs a turn as a chain of steps. Shoot places the piece and
// queues Land; each call of Next then runs the one waiting step, which queues its successor: a
// merge leads to Down, Down to AutoDelete, and that to another merge or to rest. The numbers are
// changed and saved before a merge or fall is announced, so listeners animate a result that
// already stands and must call Next when they are done. Rows count upwards and pieces hang from
// the top row, so falling here means rising.
constexpr std::size_t kMergeSize = 2;
constexpr int kRecordAbove = 64;  // a new all-time highest number is announced from 128 on

constexpr int kTaskClears = 100101;
constexpr int kTaskPieces = 100102;
constexpr int kTaskBestNumber = 100104;
constexpr int kAchiveClears = 2;
constexpr int kAchiveBestScore = 5;
constexpr int kAchiveBestNumber = 6;
constexpr int kHammerRows = 3;

// A restored chain ends long before this: every merge leaves one piece fewer on the board.
constexpr int kMaxRestoredSteps = 100;

}  // namespace

G2BoardGenerator::G2BoardGenerator() {
  NewGenerator();
  m_instance = this;
}

// The pointer is cleared only by the instance it names, so an older model going away does not
// unset a newer one.
G2BoardGenerator::~G2BoardGenerator() {
  if (m_instance == this) m_instance = nullptr;
}

void G2BoardGenerator::Load(const nlohmann::json& props) {
  m_coinRoll = engine::props::Int(props, "m_coinRoll", m_coinRoll);
  m_coinAt = engine::props::Int(props, "m_coinAt", m_coinAt);
  // The coin draw runs from 1 to m_coinRoll, and a range that ends before it starts is not
  // allowed.
  if (m_coinRoll < 1) throw engine::props::Error("m_coinRoll", "must be 1 or more");
}

void G2BoardGenerator::Start() {
  if (m_started) return;
  m_started = true;
  GM& gm = GM::GetInstance();
  m_score = gm.GetScore(kGameId);
  m_maxScore = gm.GetScoreRecord(kGameId);
  m_isFinishGuide = GuideDone();
  map = {};
  // Only a board this game saved is restored (another game's save has another format), and
  // never while the guide runs: the guide starts on an empty board.
  bool restored = false;
  if (gm.isSavedGame() && gm.GetSavedGameID() == kGameId && m_isFinishGuide) {
    std::optional<Board> board = ParseMap(gm.GetSavedGameMap());
    std::optional<std::vector<int>> life = ParseLife(gm.GetSavedLife());
    // Board and queue are taken together or not at all.
    if (board && life) {
      map = *board;
      bloodList = *life;
      // A queue without a usable next piece does not cost the player the board; only that piece is
      // drawn anew.
      if (!IsPower(GetBlood())) bloodList[kNextSlot] = GetNewBloodNumber();
      restored = true;
      // The save may date from the middle of a chain, so the board is brought to rest before
      // anyone sees it.
      SettleRestored();
    }
  }
  // A save that does not read back is dropped as a whole: a new board from no score.
  if (!restored) {
    m_score = 0;
    InitNewGame();
    FillLife();
  }
  SaveGame();
  gm.SetSavedGameID(kGameId);
}

// ---- cells ----

int G2BoardGenerator::GetNumber(int row, int col) const { return IsInside(row, col) ? map[row][col] : 0; }
// Outside the board the answer is 0, the same as for an empty cell.
int G2BoardGenerator::GetNumber(int index) const { return IsIndex(index) ? GetNumber(GetRow(index), GetCol(index)) : 0; }

void G2BoardGenerator::setNumber(int row, int col, int value) {
  if (IsInside(row, col)) map[row][col] = value;
}
void G2BoardGenerator::setNumber(int index, int value) {
  if (IsIndex(index)) setNumber(GetRow(index), GetCol(index), value);
}

void G2BoardGenerator::AddNumber(int index, int value) {
  if (IsIndex(index)) AddNumber(GetRow(index), GetCol(index), value);
}
void G2BoardGenerator::AddNumber(int row, int col, int value) {
  if (!IsInside(row, col)) return;
  // The sum does not go below zero: 4 with -8 added leaves an empty cell.
  const int sum = map[row][col] + value;
  map[row][col] = sum > 0 ? sum : 0;
}

int G2BoardGenerator::GetMapMaxNumber() const {
  // Starts at 1, so an empty board reports 1 and not 0.
  int best = 1;
  for (const auto& row : map)
    for (int v : row) best = std::max(best, v);
  return best;
}

std::vector<int> G2BoardGenerator::GetDeletList(int index) const {
  std::vector<int> list;
  if (GetNumber(index) > 0) FillDeleteList(list, index);
  return list;
}

void G2BoardGenerator::FillDeleteList(std::vector<int>& list, int index) const {
  // The list doubles as the record of visited cells, which is what ends the recursion. The
  // starting cell comes first, so a piece without equal neighbours gives a list of one.
  if (GetNumber(index) == 0 || std::find(list.begin(), list.end(), index) != list.end()) return;
  list.push_back(index);
  const int number = GetNumber(index);
  const int row = GetRow(index), col = GetCol(index);
  for (int next : {GetLeftIdx(row, col), GetRightIdx(row, col), GetDownIdx(row, col), GetUpIdx(row, col)})
    if (next >= 0 && GetNumber(next) == number) FillDeleteList(list, next);
}

int G2BoardGenerator::LandingCell(int col) const {
  if (col < 0 || col >= kCols) return -1;
  // Searched from the top down, this finds the cell right under the hanging pieces, provided the
  // column has no gaps, as Down leaves it. A full column gives -1.
  for (int row = kTopRow; row >= 0; --row)
    if (map[row][col] == 0) return GetIndex(row, col);
  return -1;
}

int G2BoardGenerator::LowestPiece() const {
  // Indices run row by row from the bottom, so the first hit lies in the lowest occupied row.
  for (int idx = 0; idx < kCells; ++idx)
    if (GetNumber(idx) > 0) return idx;
  return -1;
}

int G2BoardGenerator::PropPrice(int prop) {
  // The price table starts at 0 and prop ids at 1; an id outside the range costs nothing.
  return prop >= kBomb && prop <= kStar ? Constant::COMMON_CONFIG_PROP[prop - 1] : 0;
}

// A power of two shares no bit with the number before it: 8 and 7 give 0, 6 and 5 give 4. The
// lower bound keeps out 1, 0 and negative numbers.
bool G2BoardGenerator::IsPower(int number) { return number >= 2 && (number & (number - 1)) == 0; }

int G2BoardGenerator::Power(int number) {
  // Truncated natural-log quotient, exact for every power of two a cell can hold.
  return number < 2 ? 0 : static_cast<int>(std::log(static_cast<double>(number)) / std::log(2.0) + 1e-9);
}

// ---- the turn ----

bool G2BoardGenerator::IsIdle() const {
  // A new shot needs all of these at once: no step running or waiting, no pause, no chosen prop
  // and a game not yet over.
  return !isPlaying && !m_isPuase && !m_isGameOver && m_curPropId == kNoProp && m_nextStep == Step::None;
}

int G2BoardGenerator::Shoot(int col) {
  if (!IsIdle()) return -1;
  m_isStart = true;  // the first touch on a board starts its slide, a refused shot too
  const int row = AddBock(col);
  if (row < 0) return -1;
  m_putIndex = GetIndex(row, col);
  m_chainMerged = false;
  // The next piece is drawn only after AddBock has used the current one; the other way round, the
  // piece on show would be lost.
  AddLife();
  isPlaying = true;
  m_nextStep = Step::Land;
  return row;
}

void G2BoardGenerator::Next() {
  const Step step = m_nextStep;
  m_nextStep = Step::None;  // the step run sets the one after it
  switch (step) {
    case Step::None:
      return;
    case Step::Land: {
      // Cleared before the merge is tried: Delete sets it again if the piece merges, and otherwise
      // the turn is over.
      isPlaying = false;
      const int index = m_putIndex;
      if (index == m_coinIndex) {
        GM::GetInstance().AddDiamond(1, true);
        // The coin is taken off the board before its listeners run, so they already find it gone.
        m_coinIndex = kNoCoin;
        OnGetCoinHandle.Invoke(index);
      }
      TaskData::GetInstance().Add(kTaskPieces, 1, true);
      Delete(index);
      return;
    }
    case Step::Down:
      Down();
      return;
    case Step::AutoDelete:
      isPlaying = false;
      AutoDelete();
      return;
  }
}

std::vector<int> G2BoardGenerator::UseProp(int idx) {
  const int prop = m_curPropId;
  // The prop must be chosen and aimed at a piece, with no step running or waiting; a refusal costs
  // nothing and leaves the prop chosen.
  if (prop < kBomb || prop > kStar || GetNumber(idx) <= 0 || isPlaying || m_nextStep != Step::None) return {};
  GM& gm = GM::GetInstance();
  if (!gm.isFullGEM(PropPrice(prop))) return {};
  gm.ConsumeGEM(PropPrice(prop));
  std::vector<int> cleared = Use(idx, prop);
  m_curPropId = kNoProp;
  // Clearing with a prop is no merge, so it earns no coin draw unless the fall after it starts a
  // chain.
  m_chainMerged = false;
  isPlaying = true;
  m_nextStep = Step::Down;
  return cleared;
}

std::vector<int> G2BoardGenerator::Continue(int idx) {
  std::vector<int> cleared;
  // The hammer is used here without a price. No fall is queued, which fits clearing from the
  // lowest occupied row, as LowestPiece gives it: the pieces above hang on without a gap.
  if (IsIndex(idx)) cleared = Use(idx, kHammer);
  SettleCoin();
  m_isStart = true;
  m_isGameOver = false;
  return cleared;
}

// ---- game flow ----

void G2BoardGenerator::StartNewGame() {
  GM& gm = GM::GetInstance();
  gm.SetSavedGameID(kGameId);
  gm.ResetToNewGame();
  m_isGameOver = m_isStart = m_isPuase = false;
  m_isFinishGuide = GuideDone();
  m_coinIndex = kNoCoin;
  m_curPropId = kNoProp;
  m_score = 0;
  m_maxScore = gm.GetScoreRecord(kGameId);
  map = {};
  InitNewGame();
  FillLife();
  SaveGame();
  // Comes last, so listeners redraw from a board, score and queue that are complete and saved.
  DoRefreshHandle.Invoke();
}

void G2BoardGenerator::InitNewGame() {
  NewGenerator();
  GM::GetInstance().SaveGame("", "", 0, 0);  // the board hangs at its start again
}

int G2BoardGenerator::AddBock(int col) {
  const int cell = LandingCell(col);
  if (cell < 0) return -1;
  setNumber(cell, GetBlood());
  return GetRow(cell);
}

int G2BoardGenerator::GetBlood() const {
  return bloodList.size() > static_cast<std::size_t>(kNextSlot) ? bloodList[kNextSlot] : 0;
}

void G2BoardGenerator::AddLife() {
  // A queue of the wrong length is replaced by zeros before its slot is written.
  if (bloodList.size() != static_cast<std::size_t>(kSlots)) InitBlood();
  bloodList[kNextSlot] = m_isFinishGuide ? GetNewBloodNumber() : kGuidePiece;
}

int G2BoardGenerator::GetNewBloodNumber() {
  // A table that cannot give a power of two would spin here for ever, or put odd numbers on the board.
  if (!CanDrawPiece()) return kGuidePiece;
  int piece = 0;
  while (!IsPower(piece)) piece = RandomBlood();
  return piece;
}

bool G2BoardGenerator::CanDrawPiece() const {
  for (const auto& [key, row] : Configs::TLifes2)
    if (row.Percent > 0 && IsPower(row.Number)) return true;
  return false;
}

int G2BoardGenerator::RandomBlood() {
  // Rows of no or negative weight are never drawn.
  int total = 0;
  // A draw by weight. With weights 50, 30 and 20, r runs from 1 to 100; an r of 60 passes the
  // first running sum of 50 and stops at 80, so the second row is taken.
  for (const auto& [key, row] : Configs::TLifes2) total += std::max(0, row.Percent);
  // 1 is no power of two, so a caller that checks for one will not mistake it for a piece.
  if (total <= 0) return 1;
  const int r = Uniform(1, total);
  int sum = 0;
  for (const auto& [key, row] : Configs::TLifes2) {
    sum += std::max(0, row.Percent);
    if (sum >= r) return row.Number;
  }
  return 1;
}

void G2BoardGenerator::InitBlood() { bloodList.assign(kSlots, 0); }

void G2BoardGenerator::FillLife() {
  InitBlood();
  AddLife();
}

void G2BoardGenerator::Delete(int index) {
  if (!IsIndex(index)) return;
  if (GetNumber(index) > 0) Delete(GetDeletList(index), index);
  else Down();
}

void G2BoardGenerator::Delete(const std::vector<int>& group, int index) {
  // The group includes the piece itself, so a size of one means no equal neighbour, and the turn
  // ends here.
  if (group.size() < kMergeSize) {
    m_nextStep = Step::None;
    SaveGame();
    DoNullDelete.Invoke();
    return;
  }
  const std::vector<int> list = group;  // the listeners get a copy the caller cannot change under them
  isPlaying = true;
  m_chainMerged = true;
  // Queued before the listeners run, since one of them may call Next right away.
  m_nextStep = Step::Down;
  const int record = ApplyMerge(list, index);
  SaveGame();
  // Announced once the merge is complete and saved, so a listener sees a consistent board.
  if (record) DoCompMaxNumber.Invoke(record);
  DoDeleteHandle.Invoke(list, index);
}

int G2BoardGenerator::ApplyMerge(const std::vector<int>& list, int index) {
  const int c = static_cast<int>(list.size());
  // Half the group size, rounded up: 2 pieces give 1 doubling, 3 or 4 give 2, and 5 give 3. Three
  // pieces of 4 thus become 4 << 2, which is 16.
  const int k = c % 2 + c / 2;
  // Only the target is raised here; the others keep the old number until the loop has scored them.
  setNumber(index, GetNumber(index) << k);
  int record = 0;
  GM& gm = GM::GetInstance();
  AchiveData& achives = AchiveData::GetInstance();
  TaskData& tasks = TaskData::GetInstance();
  for (int cell : list) {
    if (cell == index) {
      const int v = GetNumber(index);
      if (tasks.Get(kTaskBestNumber).value < v) tasks.Add(kTaskBestNumber, v, false);
      if (achives.Get(kAchiveBestNumber).value < v) {
        achives.Add(kAchiveBestNumber, v, false);
        if (v > kRecordAbove) record = v;
      }
    } else {
      // The score comes from the absorbed pieces alone. One of number 8 has exponent 3, so it adds
      // 3 times kScorePerPower and 6 experience.
      const int e = Power(GetNumber(cell));
      AddScore(e);
      gm.AddExp(2 * e);
      achives.Add(kAchiveClears, 1, true);
      tasks.Add(kTaskClears, 1, true);
      setNumber(cell, 0);
    }
  }
  return record;
}

void G2BoardGenerator::Down() {
  std::vector<sDropData> drops;
  ApplyDown(drops);
  // Has to follow the fall, which changes where the next piece of each column lands.
  SettleCoin();
  SaveGame();
  isPlaying = true;
  m_nextStep = Step::AutoDelete;
  // The second list is empty because a fall brings no new pieces into this board.
  DoDropHandle.Invoke(drops, {});
}

void G2BoardGenerator::ApplyDown(std::vector<sDropData>& drops) {
  for (int col = 0; col < kCols; ++col) {
    int next = kTopRow;  // the row the next filled cell rises to
    // Going from the top down, each piece moves into a cell that is already free. If the top cell
    // is full, the next empty and the third full, the third moves up by one. The records come out
    // in the same order, so views can be moved one after another.
    for (int row = kTopRow; row >= 0; --row) {
      const int v = map[row][col];
      if (v == 0) continue;
      if (row != next) {
        map[next][col] = v;
        map[row][col] = 0;
        drops.push_back({GetIndex(row, col), GetIndex(next, col)});
      }
      --next;
    }
  }
}

void G2BoardGenerator::SettleCoin() {
  if (m_coinIndex == kNoCoin) return;
  // The coin keeps its column and goes to the cell where a shot there would land, which is how
  // Land comes to find it.
  m_coinIndex = LandingCell(GetCol(m_coinIndex));
}

void G2BoardGenerator::AutoDelete() {
  const int target = FindChainTarget();
  if (target >= 0) {
    // The merge queues another fall, so this search comes round again until no group is left.
    Delete(GetDeletList(target), target);
    return;
  }
  m_nextStep = Step::None;
  // The coin is drawn once, at the end of a chain with at least one merge, when the landing cells
  // no longer change.
  if (m_chainMerged) RandomCoinPosition();
  m_chainMerged = false;
}

int G2BoardGenerator::FindChainTarget() const {
  // The search starts at the highest index, so a group nearest the top goes first and merges into
  // its own highest cell.
  for (int idx = kCells - 1; idx >= 0; --idx)
    if (GetDeletList(idx).size() >= kMergeSize) return idx;
  return -1;
}

void G2BoardGenerator::RandomCoinPosition() {
  // One coin at a time: while one is out, no other is drawn.
  if (m_coinIndex != kNoCoin) return;
  // With m_coinRoll at 10 and m_coinAt at 8, the results 8, 9 and 10 place a coin, three in ten.
  if (Uniform(1, m_coinRoll) < m_coinAt) return;
  std::vector<int> cells;
  for (int col = 0; col < kCols; ++col)
    if (const int cell = LandingCell(col); cell >= 0) cells.push_back(cell);
  if (cells.empty()) return;
  // Each column with room has one entry, so all open columns are equally likely.
  m_coinIndex = cells[static_cast<std::size_t>(Uniform(0, static_cast<int>(cells.size()) - 1))];
  OnRandomCoinHandle.Invoke();
}

std::vector<int> G2BoardGenerator::Use(int idx, int id) {
  std::vector<int> list;
  if (IsIndex(idx)) {
    const int row = GetRow(idx);
    switch (id) {
      case kBomb:
        list.push_back(idx);
        break;
      case kHammer:
        // Takes the chosen row and up to two above it, stopping at the top row. Empty cells are
        // listed too, so whoever removes the views has to cope with cells that have none.
        for (int r = row; r < std::min(row + kHammerRows, kRows); ++r)
          for (int c = 0; c < kCols; ++c) list.push_back(GetIndex(r, c));
        break;
      case kStar: {
        const int number = GetNumber(idx);
        for (int c = 0; c < kCols; ++c)
          for (int r = 0; r < kRows; ++r)
            if (number > 0 && map[r][c] == number) list.push_back(GetIndex(r, c));
        break;
      }
      default:
        break;
    }
  }
  // Cleared only when the list is complete, as the star compares the cells' numbers while it
  // collects them.
  for (int cell : list) setNumber(cell, 0);
  SaveGame();
  return list;
}

void G2BoardGenerator::FinishGuide() {
  // The flag is set first and does not depend on a store, so the guide counts as done for this
  // model even where nothing can be written.
  m_isFinishGuide = true;
  if (engine::Engine::HasCurrent())
    if (platform::SettingsStore* store = engine::Engine::Current().GetServices().store) store->SetInt(kGuideKey, 1);
}

void G2BoardGenerator::AddScore(int power) {
  m_score += kScorePerPower * power;
  // A beaten record is written at once, with every further gain, so it does not wait for the end
  // of the game.
  if (m_score > m_maxScore) {
    m_maxScore = m_score;
    AchiveData::GetInstance().Add(kAchiveBestScore, m_maxScore, false);
    GM::GetInstance().SaveScoreRecord(kGameId, m_maxScore);
  }
}

void G2BoardGenerator::SaveGame() {
  GM& gm = GM::GetInstance();
  gm.SaveGame(FormatMap(map), FormatLife(bloodList), GM::kKeepPosition, GM::kKeepPosition);
  gm.SaveScore(kGameId, m_score);
}

void G2BoardGenerator::PrintMap(const std::string& tag) const {
  std::clog << tag << ":------------------------\n";
  for (const auto& row : map) {
    std::string line;
    for (int v : row) line += std::to_string(v) + ", ";
    std::clog << line << '\n';
  }
  std::clog << "------------------------\n";
}

void G2BoardGenerator::SettleRestored() {
  for (int step = 0; step < kMaxRestoredSteps; ++step) {
    // Runs the same fall and merge as a turn but tells no listener: the list of moves is dropped,
    // and the caller saves the settled board. Merges still score.
    std::vector<sDropData> drops;
    ApplyDown(drops);
    const int target = FindChainTarget();
    if (target < 0) return;
    ApplyMerge(GetDeletList(target), target);
  }
}

// ---- saved-game texts ----

std::string G2BoardGenerator::FormatMap(const Board& board) {
  std::vector<int> cells;
  // Written row by row in index order, which ParseMap counts on when it turns positions back into
  // cells.
  for (const auto& row : board) cells.insert(cells.end(), row.begin(), row.end());
  return ProfileText::JoinInts(cells);
}

std::string G2BoardGenerator::FormatLife(const std::vector<int>& life) { return ProfileText::JoinInts(life); }

std::optional<G2BoardGenerator::Board> G2BoardGenerator::ParseMap(std::string_view text) {
  // A text that does not give exactly one number per cell is refused as a whole.
  std::optional<std::vector<int>> cells = ProfileText::ParseIntList(text, kCells);
  if (!cells) return std::nullopt;
  Board board{};
  for (int idx = 0; idx < kCells; ++idx) {
    const int v = (*cells)[idx];
    if (v != 0 && !IsPower(v)) return std::nullopt;  // cells hold only powers of two
    board[GetRow(idx)][GetCol(idx)] = v;
  }
  return board;
}

std::optional<std::vector<int>> G2BoardGenerator::ParseLife(std::string_view text) {
  // A longer list (an edited profile) restores its first five slots, as game 1's queue does.
  const std::size_t parts = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
  // The number of parts comes from the text itself, so any length is accepted as long as each part
  // is a number.
  std::optional<std::vector<int>> life = ProfileText::ParseIntList(text, parts);
  if (!life) return std::nullopt;
  // Cuts a long list and fills a short one with zeros; a single 2 becomes 2 followed by zeros.
  life->resize(kSlots, 0);
  return life;
}

bool G2BoardGenerator::LoadLocalData(std::string_view text) {
  std::optional<Board> board = ParseMap(text);
  // The current board stays untouched when the text cannot be read, and the result tells the
  // caller so.
  if (board) map = *board;
  return board.has_value();
}

bool G2BoardGenerator::LoadLocalLife(std::string_view text) {
  std::optional<std::vector<int>> life = ParseLife(text);
  if (life) bloodList = *life;
  return life.has_value();
}

// ---- helpers ----

int G2BoardGenerator::Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rd); }

// Seeded from the engine's generator, so a seeded run plays the same games again.
void G2BoardGenerator::NewGenerator() { rd.seed(engine::Random::Generator()()); }

// 1 is the value FinishGuide stores under the same key; any other status counts as not done.
bool G2BoardGenerator::GuideDone() { return GM::GetInstance().GetGuideStatus(kGuideKey) == 1; }
