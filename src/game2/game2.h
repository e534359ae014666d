// Game 2's entry in the game registry: its board and its card.
#pragma once

void RegisterGame2();
