// Debug pictures of boards and their solutions: a PNG sheet or a text grid.
#pragma once

#include <string>
#include <vector>

#include "lines/board.h"

namespace levels {

struct Solved {
  lines::Board board;
  lines::Paths paths;
};

// One tile per board, `perRow` tiles to a row, each path drawn in its colour between its end points
// (only the end points, as the player first sees the board, when `endsOnly`). False when the file
// cannot be written.
bool WriteSheet(const std::string& path, const std::vector<Solved>& boards, int perRow, bool endsOnly = false);

// The board as letters, one per colour; capitals mark the end points.
std::string TextPicture(const Solved& solved);

}  // namespace levels
