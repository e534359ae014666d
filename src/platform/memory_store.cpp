// The settings store kept only in memory, for tests and headless runs.
#include "platform/memory_store.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "platform/number_text.h"

namespace platform {

// Keeps settings in one ordered map of typed values and reads them back as whichever kind the
// caller asks for. Each getter looks the key up through Find and converts a value of another kind,
// falling back to the caller's default when the key is absent or the conversion fails. The setters
// funnel into Set, which, like DeleteKey and DeleteAll, changes the map first and then calls the
// Changed or Cleared hook, so a derived store sees the new state.
const MemoryStore::Value* MemoryStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// A value stored as another kind than the one asked for (an older profile, an edited file) reads
// when it converts exactly: the text of a whole number, a float without a fraction; anything else
// reads as the caller's default.
namespace {

std::optional<int> WholeInt(double d) {
  if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
  // The limits are compared as doubles because a float cannot hold 2147483647: it would round to
  // 2147483648, and that value would then pass the check and overflow the cast.
  if (d < static_cast<double>(std::numeric_limits<int>::min()) || d > static_cast<double>(std::numeric_limits<int>::max()))
    return std::nullopt;
  return static_cast<int>(d);
}

std::optional<int> IntOfText(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be the number: "42" gives 42, while "42x" and "7.0" stop before the end
  // and "99999999999" is out of range, so each of these gives nothing.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<float> FloatOfText(std::string_view text) {
  float value = 0;
  if (text.empty() || ParseFloat(text, &value) != text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

int MemoryStore::GetInt(std::string_view key, int def) const {
  const Value* v = Find(key);
  if (!v) return def;
  std::optional<int> value;
  if (auto* i = std::get_if<int>(v)) value = *i;
  else if (auto* f = std::get_if<float>(v)) value = WholeInt(*f);
  else value = IntOfText(std::get<std::string>(*v));
  return value.value_or(def);
}

float MemoryStore::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  if (!v) return def;
  if (auto* f = std::get_if<float>(v)) return *f;
  if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
  return FloatOfText(std::get<std::string>(*v)).value_or(def);
}

std::string MemoryStore::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  if (!v) return std::string(def);
  if (auto* s = std::get_if<std::string>(v)) return *s;
  if (auto* i = std::get_if<int>(v)) return std::to_string(*i);
  // A stored 3.0 reads as "3", but 2.5 gives the default.
  if (auto whole = WholeInt(std::get<float>(*v))) return std::to_string(*whole);
  return std::string(def);
}

void MemoryStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    if (it->second == value) return;  // unchanged values cost no disk write
    it->second = std::move(value);
  }
  Changed(it->first, &it->second);
}

void MemoryStore::SetInt(std::string_view key, int value) { Set(key, value); }
void MemoryStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void MemoryStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool MemoryStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void MemoryStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  // Copied first because erasing the node destroys the key that the hook still has to report.
  std::string name = it->first;
  values_.erase(it);
  Changed(name, nullptr);
}

void MemoryStore::DeleteAll() {
  values_.clear();
  Cleared();
}

std::vector<StoreEntry> MemoryStore::Entries() const {
  std::vector<StoreEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    StoreEntry e;
    e.key = key;
    // The cast relies on ValueKind numbering its kinds in the order of Value's alternatives: int
    // 0, float 1, text 2. Reordering either one alone would mislabel the entries.
    e.kind = static_cast<ValueKind>(value.index());
    if (const int* i = std::get_if<int>(&value)) e.intValue = *i;
    if (const float* f = std::get_if<float>(&value)) e.floatValue = *f;
    if (const std::string* s = std::get_if<std::string>(&value)) e.textValue = *s;
    out.push_back(std::move(e));
  }
  return out;
}

std::unique_ptr<SettingsStore> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace platform
