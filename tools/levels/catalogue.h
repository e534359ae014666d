// The game 3 catalogue: rated categories of boards with exactly one solution, and their two tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generate.h"
#include "lines/board.h"
#include "rating.h"

namespace levels {

struct CategoryPlan {
  int id;          // G003 ID
  int side;        // square boards of side x side
  int minColours;  // merging stops here
  int maxColours;  // boards left with more are thrown away
  int maxStraight;
  int star;
  const char* lang;  // text key of the description
};

// The ten categories, from 5 x 5 to 14 x 14.
const std::vector<CategoryPlan>& Plans();

struct LevelRow {
  int id = 0, next = 0, level = 0, category = 0, rows = 0, cols = 0, target = 0, award = 0;
  std::string maps;
  lines::Paths paths;
  Rating rating;
};

struct CategoryStats {
  int id = 0, side = 0;
  int starts = 0;       // boards begun
  int stuck = 0;        // thrown away: could not merge down to the colour range
  int alike = 0;        // thrown away: the same as another board up to rotation and reflection
  int unclear = 0;      // thrown away: a path whose map text could be walked from either end
  int unpicked = 0;     // thrown away: surplus of the pool
  int counts = 0;       // counter runs
  double seconds = 0;
};

struct Catalogue {
  std::vector<LevelRow> levels;
  std::vector<CategoryStats> stats;
};

// The fixed first level: the tutorial board, kept as it is.
LevelRow Tutorial();

// Builds the whole catalogue, or only `onlyCategory` when it is not 0; the same seed gives the
// same catalogue. Each category draws from a generator seeded by the seed and its ID, so one
// category comes out the same made alone or with the others.
Catalogue MakeCatalogue(std::uint64_t seed, int onlyCategory = 0);

// The same board up to rotation, reflection and the numbering of its colours.
std::string CanonicalKey(const lines::Board& board);

std::string LevelsJson(const std::vector<LevelRow>& levels);
std::string CategoriesJson(const std::vector<LevelRow>& levels);

}  // namespace levels
