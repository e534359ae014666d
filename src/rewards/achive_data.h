// The achievement store: per kind a running counter, its current stage and the stage's status.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "rewards/local_data.h"

struct TAchive;

class AchiveData {
 public:
  static AchiveData& GetInstance();
  // Reads every kind (creating missing records) and connects the level-up loop's reports.
  static void Initialize();
  static void ResetForTests();

  void Read();
  // A copy of the kind's record; all zeros for a kind without one.
  LocalData Get(int type) const;
  void Add(int type, int value, bool isMerge);
  bool Finish(int type);
  bool isFinised(int type) const;
  void Update(int type);

  static std::string GetLocalKey(int key);
  static void SetLocalData(int type, int value, int id, int status);
  static LocalData GetLocalData(int type);
  static LocalData ConvertLocalData(const std::string& str);

  // Asked to re-check the achievement red dot; set by the red-dot service.
  static inline std::function<void()> CheckDot;

  std::map<std::string, LocalData> achives;

 private:
  void Save(int type, const LocalData& r);
  // Moves a claimed or finished record on to stage `next`, taking the status from the running count.
  static void MoveTo(LocalData& r, const TAchive& next);

  static inline std::unique_ptr<AchiveData> m_instance;
};
