// The settings store kept only in memory, for tests and headless runs.
#include "platform/memory_store.h"

#include <memory>

namespace platform {

const MemoryStore::Value* MemoryStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int MemoryStore::GetInt(std::string_view key, int def) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}

float MemoryStore::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(def);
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
