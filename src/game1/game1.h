// Game 1's entry in the game registry: its board, pages, card, dialog hooks and components.
#pragma once

void RegisterGame1();
