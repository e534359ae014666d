// Setting a label's text, plainly or by text key, the one way every screen does it.
#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Node;
}

// Sets the node's Text; nothing without a node or a Text.
void SetLabel(engine::Node* node, const std::string& text);
// Shows a text key, through the label's binding when it has one so it follows language changes.
void SetLabelKey(engine::Node* node, const std::string& key);

// `format` with every "{0}" replaced by `value`; "{0:...}" with a "," or "N0" in the pattern
// groups thousands with ",".
std::string FormatNumber(const std::string& format, std::int64_t value);
// A score or count as the screens show it: "{0}" below 1000, thousands grouped from 1000 on.
std::string ScoreText(std::int64_t value);
