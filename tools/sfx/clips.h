// Every clip the game ships: the short effects and the music loop.
#pragma once
#include <vector>

#include "clip.h"

namespace sfx {

std::vector<Clip> MakeEffects();
Clip MakeMusic();
std::vector<Clip> MakeAll();

}  // namespace sfx
