// The ten configuration tables shipped with the game, read once at start-up and looked up by ID text.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

struct TPlayer {
  int ID = 0;
  int Lv = 0;
  int Exp = 0;
  int Item = 0;
};

struct TLife {
  int ID = 0;
  int Number = 0;
  int Percent = 0;
};

struct TAchive {
  int ID = 0;
  int Type = 0;
  int Next = 0;
  int Value = 0;
  int Item = 0;
  std::string Title = "";
  std::string Desc = "";
};

struct TTask {
  int ID = 0;
  int Value = 0;
  int Item = 0;
  std::string Desc = "";
};

struct TActivity {
  int ID = 0;
  int Item = 0;
  std::string Desc = "";
};

struct TSound {
  std::string ID = "";
  int Type = 0;
  std::string Path = "";
};

struct TLanguage {
  std::string ID = "";
  std::string L_ZH_CN = "";
  std::string L_ZH_TW = "";
  std::string L_EN = "";
  std::string L_ID = "";
  std::string L_HI = "";
  std::string L_PT = "";
  std::string L_JP = "";
  std::string L_RU = "";
};

struct G3CateroryModel {
  int ID = 0;
  int Lv = 0;
  int Star = 0;
  int Count = 0;
  std::string Lang = "";
};

struct LevelModel {
  int ID = 0;
  int Next = 0;
  int Level = 0;
  int G003 = 0;
  int Row = 0;
  int Col = 0;
  int Target = 0;
  std::string Maps = "";
  int Award = 0;
};

// The parsed form of one file: `{ "Array": [ ... ] }`.
template <class T>
struct Wrapper {
  std::vector<T> Array;
};

// A read-only table: records by the decimal text of their ID, walked in the order the IDs first
// appear in the file.
template <class T>
class ConfigTable {
 public:
  using Entry = std::pair<std::string, T>;

  bool ContainsKey(std::string_view key) const { return index_.count(std::string(key)) != 0; }
  bool ContainsKey(int id) const { return ContainsKey(std::to_string(id)); }
  // Null when absent.
  const T* Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const T* Find(int id) const { return Find(std::to_string(id)); }
  // Throws std::out_of_range when absent.
  const T& at(std::string_view key) const {
    if (const T* record = Find(key)) return *record;
    throw std::out_of_range("no configuration record \"" + std::string(key) + "\"");
  }
  const T& at(int id) const { return at(std::to_string(id)); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  // A later record with the same key replaces the earlier one in its place.
  void Put(std::string key, T record) {
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (added) {
      entries_.emplace_back(std::move(key), std::move(record));
    } else {
      entries_[it->second].second = std::move(record);
    }
  }
  void Put(T record) {
    std::string key = KeyOf(record);
    Put(std::move(key), std::move(record));
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  static std::string KeyOf(const T& record) {
    if constexpr (std::is_same_v<decltype(T::ID), std::string>) {
      return record.ID;
    } else {
      return std::to_string(record.ID);
    }
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

class Configs {
 public:
  Configs() = delete;

  static inline ConfigTable<TPlayer> TPlayers;
  static inline ConfigTable<TLife> TLifes;
  static inline ConfigTable<TLife> TLifes2;
  static inline ConfigTable<TAchive> TAchives;
  static inline ConfigTable<TTask> TTasks;
  static inline ConfigTable<TActivity> TActivitys;
  static inline ConfigTable<TSound> TSounds;
  static inline ConfigTable<TLanguage> TLanguages;
  static inline ConfigTable<G3CateroryModel> _G3CateroryModel;
  static inline ConfigTable<LevelModel> TG00301;

  // Every table, in the order the rest of start-up relies on. Throws engine::AssetError naming the
  // file when one is missing or malformed.
  static void LoadConfig();
  static void LoadPlayers();
  static void LoadLifes();
  static void LoadLifes2();
  static void LoadAchives();
  static void LoadTasks();
  static void LoadActivity();
  static void LoadSound();
  static void LoadLanguage();
  static void LoadG003();
  static void LoadG00301();

  // The records of one file's text in file order. `file` names the source in errors
  // (engine::AssetError: not JSON, not an array of objects, or a member of the wrong kind).
  template <class T>
  static std::vector<T> GetJsonArray(const std::string& json, const std::string& file = "configuration");

  // Empties every table.
  static void ResetForTests();
};
