// Checks the shipped configuration content (levels, pieces, rewards, game 3 levels) for the invariants the game relies on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Reads the shipped JSON tables directly from the asset folder and checks their values and the
// relations between their rows. Table() turns a file into an array, Int() and Text() read members
// with a fallback, and Solve() rebuilds each colour's walk from a level's map text for the board
// checks. A missing file reads as empty text and ends up as a null table, over which loops run
// zero times, so tests need a size or emptiness check to notice it. Each test loads its tables
// afresh and shares no data with the others.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parses a table the way the loader does: the file text wrapped into { "Array": ... }.
json Table(const std::string& name) {
  const std::string text = ReadFile(std::string(ZORVANE_TEST_ASSETS) + "/Config/" + name + ".json");
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // check turns into null.
  const json wrapped = json::parse("{ \"Array\": " + text + "}", nullptr, false);
  if (wrapped.is_discarded() || !wrapped.contains("Array") || !wrapped["Array"].is_array())
    return json();
  return wrapped["Array"];
}

// A missing, fractional or text member reads as 0, so the checks for values above 0 also catch
// absent members. The range is not tested here; ExpectWellFormed() does that.
int Int(const json& row, const char* member) {
  auto it = row.find(member);
  return it != row.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// A missing or non-text member reads as an empty string, which IsTextKey() rejects.
std::string Text(const json& row, const char* member) {
  auto it = row.find(member);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsTextKey(const std::string& key) {
  // regex_match must cover the whole string, so exactly five digits are needed: TXT_NO_00012
  // passes, TXT_NO_12 does not.
  static const std::regex pattern(R"(TXT_NO_\d{5})");
  return std::regex_match(key, pattern);
}

// Every table is an array of objects whose integer members are 32-bit and whose IDs are unique.
void ExpectWellFormed(const std::string& name, const std::vector<const char*>& intMembers,
                      const std::vector<const char*>& textMembers) {
  SCOPED_TRACE(name);
  const json rows = Table(name);
  // A failed ASSERT leaves only this helper, so the caller still goes on to the next table.
  ASSERT_TRUE(rows.is_array()) << "Config/" << name << " is missing or not one JSON array";
  ASSERT_FALSE(rows.empty());
  std::set<int> ids;
  for (const json& row : rows) {
    ASSERT_TRUE(row.is_object());
    for (const char* m : intMembers) {
      ASSERT_TRUE(row.contains(m) && row[m].is_number_integer()) << m << " in " << row.dump();
      // Reading as long long keeps a value such as 2147483648 intact for the range check; an int
      // would already have narrowed it.
      const auto v = row[m].get<long long>();
      EXPECT_TRUE(v >= INT32_MIN && v <= INT32_MAX) << m << " in " << row.dump();
    }
    for (const char* m : textMembers) EXPECT_TRUE(row.contains(m) && row[m].is_string()) << m << " in " << row.dump();
    EXPECT_TRUE(ids.insert(Int(row, "ID")).second) << "duplicate ID " << Int(row, "ID");
  }
}

// A parsed game 3 level: per colour the cells of its solution ordered from one end point to the other.
struct LevelSolution {
  // Stays false on each early return of Solve(). The paths may then hold just the colours finished
  // before the fault.
  bool wellFormed = false;
  std::string problem;
  std::map<int, std::vector<int>> paths;
};

// Splits the map text into (colour, order) pairs, one per cell in row-major order, groups them by
// colour and joins each group into a walk. Order 0 marks an end point and 1, 2, ... the cells
// between. For a 1 x 3 board with one colour, "[[1,0],[1,1],[1,0]]" gives end points 0 and 2,
// order 1 at cell 1, and the walk 0, 1, 2.
LevelSolution Solve(const json& level) {
  LevelSolution s;
  const int rows = Int(level, "Row"), cols = Int(level, "Col"), colours = Int(level, "Target");
  const std::string maps = Text(level, "Maps");
  // Same steps as the board's reader, but strict: "[[" c,o "],[" c,o ... "]]".
  std::vector<std::pair<int, int>> cells;
  // Four characters are the least for which "[[" and "]]" do not overlap, and they keep the length
  // passed to substr() below from wrapping round.
  if (maps.size() < 4 || maps.compare(0, 2, "[[") != 0 || maps.compare(maps.size() - 2, 2, "]]") != 0) {
    s.problem = "map text does not start with [[ and end with ]]";
    return s;
  }
  // A minus sign is accepted so that a negative number reaches the range check, which names the
  // cell.
  static const std::regex pairText(R"((-?\d+),(-?\d+))");
  const std::string body = maps.substr(2, maps.size() - 4);
  for (size_t from = 0;;) {
    const size_t to = body.find("],[", from);
    const std::string piece = body.substr(from, to == std::string::npos ? std::string::npos : to - from);
    std::smatch m;
    if (!std::regex_match(piece, m, pairText)) {
      s.problem = "bad pair \"" + piece + "\"";
      return s;
    }
    cells.emplace_back(std::stoi(m[1].str()), std::stoi(m[2].str()));
    if (to == std::string::npos) break;
    // Skips the three characters of "],[". The last piece has no separator after it and ends the
    // loop once it is stored.
    from = to + 3;
  }
  if (rows <= 0 || cols <= 0 || static_cast<int>(cells.size()) != rows * cols) {
    s.problem = "map has " + std::to_string(cells.size()) + " cells, not Row x Col";
    return s;
  }
  std::map<int, std::vector<int>> ends;
  std::map<int, std::map<int, int>> byOrder;  // colour -> order -> cell
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    const auto [c, o] = cells[i];
    // Each cell needs a colour from 1 to Target, so an empty cell makes the level malformed.
    if (c < 1 || c > colours || o < 0) {
      s.problem = "cell " + std::to_string(i) + " has colour " + std::to_string(c) + " order " + std::to_string(o);
      return s;
    }
    if (o == 0) ends[c].push_back(i);
    else if (!byOrder[c].emplace(o, i).second) {
      s.problem = "colour " + std::to_string(c) + " repeats order " + std::to_string(o);
      return s;
    }
  }
  // A difference of 1 counts only within a row: with 5 columns, cells 4 and 5 are the end of one
  // row and the start of the next. A difference of cols is one step up or down.
  auto adjacent = [cols](int a, int b) {
    return (a / cols == b / cols && std::abs(a - b) == 1) || std::abs(a - b) == cols;
  };
  for (int c = 1; c <= colours; ++c) {
    const std::string tag = "colour " + std::to_string(c);
    if (ends[c].size() != 2 || byOrder[c].empty()) {
      s.problem = tag + " needs two end points and at least one path cell";
      return s;
    }
    std::vector<int> path;
    int o = 1;
    // The map iterates by rising order, so comparing with a counter finds gaps: for 1, 2, 4 the
    // counter stands at 3 when 4 arrives.
    for (const auto& [order, cell] : byOrder[c]) {
      if (order != o++) {
        s.problem = tag + " skips an order";
        return s;
      }
      path.push_back(cell);
    }
    // The walk starts at the end point beside order 1 and must finish at the other one.
    const int a = ends[c][0], b = ends[c][1];
    // When a is not beside the first cell, b is taken untested; the step check below rejects the
    // walk if b is not beside it either.
    const int start = adjacent(a, path.front()) ? a : b, finish = start == a ? b : a;
    path.insert(path.begin(), start);
    path.push_back(finish);
    for (size_t k = 1; k < path.size(); ++k)
      if (!adjacent(path[k - 1], path[k])) {
        s.problem = tag + " jumps from cell " + std::to_string(path[k - 1]) + " to " + std::to_string(path[k]);
        return s;
      }
    s.paths[c] = path;
  }
  s.wellFormed = true;
  return s;
}

}  // namespace

