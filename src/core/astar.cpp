// The grid, its neighbour rules and the A* search with its fixed tie order.
#include "core/astar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pathfinding {

// Finds a route between two grid cells by A*, keeping the search state in the cells themselves.
// AStar::Find clears that state, then repeatedly takes the open node with the lowest f, asks
// Grid::find for its walkable neighbours, records cheaper costs with their parents and sorts the
// open list again. BackTrace turns the parents into a path. The pointers returned lead into the
// grid, and the next search on that grid rewrites the state behind them.
Grid::Grid(int col, int row) : row(std::max(row, 0)), col(std::max(col, 0)) {
  // The bare col is the parameter, which may be negative and would become a huge size here;
  // this->col is already clamped to 0 or more.
  nodes.reserve(this->col);
  for (int x = 0; x < this->col; ++x) {
    std::vector<Node> column;
    column.reserve(this->row);
    for (int y = 0; y < this->row; ++y) column.emplace_back(x, y, false);
    nodes.push_back(std::move(column));
  }
}

Node* Grid::getNode(int x, int y) { return isInside(x, y) ? &nodes[x][y] : nullptr; }

bool Grid::isInside(int x, int y) const { return x >= 0 && x < col && y >= 0 && y < row; }

bool Grid::isWalk(int x, int y) const { return isInside(x, y) && nodes[x][y].isWalk; }

void Grid::setWalk(int x, int y, bool walk) {
  if (isInside(x, y)) nodes[x][y].isWalk = walk;
}

void Grid::Clear() {
  for (auto& column : nodes)
    for (Node& n : column) {
      if (!n.isWalk) continue;
      n.g = n.h = n.f = 0;
      n.isOpened = n.isClosed = false;
      n.parent = nullptr;
    }
}

std::vector<Node*> Grid::find(const Node* node, DiagonalMovement diagonalMovement) {
  std::vector<Node*> result;
  const int x = node->x, y = node->y;
  auto take = [&](int nx, int ny) {
    if (!isWalk(nx, ny)) return false;
    result.push_back(&nodes[nx][ny]);
    return true;
  };
  const bool s0 = take(x, y + 1);  // up
  const bool s1 = take(x + 1, y);  // right
  const bool s2 = take(x, y - 1);  // down
  const bool s3 = take(x - 1, y);  // left

  bool d0, d1, d2, d3;  // up-left, up-right, down-right, down-left
  switch (diagonalMovement) {
    case DiagonalMovement::ALWAYS:
      d0 = d1 = d2 = d3 = true;
      break;
    case DiagonalMovement::IFATMOSTONEOBSTACLE:
      // One open straight cell beside the diagonal is enough: with up open and right blocked,
      // up-right is tried here but not under ONLYWHENNOOBSTACLES.
      d0 = s3 || s0;
      d1 = s0 || s1;
      d2 = s1 || s2;
      d3 = s2 || s3;
      break;
    case DiagonalMovement::ONLYWHENNOOBSTACLES:
      d0 = s3 && s0;
      d1 = s0 && s1;
      d2 = s1 && s2;
      d3 = s2 && s3;
      break;
    // NEVER lands here, as does any unlisted number cast to the enum: straight neighbours only.
    default:
      return result;
  }
  if (d0) take(x - 1, y + 1);
  if (d1) take(x + 1, y + 1);
  if (d2) take(x + 1, y - 1);
  if (d3) take(x - 1, y - 1);
  return result;
}

AStar::AStar(Grid& grid, DiagonalMovement diagonalMovement, HeuristicType heuristictType)
    : grid(&grid), diagonalMovement(diagonalMovement), heuristicType(heuristictType) {}

