// Grid path search: neighbour order, paths on small boards, the open list's tie order, heuristics.
#include "core/astar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pathfinding {
namespace {

// Rows from the top (highest y) down; '#' is blocked, anything else walkable.
Grid MakeGrid(const std::vector<std::string>& rows) {
  // Expects at least one row, and rows as long as the first, because the width is taken from it.
  const int row = static_cast<int>(rows.size());
  const int col = static_cast<int>(rows.front().size());
  Grid grid(col, row);
  // The row index is flipped so that the drawings read like a map with y pointing up: in {"...",
  // "..#"} the '#' stands in the last row, r = 1, and blocks the cell x = 2, y = 0.
  for (int r = 0; r < row; ++r)
    for (int x = 0; x < col; ++x) grid.setWalk(x, row - 1 - r, rows[r][x] != '#');
  return grid;
}

// An empty path gives an empty string, which is how the cases below say that no route exists.
std::string Cells(const std::vector<Node*>& nodes) {
  std::string s;
  for (const Node* n : nodes) s += (s.empty() ? "" : " ") + std::to_string(n->x) + "," + std::to_string(n->y);
  return s;
}

struct PathCase {
  const char* name;
  std::vector<std::string> rows;
  DiagonalMovement movement;
  AVec2 start, end;
  const char* expected;
};

TEST(AStarTest, PathsOnSmallGrids) {
  const auto N = DiagonalMovement::NEVER;
  const std::vector<PathCase> cases = {
      {"straight line", {"..."}, N, {0, 0}, {2, 0}, "0,0 1,0 2,0"},
      {"start is end", {"..", ".."}, N, {1, 1}, {1, 1}, "1,1"},
      {"end walled off", {"..#.", "..#."}, N, {0, 0}, {3, 1}, ""},
      {"end blocked", {"...", "..#"}, N, {0, 0}, {2, 0}, ""},
      // Of the equally short routes the last appended node wins: sideways first, then up or down.
      {"open 3x3 upwards", {"...", "...", "..."}, N, {0, 0}, {2, 2}, "0,0 1,0 2,0 2,1 2,2"},
      {"open 3x3 downwards", {"...", "...", "..."}, N, {2, 2}, {0, 0}, "2,2 1,2 0,2 0,1 0,0"},
      {"around a wall", {"...", ".#.", "..."}, N, {0, 1}, {2, 1}, "0,1 0,0 1,0 2,0 2,1"},
      {"through a merge group", {"#..##", "##.##", "##..."}, N, {4, 0}, {1, 2}, "4,0 3,0 2,0 2,1 2,2 1,2"},
      {"one diagonal step", {"..", ".."}, DiagonalMovement::ALWAYS, {0, 0}, {1, 1}, "0,0 1,1"},
      {"diagonal needs both sides free", {"..", ".#"}, DiagonalMovement::ONLYWHENNOOBSTACLES, {0, 0}, {1, 1},
       "0,0 0,1 1,1"},
      {"diagonal past one obstacle", {"..", ".#"}, DiagonalMovement::IFATMOSTONEOBSTACLE, {0, 0}, {1, 1},
       "0,0 1,1"},
      {"unknown movement is never", {"..", ".."}, static_cast<DiagonalMovement>(9), {0, 0}, {1, 1},
       "0,0 1,0 1,1"},
  };
  // Each route is compared cell by cell and not just by length, so a change in neighbour order or
  // in the handling of ties fails here even if the new path is equally short.
  for (const auto& c : cases) {
    Grid grid = MakeGrid(c.rows);
    AStar astar(grid, c.movement, HeuristicType::MANHATTAN);
    const auto first = astar.Find(c.start, c.end);
    EXPECT_EQ(Cells(first), c.expected) << c.name;
    // The grid and search object are reused: every search starts from a clean state.
    EXPECT_EQ(Cells(astar.Find(c.start, c.end)), c.expected) << c.name << " (again)";
  }
}

// The cost of a diagonal is the rounded 1.4 and not the square root of 2. The path has two nodes,
// so the end's g is the cost of that one step.
TEST(AStarTest, DiagonalStepCostsOnePointFour) {
  Grid grid = MakeGrid({"..", ".."});
  AStar astar(grid, 1, 0);  // callers may pass the enumerations as numbers
  const auto path = astar.Find({0, 0}, {1, 1});
  ASSERT_EQ(path.size(), 2u);
  EXPECT_FLOAT_EQ(path.back()->g, 1.4f);
  // The start has no parent and each later node points back to the one before it, which marks
  // where a walk back from the end has to stop.
  EXPECT_EQ(path.front()->parent, nullptr);
  EXPECT_EQ(path.back()->parent, path.front());
}

TEST(AStarTest, SearchesFollowChangedWalls) {
  Grid grid = MakeGrid({"...", "...", "..."});
  AStar astar(grid, DiagonalMovement::NEVER, HeuristicType::MANHATTAN);
  EXPECT_EQ(Cells(astar.Find({0, 0}, {2, 0})), "0,0 1,0 2,0");
  // Walls are changed once through the node and once through the grid, and the same search object
  // must notice both. With (1,0) and (1,1) blocked, the only way across the middle column is
  // (1,2); blocking that one too leaves no route.
  grid.getNode(1, 0)->isWalk = false;
  grid.setWalk(1, 1, false);
  EXPECT_EQ(Cells(astar.Find({0, 0}, {2, 0})), "0,0 0,1 0,2 1,2 2,2 2,1 2,0");
  grid.setWalk(1, 2, false);
  EXPECT_EQ(Cells(astar.Find({0, 0}, {2, 0})), "");
}

TEST(AStarTest, BlockedStartDoesNotReuseAnOldParent) {
  Grid grid = MakeGrid({"...", "..."});
  AStar astar(grid, DiagonalMovement::NEVER, HeuristicType::MANHATTAN);
  ASSERT_EQ(Cells(astar.Find({0, 0}, {2, 1})), "0,0 1,0 2,0 2,1");
  // A blocked cell may still be the start of a search. The first search left (2,0) as the parent
  // of this cell, and if that link survived, the walk back from the new end would run on past the
  // start.
  grid.setWalk(2, 1, false);  // last search left it with a parent
  EXPECT_EQ(Cells(astar.Find({2, 1}, {0, 1})), "2,1 1,1 0,1");
}

TEST(AStarTest, OutsideCoordinatesAreHarmless) {
  Grid grid = MakeGrid({"..", ".."});
  EXPECT_EQ(grid.getNode(2, 0), nullptr);
  EXPECT_FALSE(grid.isInside(-1, 0));
  EXPECT_FALSE(grid.isWalk(0, 2));
  // A write outside the grid is ignored, just as the reads above give null or false. An end
  // outside the grid then gives an empty path.
  grid.setWalk(5, 5, true);
  AStar astar(grid, DiagonalMovement::NEVER, HeuristicType::MANHATTAN);
  EXPECT_TRUE(astar.Find({0, 0}, {3, 0}).empty());
}

// The straight neighbours come first, as up, right, down, left, then the diagonals as up-left,
// up-right, down-right, down-left. The order is part of the contract, because it decides which of
// several equally short routes a search returns.
TEST(AStarTest, NeighbourOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int x, y;
    DiagonalMovement movement;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"corner", {"...", "...", "..."}, 0, 0, DiagonalMovement::NEVER, "0,1 1,0"},
      {"centre, never", {"...", "...", "..."}, 1, 1, DiagonalMovement::NEVER, "1,2 2,1 1,0 0,1"},
      {"centre, always", {"...", "...", "..."}, 1, 1, DiagonalMovement::ALWAYS,
       "1,2 2,1 1,0 0,1 0,2 2,2 2,0 0,0"},
      {"always skips blocked diagonals", {"#..", "...", "..#"}, 1, 1, DiagonalMovement::ALWAYS,
       "1,2 2,1 1,0 0,1 2,2 0,0"},
      // Up and right blocked: up-right has no free side, up-left and down-right have one.
      {"at most one obstacle", {".#.", "..#", "..."}, 1, 1, DiagonalMovement::IFATMOSTONEOBSTACLE,
       "1,0 0,1 0,2 2,0 0,0"},
      {"no obstacles", {".#.", "..#", "..."}, 1, 1, DiagonalMovement::ONLYWHENNOOBSTACLES, "1,0 0,1 0,0"},
  };
  for (const auto& c : cases) {
    Grid grid = MakeGrid(c.rows);
    EXPECT_EQ(Cells(grid.find(grid.getNode(c.x, c.y), c.movement)), c.expected) << c.name;
  }
}

