// Template instantiation: node properties, components and nested templates.
#include "engine/templates.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/errors.h"
#include "engine/handlers.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace engine {

namespace {

// The name a node will have, for error messages before it is built.
std::string NameIn(const nlohmann::json& j, const std::string& fallback) {
  // A name of the wrong type gives the fallback instead of throwing, since this runs while another
  // error is being reported.
  auto n = j.find("name");
  return n != j.end() && n->is_string() ? n->get<std::string>() : fallback;
}

// Why a binding names no handler; empty when it names one.
std::string HandlerProblem(const std::string& binding) {
  // The checks build on each other: the text must split before its type can be looked up, and the
  // type must exist before its handlers can.
  const std::optional<HandlerName> name = SplitHandlerName(binding);
  if (!name) return "a handler is named \"Type.Method\"";
  const ComponentRegistry& registry = ComponentRegistry::Instance();
  if (!registry.Has(name->type)) return "no component type " + name->type;
  if (!registry.HasHandler(name->type, name->method)) return name->type + " has no handler " + name->method;
  return {};
}

// Starts at the node itself and climbs to the root, comparing type names exactly; a null node
// gives false.
bool OnNodeOrAbove(const Node* node, const std::string& type) {
  for (; node; node = node->Parent())
    for (auto& c : node->Components())
      if (type == c->TypeName()) return true;
  return false;
}

// Counts a build in progress for its whole scope: components awake once the tree is whole and
// placed, so they see their children and parents.
struct BuildScope {
  BuildScope() { ++Node::buildDepth; }
  // The count also drops when an exception leaves the scope, so a failed build does not keep later
  // trees from waking.
  ~BuildScope() { --Node::buildDepth; }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

// One builder serves one whole tree. BuildNode and BuildTemplate call each other down through
// nested templates, sharing the stack that refuses cycles and the list of bindings that is checked
// at the end.
struct Builder {
  // A component bound to a handler, and where its template says so.
  struct Binding {
    // Not owned. Nodes are held by unique_ptr, so their addresses stay the same while ownership
    // moves up the tree.
    const Node* node;
    std::string handler, source, where;
  };

  Resources& resources;
  std::set<std::string> stack;  // templates being built, to refuse cycles
  std::vector<Binding> bindings;

  // The order matters: the base node comes first, from a template or empty, then the properties
  // that override it, then components and children. The last two are added to what a nested
  // template already brought.
  std::unique_ptr<Node> BuildNode(const nlohmann::json& j, const std::string& source, const std::string& where) {
    if (!j.is_object()) throw AssetError(source, where + ": a node must be an object");
    std::unique_ptr<Node> node;
    if (auto t = j.find("template"); t != j.end()) {
      if (!t->is_string()) throw AssetError(source, where + "/" + NameIn(j, "Node") + ": \"template\" must be a path");
      const std::string ref = t->get<std::string>();
      try {
        node = BuildTemplate(ref);
      } catch (const AssetError& e) {
        // Say which node asked for it; the nested message names the template's own file.
        throw AssetError(source, where + "/" + NameIn(j, ref) + ": in \"" + ref + "\": " + e.what());
      }
    } else {
      node = std::make_unique<Node>("Node");
    }
    try {
      // Applied after the nested template is built, so keys given here win and missing ones leave
      // the template's values.
      ApplyNodeProps(*node, j);
    } catch (const TemplateError& e) {
      throw AssetError(source, where + "/" + NameIn(j, node->Name()) + ": " + e.what());
    }
    // Taken after the properties are applied, so the path shows the final name. It grows with the
    // depth, as in "/Root/Panel".
    const std::string here = where + "/" + node->Name();
    if (auto cs = j.find("components"); cs != j.end()) {
      if (!cs->is_array()) throw AssetError(source, here + ": \"components\" must be a list");
      for (auto& c : *cs) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          throw AssetError(source, here + ": each component needs a \"type\"");
        const std::string type = c["type"].get<std::string>();
        std::unique_ptr<Component> comp = ComponentRegistry::Instance().Create(type);
        if (!comp) throw AssetError(source, here + ": unknown component type \"" + type + "\"");
        try {
          // The component is not attached yet, so its Load has only the JSON to work from.
          comp->Load(c);
        } catch (const TemplateError& e) {
          throw AssetError(source, here + " (" + type + "): " + e.what());
        } catch (const nlohmann::json::exception& e) {
          // A Load that reads the JSON directly can throw the library's exceptions; they are
          // turned into an AssetError that names the node, like the rest.
          throw AssetError(source, here + " (" + type + "): " + e.what());
        }
        // Only the handler's existence can be checked now. This node has not been added to its
        // parent yet, so whether the type is found above it has to wait for CheckBindingsReach.
        if (const std::string handler(comp->BoundHandler()); !handler.empty()) {
          if (const std::string problem = HandlerProblem(handler); !problem.empty())
            throw AssetError(source, here + " (" + type + "): \"" + handler + "\": " + problem);
          bindings.push_back({node.get(), handler, source, here + " (" + type + ")"});
        }
        if (c.contains("enabled") && c["enabled"].is_boolean()) comp->SetEnabled(c["enabled"].get<bool>());
        node->AttachComponent(std::move(comp));
      }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
      if (!ch->is_array()) throw AssetError(source, here + ": \"children\" must be a list");
      for (auto& c : *ch) node->AddChild(BuildNode(c, source, here));
    }
    return node;
  }

