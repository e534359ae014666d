// Making the catalogue: a pool of boards per category, the best of them kept and ordered by rating.
#include "catalogue.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "lines/counter.h"

namespace levels {
namespace {

constexpr int kPerCategory = 30;
constexpr int kTutorialId = 30001;
constexpr int kTooMuchGuessing = 400;
// The tutorial's row, as the tutorial steps trace it.
constexpr const char* kTutorialMaps =
    "[[3,7],[3,6],[3,5],[3,4],[3,3],[3,8],[2,2],[2,3],[2,0],[3,2],[3,0],[2,1],[4,0],[3,0],[3,1],[1,0],[2,0],[4,1],[4,0],"
    "[1,0],[1,5],[1,4],[1,3],[1,2],[1,1]]";

// Gems for a first solve: more for later categories and for the later levels of each.
int Award(int categoryIndex, int position) { return 20 + 5 * categoryIndex + 5 * (position / 15); }

}  // namespace

const std::vector<CategoryPlan>& Plans() {
  static const std::vector<CategoryPlan> plans = {
      {301, 5, 4, 5, 5, 1, "TXT_NO_60901"},     {302, 6, 5, 7, 5, 1, "TXT_NO_60902"},
      {303, 7, 6, 9, 5, 2, "TXT_NO_60903"},     {304, 8, 8, 12, 5, 2, "TXT_NO_60904"},
      {305, 9, 10, 14, 5, 3, "TXT_NO_60905"},   {306, 10, 12, 16, 6, 3, "TXT_NO_60906"},
      {307, 11, 15, 21, 6, 4, "TXT_NO_60907"},  {308, 12, 17, 24, 6, 4, "TXT_NO_60908"},
      {309, 13, 20, 28, 6, 5, "TXT_NO_60909"},  {310, 14, 23, 32, 6, 5, "TXT_NO_60910"},
  };
  return plans;
}

LevelRow Tutorial() {
  LevelRow row;
  row.id = kTutorialId;
  row.level = 1;
  row.category = 301;
  row.rows = row.cols = 5;
  row.target = 4;
  row.award = 20;
  row.maps = kTutorialMaps;
  lines::Level parsed;
  std::string problem;
  if (lines::ParseMaps(row.maps, 5, 5, 4, &parsed, &problem)) {
    row.paths = parsed.paths;
    row.rating = Rate(parsed.board, parsed.paths);
  }
  return row;
}

std::string CanonicalKey(const lines::Board& board) {
  const int n = board.rows, m = board.cols;
  std::string best;
  for (int t = 0; t < 8; ++t) {
    const bool swap = t & 4;
    if (swap && n != m) continue;
    std::string key;
    std::map<int, char> names;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < m; ++c) {
        int rr = t & 1 ? n - 1 - r : r, cc = t & 2 ? m - 1 - c : c;
        if (swap) std::swap(rr, cc);
        const int colour = board.ends[rr * m + cc];
        if (!colour) {
          key += '.';
          continue;
        }
        auto it = names.find(colour);
        if (it == names.end()) it = names.emplace(colour, static_cast<char>('A' + names.size())).first;
        key += it->second;
      }
    if (best.empty() || key < best) best = key;
  }
  return best;
}

