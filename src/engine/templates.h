// Screen templates: JSON node trees at "Prefabs/..." paths, instantiated with their components.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace engine {

class Node;
class Resources;

// Builds the tree of the template at `path` (e.g. "Prefabs/setting"). Components are created by
// their registered type names and awake once the whole tree exists. A node may stand for another
// template with "template": "Prefabs/..." (its own name, position and "active" override).
// A button or toggle bound to a handler ("onClick": "Type.Method") needs a registered type that
// declares that handler. Throws AssetError naming the file, the node and the problem; nothing
// is left built.
std::unique_ptr<Node> Instantiate(Resources& resources, std::string_view path);
// As Instantiate, placed under `parent`; returns the new node.
Node* Instantiate(Resources& resources, std::string_view path, Node* parent);
// As Instantiate, for a scene ("Scenes/..."): nothing is ever placed above a scene, so each
// binding must also find a component of its type on its node or above it.
std::unique_ptr<Node> InstantiateScene(Resources& resources, std::string_view path);
// Builds a tree from an in-memory description; `source` names it in errors.
std::unique_ptr<Node> Build(Resources& resources, const nlohmann::json& description, std::string_view source);

}  // namespace engine
