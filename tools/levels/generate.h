// Builds one board with exactly one solution: short pieces joined end to end while the counter agrees.
#pragma once

#include <cstdint>
#include <random>

#include "lines/board.h"

namespace levels {

struct Shape {
  int rows = 5;
  int cols = 5;
  int minColours = 4;  // stop merging here
  int maxColours = 5;  // a board that cannot merge down to this is thrown away
  int maxStraight = 5; // no path runs straight over more cells than this
};

struct Candidate {
  lines::Board board;
  lines::Paths paths;  // the one solution
};

struct GenerateStats {
  int counts = 0;        // counter runs
  int refusedMerges = 0; // merges that would have allowed a second solution
  int restarts = 0;      // starts thrown away because they could not merge down far enough
};

// Deterministic for a given generator state. Returns false when no board was found in `tries` starts.
bool Generate(const Shape& shape, std::mt19937_64& rng, int tries, Candidate* out, GenerateStats* stats);

// The most cells in a row a path covers going straight.
int LongestStraight(const std::vector<int>& path);

// Paths as a board: the first and last cell of each path are its colour's end points.
lines::Board BoardOf(int rows, int cols, const lines::Paths& paths);

}  // namespace levels