TEST(Content, EveryTableParsesAsTheLoaderReadsIt) {
  // The first list names integer members, the second text members. Presence has to be checked here
  // because Int() and Text() hide a missing member behind their fallback.
  ExpectWellFormed("Player", {"ID", "Lv", "Exp", "Item"}, {});
  ExpectWellFormed("Life", {"ID", "Number", "Percent"}, {});
  ExpectWellFormed("Life2", {"ID", "Number", "Percent"}, {});
  ExpectWellFormed("Achive", {"ID", "Type", "Next", "Value", "Item"}, {"Title", "Desc"});
  ExpectWellFormed("Task", {"ID", "Value", "Item"}, {"Desc"});
  ExpectWellFormed("Activity", {"ID", "Item"}, {"Desc"});
  ExpectWellFormed("G003", {"ID", "Lv", "Star", "Count"}, {"Lang"});
  ExpectWellFormed("G00301", {"ID", "Next", "Level", "G003", "Row", "Col", "Target", "Award"}, {"Maps"});
}

TEST(Content, LevelsRunFromOneTo120WithRisingThresholds) {
  const json rows = Table("Player");
  ASSERT_EQ(rows.size(), 120u);
  // Starting from 0 makes the first threshold positive; each later one must exceed the row before
  // it.
  int previous = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    const int level = static_cast<int>(i) + 1;
    EXPECT_EQ(Int(row, "ID"), level);
    EXPECT_EQ(Int(row, "Lv"), level);
    EXPECT_GT(Int(row, "Exp"), previous) << "level " << level;
    // Level 1 may carry no reward, while each later level needs at least 1.
    EXPECT_GE(Int(row, "Item"), level == 1 ? 0 : 1) << "level " << level;
    previous = Int(row, "Exp");
  }
}