std::vector<Node*> AStar::Find(AVec2 startPos, AVec2 endPos) {
  openList.clear();
  grid->Clear();
  Node* startNode = grid->getNode(startPos.x, startPos.y);
  Node* endNode = grid->getNode(endPos.x, endPos.y);
  if (!startNode || !endNode) return {};
  // Clear() leaves blocked cells alone; a blocked start keeping a parent from an earlier search
  // could close a loop of parents and BackTrace would never end.
  startNode->g = startNode->h = startNode->f = 0;
  startNode->isClosed = false;
  startNode->parent = nullptr;

  openList.push_back(startNode);
  startNode->isOpened = true;

  while (!openList.empty()) {
    Node* node = openList.back();
    openList.pop_back();
    node->isClosed = true;
    if (node->x == endNode->x && node->y == endNode->y) return BackTrace(node, startNode);

    for (Node* neighbor : grid->find(node, diagonalMovement)) {
      if (neighbor->isClosed) continue;
      const float step = (neighbor->x == node->x || neighbor->y == node->y) ? 1.0f : 1.4f;
      const float ng = node->g + step;
      // An open node is rewritten only for a strictly cheaper way, such as g falling from 2.8 (two
      // diagonals) to 2 (two straight steps). It is not pushed twice; the sort after the loop
      // moves it to its new place.
      if (!neighbor->isOpened || ng < neighbor->g) {
        neighbor->g = ng;
        neighbor->h = doCost(static_cast<float>(std::abs(neighbor->x - endNode->x)),
                             static_cast<float>(std::abs(neighbor->y - endNode->y)));
        neighbor->parent = node;
        neighbor->f = neighbor->g + neighbor->h;
        if (!neighbor->isOpened) {
          openList.push_back(neighbor);
          neighbor->isOpened = true;
        }
      }
    }
    SortOpenList();
  }
  return {};
}

std::vector<Node*> AStar::BackTrace(Node* node, Node* /*startNode*/) {
  std::vector<Node*> path{node};
  // Stops at the start, whose parent Find has set to null; when start and end are the same cell
  // the path is that one node.
  while (node->parent) {
    node = node->parent;
    path.insert(path.begin(), node);
  }
  return path;
}

void AStar::SortOpenList() {
  auto& l = openList;
  // The exchange order below decides which of several equally short routes is taken.
  auto exchange = [&](size_t a, size_t b) {
    if (l[a]->f < l[b]->f) std::swap(l[a], l[b]);
  };
  const size_t n = l.size();
  if (n == 2) {
    exchange(0, 1);
  } else if (n == 3) {
    // These swaps can reverse nodes of equal f: a=1, b=1, c=2 becomes c, b, a, so a is expanded
    // next, where a stable sort would give c, a, b and expand b. One sort for all sizes would
    // therefore change some routes.
    exchange(0, 1);
    exchange(0, 2);
    exchange(1, 2);
  } else if (n >= 4 && n <= 16) {
    for (size_t i = 1; i < n; ++i) {
      Node* key = l[i];
      size_t j = i;
      // Strictly less, so equal nodes keep their order, as in the stable sort for longer lists; of
      // two equals the later one is expanded first.
      while (j > 0 && l[j - 1]->f < key->f) {
        l[j] = l[j - 1];
        --j;
      }
      l[j] = key;
    }
  } else if (n > 16) {
    std::stable_sort(l.begin(), l.end(), [](const Node* a, const Node* b) { return a->f > b->f; });
  }
}

float AStar::doCost(float dx, float dy) const {
  switch (heuristicType) {
    case HeuristicType::MANHATTAN: return manhattan(dx, dy);
    case HeuristicType::EUCLIDEAN: return euclidean(dx, dy);
    case HeuristicType::OCTILE: return octile(dx, dy);
    case HeuristicType::CHEBYSHEV: return chebyshev(dx, dy);
  }
  return 0;
}

float AStar::manhattan(float dx, float dy) { return dx + dy; }

float AStar::euclidean(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

float AStar::octile(float dx, float dy) {
  // The extra cost of a diagonal step over a straight one: dx 3 and dy 1 give 3 + 0.414 = 3.414.
  const float k = std::sqrt(2.0f) - 1.0f;
  return std::max(dx, dy) + k * std::min(dx, dy);
}

float AStar::chebyshev(float dx, float dy) { return std::max(dx, dy); }

}  // namespace pathfinding
