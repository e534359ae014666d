// The solution counter against the brute-force enumerator, its refusals, limits and solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "brute_force.h"
#include "lines/counter.h"
#include "lines/search.h"

namespace {

using lines::Board;
using lines::CountOptions;
using lines::CountSolutions;
using lines::Verdict;

Board FromRows(const std::vector<std::vector<int>>& rows) {
  Board b{static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), {}};
  for (const auto& row : rows) b.ends.insert(b.ends.end(), row.begin(), row.end());
  return b;
}

// A board with end points at random cells: most have no solution, some many.
Board RandomEnds(std::mt19937& rng, int rows, int cols, int colours) {
  Board b{rows, cols, std::vector<int>(rows * cols, 0)};
  std::vector<int> cells(rows * cols);
  for (int i = 0; i < rows * cols; ++i) cells[i] = i;
  std::shuffle(cells.begin(), cells.end(), rng);
  for (int c = 1; c <= colours; ++c) b.ends[cells[2 * c - 2]] = b.ends[cells[2 * c - 1]] = c;
  return b;
}

// A random cover of the board: a path over every cell (a snake bent by random backbites) cut into
// pieces of `shortest` to `longest` cells (the last one takes what is left).
struct CoverShape {
  int moves = 40;
  int shortest = 2, longest = 10;
};

lines::Paths RandomCover(std::mt19937& rng, int rows, int cols, CoverShape shape) {
  std::vector<int> snake;
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < cols; ++k) snake.push_back(r * cols + (r % 2 ? cols - 1 - k : k));
  const Board grid{rows, cols, std::vector<int>(rows * cols, 0)};
  for (int move = 0; move < shape.moves; ++move) {
    // Join the first cell to a neighbour further on and drop the step into that neighbour.
    const std::vector<int> around = grid.Neighbours(snake[0]);
    const int to = around[rng() % around.size()];
    const auto at = std::find(snake.begin(), snake.end(), to);
    std::reverse(snake.begin(), at);
    if (move % 2) std::reverse(snake.begin(), snake.end());
  }
  lines::Paths pieces;
  for (size_t at = 0; at < snake.size();) {
    size_t len = shape.shortest + rng() % (shape.longest - shape.shortest + 1);
    if (snake.size() - at < len + 2) len = snake.size() - at;
    pieces.emplace_back(snake.begin() + static_cast<long>(at), snake.begin() + static_cast<long>(at + len));
    at += len;
  }
  return pieces;
}

Board BoardOf(int rows, int cols, const lines::Paths& paths) {
  Board b{rows, cols, std::vector<int>(rows * cols, 0)};
  for (size_t c = 0; c < paths.size(); ++c) b.ends[paths[c].front()] = b.ends[paths[c].back()] = static_cast<int>(c) + 1;
  return b;
}

// A board that has at least one solution.
Board RandomCut(std::mt19937& rng, int rows, int cols) { return BoardOf(rows, cols, RandomCover(rng, rows, cols, {})); }

// The steps of a solution, each pair of cells smaller first.
std::set<std::pair<int, int>> Steps(const lines::Paths& paths) {
  std::set<std::pair<int, int>> steps;
  for (const std::vector<int>& p : paths)
    for (size_t k = 1; k < p.size(); ++k) steps.insert(std::minmax(p[k - 1], p[k]));
  return steps;
}

void ExpectAgrees(const Board& board) {
  const std::int64_t cap = 1'000'000;
  const std::int64_t expected = lines_test::BruteForce(board, cap).Count();
  const auto got = CountSolutions(board, {.cap = static_cast<int>(cap), .wantSolution = true});
  ASSERT_EQ(got.solutions, expected) << board.rows << " x " << board.cols;
  if (expected > 0) {
    EXPECT_EQ(lines::SolutionProblem(board, got.solution), "");
  }
  EXPECT_EQ(got.verdict, expected == 0 ? Verdict::kNone : expected == 1 ? Verdict::kUnique : Verdict::kSeveral);
  const auto searched = lines::CountBySearch(board, {.cap = static_cast<int>(cap), .wantSolution = true});
  ASSERT_EQ(searched.solutions, expected) << "search, " << board.rows << " x " << board.cols;
  if (expected > 0) {
    EXPECT_EQ(lines::SolutionProblem(board, searched.solution), "");
  }
}