TEST(Content, NoSingleExperienceGrantSkipsALevel) {
  // A grant larger than a threshold can pass two levels at once, and only the last one's gems are paid.
  // The largest single grants are first game 3 solves: 10 per colour. Levels unlock in order, so a
  // player solving a level has first solved every level before it and is at least at the player
  // level that experience reaches; the grant must stay below that level's threshold.
  const json players = Table("Player");
  ASSERT_FALSE(players.empty());
  std::map<int, int> threshold;
  for (const json& row : players) threshold[Int(row, "Lv")] = Int(row, "Exp");
  long long earned = 0;
  for (const json& level : Table("G00301")) {
    int lv = 1;
    // Replays levelling from the total earned so far. With thresholds 100 and 150, a total of 120
    // passes level 1 and leaves 20 at level 2. The count() test stops the climb at the last level
    // in the table.
    for (long long left = earned; threshold.count(lv + 1) && left >= threshold[lv]; left -= threshold[lv]) ++lv;
    const int grant = Int(level, "Target") * 10;
    // Why this is enough: what remains after passing a level is less than the grant, hence less
    // than the threshold just passed, and thresholds rise, so the next one is out of reach.
    EXPECT_LT(grant, threshold[lv]) << "level " << Int(level, "ID") << " at player level " << lv;
    // Added after the check, because a level is solved with the experience of the earlier ones
    // only.
    earned += grant;
  }
}

TEST(Content, GameOnePiecesIncludeMinusOneAndMinusTwoAndNothingLower) {
  const json rows = Table("Life");
  std::set<int> numbers;
  int total = 0;
  for (const json& row : rows) {
    numbers.insert(Int(row, "Number"));
    EXPECT_GT(Int(row, "Percent"), 0) << row.dump();
    EXPECT_NE(Int(row, "Number"), 0) << "a zero piece is never handed out";
    total += Int(row, "Percent");
  }
  EXPECT_TRUE(numbers.count(-1) && numbers.count(-2));
  ASSERT_FALSE(numbers.empty());
  // The set is sorted, so its first element is the lowest number and its last the highest; the
  // emptiness check above makes both readable.
  EXPECT_GE(*numbers.begin(), -2);
  EXPECT_GT(*numbers.rbegin(), 0);
  EXPECT_EQ(total, 100) << "weights are kept as percentages";
}

TEST(Content, GameTwoPiecesArePowersOfTwoFromTwoTo64) {
  const json rows = Table("Life2");
  ASSERT_FALSE(rows.empty());
  int total = 0;
  for (const json& row : rows) {
    const int n = Int(row, "Number");
    // A power of two has a single bit set, so n & (n - 1) is 0: 8 & 7 gives 0, while 6 & 5 gives
    // 4.
    EXPECT_TRUE(n >= 2 && n <= 64 && (n & (n - 1)) == 0) << n;
    EXPECT_GT(Int(row, "Percent"), 0) << row.dump();
    total += Int(row, "Percent");
  }
  EXPECT_EQ(total, 100) << "weights are kept as percentages";
}

