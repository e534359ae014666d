// The player's profile and its stored keys.
#include "core/gm.h"

#include <stdexcept>
#include <type_traits>

#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/hooks.h"
#include "core/numbers.h"
#include "core/profile_text.h"
#include "engine/engine.h"
#include "platform/settings_store.h"

namespace {

// Keeps the player's gems, level, experience, skins and scores in step between memory and the
// settings store. Init runs first: it fills in a new profile, then LoadLocalData reads the numbers
// back within their ranges, which needs Configs::TPlayers to be loaded already. Later changes go
// to the store before any event is raised on GlobalEventHandle. Scores, skin statuses and skin
// dates are not cached: they are parsed from list texts at each read, and changing one part
// rewrites the list.
constexpr const char* kDiamond = "LocalData_Diamond";
constexpr const char* kLv = "LocalData_Lv";
constexpr const char* kExp = "LocalData_Exp";
constexpr const char* kGameId = "LocalData_GameId";
constexpr const char* kOldGame = "LocalData_OldGame";
constexpr const char* kOldLife = "LocalData_OldLife";
constexpr const char* kOldPosX = "LocalData_OldPosX";
constexpr const char* kOldPosY = "LocalData_OldPosY";
constexpr const char* kOldScore = "LocalData_OldScore";
constexpr const char* kRecordScore = "LocalData_Record_Score";
constexpr const char* kG003Record = "LocalData_G003_Record_Score_";
constexpr const char* kFirstGame = "LocalData_FirstGame";
constexpr const char* kFirstFinish = "LocalData_IsFirstFinish";
constexpr const char* kSkinID = "LocalData_SkinID";
constexpr const char* kSkinData = "LocalData_SkinData";
constexpr const char* kSkinFreeTime = "LocalData_SkinFreeTime";
constexpr const char* kInitTime = "LocalData_InitTime";
constexpr const char* kFirstShare = "LocalData_FirstShare";

constexpr int kMaxLevel = 120;
constexpr int kGames = 3;
constexpr int kSkins = 2;
constexpr int kSkinFreeDays = 3;

// Without an engine or a clock the generator keeps its default seed, so a GM can be constructed
// before either exists and then gives the same sequence each run.
std::mt19937 ClockSeeded() {
  if (engine::Engine::HasCurrent()) {
    if (platform::Clock* clock = engine::Engine::Current().GetServices().clock) {
      return std::mt19937(static_cast<std::uint32_t>(clock->UnixTime()));
    }
  }
  return std::mt19937();
}

std::vector<std::string> Texts(const std::vector<int>& values) {
  std::vector<std::string> out;
  for (int v : values) out.push_back(std::to_string(v));
  return out;
}

}  // namespace

GM::GM() : m_random(ClockSeeded()) {}

GM& GM::GetInstance() {
  // The constructor is private, so std::make_unique could not reach it. The new object holds only
  // its default values until Init or LoadLocalData runs.
  if (!instance_) instance_.reset(new GM());
  return *instance_;
}

void GM::ResetForTests() { instance_.reset(); }

platform::SettingsStore& GM::Store() {
  platform::SettingsStore* store = engine::Engine::Current().GetServices().store;
  if (!store) throw std::logic_error("the player profile needs a settings store");
  return *store;
}

platform::DateTime GM::Now() {
  platform::Clock* clock = engine::Engine::Current().GetServices().clock;
  if (!clock) throw std::logic_error("the player profile needs a clock");
  return clock->Now();
}

// The order matters on a first start: SaveInstallTime writes the starting values that
// LoadLocalData then reads.
bool GM::Init() {
  SaveInstallTime();
  LoadLocalData();
  return true;
}

void GM::LoadLocalData() {
  // An edited or damaged profile cannot hand out negative gems or a level past the last.
  diamond = LoadClamped(kDiamond, 0, 0, numbers::kMax);
  lv = LoadClamped(kLv, 1, 1, kMaxLevel);
  // Play never leaves more experience than the level's threshold; more would climb thousands of
  // levels at the next gain.
  const TPlayer* row = Configs::TPlayers.Find(lv);
  // The cap depends on the level, so lv is loaded first. With no row for it, or a threshold of 0,
  // only the general maximum applies.
  exp = LoadClamped(kExp, 0, 0, row && row->Exp > 0 ? row->Exp : numbers::kMax);
  m_gameId = GetSavedGameID();
  m_skinID = GetLocalSkinID();
}

