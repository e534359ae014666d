// Named handlers of a component type, which template bindings and native messages call by name.
#pragma once
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

namespace engine {

class Component;

// Runs on a component of its type with the caller's argument; false when the component is not
// of that type.
using Handler = std::function<bool(Component&, const std::string& arg)>;
using HandlerMap = std::map<std::string, Handler>;

// What a component type's static DeclareHandlers fills in, one handler per name. A handler is
// a method or a lambda that takes the component and the argument as text, as a whole number
// (0 when there is none), or no argument at all.
template <typename T>
class Handlers {
 public:
  explicit Handlers(HandlerMap& map) : map_(map) {}

  template <typename F>
  void Add(const std::string& name, F run) {
    map_[name] = [run](Component& c, const std::string& arg) {
      T* self = dynamic_cast<T*>(&c);
      if (!self) return false;
      if constexpr (std::is_invocable_v<F, T&, const std::string&>) {
        std::invoke(run, *self, arg);
      } else if constexpr (std::is_invocable_v<F, T&, int>) {
        std::invoke(run, *self, std::atoi(arg.c_str()));
      } else {
        static_assert(std::is_invocable_v<F, T&>, "a handler takes a text, a whole number or nothing");
        std::invoke(run, *self);
      }
      return true;
    };
  }

 private:
  HandlerMap& map_;
};

// A binding "MainScene.OnClickSetting" split at its dot.
struct HandlerName {
  std::string type, method;
};

// nullopt unless the binding is "Type.Method" with both parts there.
inline std::optional<HandlerName> SplitHandlerName(const std::string& binding) {
  const size_t dot = binding.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == binding.size()) return std::nullopt;
  return HandlerName{binding.substr(0, dot), binding.substr(dot + 1)};
}

}  // namespace engine
