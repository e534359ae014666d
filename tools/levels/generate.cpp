// The board builder: short pieces that leave nothing to choose, joined while one solution remains.
#include "generate.h"

#include <algorithm>

#include "lines/counter.h"
#include "lines/search.h"

namespace levels {
namespace {

int Below(std::mt19937_64& rng, int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }

// The level rule: a colour's two end points are never neighbours.
bool EndsTouch(const lines::Board& grid, const std::vector<int>& path) {
  return path.size() >= 2 && grid.Adjacent(path.front(), path.back());
}

// Splits the board into pieces of three cells, four or five where cells are left over; false when
// a left-over cell has no piece end beside it. Pieces this short leave almost nothing to choose.
bool Tile(int rows, int cols, std::mt19937_64& rng, lines::Paths* pieces) {
  const lines::Board grid{rows, cols, std::vector<int>(rows * cols, 0)};
  std::vector<int> owner(rows * cols, -1);
  pieces->clear();
  for (int cell = 0; cell < rows * cols; ++cell) {
    if (owner[cell] >= 0) continue;
    std::vector<int> piece = {cell};
    owner[cell] = static_cast<int>(pieces->size());
    while (piece.size() < 3) {
      std::vector<int> free;
      for (int nb : grid.Neighbours(piece.back()))
        if (owner[nb] < 0) free.push_back(nb);
      if (free.empty()) break;
      piece.push_back(free[Below(rng, static_cast<int>(free.size()))]);
      owner[piece.back()] = owner[cell];
    }
    if (piece.size() == 3) {
      pieces->push_back(piece);
      continue;
    }
    // Too short: join the end of a neighbouring piece.
    std::vector<std::pair<int, bool>> joins;  // (piece, at its front) beside piece.front()
    for (int nb : grid.Neighbours(piece.front())) {
      const int p = owner[nb];
      if (p < 0 || p == owner[cell]) continue;
      if ((*pieces)[p].front() == nb) joins.emplace_back(p, true);
      else if ((*pieces)[p].back() == nb) joins.emplace_back(p, false);
    }
    // A join that would bring the piece's ends side by side is no join.
    std::erase_if(joins, [&](const std::pair<int, bool>& j) {
      const std::vector<int>& t = (*pieces)[j.first];
      return grid.Adjacent(piece.back(), j.second ? t.back() : t.front());
    });
    if (joins.empty()) return false;
    const auto [p, atFront] = joins[Below(rng, static_cast<int>(joins.size()))];
    std::vector<int>& target = (*pieces)[p];
    if (atFront) target.insert(target.begin(), piece.rbegin(), piece.rend());
    else target.insert(target.end(), piece.begin(), piece.end());
    for (int c : piece) owner[c] = p;
  }
  return true;
}

// A path that runs twice the same way along a 2 x 2 square can swap those two steps for the two
// across, and so always has a second solution: no need to ask the counter.
bool RunsBesideItselfTheSameWay(int cols, const std::vector<int>& path, std::vector<int>& order) {
  for (size_t k = 0; k < path.size(); ++k) order[path[k]] = static_cast<int>(k);
  bool found = false;
  for (size_t k = 0; k + 1 < path.size() && !found; ++k) {
    const int a = path[k], b = path[k + 1];
    const int step = b - a;  // along the path
    // The step beside it, on either side: one cell across from both a and b.
    const int across = (step == 1 || step == -1) ? cols : 1;
    for (int side : {across, -across}) {
      const int c = a + side, d = b + side;
      if (c < 0 || d < 0 || c >= static_cast<int>(order.size()) || d >= static_cast<int>(order.size())) continue;
      if (across == 1 && (a % cols + side < 0 || a % cols + side >= cols || b % cols + side < 0 || b % cols + side >= cols))
        continue;
      if (order[c] >= 0 && order[d] == order[c] + 1) found = true;
    }
  }
  for (int cell : path) order[cell] = -1;
  return found;
}

// The search settles most boards at once; the frontier sweep takes those it does not.
lines::Verdict Quick(const lines::Board& board, lines::CountOptions options) {
  options.stateLimit = 300;
  const lines::Verdict v = lines::CountBySearch(board, options).verdict;
  if (v != lines::Verdict::kUndecided) return v;
  options.stateLimit = 0;
  return lines::CountSolutions(board, options).verdict;
}

}  // namespace

int LongestStraight(const std::vector<int>& path) {
  int longest = std::min<int>(2, static_cast<int>(path.size())), run = 2;
  for (size_t k = 2; k < path.size(); ++k) {
    run = path[k] - path[k - 1] == path[k - 1] - path[k - 2] ? run + 1 : 2;
    longest = std::max(longest, run);
  }
  return longest;
}

lines::Board BoardOf(int rows, int cols, const lines::Paths& paths);

namespace {

struct Merge {
  int p, q;        // pieces
  bool pAtFront;   // p is joined at its first cell
  bool qAtFront;
  std::uint64_t rank;
};

}  // namespace

// Lays a piece S into a path Q between two of its cells q, q' that lie beside S's two ends, so
// that Q runs q, S, q'. One colour fewer; false when no such move keeps the solution unique.
bool Insert(const Shape& shape, std::mt19937_64& rng, std::vector<int>& order, lines::Paths* pieces, GenerateStats* stats) {
  const int rows = shape.rows, cols = shape.cols;
  const lines::Board grid{rows, cols, std::vector<int>(rows * cols, 0)};
  struct Move {
    int s, q, at;
    bool reversed;
    std::uint64_t rank;
  };
  std::vector<Move> moves;
  for (size_t si = 0; si < pieces->size(); ++si) {
    const std::vector<int>& piece = (*pieces)[si];
    for (size_t qi = 0; qi < pieces->size(); ++qi) {
      if (qi == si) continue;
      const std::vector<int>& q = (*pieces)[qi];
      for (size_t k = 0; k + 1 < q.size(); ++k)
        for (bool reversed : {false, true}) {
          const int first = reversed ? piece.back() : piece.front(), last = reversed ? piece.front() : piece.back();
          if (grid.Adjacent(q[k], first) && grid.Adjacent(q[k + 1], last))
            moves.push_back({static_cast<int>(si), static_cast<int>(qi), static_cast<int>(k), reversed,
                             (piece.size() * 4096 + rng() % 2048) * 64 + q.size()});
        }
    }
  }
  std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.rank < b.rank; });
  // Each try is a full count: bound them.
  constexpr size_t kMaxTries = 24;
  for (size_t t = 0; t < moves.size() && t < kMaxTries; ++t) {
    const Move& m = moves[t];
    std::vector<int> piece = (*pieces)[m.s];
    if (m.reversed) std::reverse(piece.begin(), piece.end());
    const std::vector<int>& q = (*pieces)[m.q];
    std::vector<int> joined(q.begin(), q.begin() + m.at + 1);
    joined.insert(joined.end(), piece.begin(), piece.end());
    joined.insert(joined.end(), q.begin() + m.at + 1, q.end());
    if (LongestStraight(joined) > shape.maxStraight || RunsBesideItselfTheSameWay(cols, joined, order)) continue;
    lines::Paths trial;
    for (size_t i = 0; i < pieces->size(); ++i)
      if (static_cast<int>(i) != m.s && static_cast<int>(i) != m.q) trial.push_back((*pieces)[i]);
    trial.push_back(joined);
    ++stats->counts;
    if (Quick(BoardOf(rows, cols, trial), {.cap = 2}) != lines::Verdict::kUnique) {
      ++stats->refusedMerges;
      continue;
    }
    *pieces = std::move(trial);
    return true;
  }
  return false;
}