// The list is sorted by falling f, which puts the cheapest node at the end. How equal values are
// arranged affects which path is found, so the exact order is fixed here, including lists of
// three, where {5, 5, 7} swaps its equal entries.
TEST(AStarTest, OpenListTieOrder) {
  struct Case {
    std::vector<float> f;
    std::vector<int> order;  // indices of the original entries after sorting
  };
  const std::vector<Case> cases = {
      {{5}, {0}},
      {{5, 7}, {1, 0}},
      {{7, 5}, {0, 1}},
      {{5, 5}, {0, 1}},
      {{5, 5, 7}, {2, 1, 0}},  // the two 5s change places
      {{5, 7, 5}, {1, 0, 2}},
      {{7, 5, 5}, {0, 1, 2}},
      {{5, 5, 7, 5}, {2, 0, 1, 3}},  // equal entries keep their order from four entries on
      {{3, 6, 3, 6, 9}, {4, 1, 3, 0, 2}},
  };
  for (const auto& c : cases) {
    // A grid of one row serves as a supply of nodes: each node's x is its original index, so the
    // order after sorting can be read from x. The open list is filled directly, without running a
    // search.
    Grid grid(static_cast<int>(c.f.size()), 1);
    AStar astar(grid, DiagonalMovement::NEVER, HeuristicType::MANHATTAN);
    for (size_t i = 0; i < c.f.size(); ++i) {
      Node* n = grid.getNode(static_cast<int>(i), 0);
      n->f = c.f[i];
      astar.openList.push_back(n);
    }
    astar.SortOpenList();
    std::vector<int> order;
    for (const Node* n : astar.openList) order.push_back(n->x);
    EXPECT_EQ(order, c.order) << "list of " << c.f.size();
  }
}

