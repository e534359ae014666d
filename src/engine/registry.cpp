// The component registry: each type's factory and named handlers.
#include "engine/registry.h"

namespace engine {

// Maps type names to factories and handlers in one registry, built on first use and shared by all
// callers. Register fills the map, Create runs a type's factory, and Call finds handlers through
// the component's TypeName(), which must therefore equal the name it was registered under.
ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(const std::string& type, Factory factory, HandlerMap handlers) {
  // Registering a name again replaces both its factory and its handlers.
  types_[type] = Type{std::move(factory), std::move(handlers)};
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) const {
  auto it = types_.find(type);
  return it == types_.end() ? nullptr : it->second.factory();
}

std::vector<std::string> ComponentRegistry::Types() const {
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (auto& [name, t] : types_) out.push_back(name);
  return out;
}

bool ComponentRegistry::HasHandler(const std::string& type, const std::string& method) const {
  auto it = types_.find(type);
  return it != types_.end() && it->second.handlers.count(method) != 0;
}

bool ComponentRegistry::Call(Component& component, const std::string& method, const std::string& arg) const {
  auto it = types_.find(component.TypeName());
  if (it == types_.end()) return false;
  auto handler = it->second.handlers.find(method);
  // False can mean either that no such handler exists or that the handler itself returned false.
  return handler != it->second.handlers.end() && handler->second(component, arg);
}

// The handlers live with the type, so a component finds its own through the registry.
bool Component::Call(const std::string& method, const std::string& arg) {
  return ComponentRegistry::Instance().Call(*this, method, arg);
}

}  // namespace engine