TEST(Counter, AgreesWithBruteForceOnSmallRandomBoards) {
  std::mt19937 rng(20240611);
  int none = 0, unique = 0, several = 0;
  for (int n = 0; n < 400; ++n) {
    const int rows = 1 + rng() % 5, cols = 1 + rng() % 5;
    const bool cut = rows * cols >= 2 && rng() % 2;
    const int colours = 1 + static_cast<int>(rng() % std::max(1, rows * cols / 3));
    const Board board = cut ? RandomCut(rng, rows, cols) : RandomEnds(rng, rows, cols, std::min(colours, rows * cols / 2));
    if (board.Colours() == 0) continue;
    SCOPED_TRACE("board " + std::to_string(n));
    ExpectAgrees(board);
    const int count = lines_test::BruteForce(board, 2).Count();
    (count == 0 ? none : count == 1 ? unique : several)++;
  }
  // The mix must hold every kind, or the comparison proves little.
  EXPECT_GT(none, 40);
  EXPECT_GT(unique, 40);
  EXPECT_GT(several, 40);
  std::printf("boards with no solution %d, one %d, several %d\n", none, unique, several);
}

TEST(Counter, FrontierSweepAndSearchAgreeBeyondBruteForce) {
  // Two methods that share only the edge rules, on boards too big to enumerate.
  std::mt19937 rng(77);
  for (int n = 0; n < 60; ++n) {
    const int rows = 6 + rng() % 5, cols = 6 + rng() % 5;
    const Board board = RandomCut(rng, rows, cols);
    const auto swept = CountSolutions(board, {.cap = 3});
    const auto searched = lines::CountBySearch(board, {.cap = 3});
    EXPECT_EQ(swept.solutions, searched.solutions) << "board " << n << ", " << rows << " x " << cols;
  }
}

TEST(Counter, FrontierSweepAndSearchAgreeOnWindingCoversWithFewSolutions) {
  // Long pieces of a well-bent cover wind round each other; forcing some of their steps leaves few
  // solutions, so that a way one counter misses shows below the cap. With every step forced, the
  // cover itself must be found: the sweep once lost covers where a colour goes down, comes back up
  // into a piece above the frontier and runs over it to its other end.
  std::mt19937 rng(5);
  int few = 0;
  for (int n = 0; n < 1000; ++n) {
    const int rows = 6 + rng() % 4, cols = 6 + rng() % 4;
    const lines::Paths cover = RandomCover(rng, rows, cols, {.moves = 8 * rows * cols, .shortest = 10, .longest = 40});
    const Board board = BoardOf(rows, cols, cover);
    SCOPED_TRACE("board " + std::to_string(n) + ", " + std::to_string(rows) + " x " + std::to_string(cols));
    CountOptions all{.cap = 2, .wantSolution = true};
    for (const auto& step : Steps(cover)) all.use.push_back(step);
    const auto forced = CountSolutions(board, all);
    ASSERT_EQ(forced.verdict, Verdict::kUnique);
    EXPECT_EQ(Steps(forced.solution), Steps(cover));

    if (n % 2) continue;
    CountOptions some{.cap = 3};
    for (const auto& step : all.use)
      if (rng() % 2) some.use.push_back(step);
    const int swept = CountSolutions(board, some).solutions;
    EXPECT_EQ(swept, lines::CountBySearch(board, some).solutions);
    few += swept < 3;
  }
  EXPECT_GT(few, 50);  // enough boards below the cap for the counts to tell
}

TEST(Counter, CountsKnownBoards) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> rows;
    int solutions;
  };
  const std::vector<Case> cases = {
      {"end points side by side", {{1, 1}}, 1},
      {"a lone empty cell", {{1, 0, 1}}, 1},
      {"a cell no path can reach", {{1, 1, 0}}, 0},
      {"two colours that must cross", {{1, 2}, {2, 1}}, 0},
      // A path through a 2 x 3 block may wind two ways.
      {"a path with room to wind", {{1, 0, 0}, {1, 0, 0}}, 1},
      {"corner to corner of 3 x 3", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}, 2},
      {"the open 4 x 4 square", {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}, 0},
      // Colour 3 runs round the top, its piece's two ends going down on either side of colour 2.
      {"a piece open on both sides of another colour",
       {{0, 0, 0, 0, 2}, {0, 2, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 3, 0}, {3, 1, 0, 0, 0}},
       1},
      // In one of the two solutions colour 1 runs round colour 2's end at row 4 and back through
      // row 3, so that below row 4's first cells its ends and colour 2's alternate; the sweep once
      // counted only the other solution.
      {"a colour whose ends alternate with another's along the frontier",
       {{0, 3, 0, 0, 0, 4}, {0, 4, 0, 0, 0, 3}, {0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 0, 0}, {0, 1, 2, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
       2},
  };
  for (const Case& c : cases) {
    const Board b = FromRows(c.rows);
    EXPECT_EQ(CountSolutions(b, {.cap = 100}).solutions, c.solutions) << c.what;
    EXPECT_EQ(lines_test::BruteForce(b, 100).Count(), c.solutions) << c.what;
  }
}

