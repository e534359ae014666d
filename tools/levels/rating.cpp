// The difficulty rating: a solver that reasons the way a careful player does, step by step.
#include "rating.h"

#include <algorithm>
#include <cstdlib>

#include "lines/deduce.h"

namespace levels {
namespace {

bool Settle(lines::Deduction& d) { return d.Propagate() && d.Reachable(); }

// Depth-first search steps to finish a board the rules and trying ahead left open.
int Guesses(lines::Deduction d, int* budget) {
  if (--*budget < 0 || !Settle(d)) return 1;
  const int edge = d.Branch();
  if (edge < 0) return 0;
  lines::Deduction other = d;
  d.Fix(edge, true);
  other.Fix(edge, false);
  // Count the steps down the wrong way too: a player who guesses has to back out of it.
  return 1 + Guesses(d, budget) + Guesses(other, budget);
}

}  // namespace

Rating Rate(const lines::Board& board, const lines::Paths& paths) {
  Rating r;
  std::vector<int> pathCells(board.Colours() + 1, 0);
  for (size_t c = 0; c < paths.size(); ++c) pathCells[c + 1] = static_cast<int>(paths[c].size());
  lines::Deduction d(board);
  if (!Settle(d)) return r;
  r.open = d.Unknown();
  // Try every open edge both ways: a way that leads to a contradiction settles the other.
  while (d.Unknown() > 0) {
    ++r.rounds;
    int settled = 0;
    for (int e = 0; e < d.Edges(); ++e) {
      if (d.State(e) != lines::Deduction::kUnknown) continue;
      for (bool used : {true, false}) {
        lines::Deduction trial = d;
        trial.Fix(e, used);
        if (!Settle(trial)) {
          d.Fix(e, !used);
          Settle(d);
          ++settled;
          break;
        }
      }
    }
    r.probed += settled;
    if (settled == 0) break;
  }
  if (d.Unknown() > 0) {
    int budget = 20000;
    r.guesses = Guesses(d, &budget);
  }
  // How far the paths wander from the straight way between their end points: long detours are
  // what a player has to find; it also orders boards the simple rules alone solve.
  for (int c = 1; c <= board.Colours(); ++c) {
    int a = -1, b = -1;
    for (int i = 0; i < board.Cells(); ++i)
      if (board.ends[i] == c) (a < 0 ? a : b) = i;
    const int direct = std::abs(a / board.cols - b / board.cols) + std::abs(a % board.cols - b % board.cols);
    r.detour += std::max(0, pathCells[c] - 1 - direct);
  }
  // Open edges are the work, rounds the depth of reasoning, guesses the hardest part.
  r.score = r.open + 4 * r.probed + 25 * r.rounds + 60 * r.guesses + r.detour;
  return r;
}

}  // namespace levels
