// Setting a label's text, plainly or by text key, the one way every screen does it.
#pragma once
#include <string>

namespace engine {
class Node;
}

// Sets the node's Text; nothing without a node or a Text.
void SetLabel(engine::Node* node, const std::string& text);
// Shows a text key, through the label's binding when it has one so it follows language changes.
void SetLabelKey(engine::Node* node, const std::string& key);
