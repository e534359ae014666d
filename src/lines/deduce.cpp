// Edge deductions: degree counts, no loops, no two colours in one piece.
#include "lines/deduce.h"

#include <algorithm>

#include "lines/counter.h"

namespace lines {

// Keeps one state per board edge and narrows it by rules until nothing moves. The constructor
// numbers the edges and leaves them all unknown; Fix or Assume then settle some, Propagate repeats
// Sweep, and Reachable and Branch read the pieces the last Sweep left behind, so they need a
// Propagate that returned true before them. The board is held by pointer and must outlive the
// object.
Deduction::Deduction(const Board& board) : board_(&board), incident_(board.Cells()) {
  for (int r = 0; r < board.rows; ++r)
    for (int c = 0; c < board.cols; ++c) {
      const int cell = r * board.cols + c;
      // Each edge is stored once, from its left or upper cell. On a 3 x 3 board cell 0 gives edges
      // 0 (to 1) and 1 (to 3), cell 1 gives 2 (to 2) and 3 (to 4).
      if (c + 1 < board.cols) ends_.emplace_back(cell, cell + 1);
      if (r + 1 < board.rows) ends_.emplace_back(cell, cell + board.cols);
    }
  for (int e = 0; e < static_cast<int>(ends_.size()); ++e) {
    incident_[ends_[e].first].push_back(e);
    incident_[ends_[e].second].push_back(e);
  }
  state_.assign(ends_.size(), kUnknown);
  colours_ = board.Colours();
  ends_of_.assign(2 * colours_, -1);
  // The first end point met takes the even slot, the next the odd one: colour 3 fills 4, then 5.
  // Reachable indexes by both, so every colour up to the highest needs its two end points.
  for (int i = 0; i < board.Cells(); ++i)
    if (const int c = board.ends[i]; c > 0) ends_of_[ends_of_[2 * c - 2] < 0 ? 2 * c - 2 : 2 * c - 1] = i;
}

int Deduction::Unknown() const { return static_cast<int>(std::count(state_.begin(), state_.end(), kUnknown)); }

int Deduction::EdgeBetween(int a, int b) const {
  for (int e : incident_[a])
    if (ends_[e].first == b || ends_[e].second == b) return e;
  return -1;
}

// Shortens the chain as it climbs, so even a lookup writes to parent_.
int Deduction::Find(int cell) {
  while (parent_[cell] != cell) cell = parent_[cell] = parent_[parent_[cell]];
  return cell;
}

// Nothing is rolled back on false: the edge and whatever followed from it stay set, so trying the
// other value takes a copy made beforehand.
bool Deduction::Assume(int edge, bool used) {
  if (state_[edge] != kUnknown) return state_[edge] == (used ? kUsed : kUnused) && Propagate();
  state_[edge] = used ? kUsed : kUnused;
  return Propagate();
}

bool Deduction::Propagate() {
  if (contradicted_) return false;
  // Ends because a pass that reports a change has turned at least one unknown edge into a known
  // one, and no rule turns one back.
  for (bool changed = true; changed;) {
    changed = false;
    if (!Sweep(&changed)) return false;
  }
  return true;
}

// One pass over the rules; sets *changed when it fixed an edge.
bool Deduction::Sweep(bool* changed) {
  const Board& b = *board_;
  const int cells = b.Cells();
  // The pieces the used edges make so far.
  parent_.resize(cells);
  colour_.assign(cells, 0);
  for (int i = 0; i < cells; ++i) parent_[i] = i;
  for (int i = 0; i < cells; ++i) colour_[i] = b.ends[i];
  for (int e = 0; e < Edges(); ++e) {
    if (state_[e] != kUsed) continue;
    const int x = Find(ends_[e].first), y = Find(ends_[e].second);
    if (x == y) return false;  // a loop
    if (colour_[x] && colour_[y] && colour_[x] != colour_[y]) return false;
    parent_[y] = x;
    // At this point the two colours are equal or one is 0, so the larger is the colour of the
    // joined piece.
    colour_[x] = std::max(colour_[x], colour_[y]);
  }
  for (int e = 0; e < Edges(); ++e) {
    if (state_[e] != kUnknown) continue;
    const int x = Find(ends_[e].first), y = Find(ends_[e].second);
    // Two pieces of the same colour may still be joined, as that completes the path.
    if (x == y || (colour_[x] && colour_[y] && colour_[x] != colour_[y])) {
      state_[e] = kUnused;
      *changed = true;
    }
  }
  for (int cell = 0; cell < cells; ++cell) {
    const int need = b.ends[cell] ? 1 : 2;
    int used = 0, unknown = 0;
    for (int e : incident_[cell]) {
      used += state_[e] == kUsed;
      unknown += state_[e] == kUnknown;
    }
    if (used > need || used + unknown < need) return false;
    if (unknown == 0) continue;
    // A corner that is no end point has two edges and needs both, so they become used at once; an
    // end point with one used edge has its others closed.
    if (used == need || used + unknown == need) {
      const std::int8_t to = used == need ? kUnused : kUsed;
      for (int e : incident_[cell]) {
        if (state_[e] != kUnknown) continue;
        state_[e] = to;
        if (to == kUnused) continue;
        // Join the pieces at once, so that later cells of this pass see them as they are.
        const int x = Find(ends_[e].first), y = Find(ends_[e].second);
        // The test above saw the pieces as they were before this loop; joins made for earlier
        // cells may since have turned this edge into a loop or a clash of colours.
        if (x == y) return false;
        if (colour_[x] && colour_[y] && colour_[x] != colour_[y]) return false;
        parent_[y] = x;
        colour_[x] = std::max(colour_[x], colour_[y]);
      }
      *changed = true;
    }
  }
  return true;
}

// A necessary test only: each colour is checked alone, so two colours that need the same narrow
// gap both pass, and true does not promise a solution.
bool Deduction::Reachable() {
  // Regions: the cells in no coloured piece, joined over edges not known unused. A colour's first
  // piece reaches the regions beside it, and through one of them (or directly) its second piece;
  // other colours' pieces block the way. Kept between calls: searches call this at every step.
  const int cells = board_->Cells();
  static thread_local std::vector<int> root, region, nextInPiece, firstInPiece, markA, markB;
  root.resize(cells);
  region.resize(cells);
  nextInPiece.assign(cells, -1);
  firstInPiece.assign(cells, -1);
  markA.assign(cells, 0);
  markB.assign(cells, 0);
  // Threads the cells of each piece into a linked list headed at its root, so a colour's search
  // visits its own cells and not the whole board.
  for (int i = cells - 1; i >= 0; --i) {
    root[i] = Find(i);
    region[i] = i;
    nextInPiece[i] = firstInPiece[root[i]];
    firstInPiece[root[i]] = i;
  }
  auto regionOf = [](int cell) {
    while (region[cell] != cell) cell = region[cell] = region[region[cell]];
    return cell;
  };
  auto free = [&](int cell) { return colour_[root[cell]] == 0; };
  for (int e = 0; e < Edges(); ++e) {
    if (state_[e] == kUnused) continue;
    const auto [a, b] = ends_[e];
    if (free(a) && free(b)) region[regionOf(b)] = regionOf(a);
  }
  for (int c = 1; c <= colours_; ++c) {
    const int from = root[ends_of_[2 * c - 2]], to = root[ends_of_[2 * c - 1]];
    if (from == to) continue;  // complete
    bool met = false;
    for (int side = 0; side < 2; ++side) {
      std::vector<int>& mark = side == 0 ? markA : markB;
      for (int cell = firstInPiece[side == 0 ? from : to]; cell >= 0; cell = nextInPiece[cell])
        for (int e : incident_[cell]) {
          if (state_[e] == kUnused) continue;
          const int other = ends_[e].first == cell ? ends_[e].second : ends_[e].first;
          if (!free(other)) {
            // Checking from one side is enough, since an edge touching both pieces is seen from
            // either.
            if (side == 0 && root[other] == to) met = true;
            continue;
          }
          const int r = regionOf(other);
          // Stamping the colour number spares clearing between colours: a mark left by colour 2
          // does not equal 3. After the loop, nonzero means some unfinished colour touches the
          // region.
          mark[r] = c;
          if (side == 1 && markA[r] == c) met = true;
        }
    }
    if (!met) return false;
  }
  // Every free cell lies in a region some colour can pass through.
  for (int i = 0; i < cells; ++i) {
    if (!free(i)) continue;
    const int r = regionOf(i);
    if (!markA[r] && !markB[r]) return false;
  }
  return true;
}

int Deduction::Branch() const {
  int best = -1, bestScore = 1 << 20;
  for (int cell = 0; cell < board_->Cells(); ++cell) {
    const int need = board_->ends[cell] ? 1 : 2;
    int used = 0, unknown = 0, some = -1;
    for (int e : incident_[cell]) {
      used += state_[e] == kUsed;
      if (state_[e] == kUnknown) {
        ++unknown;
        some = e;
      }
    }
    if (unknown == 0) continue;
    // The fewest ways to finish the cell: choose (need - used) of its open edges.
    const int left = need - used;
    // With none used and four open there are 4 * 3 / 2 = 6 ways; with one used and three open, 3.
    const int ways = left == 1 ? unknown : unknown * (unknown - 1) / 2;
    if (ways < bestScore) {
      bestScore = ways;
      best = some;
      // After Propagate a cell with open edges has more of them than it needs, so 2 is the minimum
      // and the search can stop.
      if (ways <= 2) break;
    }
  }
  return best;
}

bool FixEdges(const CountOptions& options, Deduction* deduction, std::string* problem) {
  for (const auto* list : {&options.avoid, &options.use})
    for (const auto& [a, b] : *list) {
      const int cells = deduction->board().Cells();
      // The range test comes first because EdgeBetween indexes by cell unchecked.
      const int edge = a < 0 || b < 0 || a >= cells || b >= cells ? -1 : deduction->EdgeBetween(a, b);
      if (edge < 0) {
        *problem = "cells " + std::to_string(a) + " and " + std::to_string(b) + " are not side by side";
        return false;
      }
      const std::int8_t want = list == &options.use ? Deduction::kUsed : Deduction::kUnused;
      // Asked to use and avoid the same step: nothing can do both.
      if (deduction->State(edge) != Deduction::kUnknown && deduction->State(edge) != want) deduction->Contradict();
      deduction->Fix(edge, want == Deduction::kUsed);
    }
  return true;
}

// Edge states come from the argument, not from the deduction, which only supplies the cells of
// each edge; a saved copy of States() therefore works too.
Paths PathsOf(const Board& board, const Deduction& deduction, const std::vector<std::int8_t>& states) {
  std::vector<std::vector<int>> links(board.Cells());
  for (int e = 0; e < static_cast<int>(states.size()); ++e)
    if (states[e] == Deduction::kUsed) {
      links[deduction.CellA(e)].push_back(deduction.CellB(e));
      links[deduction.CellB(e)].push_back(deduction.CellA(e));
    }
  return TracePaths(board, links);
}

}  // namespace lines
