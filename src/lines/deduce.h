// What every solution of a board must share: edges that are surely used or surely unused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lines/board.h"

namespace lines {

// The edges of a board between side-by-side cells, each used, unused or not yet known, and the
// deductions that hold in every solution: a cell has exactly one used edge when it is an end
// point and two otherwise; a used edge never closes a loop nor joins two colours.
class Deduction {
 public:
  static constexpr std::int8_t kUnknown = -1, kUnused = 0, kUsed = 1;

  explicit Deduction(const Board& board);

  // Applies the rules until nothing changes; false when they contradict (no solution).
  bool Propagate();
  // Fixes one edge, then propagates; false on a contradiction.
  bool Assume(int edge, bool used);
  // Fixes one edge and leaves the rules for the next Propagate.
  void Fix(int edge, bool used) { state_[edge] = used ? kUsed : kUnused; }
  // Marks the deduction as having no solution.
  void Contradict() { contradicted_ = true; }
  // After Propagate: false when a colour's two pieces can no longer meet, or a cell no colour can
  // reach is left, through the edges not known to be unused.
  bool Reachable();
  // After Propagate: an open edge to try both ways (one of a cell with the fewest choices), or -1
  // when every edge is known.
  int Branch() const;

  int Edges() const { return static_cast<int>(state_.size()); }
  int Unknown() const;
  std::int8_t State(int edge) const { return state_[edge]; }
  const std::vector<std::int8_t>& States() const { return state_; }
  // The edge between two side-by-side cells; the two cells of an edge.
  int EdgeBetween(int a, int b) const;
  int CellA(int edge) const { return ends_[edge].first; }
  int CellB(int edge) const { return ends_[edge].second; }
  const Board& board() const { return *board_; }

 private:
  int Find(int cell);
  bool Sweep(bool* changed);

  const Board* board_;
  std::vector<std::int8_t> state_;
  std::vector<std::pair<int, int>> ends_;    // the two cells of each edge
  std::vector<std::vector<int>> incident_;   // the edges of each cell
  std::vector<int> parent_;                  // union-find over used edges
  std::vector<int> colour_;                  // per component root: its end point colour, 0 none
  bool contradicted_ = false;
  int colours_ = 0;
  std::vector<int> ends_of_;  // the two end point cells of each colour, colour c at 2c - 2 and 2c - 1
};

struct CountOptions;
// Fixes the edges a count is asked to avoid or use; false, saying why, when a pair is not side by side.
bool FixEdges(const CountOptions& options, Deduction* deduction, std::string* problem);

// The paths that the used edges of a fully known deduction make.
Paths PathsOf(const Board& board, const Deduction& deduction, const std::vector<std::int8_t>& states);

}  // namespace lines
