// The persistent key-value store of the player's profile: int, float and text values under text keys.
#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ValueKind { Int = 0, Float = 1, Text = 2 };

struct StoreEntry {
  std::string key;
  ValueKind kind = ValueKind::Int;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string textValue;
};

// Thrown when a store file cannot be opened or is not a store; the file is left untouched.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads of an absent key return the caller's default; a key holding another kind reads when its
// value converts exactly (the text "250" or the float 250.0 as the integer 250), else the default.
// Writes are visible at once; Commit() makes them durable (called once per frame, on pause and quit).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view def = "") const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Writes pending changes to disk in one transaction; a no-op when nothing changed. It never
  // throws: on failure (disk full, locked file) the changes stay pending for the next Commit and
  // one line goes to stderr, not repeated until a Commit has succeeded again.
  virtual void Commit() = 0;
  // Every key in key order, for inspection and automation dumps.
  virtual std::vector<StoreEntry> Entries() const = 0;
};

std::unique_ptr<SettingsStore> MakeMemoryStore();

// Opens (creating when absent) "prefs.sqlite"-style store at `file`. Throws StoreError with a
// message naming the file when it cannot be opened, is not a store, or is not writable.
std::unique_ptr<SettingsStore> OpenSqliteStore(const std::filesystem::path& file);
// Renames the store at `file` with its journal files to `backup` (a new name in the same folder),
// whole, even when it is damaged. Throws StoreError, changing nothing, while a running copy
// holds the profile.
void MoveStoreAside(const std::filesystem::path& file, const std::filesystem::path& backup);

}  // namespace platform
