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
// Throws AssetError naming the file, the node and the problem.
std::unique_ptr<Node> Instantiate(Resources& resources, std::string_view path);
// As Instantiate, placed under `parent`; returns the new node.
Node* Instantiate(Resources& resources, std::string_view path, Node* parent);
// Builds a tree from an in-memory description (tests); `source` names it in errors.
std::unique_ptr<Node> Build(Resources& resources, const nlohmann::json& description, std::string_view source);

}  // namespace engine
