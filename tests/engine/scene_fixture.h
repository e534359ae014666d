// Test scaffolding for the engine suites: an engine on an empty scene and a component that logs its lifecycle.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handlers.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace engine::test {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline int Count(const std::string& entry) { return static_cast<int>(std::count(Log().begin(), Log().end(), entry)); }

// Logs "tag:Event" for every lifecycle call; hooks let a test act from inside them.
class Probe : public Component {
 public:
  std::string tag = "probe";
  int count = 0;
  std::function<void(Probe&)> onUpdate, onDestroy;
  static inline std::function<void(Probe&)> onAnyAwake;

  explicit Probe(std::string t = "probe") : tag(std::move(t)) {}
  void Load(const nlohmann::json& j) override {
    tag = props::String(j, "tag", tag);
    count = props::Int(j, "count", count);
  }
  void Awake() override {
    Note("Awake");
    if (onAnyAwake) onAnyAwake(*this);
  }
  void Start() override { Note("Start"); }
  void Update(float) override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override {
    Note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
  const char* TypeName() const override { return "Probe"; }
  // "Ping" logs "tag:Ping ARG"; "Count" takes its argument as a number.
  static void DeclareHandlers(Handlers<Probe>& h) {
    h.Add("Ping", [](Probe& p, const std::string& arg) { Log().push_back(p.tag + ":Ping " + arg); });
    h.Add("Count", [](Probe& p, int n) { p.count = n; });
  }

 private:
  void Note(const char* what) { Log().push_back(tag + ":" + what); }
};

// Resources at tests/data/templates, an engine, and the empty scene "Scenes/empty" loaded.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    RegisterBuiltinComponents();
    ComponentRegistry::Instance().Register<Probe>("Probe");
    Log().clear();
    Probe::onAnyAwake = nullptr;
    scene = engine.LoadScene("empty");
  }
  ~SceneTest() override { Probe::onAnyAwake = nullptr; }

  Node* Child(Node* parent, const std::string& name, Vec2 pos = {0, 0}, Vec2 size = {100, 100}) {
    Node* n = parent->CreateChild(name);
    n->SetPosition(pos);
    n->SetSize(size);
    return n;
  }

  Resources resources{std::string(ZORVANE_TEST_DATA) + "/templates"};
  Engine engine{resources, {}};
  Node* scene = nullptr;
};

}  // namespace engine::test