TEST(Counter, StopsAtTheCapAndReturnsTheSolution) {
  // An open 4 x 5 board with one colour in opposite corners has many solutions.
  Board open{4, 5, std::vector<int>(20, 0)};
  open.ends[0] = open.ends[19] = 1;
  const auto capped = CountSolutions(open, {.cap = 2});
  EXPECT_EQ(capped.solutions, 2);
  EXPECT_EQ(capped.verdict, Verdict::kSeveral);
  EXPECT_GT(CountSolutions(open, {.cap = 1000}).solutions, 2);

  const Board tutorial = FromRows({{0, 0, 0, 0, 0}, {0, 0, 0, 2, 0}, {3, 0, 4, 3, 0}, {1, 2, 0, 4, 1}, {0, 0, 0, 0, 0}});
  const auto result = CountSolutions(tutorial, {.wantSolution = true});
  ASSERT_EQ(result.verdict, Verdict::kUnique);
  EXPECT_EQ(lines::SolutionProblem(tutorial, result.solution), "");
  EXPECT_EQ(result.solution[3], std::vector<int>({12, 17, 18}));
}

TEST(Counter, RefusesBadBoardsWithOneClearReason) {
  struct Case {
    Board board;
    const char* says;
  };
  const std::vector<Case> cases = {
      {FromRows({{1, 0, 1, 1}}), "colour 1 has 3 end points; every colour needs exactly two"},
      {FromRows({{1, 0, 2, 2}}), "colour 1 has 1 end points; every colour needs exactly two"},
      {FromRows({{2, 0, 2, 0}}), "colour 1 has 0 end points; every colour needs exactly two"},
      {Board{16, 16, std::vector<int>(256, 0)}, "board 16 x 16 is larger than supported"},
      {Board{2, 40, std::vector<int>(80, 0)}, "board 2 x 40 is larger than supported"},
      {Board{0, 3, {}}, "board 0 x 3 has no cells"},
  };
  for (const Case& c : cases) {
    const auto result = CountSolutions(c.board);
    EXPECT_EQ(result.verdict, Verdict::kRefused) << c.says;
    EXPECT_EQ(result.problem.rfind(c.says, 0), 0u) << result.problem;
  }
  // The long side may exceed the frontier's width when the short side fits.
  Board longBoard{2, 30, std::vector<int>(60, 0)};
  longBoard.ends[0] = longBoard.ends[30] = 1;
  EXPECT_EQ(CountSolutions(longBoard).verdict, Verdict::kUnique);
}

TEST(Counter, AStateLimitReportsUndecidedNeverUnique) {
  Board open{8, 8, std::vector<int>(64, 0)};
  open.ends[0] = open.ends[7] = 1;
  const auto limited = CountSolutions(open, {.stateLimit = 50});
  EXPECT_EQ(limited.verdict, Verdict::kUndecided);
  EXPECT_EQ(CountSolutions(open, {.stateLimit = 0}).verdict, Verdict::kSeveral);
}


// A 12 x 12 board the generator once made: the sweep reported no solution, because colour 20 joins
// its ends through a piece that rises between the two ends of colour 18.
TEST(LinesCounter, TheSweepFindsTheStoredSolutionOfThisBoard) {
  std::ifstream in(std::string(ZORVANE_TEST_DATA) + "/lines/sweep_misses_a_solution.json", std::ios::binary);
  const nlohmann::json row = nlohmann::json::parse(in);
  lines::Level level;
  std::string problem;
  ASSERT_TRUE(lines::ParseMaps(row["Maps"].get<std::string>(), row["Row"], row["Col"], row["Target"], &level, &problem)) << problem;
  EXPECT_EQ(lines::SolutionProblem(level.board, level.paths), "");
  EXPECT_EQ(lines::CountBySearch(level.board, {.cap = 2}).verdict, lines::Verdict::kUnique);
  EXPECT_EQ(lines::CountSolutions(level.board, {.cap = 2}).verdict, lines::Verdict::kUnique);
}

}  // namespace