lines::Board BoardOf(int rows, int cols, const lines::Paths& paths) {
  lines::Board board{rows, cols, std::vector<int>(rows * cols, 0)};
  for (size_t c = 0; c < paths.size(); ++c) board.ends[paths[c].front()] = board.ends[paths[c].back()] = static_cast<int>(c) + 1;
  return board;
}

bool Generate(const Shape& shape, std::mt19937_64& rng, int tries, Candidate* out, GenerateStats* stats) {
  const int rows = shape.rows, cols = shape.cols;
  const lines::Board grid{rows, cols, std::vector<int>(rows * cols, 0)};
  std::vector<int> order(rows * cols, -1);
  for (int attempt = 0; attempt < tries; ++attempt) {
    lines::Paths pieces;
    if (!Tile(rows, cols, rng, &pieces) ||
        lines::CountSolutions(BoardOf(rows, cols, pieces)).verdict != lines::Verdict::kUnique) {
      ++stats->restarts;
      continue;
    }
    while (static_cast<int>(pieces.size()) > shape.minColours) {
      std::vector<int> owner(rows * cols, -1);
      for (size_t i = 0; i < pieces.size(); ++i)
        for (int cell : pieces[i]) owner[cell] = static_cast<int>(i);
      // Every pair of piece ends side by side: short pairs first, so that lengths stay even, in an
      // order shuffled a little so that boards differ.
      std::vector<Merge> merges;
      for (size_t p = 0; p < pieces.size(); ++p)
        for (bool front : {true, false}) {
          const int end = front ? pieces[p].front() : pieces[p].back();
          for (int nb : grid.Neighbours(end)) {
            const int q = owner[nb];
            if (q <= static_cast<int>(p)) continue;
            const bool qFront = pieces[q].front() == nb;
            if (!qFront && pieces[q].back() != nb) continue;
            const std::uint64_t length = pieces[p].size() + pieces[q].size();
            merges.push_back({static_cast<int>(p), q, front, qFront, length * 4096 + rng() % 4096 * length / 2});
          }
        }
      std::sort(merges.begin(), merges.end(), [](const Merge& a, const Merge& b) { return a.rank < b.rank; });
      bool merged = false;
      for (const Merge& m : merges) {
        std::vector<int> joined = pieces[m.p];
        if (m.pAtFront) std::reverse(joined.begin(), joined.end());
        std::vector<int> tail = pieces[m.q];
        if (!m.qAtFront) std::reverse(tail.begin(), tail.end());
        joined.insert(joined.end(), tail.begin(), tail.end());
        if (LongestStraight(joined) > shape.maxStraight || EndsTouch(grid, joined) ||
            RunsBesideItselfTheSameWay(cols, joined, order)) {
          ++stats->refusedMerges;
          continue;
        }
        lines::Paths trial;
        for (size_t i = 0; i < pieces.size(); ++i)
          if (static_cast<int>(i) != m.p && static_cast<int>(i) != m.q) trial.push_back(pieces[i]);
        trial.push_back(joined);
        // A second solution of the joined board either leaves the new step out, or uses it for
        // another colour: used by the joined colour, it would be a second solution of the board
        // before. Leaving it out is the common way and the quicker one to find.
        const int a = m.pAtFront ? pieces[m.p].front() : pieces[m.p].back();
        const int b = m.qAtFront ? pieces[m.q].front() : pieces[m.q].back();
        const lines::Board tb = BoardOf(rows, cols, trial);
        ++stats->counts;
        if (Quick(tb, {.cap = 1, .avoid = {{a, b}}, .use = {}}) != lines::Verdict::kNone ||
            (++stats->counts, Quick(tb, {.cap = 2, .avoid = {}, .use = {{a, b}}}) != lines::Verdict::kUnique)) {
          ++stats->refusedMerges;
          continue;
        }
        pieces = std::move(trial);
        merged = true;
        break;
      }
      // No two ends join: lay a short piece into a path that runs past both its ends instead.
      if (!merged) merged = Insert(shape, rng, order, &pieces, stats);
      if (!merged) break;
    }
    const bool badPiece =
        std::any_of(pieces.begin(), pieces.end(), [&](const auto& p) { return p.size() < 3 || EndsTouch(grid, p); });
    if (static_cast<int>(pieces.size()) > shape.maxColours || badPiece) {
      ++stats->restarts;
      continue;
    }
    // The joins were decided mostly by the search; the sweep is what checks shipped levels, so it
    // must agree too.
    const lines::Board board = BoardOf(rows, cols, pieces);
    ++stats->counts;
    if (lines::CountSolutions(board).verdict != lines::Verdict::kUnique) {
      ++stats->restarts;
      continue;
    }
    out->paths = pieces;
    out->board = board;
    return true;
  }
  return false;
}

}  // namespace levels