// The stored value held within its range; one outside it is written back as read, so the store
// keeps matching memory.
int GM::LoadClamped(const char* key, int def, int lo, int hi) {
  const int stored = Store().GetInt(key, def);
  const int value = numbers::Clamp(stored, lo, hi);
  if (value != stored) Store().SetInt(key, value);
  return value;
}

// The event carries the amount added, not the new balance; AddDiamondBase makes the same change
// without telling the screens.
int GM::AddDiamond(int value, bool isPlayAni) {
  AddDiamondBase(value);
  GlobalEventHandle::EmitGetDiamondHandle(value, isPlayAni);
  return diamond;
}

int GM::AddDiamondBase(int value) {
  diamond = numbers::Add(diamond, value);
  Store().SetInt(kDiamond, diamond);
  return diamond;
}

// Does not compare value with the balance; isFullGEM is the test for that, to be made before the
// call.
void GM::ConsumeGEM(int value) {
  diamond = numbers::Add(diamond, -value);
  Store().SetInt(kDiamond, diamond);
  GlobalEventHandle::EmitConsumeDiamondHandle(value);
}

// Experience counts from the start of the current level, and a level is passed only when exp
// exceeds its threshold. With thresholds 100 and 120, level 1 and exp 250: 250 - 100 leaves 150 at
// level 2, then 150 - 120 leaves 30 at level 3. Exactly 100 stays at level 1.
bool GM::AddExp(int value) {
  exp = numbers::Add(exp, value);
  const TPlayer* top = Configs::TPlayers.Find(kMaxLevel);
  if (lv >= kMaxLevel) {
    // Stored too, so that the store keeps matching memory.
    if (lv != kMaxLevel) Store().SetInt(kLv, kMaxLevel);
    lv = kMaxLevel;
    // Holding exp at the last threshold makes the test below return false, so a player at the top
    // level does not climb further.
    if (top && exp > top->Exp) exp = top->Exp;
  }
  Store().SetInt(kExp, exp);
  // Raised at every gain, before any level-up is worked out; a gain that passes a level raises the
  // event a second time with true.
  GlobalEventHandle::EmitAddExpHandle(false);

  // A level whose threshold is not positive cannot be passed: subtracting it would never end.
  const TPlayer* row = Configs::TPlayers.Find(lv);
  if (!row || row->Exp <= 0 || exp <= row->Exp) return false;
  int threshold = row->Exp;
  while (threshold > 0 && exp > threshold) {
    ++lv;
    exp -= threshold;
    // Runs once per level gained, while the store still holds the old level; the final level and
    // remainder are written after the loop.
    if (CoreHooks::AchiveAdd) CoreHooks::AchiveAdd(1, 1, true);
    // When the new level has no row, the previous threshold stays in force.
    if (const TPlayer* next = Configs::TPlayers.Find(lv)) threshold = next->Exp;
  }
  Store().SetInt(kExp, exp);
  Store().SetInt(kLv, lv);
  GlobalEventHandle::EmitAddExpHandle(true);
  return true;
}

// An id outside 1 to kGames reads as 0, which isSavedGame takes as no saved game.
int GM::GetSavedGameID() {
  int id = Store().GetInt(kGameId, 0);
  return id >= 1 && id <= kGames ? id : 0;
}

void GM::SetSavedGameID(int value) {
  m_gameId = value;
  Store().SetInt(kGameId, value);
}

std::string GM::GetSavedGameMap() { return Store().GetString(kOldGame, ""); }
std::string GM::GetSavedLife() { return Store().GetString(kOldLife, ""); }

engine::Vec2 GM::GetSavedPos() { return {Store().GetFloat(kOldPosX, 0.0f), Store().GetFloat(kOldPosY, 0.0f)}; }

// Each part is optional: an empty text or kKeepPosition leaves the stored value alone, so a caller
// can save the position without touching the map.
void GM::SaveGame(const std::string& value, const std::string& life, float x, float y) {
  if (!value.empty()) Store().SetString(kOldGame, value);
  if (!life.empty()) Store().SetString(kOldLife, life);
  if (x != kKeepPosition) Store().SetFloat(kOldPosX, x);
  if (y != kKeepPosition) Store().SetFloat(kOldPosY, y);
}

// A score list of any length: game N is part N-1, a part that is missing or not a number reads 0.
std::vector<std::string> GM::ReadScores(const char* key) { return ProfileText::Split(Store().GetString(key, "0,0,0")); }

