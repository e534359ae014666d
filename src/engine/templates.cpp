// Template instantiation: node properties, components and nested templates.
#include "engine/templates.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/component.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace engine {

namespace {

// The name a node will have, for error messages before it is built.
std::string NameIn(const nlohmann::json& j, const std::string& fallback) {
  auto n = j.find("name");
  return n != j.end() && n->is_string() ? n->get<std::string>() : fallback;
}

struct Builder {
  Resources& resources;
  std::set<std::string> stack;  // templates being built, to refuse cycles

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
      ApplyNodeProps(*node, j);
    } catch (const TemplateError& e) {
      throw AssetError(source, where + "/" + NameIn(j, node->Name()) + ": " + e.what());
    }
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
          comp->Load(c);
        } catch (const TemplateError& e) {
          throw AssetError(source, here + " (" + type + "): " + e.what());
        } catch (const nlohmann::json::exception& e) {
          throw AssetError(source, here + " (" + type + "): " + e.what());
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
    if (stack.count(path)) throw AssetError(path, "template includes itself");
    const nlohmann::json& doc = resources.LoadJson(path);
    const std::string source = resources.Locate(path)->string();
    stack.insert(path);
    auto node = BuildNode(doc, source, "");
    stack.erase(path);
    return node;
  }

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

}  // namespace

std::unique_ptr<Node> Build(Resources& resources, const nlohmann::json& description, std::string_view source) {
  Builder b{resources, {}};
  ++Node::buildDepth;
  std::unique_ptr<Node> node;
  try {
    node = b.BuildNode(description, std::string(source), "");
  } catch (...) {
    --Node::buildDepth;
    throw;
  }
  --Node::buildDepth;
  if (Node::buildDepth == 0) Node::AwakeTree(node.get());
  return node;
}

std::unique_ptr<Node> Instantiate(Resources& resources, std::string_view path) {
  Builder b{resources, {}};
  ++Node::buildDepth;
  std::unique_ptr<Node> node;
  try {
    node = b.BuildTemplate(std::string(path));
  } catch (...) {
    --Node::buildDepth;
    throw;
  }
  --Node::buildDepth;
  if (Node::buildDepth == 0) Node::AwakeTree(node.get());
  return node;
}

Node* Instantiate(Resources& resources, std::string_view path, Node* parent) {
  ++Node::buildDepth;  // awake only once placed, so components see their parents
  std::unique_ptr<Node> node;
  try {
    node = Instantiate(resources, path);
  } catch (...) {
    --Node::buildDepth;
    throw;
  }
  --Node::buildDepth;
  Node* raw = parent->AddChild(std::move(node));
  if (Node::buildDepth == 0) Node::AwakeTree(raw);
  return raw;
}

}  // namespace engine
