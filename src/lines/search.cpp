// Depth-first search: settle what the rules force, then try an open edge both ways.
#include "lines/search.h"

#include <algorithm>

#include "lines/deduce.h"

namespace lines {
namespace {

// Counts solutions by fixing edges depth first. A contradiction ends a branch, a state with no
// open edge counts as one solution, and otherwise the chosen edge is fixed on in one copy and off
// in the other, so no solution is counted twice. The counters belong to the whole recursion, so
// reaching the cap or the limit also stops calls still pending.
struct Search {
  int cap = 2;
  std::int64_t limit = 0;
  std::int64_t nodes = 0;
  int found = 0;
  bool gaveUp = false;
  bool wantSolution = false;
  std::vector<std::int8_t> first;  // edges of the first solution found

  void Run(Deduction d) {
    if (found >= cap || gaveUp) return;
    // A limit of 0 means no limit. The node that breaks the limit is counted too: with a limit of
    // 100 the search gives up having counted 101.
    if (++nodes > limit && limit > 0) {
      gaveUp = true;
      return;
    }
      if (!d.Propagate() || !d.Reachable()) return;
    const int edge = d.Branch();
    if (edge < 0) {
      if (found++ == 0 && wantSolution) first = d.States();
      return;
    }
    Deduction other = d;
    d.Fix(edge, true);
    Run(std::move(d));
    other.Fix(edge, false);
    Run(std::move(other));
  }
};

}  // namespace

CountResult CountBySearch(const Board& board, const CountOptions& options) {
  CountResult result;
  result.problem = Problem(board);
  if (!result.problem.empty()) return result;
  Deduction start(board);
  if (!FixEdges(options, &start, &result.problem)) return result;
  Search s;
  s.cap = std::max(1, options.cap);
  s.limit = options.stateLimit;
  s.wantSolution = options.wantSolution;
  s.Run(start);
  result.states = s.nodes;
  if (s.gaveUp) {
    result.verdict = Verdict::kUndecided;
    return result;
  }
  result.solutions = s.found;
  result.verdict = s.found == 0 ? Verdict::kNone : s.found == 1 ? Verdict::kUnique : Verdict::kSeveral;
  if (s.found > 0 && options.wantSolution) result.solution = PathsOf(board, start, s.first);
  return result;
}

}  // namespace lines