TEST(AStarTest, LongOpenListIsSortedDescending) {
  Grid grid(20, 1);
  AStar astar(grid, DiagonalMovement::NEVER, HeuristicType::MANHATTAN);
  for (int i = 0; i < 20; ++i) {
    // The values repeat as 0, 2, 4, 1, 3, so 20 nodes hold each value four times, unsorted. Only
    // the falling order is checked here, not the arrangement of equal values.
    grid.getNode(i, 0)->f = static_cast<float>((i * 7) % 5);
    astar.openList.push_back(grid.getNode(i, 0));
  }
  astar.SortOpenList();
  for (size_t i = 1; i < astar.openList.size(); ++i) EXPECT_GE(astar.openList[i - 1]->f, astar.openList[i]->f);
}

TEST(AStarTest, Heuristics) {
  Grid grid(1, 1);
  const float dx = 3, dy = 4;
  EXPECT_FLOAT_EQ(AStar(grid, 2, 0).doCost(dx, dy), 7.0f);
  EXPECT_FLOAT_EQ(AStar(grid, 2, 1).doCost(dx, dy), 5.0f);
  EXPECT_FLOAT_EQ(AStar(grid, 2, 2).doCost(dx, dy), 4.0f + (std::sqrt(2.0f) - 1.0f) * 3.0f);
  EXPECT_FLOAT_EQ(AStar(grid, 2, 3).doCost(dx, dy), 4.0f);
  EXPECT_FLOAT_EQ(AStar(grid, 2, 7).doCost(dx, dy), 0.0f);
}

}  // namespace
}  // namespace pathfinding
