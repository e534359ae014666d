// The free-gem video button every page shows: its attention loop and its cool-down label.
#pragma once
#include <string>

#include "engine/tween.h"

namespace engine {
class Node;
}

// Grow and shrink, then a short shake, for ever; any earlier loop on the button is stopped first.
// Returns the loop; nullptr without a button.
engine::TweenPtr PlayVideoButtonTip(engine::Node* button);
// Kills the button's tweens and puts it back upright at full size.
void StopVideoButtonTip(engine::Node* button);
// The countdown, or the "Free" key while the video is ready.
void ShowVideoButtonTimer(engine::Node* label, const std::string& timer, bool ready);