Catalogue MakeCatalogue(std::uint64_t seed, int onlyCategory) {
  Catalogue out;
  std::set<std::string> seen;
  const LevelRow tutorial = Tutorial();
  {
    lines::Level parsed;
    std::string problem;
    lines::ParseMaps(tutorial.maps, 5, 5, 4, &parsed, &problem);
    seen.insert(CanonicalKey(parsed.board));
  }
  int nextId = kTutorialId;
  for (size_t index = 0; index < Plans().size(); ++index) {
    const CategoryPlan& plan = Plans()[index];
    const bool first = index == 0;
    const int want = first ? kPerCategory - 1 : kPerCategory;
    if (onlyCategory && plan.id != onlyCategory) {
      nextId += kPerCategory;
      continue;
    }
    const auto started = std::chrono::steady_clock::now();
    CategoryStats stats;
    stats.id = plan.id;
    stats.side = plan.side;
    std::mt19937_64 rng(seed * 1000003ull + static_cast<std::uint64_t>(plan.id));
    const Shape shape{plan.side, plan.side, plan.minColours, plan.maxColours, plan.maxStraight};
    // More boards than needed, so that the most colourful ones can be left out; twice as many on
    // the large boards, where the number of colours varies most.
    const int pool = plan.side >= 10 || first ? 2 * want : want + want / 3;
    std::vector<LevelRow> made;
    // Small boards run out of new ones: stop after many boards in a row that were all thrown away.
    for (int misses = 0; static_cast<int>(made.size()) < pool && misses < 400;) {
      Candidate c;
      GenerateStats g;
      const bool ok = Generate(shape, rng, 1000, &c, &g);
      stats.starts += g.restarts + (ok ? 1 : 0);
      stats.stuck += g.restarts;
      stats.counts += g.counts;
      if (!ok) break;
      const std::string maps = lines::FormatMaps(c.board, c.paths);
      if (maps.empty()) {
        ++stats.unclear;
        ++misses;
        continue;
      }
      if (!seen.insert(CanonicalKey(c.board)).second) {
        ++stats.alike;
        ++misses;
        continue;
      }
      misses = 0;
      LevelRow row;
      row.category = plan.id;
      row.rows = row.cols = plan.side;
      row.target = static_cast<int>(c.paths.size());
      row.paths = c.paths;
      row.maps = maps;
      row.rating = Rate(c.board, c.paths);
      made.push_back(std::move(row));
    }
    // Keep the boards with the fewest colours and the fewest three-cell stubs (longer, winding
    // paths), then order them by rating.
    // Boards that even trying every edge ahead leaves to long guessing go last: a casual player
    // should be able to reason every level out.
    auto clutter = [](const LevelRow& l) {
      int stubs = 0;
      for (const auto& p : l.paths) stubs += p.size() == 3;
      return (l.rating.guesses > kTooMuchGuessing ? 1000 : 0) + 2 * l.target + stubs;
    };
    // The tutorial opens the first category: nothing after it may be easier.
    if (first)
      made.erase(std::remove_if(made.begin(), made.end(), [&](const LevelRow& l) { return l.rating.score < tutorial.rating.score; }),
                 made.end());
    std::stable_sort(made.begin(), made.end(), [&](const LevelRow& a, const LevelRow& b) { return clutter(a) < clutter(b); });
    stats.unpicked = pool - static_cast<int>(made.size());
    if (static_cast<int>(made.size()) > want) {
      stats.unpicked += static_cast<int>(made.size()) - want;
      made.resize(want);
    }
    std::stable_sort(made.begin(), made.end(), [](const LevelRow& a, const LevelRow& b) { return a.rating.score < b.rating.score; });
    if (first) made.insert(made.begin(), tutorial);
    for (size_t k = 0; k < made.size(); ++k) {
      LevelRow& row = made[k];
      row.id = nextId + static_cast<int>(k);
      row.level = row.id - kTutorialId + 1;
      if (row.id != kTutorialId) row.award = Award(static_cast<int>(index), static_cast<int>(k));
      out.levels.push_back(std::move(row));
    }
    nextId += kPerCategory;
    stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out.stats.push_back(stats);
  }
  for (size_t k = 0; k < out.levels.size(); ++k)
    out.levels[k].next = k + 1 < out.levels.size() ? out.levels[k + 1].id : out.levels[k].id;
  return out;
}

std::string LevelsJson(const std::vector<LevelRow>& levels) {
  std::string text = "[\n";
  for (size_t k = 0; k < levels.size(); ++k) {
    const LevelRow& l = levels[k];
    text += "  {\"ID\": " + std::to_string(l.id) + ", \"Next\": " + std::to_string(l.next) + ", \"Level\": " +
            std::to_string(l.level) + ", \"G003\": " + std::to_string(l.category) + ", \"Row\": " + std::to_string(l.rows) +
            ", \"Col\": " + std::to_string(l.cols) + ", \"Target\": " + std::to_string(l.target) + ", \"Maps\": \"" + l.maps +
            "\", \"Award\": " + std::to_string(l.award) + "}";
    text += k + 1 < levels.size() ? ",\n" : "\n";
  }
  return text + "]\n";
}

std::string CategoriesJson(const std::vector<LevelRow>& levels) {
  std::map<int, int> count;
  for (const LevelRow& l : levels) ++count[l.category];
  std::string text = "[\n";
  std::vector<std::string> rows;
  for (size_t index = 0; index < Plans().size(); ++index) {
    const CategoryPlan& p = Plans()[index];
    if (!count.count(p.id)) continue;
    rows.push_back("  {\"ID\": " + std::to_string(p.id) + ", \"Lv\": " + std::to_string(index + 1) + ", \"Star\": " +
                   std::to_string(p.star) + ", \"Count\": " + std::to_string(count[p.id]) + ", \"Lang\": \"" + p.lang + "\"}");
  }
  for (size_t k = 0; k < rows.size(); ++k) text += rows[k] + (k + 1 < rows.size() ? ",\n" : "\n");
  return text + "]\n";
}

}  // namespace levels
