// A line-puzzle board (size and coloured end points), its solution as paths, and the level map text.
#pragma once

#include <string>
#include <vector>

namespace lines {

// Largest board the counter takes: either side up to kMaxSide, the narrower one up to kMaxWidth
// (the counter's frontier holds one byte per column of the narrower side, plus one).
constexpr int kMaxSide = 32;
constexpr int kMaxWidth = 15;
// Colours are numbered 1..colours; the frontier spends one byte per slot, three symbols on its own.
constexpr int kMaxColours = 250;

struct Board {
  int rows = 0;
  int cols = 0;
  std::vector<int> ends;  // one per cell, index = row x cols + col: the end point's colour, 0 for none

  int Cells() const { return rows * cols; }
  int Colours() const;  // the highest colour number on the board
  bool Adjacent(int a, int b) const;
  // The up, right, down and left neighbours of a cell that lie on the board.
  std::vector<int> Neighbours(int cell) const;
};

// One path per colour (entry colour - 1): its cells from one end point to the other.
using Paths = std::vector<std::vector<int>>;

// Follows each colour's links (the cells joined to each cell) from its first end point.
Paths TracePaths(const Board& board, const std::vector<std::vector<int>>& links);

// Why the board cannot be counted, or the empty text: a side out of range, a colour with more or
// fewer than two end points, too many colours.
std::string Problem(const Board& board);

// Why paths are not a full solution of the board, or the empty text: each colour joins its two
// end points through neighbouring cells and every cell is covered exactly once.
std::string SolutionProblem(const Board& board, const Paths& paths);

// A level's map text: one [colour,order] pair per cell in cell-index order, "[[c,o],[c,o],...]";
// order 0 marks the two end points of a colour, 1, 2, 3 ... the cells between them from the end
// point next to order 1.
struct Level {
  Board board;
  Paths paths;  // the solution the text stores, walked from the end point next to order 1
};

// Parses a map text of rows x cols pairs; on failure returns false and says why in *problem. The
// walk starts at the end point beside order 1; when both are, at the first of the up, right, down
// and left neighbours of that cell, as the game reads it.
bool ParseMaps(const std::string& text, int rows, int cols, int colours, Level* level, std::string* problem);
// Writes the map text of a solution, each path walked from an end that leaves the game no wrong
// walk to take: when both end points touch the order-1 cell, the game may start at either, so both
// must touch the last cell too. Empty when some path cannot be written so (a hint would then depend
// on the order the game looks at neighbours in).
std::string FormatMaps(const Board& board, const Paths& paths);
// The colours whose map text the game could walk wrongly (see FormatMaps).
std::vector<int> AmbiguousColours(const Board& board, const Paths& paths);

}  // namespace lines
