// Every shipped game 3 level reads as the game reads it and its stored solution is its only one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "lines/counter.h"

namespace {

using nlohmann::json;

json ShippedLevels() {
  std::ifstream in(std::string(ZORVANE_TEST_ASSETS) + "/Config/G00301.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The loader wraps the file's array the same way.
  const json wrapped = json::parse("{ \"Array\": " + text.str() + "}", nullptr, false);
  return wrapped.is_discarded() ? json() : wrapped["Array"];
}

TEST(ShippedLevels, EveryLevelReadsAsStoredAndHasExactlyOneSolution) {
  const json levels = ShippedLevels();
  ASSERT_TRUE(levels.is_array());
  ASSERT_EQ(levels.size(), 300u);
  for (const json& row : levels) {
    const int id = row.at("ID").get<int>();
    SCOPED_TRACE("level " + std::to_string(id));
    lines::Level level;
    std::string problem;
    ASSERT_TRUE(lines::ParseMaps(row.at("Maps").get<std::string>(), row.at("Row").get<int>(), row.at("Col").get<int>(),
                                 row.at("Target").get<int>(), &level, &problem))
        << problem;
    // The walk the hint replays: end points at order 0 on both ends, each step to a neighbour.
    for (const std::vector<int>& path : level.paths) {
      EXPECT_GE(path.size(), 3u) << "a path of fewer than three cells";
      EXPECT_FALSE(level.board.Adjacent(path.front(), path.back()))
          << "end points " << path.front() << " and " << path.back() << " are neighbours";
      for (size_t k = 1; k < path.size(); ++k) EXPECT_TRUE(level.board.Adjacent(path[k - 1], path[k]));
    }
    EXPECT_EQ(lines::SolutionProblem(level.board, level.paths), "");
    // Whichever neighbour the game looks at first, the walk starts at the right end.
    EXPECT_TRUE(lines::AmbiguousColours(level.board, level.paths).empty());

    const lines::CountResult count = lines::CountSolutions(level.board, {.cap = 2, .wantSolution = true});
    EXPECT_EQ(count.verdict, lines::Verdict::kUnique) << lines::VerdictName(count.verdict);
    // The one solution is the stored one (paths compared as cell sequences, either way round).
    for (size_t c = 0; c < level.paths.size() && count.verdict == lines::Verdict::kUnique; ++c) {
      std::vector<int> found = count.solution[c];
      if (found.front() != level.paths[c].front()) std::reverse(found.begin(), found.end());
      EXPECT_EQ(found, level.paths[c]) << "colour " << c + 1;
    }
  }
}

}  // namespace
