// The in-memory key-value map behind both stores; the SQLite store adds durability on top.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/settings_store.h"

namespace platform {

class MemoryStore : public SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;  // index == ValueKind

  int GetInt(std::string_view key, int def = 0) const override;
  float GetFloat(std::string_view key, float def = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view def = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Commit() override {}
  std::vector<StoreEntry> Entries() const override;

 protected:
  // Hooks for a store that tracks what changed; `value` is null when the key was deleted.
  virtual void Changed(const std::string& /*key*/, const Value* /*value*/) {}
  virtual void Cleared() {}
  // Fills the map without reporting changes (loading from disk).
  void Load(std::string key, Value value) { values_.insert_or_assign(std::move(key), std::move(value)); }

 private:
  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;

  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
