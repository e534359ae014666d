// The daily task store: per task today's counter and status, reset at every change of day.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "rewards/local_data.h"

class TaskData {
 public:
  static TaskData& GetInstance();
  // Reads every task (creating missing records) and connects the day change's reset.
  static void Initialize();
  static void ResetForTests();

  void Read();
  // A copy of task `type`'s record (`type` is the task ID); all zeros for an unknown task.
  LocalData Get(int type) const;
  void Add(int type, int value, bool isMerge);
  bool Finish(int type);
  bool isFinised(int type) const;
  void Reset();

  static std::string GetLocalKey(int key);
  static void SetLocalData(int type, int value, int id, int status);
  static LocalData GetLocalData(int type);
  static LocalData ConvertLocalData(const std::string& str);

  // Asked to re-check the task red dot; set by the red-dot service.
  static inline std::function<void()> CheckDot;

  std::map<std::string, LocalData> tasks;

 private:
  void Save(const LocalData& r);

  static inline std::unique_ptr<TaskData> m_instance;
};