TEST(Content, AchievementChainsAreSixContiguousRisingChains) {
  const json rows = Table("Achive");
  std::map<int, std::vector<json>> chains;
  // Stages keep their table order within a kind, so the index below is the stage number less one.
  for (const json& row : rows) chains[Int(row, "Type")].push_back(row);
  std::vector<int> kinds;
  for (const auto& [kind, stages] : chains) kinds.push_back(kind);
  EXPECT_EQ(kinds, std::vector<int>({1, 2, 3, 4, 5, 6}));

  for (const auto& [kind, stages] : chains) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    int previous = kind == 1 ? 1 : 0;  // the level counter starts at 1, the others at 0
    for (size_t i = 0; i < stages.size(); ++i) {
      const json& s = stages[i];
      const int stage = static_cast<int>(i) + 1;
      // The ID encodes kind and stage: stage 3 of kind 2 is 203 and points to 204, while the last
      // stage of a chain points to 0.
      EXPECT_EQ(Int(s, "ID"), kind * 100 + stage);
      EXPECT_EQ(Int(s, "Next"), i + 1 < stages.size() ? kind * 100 + stage + 1 : 0);
      EXPECT_GT(Int(s, "Value"), previous) << "stage " << stage;
      EXPECT_GT(Int(s, "Item"), 0) << "stage " << stage;
      EXPECT_TRUE(IsTextKey(Text(s, "Title")) && IsTextKey(Text(s, "Desc"))) << s.dump();
      previous = Int(s, "Value");
    }
    // A hundredth stage of kind 1 would get ID 200 and run into the numbers of kind 2.
    EXPECT_LT(stages.size(), 100u);
  }
  // The player level stops at 120, so no level stage may ask for more.
  ASSERT_TRUE(chains.count(1));
  // The ASSERT before this matters: operator[] would add an empty chain for a missing kind, and
  // back() on it is undefined.
  EXPECT_LE(Int(chains[1].back(), "Value"), 120);
  // Game 2 numbers are powers of two; a target between two of them would read oddly.
  for (const json& s : chains[6]) {
    const int v = Int(s, "Value");
    // The Life2 check caps pieces at 64, so a target above that cannot be met by a piece as dealt.
    EXPECT_TRUE(v > 64 && (v & (v - 1)) == 0) << v;
  }
}

TEST(Content, TasksAreTheFiveDailyTasks) {
  const json rows = Table("Task");
  std::vector<int> ids;
  for (const json& row : rows) {
    ids.push_back(Int(row, "ID"));
    EXPECT_GT(Int(row, "Value"), 0) << row.dump();
    EXPECT_GT(Int(row, "Item"), 0) << row.dump();
    EXPECT_TRUE(IsTextKey(Text(row, "Desc"))) << row.dump();
  }
  // The comparison covers order and number too, so an added, dropped or moved task fails.
  EXPECT_EQ(ids, std::vector<int>({100101, 100102, 100103, 100104, 100105}));
}

TEST(Content, SignInHasSevenDaysRisingToTheLargestOnDaySeven) {
  const json rows = Table("Activity");
  ASSERT_EQ(rows.size(), 7u);
  int previous = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Int(rows[i], "ID"), static_cast<int>(i) + 1);
    // Strict growth from 0 makes each reward positive and puts the largest on the seventh day.
    EXPECT_GT(Int(rows[i], "Item"), previous) << "day " << i + 1;
    EXPECT_TRUE(IsTextKey(Text(rows[i], "Desc"))) << rows[i].dump();
    previous = Int(rows[i], "Item");
  }
}

// The end points of a board up to rotation, reflection and the numbering of colours.
std::string BoardShape(const json& level) {
  const LevelSolution s = Solve(level);
  const int n = Int(level, "Row"), m = Int(level, "Col");
  std::vector<int> ends(n * m, 0);
  // Only the two ends of each walk are marked and the rest stays 0, so boards with equal end
  // points count as equal even if their solutions differ.
  for (const auto& [colour, path] : s.paths) ends[path.front()] = ends[path.back()] = colour;
  std::string best;
  // Bit 1 of t flips rows, bit 2 flips columns and bit 4 swaps the axes, which gives the 8
  // symmetries of a square. The swap is left out for other boards, where it would read outside the
  // grid.
  for (int t = 0; t < (n == m ? 8 : 4); ++t) {
    std::string key;
    std::map<int, char> names;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < m; ++c) {
        int rr = t & 1 ? n - 1 - r : r, cc = t & 2 ? m - 1 - c : c;
        if (t & 4) std::swap(rr, cc);
        const int colour = ends[rr * m + cc];
        // Letters are given by first appearance, so colour numbers drop out: end points read as 2,
        // 1, 1, 2 or as 1, 2, 2, 1 both become ABBA.
        if (colour && !names.count(colour)) names.emplace(colour, static_cast<char>('A' + names.size()));
        key += colour ? names[colour] : '.';
      }
    // The smallest of the strings stands for the whole family, so a turned or mirrored copy yields
    // the same result.
    if (best.empty() || key < best) best = key;
  }
  return best;
}