int GM::ScorePart(const std::vector<std::string>& parts, int gameID) {
  if (gameID < 1 || gameID > static_cast<int>(parts.size())) return 0;
  // Parsed as 64 bits and then clamped, so a stored number too large for int reads as the maximum
  // instead of failing. For "0,150,0" and game 2, part 1 gives 150.
  auto value = ProfileText::ParseInt64(parts[static_cast<size_t>(gameID - 1)]);
  return value ? numbers::Clamp(*value, 0, numbers::kMax) : 0;
}

// An older, shorter list grows to hold the game (with 0 for the games between); the other parts,
// extra ones included, are written back as they were.
void GM::WriteScorePart(const char* key, std::vector<std::string> parts, int gameID, int score) {
  if (static_cast<int>(parts.size()) < gameID) parts.resize(static_cast<size_t>(gameID), "0");
  parts[static_cast<size_t>(gameID - 1)] = std::to_string(score);
  Store().SetString(key, ProfileText::Join(parts));
}

void GM::SaveScore(int gameID, int score) {
  if (gameID < 1 || gameID > kGames) return;
  WriteScorePart(kOldScore, ReadScores(kOldScore), gameID, score);
}

int GM::GetScore(int gameID) {
  if (gameID < 1 || gameID > kGames) return 0;
  return ScorePart(ReadScores(kOldScore), gameID);
}

void GM::SaveScoreRecord(int gameID, int score) {
  if (gameID < 1 || gameID > kGames) return;
  const std::vector<std::string> records = ReadScores(kRecordScore);
  // An equal score is no new record: nothing is written and no event is raised.
  if (ScorePart(records, gameID) >= score) return;
  WriteScorePart(kRecordScore, records, gameID, score);
  std::vector<int> values;
  // Read back after the write, so the event lists the best score of every game, in game order,
  // with the new one included.
  for (int id = 1; id <= kGames; ++id) values.push_back(GetScoreRecord(id));
  GlobalEventHandle::EmitRefreshMaxScoreHandle(Texts(values));
}

int GM::GetScoreRecord(int gameID) {
  if (gameID < 1 || gameID > kGames) return 0;
  return ScorePart(ReadScores(kRecordScore), gameID);
}

// Each level has its own key. The default of -1 lets a first CheckPoint of 0 count as an
// improvement.
void GM::SaveG003ScoreRecord(int LvID, int CheckPoint) {
  if (GetG003ScoreRecord(LvID) < CheckPoint) {
    Store().SetString(kG003Record + std::to_string(LvID), std::to_string(CheckPoint));
  }
}

int GM::GetG003ScoreRecord(int LvID) {
  auto value = ProfileText::ParseInt(Store().GetString(kG003Record + std::to_string(LvID), "-1"));
  return value ? *value : -1;
}

bool GM::isFirstGame() { return Store().GetInt(kFirstGame, 0) == 0; }
void GM::SetFristGame() { Store().SetInt(kFirstGame, 1); }

int GM::GetGuideStatus(const char* key) {
  // Store() would throw without a settings store, so this looks it up itself and answers 0.
  if (!engine::Engine::HasCurrent()) return 0;
  platform::SettingsStore* store = engine::Engine::Current().GetServices().store;
  return store ? store->GetInt(key, 0) : 0;
}

bool GM::IsFirstFinishGame() { return Store().GetInt(kFirstFinish, 0) < 2; }

void GM::SetFirstFinishGame() {
  // Counts finished games and stops at 10. IsFirstFinishGame stays true for counts 0 and 1, so it
  // turns false with the second finish.
  int finished = Store().GetInt(kFirstFinish, 0);
  if (finished <= 9) Store().SetInt(kFirstFinish, finished + 1);
}

bool GM::isFirstShare() { return Store().GetInt(kFirstShare, 0) == 0; }
void GM::ResetFirstShare(int value) { Store().SetInt(kFirstShare, value); }

std::string GM::ReadInstallText() {
  std::string text = Store().GetString(kInitTime, "-1");
  return ProfileText::ParseDate(text) ? text : "-1";
}

