// Board checks, solution checks and the level map text.
#include "lines/board.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace lines {

// Checks boards and their solutions, and converts solutions to and from the level map text. Cells
// are numbered row by row; colours count from 1, and 0 in ends marks a cell that is no end point.
// ParseMaps reads colour and order pairs, rebuilds one path per colour and passes them to
// SolutionProblem, which begins with Problem. FormatMaps goes the other way. The two checks return
// the first problem found as text, or an empty string when there is none.
int Board::Colours() const {
  int highest = 0;
  for (int c : ends) highest = std::max(highest, c);
  return highest;
}

bool Board::Adjacent(int a, int b) const {
  if (a < 0 || b < 0 || a >= Cells() || b >= Cells()) return false;
  // Rows and columns are compared because cell numbers run on across row ends: with 5 columns,
  // cells 4 and 5 differ by one but lie at opposite sides of the board.
  const int ra = a / cols, ca = a % cols, rb = b / cols, cb = b % cols;
  return std::abs(ra - rb) + std::abs(ca - cb) == 1;
}

std::vector<int> Board::Neighbours(int cell) const {
  std::vector<int> out;
  const int r = cell / cols, c = cell % cols;
  // The order is up, right, down, left. ParseMaps takes the first match, so this order decides its
  // choice when both end points qualify.
  if (r > 0) out.push_back(cell - cols);
  if (c + 1 < cols) out.push_back(cell + 1);
  if (r + 1 < rows) out.push_back(cell + cols);
  if (c > 0) out.push_back(cell - 1);
  return out;
}

std::string Problem(const Board& board) {
  const std::string size = std::to_string(board.rows) + " x " + std::to_string(board.cols);
  // The size tests come first, so that the later ones work with positive, bounded dimensions.
  if (board.rows < 1 || board.cols < 1) return "board " + size + " has no cells";
  if (board.rows > kMaxSide || board.cols > kMaxSide || std::min(board.rows, board.cols) > kMaxWidth)
    return "board " + size + " is larger than supported (sides up to " + std::to_string(kMaxSide) +
           ", the narrower one up to " + std::to_string(kMaxWidth) + ")";
  if (static_cast<int>(board.ends.size()) != board.Cells())
    return "board " + size + " lists " + std::to_string(board.ends.size()) + " cells";
  std::map<int, int> count;
  for (int c : board.ends) {
    if (c < 0) return "a cell has colour " + std::to_string(c);
    if (c > 0) ++count[c];
  }
  const int colours = board.Colours();
  if (colours > kMaxColours)
    return std::to_string(colours) + " colours, more than " + std::to_string(kMaxColours);
  // Walking every number up to the highest also catches gaps: a board with only colours 1 and 3
  // fails at colour 2 with 0 end points.
  for (int c = 1; c <= colours; ++c)
    if (count[c] != 2)
      return "colour " + std::to_string(c) + " has " + std::to_string(count[c]) +
             " end points; every colour needs exactly two";
  return {};
}

// Walks from each colour's first end point along the links to the other one. The board must
// already satisfy Problem, because the start is looked up without a test for a missing colour, and
// links needs an entry for every cell.
Paths TracePaths(const Board& board, const std::vector<std::vector<int>>& links) {
  Paths paths(board.Colours());
  for (int c = 1; c <= board.Colours(); ++c) {
    const int start = static_cast<int>(std::find(board.ends.begin(), board.ends.end(), c) - board.ends.begin());
    std::vector<int>& path = paths[c - 1];
    int prev = -1, cur = start;
    // The bound stops a walk caught in a loop. It ends with at most one entry more than the board
    // has cells, which must repeat a cell.
    while (path.size() <= static_cast<size_t>(board.Cells())) {
      path.push_back(cur);
      if (cur != start && board.ends[cur] == c) break;
      int step = -1;
      for (int nb : links[cur])
        if (nb != prev) step = nb;
      // No link except the one just used: the path stays incomplete, and SolutionProblem will
      // reject it.
      if (step < 0) break;
      prev = cur;
      cur = step;
    }
  }
  return paths;
}