TEST(Content, GameThreeCatalogueIsConsistent) {
  const json categories = Table("G003"), levels = Table("G00301");
  ASSERT_FALSE(levels.empty());
  std::map<int, int> levelsPerCategory;
  for (const json& l : levels) ++levelsPerCategory[Int(l, "G003")];
  std::vector<int> categoryOrder;
  int previousStar = 0;
  for (const json& c : categories) {
    categoryOrder.push_back(Int(c, "ID"));
    // Count is stored apart from the levels, so it must be kept in step when levels are added or
    // removed.
    EXPECT_EQ(Int(c, "Count"), levelsPerCategory[Int(c, "ID")]) << "category " << Int(c, "ID");
    EXPECT_TRUE(Int(c, "Star") >= 1 && Int(c, "Star") <= 5) << c.dump();
    EXPECT_GE(Int(c, "Star"), previousStar) << "stars grow with the categories";
    previousStar = Int(c, "Star");
    EXPECT_TRUE(IsTextKey(Text(c, "Lang"))) << c.dump();
  }
  ASSERT_FALSE(categoryOrder.empty());
  EXPECT_EQ(categoryOrder.front(), 301);

  // IDs rise by one through the table, so a higher ID is a later level; categories follow in the
  // order of their table; Next names the following row, the last level itself.
  std::set<std::string> shapes;
  size_t category = 0;
  int previousAward = 0;
  std::map<int, std::pair<int, int>> sizeAndColours;  // category -> side, colours in all
  for (size_t k = 0; k < levels.size(); ++k) {
    const json& l = levels[k];
    SCOPED_TRACE("level " + std::to_string(Int(l, "ID")));
    EXPECT_EQ(Int(l, "ID"), 30001 + static_cast<int>(k));
    EXPECT_EQ(Int(l, "Level"), static_cast<int>(k) + 1);
    EXPECT_EQ(Int(l, "Next"), k + 1 < levels.size() ? Int(levels[k + 1], "ID") : Int(l, "ID"));
    while (category < categoryOrder.size() && categoryOrder[category] != Int(l, "G003")) ++category;
    // The category index only moves forward. A level that returns to an earlier category, or names
    // an unknown one, runs it to the end and stops the test here.
    ASSERT_LT(category, categoryOrder.size()) << "category " << Int(l, "G003") << " out of order or unknown";
    EXPECT_GE(Int(l, "Award"), previousAward) << "awards grow along the catalogue";
    EXPECT_GT(Int(l, "Award"), 0);
    previousAward = Int(l, "Award");
    EXPECT_EQ(Int(l, "Row"), Int(l, "Col")) << "square boards";
    const LevelSolution s = Solve(l);
    EXPECT_TRUE(s.wellFormed) << s.problem;
    // The checks below need complete walks, so a malformed level is reported once and then
    // skipped.
    if (!s.wellFormed) continue;
    // Every cell belongs to exactly one colour's walk, of three cells at least, whose end points
    // are not neighbours.
    std::multiset<int> covered;
    const int cols = Int(l, "Col");
    for (const auto& [colour, path] : s.paths) {
      covered.insert(path.begin(), path.end());
      EXPECT_GE(path.size(), 3u) << "colour " << colour << ": a walk of fewer than three cells";
      if (path.size() < 2) continue;
      const int a = path.front(), b = path.back();
      const bool touching = (a / cols == b / cols && std::abs(a - b) == 1) || std::abs(a - b) == cols;
      EXPECT_FALSE(touching) << "colour " << colour << ": its end points " << a << " and " << b << " are neighbours";
    }
    EXPECT_EQ(static_cast<int>(covered.size()), Int(l, "Row") * Int(l, "Col"));
    // The multiset keeps repeats and the set drops them. Equal sizes mean no cell is used twice,
    // and with the total above, that none is left out.
    EXPECT_EQ(std::set<int>(covered.begin(), covered.end()).size(), covered.size());
    EXPECT_TRUE(shapes.insert(BoardShape(l)).second) << "the same board as an earlier level, turned or mirrored";
    auto& [side, colours] = sizeAndColours[Int(l, "G003")];
    // A side of 0 means that this is the category's first level, which sets the size for the
    // others.
    EXPECT_TRUE(side == 0 || side == Int(l, "Row")) << "one board size per category";
    side = Int(l, "Row");
    colours += Int(l, "Target");
  }
  // Boards grow from 5 x 5 to at least 12 x 12, and colours with them.
  int previousSide = 0;
  double previousColours = 0;
  for (int id : categoryOrder) {
    const auto [side, colours] = sizeAndColours[id];
    EXPECT_GT(side, previousSide) << "category " << id;
    // The mean is compared, not the total, so a category does not pass just by having more levels.
    // The max() avoids dividing by zero when a category has none.
    const double mean = static_cast<double>(colours) / std::max(1, levelsPerCategory[id]);
    EXPECT_GT(mean, previousColours) << "category " << id;
    previousSide = side;
    previousColours = mean;
  }
  EXPECT_EQ(sizeAndColours[categoryOrder.front()].first, 5);
  // After the loop previousSide holds the side of the last category, which is the largest because
  // each one had to exceed the one before.
  EXPECT_GE(previousSide, 12);
  EXPECT_LE(previousSide, 14);
}

