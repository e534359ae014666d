// How hard a board is to reason out: what the rules leave, what trying ahead settles, what is guessed.
#pragma once

#include "lines/board.h"

namespace levels {

struct Rating {
  int open = 0;        // edges the simple rules leave open from the start
  int rounds = 0;      // rounds of trying each open edge both ways
  int probed = 0;      // edges settled by trying ahead
  int guesses = 0;     // search steps still needed after that
  int detour = 0;      // cells the paths take beyond the shortest way between their end points
  int score = 0;       // the difficulty: higher is harder
};

Rating Rate(const lines::Board& board, const lines::Paths& solution);

}  // namespace levels