void GM::SaveInstallTime() {
  // A readable date marks the profile as set up. If the date is missing or unreadable, today's is
  // stored, and the values below are added only where their key is absent, so existing gems and
  // scores survive.
  if (ReadInstallText() != "-1") return;
  Store().SetString(kInitTime, ProfileText::FormatDate(Now()));
  // A new profile spells out its starting values, so it reads the same in any tool.
  auto initial = [](const char* key, auto value) {
    if (Store().HasKey(key)) return;
    if constexpr (std::is_same_v<decltype(value), int>) Store().SetInt(key, value);
    else Store().SetString(key, value);
  };
  initial(kDiamond, 0);
  initial(kLv, 1);
  initial(kExp, 0);
  initial(kSkinID, 1);
  initial(kSkinData, "0,1");
  initial(kOldScore, "0,0,0");
  initial(kRecordScore, "0,0,0");
}

platform::DateTime GM::GetInstallTime() {
  auto date = ProfileText::ParseDate(ReadInstallText());
  return date ? *date : Now();
}

// Counts from midnight of the install day: after an install at 22:00 the player is new for two
// more hours, not for a full day.
bool GM::IsNewUser() { return ProfileText::WholeDays(Now(), ProfileText::Midnight(GetInstallTime())) == 0; }

int GM::GetLocalSkinID() {
  int id = Store().GetInt(kSkinID, 1);
  return id >= 1 && id <= kSkins ? id : 1;
}

void GM::SetLocalSkinID(int id) {
  // Memory and store both change before the event, so a handler that redraws the skin sees the new
  // id in either.
  m_skinID = id;
  Store().SetInt(kSkinID, id);
  GlobalEventHandle::DoTransiformSkin.Invoke();
}

std::vector<int> GM::GetSkinData() {
  auto statuses = ProfileText::ParseIntList(Store().GetString(kSkinData, "0,1"), kSkins);
  if (statuses) {
    bool known = true;
    // One status outside 0 to 2 discards the whole list for the default: skin 1 owned, skin 2
    // locked.
    for (int s : *statuses) known = known && s >= 0 && s <= 2;
    if (known) return *statuses;
  }
  return {0, 1};
}

void GM::SetSkinData(int skinID, int status) {
  // Read afresh from the store, so a change to one skin keeps an earlier change to another.
  std::vector<int> statuses = GetSkinData();
  if (skinID < 1 || skinID > kSkins) return;
  statuses[skinID - 1] = status;
  Store().SetString(kSkinData, ProfileText::JoinInts(statuses));
}

// Gives one start time per skin, where "-1" stands for now. A part that is not a date, or a wrong
// number of parts, makes every entry now, so callers can index up to kSkins.
std::vector<platform::DateTime> GM::ReadSkinFreeTimes() {
  const platform::DateTime now = Now();
  const std::string text = Store().GetString(kSkinFreeTime, "-1,-1");
  std::vector<platform::DateTime> times;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    if (part == "-1") {
      times.push_back(now);
    } else if (auto date = ProfileText::ParseDate(part)) {
      times.push_back(*date);
    } else {
      return std::vector<platform::DateTime>(kSkins, now);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (times.size() != kSkins) return std::vector<platform::DateTime>(kSkins, now);
  return times;
}

platform::DateTime GM::GetSkinFreeTime(int skinID) {
  std::vector<platform::DateTime> times = ReadSkinFreeTimes();
  if (skinID < 1 || skinID > kSkins) return Now();
  return times[skinID - 1];
}

void GM::SetSkinFreeTime(int skinID, const platform::DateTime& time) {
  std::vector<platform::DateTime> times = ReadSkinFreeTimes();
  if (skinID < 1 || skinID > kSkins) return;
  times[skinID - 1] = time;
  std::string text;
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (i) text += ',';
    // Another skin's "-1" was read as now and is written back as a date. ResetSkinFreeTime ignores
    // it unless that skin has status 2.
    text += ProfileText::FormatDate(times[i]);
  }
  Store().SetString(kSkinFreeTime, text);
}

void GM::ResetSkinFreeTime() {
  std::vector<int> statuses = GetSkinData();
  const platform::DateTime now = Now();
  for (int i = 1; i <= static_cast<int>(statuses.size()); ++i) {
    if (statuses[i - 1] != 2) continue;
    const platform::DateTime ends = ProfileText::AddDays(GetSkinFreeTime(i), kSkinFreeDays);
    // Needs a whole day beyond the end. A trial starting at midnight of day 10 ends on day 13; the
    // difference is still 0 during day 13 and becomes 1 on day 14, when the skin is locked again.
    if (ProfileText::WholeDays(now, ends) > 0) {
      SetSkinData(i, 1);
      // A player wearing the expired skin goes back to skin 1, and the event in SetLocalSkinID
      // redraws it.
      if (m_skinID == i) SetLocalSkinID(1);
    }
  }
}
