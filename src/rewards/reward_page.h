// What the achievement and task pages share: their video button, the rows' entrance, progress
// bars and the look of a row's button.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Node;
}

namespace reward_page {

inline constexpr float kEntranceY = -568;        // where a row starts its slide, below its place
inline constexpr float kEntranceSeconds = 0.2f;  // each row's slide
inline constexpr float kEntranceStagger = 0.05f; // between two rows
inline constexpr const char* kReadyKey = "TXT_NO_50037";

// The node of a template path below `root`; nullptr for an empty path. A path that is given
// but missing is a broken template.
engine::Node* Resolve(engine::Node* root, const std::string& path, const char* owner);


// Row i's body drops to kEntranceY (hidden), then after i x stagger shows and slides back to `homes[i]`.
void EntranceAni(const std::vector<engine::Node*>& bodies, const std::vector<float>& homes);

// A bar that fills from its left end: an Image's fill amount, or a rounded rectangle's width
// (never narrower than it is tall while anything is filled, hidden at 0).
void SetProgress(engine::Node* bar, float fill, float fullWidth);

// A row button in colour `c`: its own rectangle is the darker side, its child "face" the lit top.
void SetButtonColour(engine::Node* button, const engine::Color& c);

// A row's look given by the page template: "badgeColor" and "badgeColor2", the fill of the row's
// "card/badge" in skins 1 and 2, and "icon", the picture of "card/badge/img_icon"; what is not given
// stays as the row template has it.
struct RowLook {
  std::optional<engine::Color> badge, badge2;
  std::string icon;

  static RowLook Read(const nlohmann::json& props);
  // For the skin in use; rows apply it again when the skin changes.
  void Apply(engine::Node* row) const;
};

}  // namespace reward_page
