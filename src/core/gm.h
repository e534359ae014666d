// The player's profile: gems, level and experience, skins, the saved game, scores and once-only flags.
#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/math.h"
#include "platform/clock.h"

namespace platform {
class SettingsStore;
}

// Every change is written through to the settings store at once. A stored value that does not
// parse reads as its key's default.
class GM {
 public:
  // SaveGame's "leave this coordinate as it is".
  static constexpr float kKeepPosition = -9999999.0f;

  static GM& GetInstance();
  static void ResetForTests();

  bool Init();
  void LoadLocalData();
  void InitEvent() {}

  // Properties (the setters change memory only, as the game list and the video flow expect).
  int Diamond() const { return diamond; }
  int Lv() const { return lv; }
  int Exp() const { return exp; }
  int ConsumeCount() const { return m_consumeCount; }
  int GameId() const { return m_gameId; }
  void GameId(int value) { m_gameId = value; }
  int SkinID() const { return m_skinID; }
  bool IsPlayVedioAds() const { return m_isPlayVedioAds; }
  void IsPlayVedioAds(bool value) { m_isPlayVedioAds = value; }

  // Diamonds. Both adders return the new balance.
  int AddDiamond(int value, bool isPlayAni);
  int AddDiamondBase(int value);
  void ConsumeGEM(int value);
  bool isFullGEM(int value) const { return value <= diamond; }

  // True when at least one level was gained.
  bool AddExp(int value);

  // Saved game and scores (gameID 1-3).
  bool isSavedGame() { return GetSavedGameID() != 0; }
  int GetSavedGameID();
  void SetSavedGameID(int value);
  std::string GetSavedGameMap();
  std::string GetSavedLife();
  engine::Vec2 GetSavedPos();
  void SaveGame(const std::string& value, const std::string& life, float x, float y);
  void SaveScore(int gameID, int score);
  int GetScore(int gameID);
  void SaveScoreRecord(int gameID, int score);
  int GetScoreRecord(int gameID);
  void SaveG003ScoreRecord(int LvID, int CheckPoint);
  int GetG003ScoreRecord(int LvID);
  void ResetToNewGame() {}
  void ResetConsumeCount() { m_consumeCount = 0; }
  void AddConsumeCount() { ++m_consumeCount; }

  // Flags and dates.
  bool isFirstGame();
  void SetFristGame();
  // The stored step of a once-only guide (0: not played yet); 0 as well with no store to read.
  int GetGuideStatus(const char* key);
  bool IsFirstFinishGame();
  void SetFirstFinishGame();
  bool isFirstShare();
  void ResetFirstShare(int value);
  void SaveInstallTime();
  platform::DateTime GetInstallTime();
  bool IsNewUser();

  // Skins (skinID 1-based; statuses 0 owned, 1 locked, 2 unlocked for a limited time).
  int GetLocalSkinID();
  void SetLocalSkinID(int id);
  std::vector<int> GetSkinData();
  void SetSkinData(int skinID, int status);
  platform::DateTime GetSkinFreeTime(int skinID);
  void SetSkinFreeTime(int skinID, const platform::DateTime& time);
  void ResetSkinFreeTime();

 private:
  GM();

  static platform::SettingsStore& Store();
  static platform::DateTime Now();
  std::vector<std::string> ReadScores(const char* key);
  int LoadClamped(const char* key, int def, int lo, int hi);
  static int ScorePart(const std::vector<std::string>& parts, int gameID);
  void WriteScorePart(const char* key, std::vector<std::string> parts, int gameID, int score);
  std::vector<platform::DateTime> ReadSkinFreeTimes();
  std::string ReadInstallText();

  int diamond = 0;
  int lv = 1;
  int exp = 0;
  int m_consumeCount = 0;
  int m_gameId = 0;
  int m_skinID = 1;
  bool m_isPlayVedioAds = false;
  std::mt19937 m_random;

  static inline std::unique_ptr<GM> instance_;
};