std::string SolutionProblem(const Board& board, const Paths& paths) {
  // Once this passes, ends has an entry for every cell and can be indexed below.
  if (std::string p = Problem(board); !p.empty()) return p;
  if (static_cast<int>(paths.size()) != board.Colours()) return "the solution does not list every colour";
  std::vector<int> owner(board.Cells(), 0);
  for (int c = 1; c <= static_cast<int>(paths.size()); ++c) {
    const std::vector<int>& path = paths[c - 1];
    const std::string tag = "colour " + std::to_string(c);
    if (path.size() < 2) return tag + " has no path";
    for (size_t k = 0; k < path.size(); ++k) {
      const int cell = path[k];
      if (cell < 0 || cell >= board.Cells()) return tag + " leaves the board";
      if (owner[cell]) return "cell " + std::to_string(cell) + " is covered twice";
      owner[cell] = c;
      const bool end = k == 0 || k + 1 == path.size();
      // Works in both directions: the first and last cells must be end points of this colour, and
      // the cells between must not be. Another colour's end point in the middle gets past this
      // test, but is then reported as covered twice, because that colour's own path has to use it.
      if (end != (board.ends[cell] == c)) return tag + " does not run from end point to end point at cell " + std::to_string(cell);
      if (k > 0 && !board.Adjacent(path[k - 1], cell))
        return tag + " jumps from cell " + std::to_string(path[k - 1]) + " to " + std::to_string(cell);
    }
  }
  for (int i = 0; i < board.Cells(); ++i)
    if (!owner[i]) return "cell " + std::to_string(i) + " is not covered";
  return {};
}

namespace {

bool ReadInt(const std::string& text, size_t* at, int* value) {
  const char* begin = text.data() + *at;
  // Accepts a minus sign but no plus sign or leading space, and fails on a number too large for
  // int. The position moves only on success.
  const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), *value);
  if (ec != std::errc() || end == begin) return false;
  *at += static_cast<size_t>(end - begin);
  return true;
}

bool Expect(const std::string& text, size_t* at, const char* literal) {
  const std::string_view want(literal);
  // At the end of the text nothing is left to compare, so truncated input fails here like any
  // other mismatch.
  if (text.compare(*at, want.size(), want) != 0) return false;
  *at += want.size();
  return true;
}

}  // namespace

bool ParseMaps(const std::string& text, int rows, int cols, int colours, Level* level, std::string* problem) {
  auto fail = [problem](std::string why) {
    *problem = std::move(why);
    return false;
  };
  if (rows < 1 || cols < 1 || rows > kMaxSide || cols > kMaxSide) return fail("bad board size");
  std::vector<std::pair<int, int>> pairs;
  size_t at = 0;
  if (!Expect(text, &at, "[")) return fail("map text does not start with [[");
  while (true) {
    int c = 0, o = 0;
    // The position has moved past whatever matched, so the message points at the part that failed.
    if (!Expect(text, &at, "[") || !ReadInt(text, &at, &c) || !Expect(text, &at, ",") || !ReadInt(text, &at, &o) ||
        !Expect(text, &at, "]"))
      return fail("bad pair at character " + std::to_string(at));
    pairs.emplace_back(c, o);
    if (Expect(text, &at, "]")) break;
    if (!Expect(text, &at, ",")) return fail("pairs are not separated by \",\" at character " + std::to_string(at));
  }
  if (at != text.size()) return fail("text after the closing ]]");
  if (static_cast<int>(pairs.size()) != rows * cols)
    return fail("map has " + std::to_string(pairs.size()) + " cells, not Row x Col = " + std::to_string(rows * cols));

  // For a 1 x 3 board, [[1,0],[1,1],[1,0]] gives colour 1 end points at cells 0 and 2 with order 1
  // at cell 1, hence the path 0, 1, 2.
  Board board{rows, cols, std::vector<int>(pairs.size(), 0)};
  std::vector<std::vector<int>> ends(colours + 1);
  std::vector<std::map<int, int>> byOrder(colours + 1);  // colour -> order -> cell
  for (int i = 0; i < static_cast<int>(pairs.size()); ++i) {
    const auto [c, o] = pairs[i];
    if (c < 1 || c > colours || o < 0)
      return fail("cell " + std::to_string(i) + " has colour " + std::to_string(c) + " and order " + std::to_string(o));
    if (o == 0) {
      ends[c].push_back(i);
      board.ends[i] = c;
    } else if (!byOrder[c].emplace(o, i).second) {
      return fail("colour " + std::to_string(c) + " repeats order " + std::to_string(o));
    }
  }
  Paths paths(colours);
  for (int c = 1; c <= colours; ++c) {
    const std::string tag = "colour " + std::to_string(c);
    if (ends[c].size() != 2)
      return fail(tag + " has " + std::to_string(ends[c].size()) + " end points; every colour needs exactly two");
    // This also guarantees that middle.front() below has a cell to return.
    if (byOrder[c].empty()) return fail(tag + " has no cell between its end points");
    int expected = 1;
    std::vector<int> middle;
    for (const auto& [order, cell] : byOrder[c]) {
      // The map yields orders in ascending sequence, so they must run 1, 2, 3 without a gap. The
      // counter has already moved on when the message is built: orders 1 and 3 report 2 as
      // skipped.
      if (order != expected++) return fail(tag + " skips order " + std::to_string(expected - 1));
      middle.push_back(cell);
    }
    const int a = ends[c][0], b = ends[c][1];
    // If neither end point is beside the order-1 cell, b stays as the start and SolutionProblem
    // reports the jump.
    int start = b;
    for (int nb : board.Neighbours(middle.front()))
      if (nb == a || nb == b) {
        start = nb;
        break;
      }
    std::vector<int>& path = paths[c - 1];
    path.push_back(start);
    path.insert(path.end(), middle.begin(), middle.end());
    path.push_back(start == a ? b : a);
  }
  if (std::string p = SolutionProblem(board, paths); !p.empty()) return fail(p);
  // Written only after every check has passed, so a failure leaves the caller's level untouched.
  level->board = std::move(board);
  level->paths = std::move(paths);
  return true;
}

