// Game 3's entry in the game registry: its board, its level page and its card.
#pragma once

void RegisterGame3();