TEST(Content, TutorialLevelIsTheBoardTheTutorialTraces) {
  const json levels = Table("G00301");
  auto it = std::find_if(levels.begin(), levels.end(), [](const json& l) { return Int(l, "ID") == 30001; });
  ASSERT_NE(it, levels.end());
  EXPECT_EQ(Int(*it, "Row"), 5);
  EXPECT_EQ(Int(*it, "Col"), 5);
  EXPECT_EQ(Int(*it, "Target"), 4);
  EXPECT_EQ(Int(*it, "G003"), 301);
  const LevelSolution s = Solve(*it);
  ASSERT_TRUE(s.wellFormed) << s.problem;
  // The finger of each tutorial step starts on the first cell of these walks.
  const std::map<int, std::vector<int>> expected = {
      {1, {19, 24, 23, 22, 21, 20, 15}},
      {2, {16, 11, 6, 7, 8}},
      {3, {13, 14, 9, 4, 3, 2, 1, 0, 5, 10}},
      {4, {12, 17, 18}},
  };
  for (const auto& [colour, walk] : expected) {
    ASSERT_TRUE(s.paths.count(colour));
    std::vector<int> path = s.paths.at(colour);
    // Solve() starts at the end point beside order 1, which may be either end of the expected
    // walk. Turning the path round makes the comparison independent of that: 18, 17, 12 matches
    // 12, 17, 18.
    if (path.front() != walk.front()) std::reverse(path.begin(), path.end());
    EXPECT_EQ(path, walk) << "colour " << colour;
  }
}

TEST(Content, EveryTextKeyIsListedForTranslationAndEveryListedKeyIsUsed) {
  std::set<std::string> used;
  for (const json& row : Table("Achive")) {
    used.insert(Text(row, "Title"));
    used.insert(Text(row, "Desc"));
  }
  for (const char* name : {"Task", "Activity"})
    for (const json& row : Table(name)) used.insert(Text(row, "Desc"));
  for (const json& row : Table("G003")) used.insert(Text(row, "Lang"));
  // Without this, two empty sets would compare equal and the test would pass on missing tables.
  ASSERT_FALSE(used.empty());

  const std::string doc = ReadFile(std::string(ZORVANE_TEST_ASSETS) + "/../docs/text-keys-content.md");
  ASSERT_FALSE(doc.empty()) << "docs/text-keys-content.md is missing";
  std::set<std::string> listed;
  // Anchored to the line start, so a key counts as listed only in the first column of a table row,
  // not where the text mentions it.
  static const std::regex row(R"(^\| (TXT_NO_\d{5}) \|)");
  std::istringstream lines(doc);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) listed.insert(m[1].str());
  }
  // Set equality works both ways: a key used but not listed fails, and so does a listed key that
  // no table uses any more.
  EXPECT_EQ(used, listed);
}
