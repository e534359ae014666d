// Exact solution counter for line-puzzle boards.
//
// A solution joins the two end points of every colour by one path through up/down/left/right
// neighbours, no two paths share a cell, every cell is covered, and a path may run beside itself.
// Two solutions differ when their paths differ anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lines/board.h"

namespace lines {

struct CountOptions {
  int cap = 2;                    // stop counting here: 2 decides uniqueness
  std::int64_t stateLimit = 0;    // give up ("undecided") past this many frontier states in all; 0 = none
  bool wantSolution = false;      // also return one solution when there is one
  // Count only the solutions that step between none of these pairs of side-by-side cells, and
  // between each of the `use` pairs.
  std::vector<std::pair<int, int>> avoid;
  std::vector<std::pair<int, int>> use;
};

enum class Verdict { kRefused, kUndecided, kNone, kUnique, kSeveral };

struct CountResult {
  Verdict verdict = Verdict::kRefused;
  int solutions = 0;        // min(number of solutions, cap) when decided
  std::string problem;      // why a board was refused
  Paths solution;           // filled when asked for and there is one
  std::int64_t states = 0;  // frontier states visited, a measure of the work done
  int widestLayer = 0;      // the most states alive at one cell
};

CountResult CountSolutions(const Board& board, const CountOptions& options = {});

const char* VerdictName(Verdict verdict);

}  // namespace lines
