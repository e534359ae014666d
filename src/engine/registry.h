// Creates components by the type names that screen templates use.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static ComponentRegistry& Instance();

  void Register(const std::string& type, Factory factory);
  template <typename T>
  void Register(const std::string& type) {
    Register(type, [] { return std::make_unique<T>(); });
  }
  // nullptr when the type is unknown.
  std::unique_ptr<Component> Create(const std::string& type) const;
  bool Has(const std::string& type) const { return factories_.count(type) != 0; }
  std::vector<std::string> Types() const;

 private:
  std::map<std::string, Factory> factories_;
};

// Registers the engine's own components (Image, Text, Button, ...); safe to call repeatedly.
void RegisterBuiltinComponents();

}  // namespace engine
