// A* path search over a small grid of walkable and blocked cells, shared by the three games.
#pragma once
#include <vector>

// Its own namespace: the search's Node and Grid are not the scene graph's.
namespace pathfinding {

// Numeric values are fixed: callers may pass them as plain numbers.
enum class DiagonalMovement : int { ALWAYS = 1, NEVER = 2, IFATMOSTONEOBSTACLE = 3, ONLYWHENNOOBSTACLES = 4 };
enum class HeuristicType : int { MANHATTAN = 0, EUCLIDEAN = 1, OCTILE = 2, CHEBYSHEV = 3 };

struct AVec2 {
  int x = 0;
  int y = 0;
};

class Node {
 public:
  Node(int x, int y, bool isWalk) : x(x), y(y), isWalk(isWalk) {}

  int x;
  int y;  // higher y is up
  float g = 0;
  float h = 0;
  float f = 0;
  bool isWalk;
  bool isOpened = false;
  bool isClosed = false;
  Node* parent = nullptr;
};

class Grid {
 public:
  Grid(int col, int row);
  // Nodes point at each other through `parent`, so a grid is never copied.
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;
  Grid(Grid&&) = default;
  Grid& operator=(Grid&&) = default;

  // nullptr outside the grid.
  Node* getNode(int x, int y);
  bool isInside(int x, int y) const;
  bool isWalk(int x, int y) const;
  void setWalk(int x, int y, bool isWalk);
  // Resets the search state of every walkable node.
  void Clear();
  // Walkable neighbours: up, right, down, left, then the allowed diagonals.
  std::vector<Node*> find(const Node* node, DiagonalMovement diagonalMovement);

  int row;
  int col;
  std::vector<std::vector<Node>> nodes;  // nodes[x][y]
};

class AStar {
 public:
  AStar(Grid& grid, DiagonalMovement diagonalMovement, HeuristicType heuristictType);
  AStar(Grid& grid, int diagonalMovement, int heuristictType)
      : AStar(grid, static_cast<DiagonalMovement>(diagonalMovement), static_cast<HeuristicType>(heuristictType)) {}

  // Start to end, both included; empty when the end cannot be reached.
  std::vector<Node*> Find(AVec2 startPos, AVec2 endPos);
  // From the first ancestor without a parent down to `node`.
  std::vector<Node*> BackTrace(Node* node, Node* startNode);
  // Orders the open list by f, highest first, so the next node to expand is last.
  void SortOpenList();

  float doCost(float dx, float dy) const;
  static float manhattan(float dx, float dy);
  static float euclidean(float dx, float dy);
  static float octile(float dx, float dy);
  static float chebyshev(float dx, float dy);

  std::vector<Node*> openList;
  Grid* grid;
  DiagonalMovement diagonalMovement;
  HeuristicType heuristicType;
};

}  // namespace pathfinding
