// The game 3 catalogue: categories and levels in table order, each category's progress, the clicks.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/configs.h"
#include "core/multicast.h"
#include "engine/component.h"

class G3Category;
class G3LevelItem;

// A category's record: -1 locked, 0 open with nothing finished, otherwise the highest level ID
// finished in it. Level IDs rise by one along a category and keep rising across categories.
// Sits on the level-selection page; the instance created last is the catalogue.
class G3MapData : public engine::Component {
 public:
  static constexpr int kFirstCategory = 301;
  static constexpr int kLocked = -1;
  static constexpr float kRowHeight = 150;  // a category tile, or a row of four level buttons
  static constexpr int kPerRow = 4;

  static G3MapData* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  G3MapData() { m_instance = this; }
  ~G3MapData() override;
  const char* TypeName() const override { return "G3MapData"; }

  // Opens the first category and reads the tables and the records; runs once.
  void Start() override;

  void LoadConfig();
  void LoadScore();
  std::vector<std::string> GetcheckPointByLv(int lv) const;
  int GetCheckPointCount(int lv) const;
  int GetLvCount() const;
  float GetLvBoxHeight() const;
  float GetGameBoxHeightEx(int lv) const;
  // Asks the shell to open the board at the level stored under `key`; nothing for an unknown key.
  void StartNewGame(const std::string& key);

  // The category's record as last read by LoadScore (-1 for one it does not know).
  int GetScore(int lv) const;
  // Every finished level and the one after the highest; the first level of an open category.
  bool IsOpen(int lv, const std::string& key) const;
  // Finished levels of the category: the position of its record among its level keys, else 0.
  int GetFinishedCount(int lv) const;

  const ConfigTable<G3CateroryModel>& modelConfig() const { return *mConfig; }
  const ConfigTable<LevelModel>& levelConfig() const { return *m_config_G00301; }
  const std::map<std::string, int>& Lv_score() const { return m_lv_score; }

  const ConfigTable<G3CateroryModel>* mConfig = &Configs::_G3CateroryModel;
  const ConfigTable<LevelModel>* m_config_G00301 = &Configs::TG00301;
  std::map<std::string, int> m_lv_score;

  Multicast<G3Category*> DoClickLvHandler;
  Multicast<G3LevelItem*> DoClickCheckPointHandler;

 private:
  bool started_ = false;
  static inline G3MapData* m_instance = nullptr;
};
