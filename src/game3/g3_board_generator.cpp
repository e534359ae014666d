// The game 3 board model: loading a level, path edits from the pointer, victory, hints and the tutorial.
#include "game3/g3_board_generator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "core/gm.h"
#include "engine/errors.h"

namespace {

using Node_type = G3BoardTypes::Node_type;

// Holds the board as cells chained into coloured paths: per and next are cell indexes, and a cell
// that points to itself ends the chain on that side. StartNewGame checks and builds a level; then
// a press in CheckClickPos trims a path, CheckDropPos carries it along a searched route, and
// CheckUpPos may close the last gap on release. Edits are reported through the handles, and a join
// moves the tutorial on and tests for victory. Hints replay the level's stored solution through
// the same links, and the tutorial limits which cells the pointer may use.
const char* NodeTypeName(Node_type t) {
  switch (t) {
    case Node_type::TARGET: return "TARGET";
    case Node_type::SEGMENT: return "SEGMENT";
    default: return "NONE";
  }
}

// One decimal integer, the whole of `s` (spaces around it allowed).
std::optional<int> ToInt(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must reach the end of the text: "12x" reads as 12 but stops early and is refused,
  // as are an empty text and a value too large for an int.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// Level 30001, a 5 x 5 board of four colours: each step joins one colour.
const std::array<G3BoardGenerator::GuideStep, 4> G3BoardGenerator::kGuideSteps = {{
    {{15, 19, 20, 21, 22, 23, 24}, {19, 24, 20, 15}, {0.4f, 1.4f, 0.3f}},
    {{6, 7, 8, 11, 16}, {16, 6, 8}, {0.5f, 0.5f}},
    {{0, 1, 2, 3, 4, 5, 9, 10, 13, 14}, {13, 14, 4, 0, 10}, {0.4f, 0.8f, 1.3f, 0.6f}},
    {{12, 17, 18}, {12, 17, 18}, {0.4f, 0.5f}},
}};

// Gives one {colour, order} pair per cell, row by row; order 0 marks an end point, higher orders
// the solution's path. For 1 x 3 cells and one colour, "[[1,0],[1,1],[1,0]]" passes with two end
// points and one path cell. On failure the reason goes to error, if given.
std::optional<std::vector<std::array<int, 2>>> G3BoardGenerator::ParseMaps(const std::string& text, int row, int col,
                                                                           int target, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<std::vector<std::array<int, 2>>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (row < 1 || col < 1) return fail("the board must be at least 1 x 1");
  if (target < 1) return fail("Target must be 1 or more");
  std::string_view s = text;
  if (s.size() < 4 || s.substr(0, 2) != "[[" || s.substr(s.size() - 2) != "]]")
    return fail("the map must read [[colour,order],[colour,order],...]");
  s = s.substr(2, s.size() - 4);
  std::vector<std::array<int, 2>> pairs;
  size_t start = 0;
  while (true) {
    // The separator is matched exactly. A space between the brackets leaves two pairs in one
    // piece, and the integer check then refuses it.
    const size_t stop = s.find("],[", start);
    std::string_view piece = s.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
    const size_t comma = piece.find(',');
    auto c = comma == std::string_view::npos ? std::nullopt : ToInt(piece.substr(0, comma));
    auto o = comma == std::string_view::npos ? std::nullopt : ToInt(piece.substr(comma + 1));
    if (!c || !o) return fail("pair " + std::to_string(pairs.size() + 1) + " is not two integers");
    pairs.push_back({*c, *o});
    if (stop == std::string_view::npos) break;
    start = stop + 3;
  }
  if (static_cast<int>(pairs.size()) != row * col)
    return fail("the map has " + std::to_string(pairs.size()) + " pairs for " + std::to_string(row * col) + " cells");
  // One entry more than there are colours, so that a colour number is its own index; entry 0 stays
  // unused.
  std::vector<int> ends(static_cast<size_t>(target) + 1, 0), paths(static_cast<size_t>(target) + 1, 0);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto [c, o] = pairs[i];
    // The range is tested before the colour is used as an index below.
    if (c < 1 || c > target) return fail("cell " + std::to_string(i) + " has colour " + std::to_string(c) + ", not 1 to " + std::to_string(target));
    if (o < 0) return fail("cell " + std::to_string(i) + " has a negative order");
    ++(o == 0 ? ends : paths)[static_cast<size_t>(c)];
  }
  for (int c = 1; c <= target; ++c) {
    if (ends[c] != 2) return fail("colour " + std::to_string(c) + " has " + std::to_string(ends[c]) + " end points, not 2");
    if (paths[c] < 1) return fail("colour " + std::to_string(c) + " has no path cell");
  }
  return pairs;
}

void G3BoardGenerator::CheckLevels() {
  for (const auto& [key, level] : Configs::TG00301) {
    std::string why;
    // The parsed pairs are thrown away; only the reason matters here. The first bad level stops
    // the check with its key.
    if (!ParseMaps(level.Maps, level.Row, level.Col, level.Target, &why))
      throw engine::AssetError("Config/G00301", "level " + key + ": " + why);
  }
}

G3BoardGenerator::G3BoardGenerator() { m_instance = this; }

G3BoardGenerator::~G3BoardGenerator() {
  // A newer model may have taken the place already, and destroying the older one must not clear
  // it.
  if (m_instance == this) m_instance = nullptr;
}

// ---- level lifecycle ----

bool G3BoardGenerator::StartNewGame(int idx) {
  const LevelModel* level = Configs::TG00301.Find(idx);
  // Everything is checked before the first change, so a refused level leaves the current board and
  // the saved game as they were.
  if (!level || !ParseMaps(level->Maps, level->Row, level->Col, level->Target)) return false;
  mask_isVictory = false;
  // A board replaced without DestroyMap must not hint from the previous level's solution.
  mask_tips_click = false;
  m_path.clear();
  SaveGame(idx);
  // The order is fixed: the config sets the size and empty rows, InitMap fills the rows,
  // ReloadNodes puts the end points in, and InitGrid reads them to block their cells.
  RelodConfig(idx);
  InitMap();
  ReloadNodes();
  InitGrid();
  // Raised when the new board is complete, and before the tutorial asks the view to show its hand.
  DoReloadMapsHandle.Invoke();
  if (idx == kGuideLevel) StartNoviceGuide(0);
  else StopNoviceGuide();
  return true;
}

void G3BoardGenerator::SaveGame(int idx) {
  m_checkPoint = idx;
  GM& gm = GM::GetInstance();
  gm.SetSavedGameID(kGameId);
  // The level number itself is stored as the game's score.
  gm.SaveScore(kGameId, idx);
}

bool G3BoardGenerator::RelodConfig(int idx) {
  const LevelModel* level = Configs::TG00301.Find(idx);
  if (!level) return false;
  m_map_config = *level;
  m_map_row = level->Row;
  m_map_col = level->Col;
  m_cell_width = kBoardSize / static_cast<float>(m_map_col);
  m_cell_height = kBoardSize / static_cast<float>(m_map_row);
  // The rows are still empty here, so no cell may be asked for until InitMap has run.
  m_maps.assign(static_cast<size_t>(m_map_row), {});
  return true;
}

void G3BoardGenerator::InitMap() {
  for (int r = 0; r < m_map_row; ++r) {
    auto& row = m_maps[static_cast<size_t>(r)];
    row.clear();
    // Rebuilding the rows invalidates any cell pointer handed out by GetNode earlier.
    for (int c = 0; c < m_map_col; ++c) row.emplace_back(GetIndex(r, c), 0);
  }
}

void G3BoardGenerator::ReloadNodes() {
  m_node_config.clear();
  auto pairs = ParseMaps(m_map_config.Maps, m_map_row, m_map_col, m_map_config.Target);
  if (!pairs) return;
  m_node_config = std::move(*pairs);
  for (size_t i = 0; i < m_node_config.size(); ++i) {
    const auto [c, o] = m_node_config[i];
    // Only end points go onto the board. The path cells stay in m_node_config as the solution the
    // hints use.
    if (o == 0) SetNode(static_cast<int>(i), c, Node_type::TARGET);
  }
}

// Grid x is the board row and grid y the board column, so the search's neighbour order (up,
// right, down, left in grid terms) visits right, below, left and above on the board.
void G3BoardGenerator::InitGrid() {
  m_grid = std::make_unique<pathfinding::Grid>(m_map_row, m_map_col);
  // End points are blocked so that a route never runs through one; GetPathNode opens its own two
  // ends for the time of a search.
  for (int i = 0; i < CellCount(); ++i) m_grid->setWalk(GetRow(i), GetCol(i), !IsTarget(GetNode(i)));
}

void G3BoardGenerator::SaveScore() {
  m_topCheckPoint = m_checkPoint;
  GM& gm = GM::GetInstance();
  gm.SaveScoreRecord(kGameId, m_topCheckPoint);
  gm.SaveG003ScoreRecord(m_map_config.G003, m_topCheckPoint);
  // Finishing a category's last level opens the next category.
  if (const LevelModel* next = Configs::TG00301.Find(m_map_config.Next))
    if (next->G003 != m_map_config.G003) gm.SaveG003ScoreRecord(next->G003, 0);
}

void G3BoardGenerator::DestroyMap() {
  // Makes the next hint build its paths anew. The cells themselves stay until another level is
  // loaded.
  mask_tips_click = false;
  m_path.clear();
  if (m_view) m_view->DestroyMap();
}

// ---- pointer ----

bool G3BoardGenerator::IsInsideBoard(engine::Vec2 pos) {
  // Points exactly on the border count as outside.
  return pos.x > -kHalfBoard && pos.x < kHalfBoard && pos.y > -kHalfBoard && pos.y < kHalfBoard;
}

std::pair<int, int> G3BoardGenerator::GetMousePosRowCol(engine::Vec2 pos) const {
  // The distance is taken from the top edge, since rows count downwards: 150 below it with cells
  // 100 high is row 1.
  const int row = static_cast<int>(std::fabs(pos.y - kHalfBoard) / m_cell_height);
  const int col = static_cast<int>(std::fabs(pos.x + kHalfBoard) / m_cell_width);
  // Rounding must not push a point on the last cell's far edge off the board.
  return {std::clamp(row, 0, m_map_row - 1), std::clamp(col, 0, m_map_col - 1)};
}

int G3BoardGenerator::CheckClickPos(engine::Vec2 pos) {
  if (!IsInsideBoard(pos) || m_maps.empty()) return -1;
  auto [row, col] = GetMousePosRowCol(pos);
  Color_Node* node = GetNode(row, col);
  // The tutorial's filter comes before any edit, so a press on a cell outside the current step
  // changes nothing.
  if (mask_isInGuide != -1 && !HandelGuideClick(node->index)) return -1;
  switch (node->type) {
    // Pressing a path keeps it up to this cell. Pressing an end point clears the whole colour, so
    // the new path can start from either end. An empty cell starts nothing.
    case Node_type::SEGMENT: CleanRestColor(node); break;
    case Node_type::TARGET: CleanAllColor(node->color); break;
    default: return -1;
  }
  return node->index;
}

// Extends or shortens the path that holds click until it reaches the pointer. The result is -1
// unless the path was shortened: then click itself may have been emptied, and the returned cell is
// one to go on from.
int G3BoardGenerator::CheckDropPos(int click, engine::Vec2 pos) {
  if (!IsInsideBoard(pos) || !GetNode(click)) return -1;
  auto [row, col] = GetMousePosRowCol(pos);
  const int t = GetIndex(row, col);
  Color_Node* head = GetHeadQueue(GetNode(click));
  Color_Node* end = GetEndQueue(GetNode(click));
  // The pointer has not left the path's last cell.
  if (end->index == t) return -1;
  // A complete path is not extended: one of its cells has to be pressed first.
  if (head != end && head->color == end->color && IsTarget(end)) return -1;
  if (mask_isInGuide != -1 && !HandelGuideClick(t)) return -1;

  std::vector<int> route = GetPathNode(end->index, t);
  if (!route.empty()) {
    const Color_Node* last = GetNode(t);
    // A foreign end point cannot be entered, so the path stops in front of it.
    if (IsTarget(last) && last->color != end->color) route.pop_back();
    // The route begins with the path's own last cell. From cell 5 to 8 the route 5, 6, 7, 8 leaves
    // 6, 7, 8 to walk, or 6, 7 if 8 is a foreign end point.
    if (!route.empty()) route.erase(route.begin());
  }
  int from = click;
  bool retracted = false;
  for (int idx : route) {
    // Looked up again for each cell, because the step before has moved the end of the path.
    head = GetHeadQueue(GetNode(from));
    end = GetEndQueue(GetNode(from));
    Color_Node* n = GetNode(idx);
    if (n->type == Node_type::SEGMENT && n->color == end->color) {
      // The route turns back over the path: it shrinks to this cell.
      while (end->index != n->index && end->per != end->index) {
        // Read before the reset, which points the cell's links back at itself. With a path 5, 6,
        // 7, 8 and the route at 6, cells 8 and 7 are emptied in that order and 6 becomes the end.
        Color_Node* p = GetNode(end->per);
        const int gone = end->index;
        ResetNode(end);
        DoRemoveBlockHandle.Invoke(gone);
        end = p;
      }
      // Its next link still names a cell that has just been emptied.
      n->next = n->index;
      retracted = true;
    } else if (n->type == Node_type::SEGMENT) {
      // A foreign path is cut where the route crosses it.
      TakeOver(end, n);
    } else if (IsTarget(n)) {
      // Only the colour's other end point completes the path; coming back to the starting one
      // links nothing.
      if (n->color == end->color && n != head) {
        Link(end, n);
        DoAddBlockHandle.Invoke(n->index);
        Joined();
      }
    } else {
      Link(end, n);
      n->type = Node_type::SEGMENT;
      n->color = end->color;
      DoAddBlockHandle.Invoke(n->index);
    }
    // After a shortening the lookups must start from a cell that is still on the path.
    if (retracted) from = idx;
  }
  DoRefreshHandle.Invoke();
  return retracted && !route.empty() ? from : -1;
}

void G3BoardGenerator::CheckUpPos(engine::Vec2 pos) {
  if (!IsInsideBoard(pos) || m_maps.empty()) return;
  auto [row, col] = GetMousePosRowCol(pos);
  Color_Node* n = GetNode(row, col);
  Color_Node* head = GetHeadQueue(n);
  // Only the open last cell of a path can be completed by a release.
  if (n->type != Node_type::SEGMENT || n->next != n->index) return;
  for (int idx : GetAroundNode(n->index)) {
    Color_Node* m = GetNode(idx);
    // The starting end point can also be a neighbour and has the same colour, so it is ruled out.
    // For a path 5, 6, 7 from end point 5 to end point 8, a release on 7 links 8.
    if (!IsTarget(m) || m->color != n->color || m == head) continue;
    Link(n, m);
    DoAddBlockHandle.Invoke(m->index);
    AdvanceGuide();
    DoRefreshHandle.Invoke();
    CheckIsVictory();
    return;
  }
}

// ---- queries and edits ----

Color_Node* G3BoardGenerator::GetNode(int index) {
  // The pointer leads into m_maps, so edits through it change the board. An index off the board,
  // or no board at all, gives null.
  if (index < 0 || index >= CellCount() || m_maps.empty()) return nullptr;
  return &m_maps[static_cast<size_t>(GetRow(index))][static_cast<size_t>(GetCol(index))];
}

const Color_Node* G3BoardGenerator::GetNode(int index) const {
  return const_cast<G3BoardGenerator*>(this)->GetNode(index);
}

Color_Node* G3BoardGenerator::GetNode(int row, int col) {
  // Both numbers are checked separately, so a column past the edge does not slip into the next
  // row.
  if (row < 0 || row >= m_map_row || col < 0 || col >= m_map_col || m_maps.empty()) return nullptr;
  return &m_maps[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void G3BoardGenerator::SetNode(int row, int col, int cr, Node_type ty) {
  if (Color_Node* n = GetNode(row, col)) {
    n->color = cr;
    n->type = ty;
  }
}

void G3BoardGenerator::SetNode(int index, int cr, Node_type type) {
  if (index >= 0 && index < CellCount()) SetNode(GetRow(index), GetCol(index), cr, type);
}

// Both walks stop after as many steps as the board has cells, whatever the links say.
Color_Node* G3BoardGenerator::GetHeadQueue(Color_Node* node) {
  for (int i = 0; node && node->per != node->index && i < CellCount(); ++i) node = GetNode(node->per);
  return node;
}

Color_Node* G3BoardGenerator::GetEndQueue(Color_Node* node) {
  for (int i = 0; node && node->next != node->index && i < CellCount(); ++i) node = GetNode(node->next);
  return node;
}

std::vector<int> G3BoardGenerator::GetAroundNode(int idx) const {
  std::vector<int> out;
  if (idx >= m_map_col) out.push_back(idx - m_map_col);
  // Indexes run on from row to row, so the column has to be tested: on a board 5 wide, cells 4 and
  // 5 follow each other but are not neighbours.
  if (idx % m_map_col != m_map_col - 1) out.push_back(idx + 1);
  if (idx < CellCount() - m_map_col) out.push_back(idx + m_map_col);
  if (idx % m_map_col != 0) out.push_back(idx - 1);
  return out;
}

std::vector<int> G3BoardGenerator::GetPathNode(int per, int end) {
  if (!m_grid || !GetNode(per) || !GetNode(end)) return {};
  // Both ends are opened because either may be an end point, which the grid normally blocks.
  m_grid->setWalk(GetRow(per), GetCol(per), true);
  m_grid->setWalk(GetRow(end), GetCol(end), true);
  pathfinding::AStar search(*m_grid, pathfinding::DiagonalMovement::NEVER, pathfinding::HeuristicType::MANHATTAN);
  const auto found = search.Find({GetRow(per), GetCol(per)}, {GetRow(end), GetCol(end)});
  // Restored from the cell's type, not simply closed, since an ordinary cell has to stay open. If
  // there is no way through, the route comes back empty.
  m_grid->setWalk(GetRow(per), GetCol(per), !IsTarget(GetNode(per)));
  m_grid->setWalk(GetRow(end), GetCol(end), !IsTarget(GetNode(end)));
  std::vector<int> route;
  route.reserve(found.size());
  for (const pathfinding::Node* n : found) route.push_back(GetIndex(n->x, n->y));
  return route;
}

void G3BoardGenerator::ResetNode(Color_Node* node) {
  node->color = 0;
  node->per = node->next = node->index;
  node->type = Node_type::NONE;
}

// Cuts the path behind node, which stays as its last cell. An end point in the cut part loses its
// links but keeps colour and type.
void G3BoardGenerator::CleanRestColor(Color_Node* node) {
  if (node->next == node->index) return;
  int m = node->next;
  node->next = node->index;
  for (int guard = 0; guard <= CellCount(); ++guard) {
    Color_Node* n = GetNode(m);
    // The last cell names itself as next, so it comes up a second time, now with both links reset,
    // and that ends the loop. The counter bounds the walk should the links run in a circle.
    if (!n || n->IsUnlinked()) return;
    // Saved first, because the next line overwrites the way onward.
    const int after = n->next;
    n->per = n->next = n->index;
    if (n->type == Node_type::SEGMENT) {
      n->color = 0;
      n->type = Node_type::NONE;
    }
    DoRemoveBlockHandle.Invoke(n->index);
    m = after;
  }
}

// Goes by colour and not by links, so loose cells are caught as well. End points keep their colour
// and only lose their links.
void G3BoardGenerator::CleanAllColor(int color) {
  for (int i = 0; i < CellCount(); ++i) {
    Color_Node* n = GetNode(i);
    if (n->color != color) continue;
    if (!IsTarget(n)) {
      n->color = 0;
      n->type = Node_type::NONE;
    }
    n->per = n->next = n->index;
    DoRemoveBlockHandle.Invoke(i);
  }
}

bool G3BoardGenerator::CheckIsConnected(Color_Node* node) {
  Color_Node* other = nullptr;
  // The node may be either end of its chain. Without a next link it is the last cell, so the
  // partner is looked for at the head; without both links it is not connected at all.
  if (node->next == node->index) {
    if (node->per == node->index) return false;
    other = GetHeadQueue(node);
  } else {
    other = GetEndQueue(node);
  }
  return other && other != node && IsTarget(other) && other->color == node->color;
}

bool G3BoardGenerator::CheckIsVictory() {
  for (int i = 0; i < CellCount(); ++i) {
    Color_Node* n = GetNode(i);
    // Joining every pair is not enough: a single uncovered cell keeps the level open.
    if (n->type == Node_type::NONE) return false;
    if (IsTarget(n) && !CheckIsConnected(n)) return false;
  }
  std::clog << "Congratulations on your victory\n";
  if (m_view) m_view->ShowVictory();
  return true;
}

// Sets just the two links that face each other. Whatever else n was linked to has to be cut
// beforehand, as TakeOver does.
void G3BoardGenerator::Link(Color_Node* end, Color_Node* n) {
  end->next = n->index;
  n->per = end->index;
}

void G3BoardGenerator::TakeOver(Color_Node* end, Color_Node* n) {
  // The steps depend on this order, as Link overwrites the per value read here. If a foreign path
  // 1, 2, 3, 4 is crossed at 3, then 2 becomes its end, 4 is emptied, and 3 joins the new path and
  // takes its colour.
  if (Color_Node* q = GetNode(n->per); q && q != n) q->next = q->index;
  CleanRestColor(n);
  Link(end, n);
  n->color = end->color;
}

void G3BoardGenerator::AdvanceGuide() {
  if (mask_isInGuide != -1) StartNoviceGuide(mask_isInGuide + 1);
}

void G3BoardGenerator::Joined() {
  AdvanceGuide();
  CheckIsVictory();
}

// ---- hints ----

void G3BoardGenerator::GetPrompted() {
  if (m_maps.empty()) return;
  // The solution paths are built at the first hint on a board and kept for later ones.
  if (!mask_tips_click) {
    InitTipsPath();
    mask_tips_click = true;
  }
  GM& gm = GM::GetInstance();
  if (!gm.isFullGEM(kHintPrice)) return;
  gm.ConsumeGEM(kHintPrice);
  const int c = GetNeedTipsColor();
  if (c == 0) return;
  // With the colour's own path gone, a cell of the walk is empty, held by another colour or an end
  // point, which are the three cases below.
  CleanAllColor(c);
  const auto& walk = m_path[static_cast<size_t>(c - 1)];
  if (walk.empty()) return;
  Color_Node* prev = GetNode(walk.front()[0]);
  // The walk starts at an end point already on the board, so linking begins with the second entry.
  for (size_t k = 1; k < walk.size(); ++k) {
    Color_Node* n = GetNode(walk[k][0]);
    if (n->type == Node_type::NONE) {
      Link(prev, n);
      n->type = Node_type::SEGMENT;
      n->color = prev->color;
      DoAddBlockHandle.Invoke(n->index);
    } else if (IsTarget(n)) {
      Link(prev, n);
      DoAddBlockHandle.Invoke(n->index);
      // The walk's last cell is the other end point, so a hint can move the tutorial on or win the
      // level just as a drag can.
      Joined();
    } else {
      TakeOver(prev, n);
    }
    prev = n;
  }
  DoRefreshHandle.Invoke();
}

void G3BoardGenerator::InitTipsPath() {
  m_path.assign(static_cast<size_t>(std::max(m_map_config.Target, 0)), {});
  for (size_t i = 0; i < m_node_config.size(); ++i) {
    const auto [c, o] = m_node_config[i];
    // Each entry is {cell, colour, order}; the list of colour 1 is at position 0.
    if (c >= 1 && c <= static_cast<int>(m_path.size())) m_path[static_cast<size_t>(c - 1)].push_back({static_cast<int>(i), c, o});
  }
  for (auto& list : m_path) {
    // Both end points have order 0, so they come first and the path cells follow in walking order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
    if (list.size() < 3) continue;
    // Start from the end point beside the first path cell, so the walk runs end point to end point.
    for (int around : GetAroundNode(list[2][0])) {
      if (around == list[0][0]) {
        // From ends A and B and path 1, 2, 3 the sorted list is A, B, 1, 2, 3. If A touches cell
        // 1, B moves to the back: A, 1, 2, 3, B.
        std::rotate(list.begin() + 1, list.begin() + 2, list.end());
        break;
      }
      if (around == list[1][0]) {
        // If B touches it instead, the whole list turns by one and gives B, 1, 2, 3, A.
        std::rotate(list.begin(), list.begin() + 1, list.end());
        break;
      }
    }
  }
}

int G3BoardGenerator::GetNeedTipsColor() const {
  for (size_t k = 0; k < m_path.size(); ++k) {
    const int c = static_cast<int>(k) + 1;
    for (int i = 0; i < CellCount(); ++i) {
      const bool onSolution = i < static_cast<int>(m_node_config.size()) && m_node_config[static_cast<size_t>(i)][0] == c;
      // Returns the lowest colour that misses a cell of its solution or covers one outside it.
      // Only colours are compared, not links; 0 means that the board matches.
      if (onSolution != (GetNode(i)->color == c)) return c;
    }
  }
  return 0;
}

// ---- tutorial ----

void G3BoardGenerator::StartNoviceGuide(int idx) {
  std::clog << "Begin Novice guide\n";
  // Also how the tutorial ends by itself: after step 3 AdvanceGuide asks for step 4, which does
  // not exist.
  if (idx < 0 || idx >= static_cast<int>(kGuideSteps.size())) {
    StopNoviceGuide();
    return;
  }
  mask_isInGuide = idx;
  l_guides = kGuideSteps[static_cast<size_t>(idx)].cells;
  if (m_view) m_view->PlayHandAnimation(idx);
}

void G3BoardGenerator::StopNoviceGuide() {
  // With -1 the pointer methods skip the cell filter, so the emptied list does not block the
  // board.
  mask_isInGuide = -1;
  l_guides.clear();
  if (m_view) m_view->StopHandAnimation();
}

bool G3BoardGenerator::HandelGuideClick(int idx) const {
  // An empty list refuses every cell, which is why callers first ask whether a guide is running.
  return std::find(l_guides.begin(), l_guides.end(), idx) != l_guides.end();
}

void G3BoardGenerator::PrintMaps() const {
  for (int r = 0; r < m_map_row; ++r) {
    std::ostringstream line;
    for (const Color_Node& n : m_maps[static_cast<size_t>(r)])
      line << "[i:" << n.index << ",c:" << n.color << "t:" << NodeTypeName(n.type) << ",n:" << n.next << ",p:" << n.per << "]  ";
    std::clog << line.str() << '\n';
  }
  std::clog << "------------------------\n";
}