namespace {

// Read from this text, the game starts the walk at an end point beside the order-1 cell; when both
// are beside it, either may be taken, and the walk is right only if both are beside the last cell too.
bool WalkIsClear(const Board& board, const std::vector<int>& p) {
  if (p.size() < 3) return true;
  // In a three-cell path the first and last middle cells are the same one, so such a path is clear
  // either way.
  const bool bothFirst = board.Adjacent(p.front(), p[1]) && board.Adjacent(p.back(), p[1]);
  const bool bothLast = board.Adjacent(p.front(), p[p.size() - 2]) && board.Adjacent(p.back(), p[p.size() - 2]);
  return !bothFirst || bothLast;
}

}  // namespace

std::vector<int> AmbiguousColours(const Board& board, const Paths& paths) {
  std::vector<int> out;
  for (size_t c = 0; c < paths.size(); ++c)
    if (!WalkIsClear(board, paths[c])) out.push_back(static_cast<int>(c) + 1);
  return out;
}

std::string FormatMaps(const Board& board, const Paths& given) {
  Paths paths = given;
  // In an unclear path both end points touch the first middle cell but not both touch the last.
  // Reversing swaps those roles, which makes the path clear. The work is done on a copy, so the
  // caller's paths keep their direction.
  for (std::vector<int>& p : paths)
    if (!WalkIsClear(board, p)) std::reverse(p.begin(), p.end());
  if (!AmbiguousColours(board, paths).empty()) return {};
  // A cell that no path covers keeps colour 0, which ParseMaps refuses.
  std::vector<std::pair<int, int>> pairs(board.Cells(), {0, 0});
  for (int c = 1; c <= static_cast<int>(paths.size()); ++c) {
    const std::vector<int>& path = paths[c - 1];
    // Both end points get order 0, the first through its index and the last through the test:
    // cells 5, 6, 7, 8 are written with orders 0, 1, 2, 0.
    for (size_t k = 0; k < path.size(); ++k)
      pairs[path[k]] = {c, k + 1 == path.size() ? 0 : static_cast<int>(k)};
  }
  std::string text = "[";
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i) text += ",";
    text += "[" + std::to_string(pairs[i].first) + "," + std::to_string(pairs[i].second) + "]";
  }
  return text + "]";
}

}  // namespace lines
