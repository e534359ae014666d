// Creates components by the type names that screen templates use.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handlers.h"

namespace engine {

// A type is known by the name templates use, which is also its TypeName().
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static ComponentRegistry& Instance();

  void Register(const std::string& type, Factory factory, HandlerMap handlers = {});
  // T's handlers are those its DeclareHandlers lists.
  template <typename T>
  void Register(const std::string& type) {
    HandlerMap handlers;
    Handlers<T> declare(handlers);
    T::DeclareHandlers(declare);
    Register(type, [] { return std::make_unique<T>(); }, std::move(handlers));
  }
  // nullptr when the type is unknown.
  std::unique_ptr<Component> Create(const std::string& type) const;
  bool Has(const std::string& type) const { return types_.count(type) != 0; }
  std::vector<std::string> Types() const;
  bool HasHandler(const std::string& type, const std::string& method) const;
  // Runs the handler of the component's type; false when that type declares none of that name.
  bool Call(Component& component, const std::string& method, const std::string& arg) const;

 private:
  struct Type {
    Factory factory;
    HandlerMap handlers;
  };
  std::map<std::string, Type> types_;
};

// Registers the engine's own components (Image, Text, Button, ...); safe to call repeatedly.
void RegisterBuiltinComponents();

}  // namespace engine
