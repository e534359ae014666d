// Registers the game's own component types with the engine's template registry.
#pragma once

void RegisterSystemComponents();