  std::unique_ptr<Node> BuildTemplate(const std::string& path) {
    // The stack holds only the chain of templates now open. Using one template twice side by side
    // is fine, while A including B including A is refused.
    if (stack.count(path)) throw AssetError(path, "template includes itself");
    const nlohmann::json& doc = resources.LoadJson(path);
    const std::string source = resources.Locate(path)->string();
    stack.insert(path);
    auto node = BuildNode(doc, source, "");
    // Not reached when BuildNode throws, which does no harm: BuildNode rethrows every such error,
    // so the whole build ends and the builder goes with it.
    stack.erase(path);
    return node;
  }

  // For a scene, which nothing is ever placed above: each binding's type is on its node or
  // above it.
  void CheckBindingsReach(const std::string& scene) const {
    for (const Binding& b : bindings) {
      // The optional is read without a test because HandlerProblem has already refused names that
      // do not split.
      const std::string type = SplitHandlerName(b.handler)->type;
      if (!OnNodeOrAbove(b.node, type))
        throw AssetError(b.source, b.where + ": \"" + b.handler + "\": no " + type + " on this node or above it in " + scene);
    }
  }

  // Each current value serves as the default, so a node from a nested template changes only where
  // the JSON has a key.
  static void ApplyNodeProps(Node& n, const nlohmann::json& j) {
    n.SetName(props::String(j, "name", n.Name()));
    n.SetPosition(props::Vector(j, "pos", n.Position()));
    n.SetSize(props::Vector(j, "size", n.Size()));
    n.SetPivot(props::Vector(j, "pivot", n.Pivot()));
    n.SetScale(props::Vector(j, "scale", n.Scale()));
    n.SetRotation(props::Float(j, "rot", n.Rotation()));
    n.SetColor(props::Colour(j, "color", n.GetColor()));
    n.SetAlpha(props::Float(j, "alpha", n.Alpha()));
    n.SetOpacity(props::Float(j, "opacity", n.Opacity()));
    n.SetActive(props::Bool(j, "active", n.ActiveSelf()));
  }
};

using MakeTree = std::function<std::unique_ptr<Node>(Builder&)>;

// `scene` names the scene being built, empty for any other tree.
std::unique_ptr<Node> BuildTree(Resources& resources, std::string_view scene, const MakeTree& make) {
  // Declared first and so destroyed last: if the build throws, the partial tree is torn down while
  // the build still counts as running.
  BuildScope scope;
  Builder b{resources, {}, {}};
  std::unique_ptr<Node> node = make(b);
  // Runs once make has returned the complete tree, when every parent link that the search climbs
  // is in place.
  if (!scene.empty()) b.CheckBindingsReach(std::string(scene));
  return node;
}

std::unique_ptr<Node> BuildAndAwake(Resources& resources, std::string_view scene, const MakeTree& make) {
  std::unique_ptr<Node> node = BuildTree(resources, scene, make);
  // BuildTree has closed its own scope by now, so zero means that no outer build is running. A
  // build started within another one finds 1 here and leaves the waking to the outer one.
  if (Node::buildDepth == 0) Node::AwakeTree(node.get());
  return node;
}

MakeTree FromTemplate(std::string_view path) {
  // The path is copied into the closure, so the function does not depend on the caller's
  // string_view staying alive.
  return [path = std::string(path)](Builder& b) { return b.BuildTemplate(path); };
}

}  // namespace

std::unique_ptr<Node> Build(Resources& resources, const nlohmann::json& description, std::string_view source) {
  // The empty scene name skips the reach check, since this tree may later be placed under a node
  // that has the component.
  return BuildAndAwake(resources, {}, [&](Builder& b) { return b.BuildNode(description, std::string(source), ""); });
}

std::unique_ptr<Node> Instantiate(Resources& resources, std::string_view path) {
  return BuildAndAwake(resources, {}, FromTemplate(path));
}

std::unique_ptr<Node> InstantiateScene(Resources& resources, std::string_view path) {
  // The path is passed twice: once to build from, and once as the scene name, which turns on the
  // reach check and appears in its error.
  return BuildAndAwake(resources, path, FromTemplate(path));
}

// The tree is built in full before AddChild, so a failed build leaves the parent as it was. The
// parent owns the new node; the returned pointer only refers to it.
Node* Instantiate(Resources& resources, std::string_view path, Node* parent) {
  // Awake only once placed, so components see their parents.
  Node* raw = parent->AddChild(BuildTree(resources, {}, FromTemplate(path)));
  if (Node::buildDepth == 0) Node::AwakeTree(raw);
  return raw;
}

}  // namespace engine
