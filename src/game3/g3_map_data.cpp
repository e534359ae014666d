// The game 3 catalogue: level lists, progress records and the request that opens a level.
#include "game3/g3_map_data.h"

#include "core/global_event_handle.h"
#include "core/gm.h"

namespace {

// Answers questions about game 3's categories and levels from two config tables and a map of
// progress records. Start opens the first category before LoadScore copies the records, so the
// copy includes it. GetScore, IsOpen and GetFinishedCount read that copy, so progress saved later
// shows only after another LoadScore.
constexpr const char* kBoardRequest = "Game03";

}  // namespace

G3MapData::~G3MapData() {
  // A newer instance may already have taken the pointer, and destroying an older one must not
  // clear it.
  if (m_instance == this) m_instance = nullptr;
}

void G3MapData::Start() {
  if (started_) return;
  started_ = true;
  GM::GetInstance().SaveG003ScoreRecord(kFirstCategory, 0);
  LoadConfig();
  LoadScore();
}

void G3MapData::LoadConfig() {
  mConfig = &Configs::_G3CateroryModel;
  m_config_G00301 = &Configs::TG00301;
}

void G3MapData::LoadScore() {
  m_lv_score.clear();
  GM& gm = GM::GetInstance();
  // GetScore looks records up by the category number as text, so each table key must be its
  // category's ID in decimal.
  for (const auto& [key, category] : *mConfig) m_lv_score[key] = gm.GetG003ScoreRecord(category.ID);
}

std::vector<std::string> G3MapData::GetcheckPointByLv(int lv) const {
  std::vector<std::string> keys;
  for (const auto& [key, level] : *m_config_G00301)
    if (level.G003 == lv) keys.push_back(key);
  return keys;
}

int G3MapData::GetCheckPointCount(int lv) const {
  // Category 0 stands for the whole level table.
  if (lv == 0) return static_cast<int>(m_config_G00301->size());
  return static_cast<int>(GetcheckPointByLv(lv).size());
}

int G3MapData::GetLvCount() const { return static_cast<int>(mConfig->size()); }

float G3MapData::GetLvBoxHeight() const { return static_cast<float>(GetLvCount()) * kRowHeight; }

// Four buttons to a row and one spare row.
float G3MapData::GetGameBoxHeightEx(int lv) const {
  const int n = GetCheckPointCount(lv);
  // Rows rounded up, plus one: 8 levels give 3 rows (450 high), 9 give 4 (600).
  const int rows = n % kPerRow == 0 ? n / kPerRow + 1 : n / kPerRow + 2;
  return static_cast<float>(rows) * kRowHeight;
}

void G3MapData::StartNewGame(const std::string& key) {
  const LevelModel* level = m_config_G00301->Find(key);
  if (!level) return;
  GlobalEventHandle::EmitClickPageButtonHandle(kBoardRequest, level->ID);
}

int G3MapData::GetScore(int lv) const {
  auto it = m_lv_score.find(std::to_string(lv));
  return it == m_lv_score.end() ? kLocked : it->second;
}

bool G3MapData::IsOpen(int lv, const std::string& key) const {
  const int r = GetScore(lv);
  if (r == kLocked) return false;
  const LevelModel* level = m_config_G00301->Find(key);
  if (!level) return false;
  if (level->ID <= r + 1) return true;
  // A fresh category has record 0, so the test above passes only IDs up to 1. A category starting
  // at ID 41 needs its first key opened here.
  if (r != 0) return false;
  const auto keys = GetcheckPointByLv(lv);
  return !keys.empty() && keys.front() == key;
}

// Relies on keys being level IDs in table order: record 43 among 41, 42, 43, 44 gives 3.
int G3MapData::GetFinishedCount(int lv) const {
  const std::string record = std::to_string(GetScore(lv));
  const auto keys = GetcheckPointByLv(lv);
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == record) return static_cast<int>(i) + 1;
  return 0;
}
