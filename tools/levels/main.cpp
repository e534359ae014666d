// zorvane-levels: makes the game 3 level tables, checks them, and draws boards for a look.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "lines/counter.h"
#include "picture.h"

namespace {

using nlohmann::json;

// Splits the command line into a flat list of words, and main hands it to the function for the
// first word: generate, check, picture or one. Tables come in through ReadTable, and check and
// picture turn each row they use into a board with ParseRow before counting or drawing it. A
// command that fails returns 1, with the reason on stderr; a missing or unknown command prints the
// usage and gives 2.
constexpr std::uint64_t kDefaultSeed = 3;

constexpr const char* kUsage =
    "usage: zorvane-levels generate --levels FILE --categories FILE [--seed N]\n"
    "           write both tables (the whole catalogue; the same seed gives the same bytes)\n"
    "       zorvane-levels generate --category ID --compare FILE [--seed N]\n"
    "           exit 1 unless FILE holds the rows this seed makes for that category\n"
    "       zorvane-levels check FILE [--limit STATES]\n"
    "           parse every level of a level table and count its solutions; exit 1 unless each has one\n"
    "           (past STATES frontier states a level is undecided, which fails too)\n"
    "       zorvane-levels picture FILE --ids ID,ID,... (--png OUT.png [--per-row N] [--ends-only] | --text)\n"
    "           draw levels with their solutions (or only their end points)\n"
    "       zorvane-levels one --size N [--seed N]\n"
    "           make and rate one N x N board, and say how long it took\n";

// Returns the exit code, so a command can report and leave in one step.
int Fail(const std::string& why) {
  std::fprintf(stderr, "zorvane-levels: %s\n", why.c_str());
  return 1;
}

struct Args {
  std::vector<std::string> words;
  // Looks at neighbouring pairs of words, so the first occurrence of a flag wins, and a flag
  // standing last has no value and gives the fallback. The word after a flag is taken as it is: in
  // "--ids --text" the value of --ids is "--text".
  std::string Value(const std::string& flag, const std::string& fallback = "") const {
    for (size_t i = 0; i + 1 < words.size(); ++i)
      if (words[i] == flag) return words[i + 1];
    return fallback;
  }
  bool Has(const std::string& flag) const {
    for (const std::string& w : words)
      if (w == flag) return true;
    return false;
  }
};

// Accepts the text only when strtoll stops at its very end: "12x" stops at the x and fails, "-5"
// passes. Empty text needs its own test, since there strtoll also stops at a terminator. *out is
// overwritten even on failure, so callers must leave when this returns false.
bool ReadNumber(const std::string& text, long long* out) {
  char* end = nullptr;
  *out = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0';
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the buffer, so a disk that fills up at the last moment still shows in the
  // stream state tested below.
  out.close();
  return static_cast<bool>(out);
}

// Reads a level table; false (saying why) when it is not one JSON array of objects.
bool ReadTable(const std::string& path, json* rows, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  *rows = json::parse(text.str(), nullptr, false);
  // With exceptions turned off the parser hands back a discarded value for malformed text, which
  // has to be caught before the rows are used.
  if (rows->is_discarded() || !rows->is_array()) {
    *why = path + " is not one JSON array";
    return false;
  }
  return true;
}

// A missing member, one that is not a whole number, and a row that is not an object all read as 0,
// so callers need no test of their own first.
int Int(const json& row, const char* member) {
  auto it = row.find(member);
  return it != row.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// A row's board and stored solution, or why it cannot be read.
bool ParseRow(const json& row, lines::Level* level, std::string* why) {
  const int rows = Int(row, "Row"), cols = Int(row, "Col");
  const std::string board = "board " + std::to_string(rows) + " x " + std::to_string(cols);
  // Both sides are held to kMaxSide and the shorter one to kMaxWidth as well, whichever way round
  // the board lies. This has to pass before ParseMaps gets the sizes.
  if (rows > lines::kMaxSide || cols > lines::kMaxSide || std::min(rows, cols) > lines::kMaxWidth) {
    *why = board + " is larger than the tool supports";
    return false;
  }
  if (!row.contains("Maps") || !row["Maps"].is_string()) {
    *why = "no Maps text";
    return false;
  }
  return lines::ParseMaps(row["Maps"].get<std::string>(), rows, cols, Int(row, "Target"), level, why);
}

// Works in two modes. With a category ID it makes that category again and compares it with a file,
// writing nothing; otherwise it makes the whole catalogue and writes both tables. An ID of 0
// counts as none given.
int Generate(const Args& args) {
  long long seed = kDefaultSeed, only = 0;
  if (args.Has("--seed") && !ReadNumber(args.Value("--seed"), &seed)) return Fail("--seed needs a whole number");
  if (args.Has("--category") && !ReadNumber(args.Value("--category"), &only)) return Fail("--category needs a category ID");
  if (only) {
    bool known = false;
    for (const auto& p : levels::Plans()) known = known || p.id == only;
    if (!known) return Fail("no category " + std::to_string(only));
    const std::string compare = args.Value("--compare");
    if (compare.empty()) return Fail("--category goes with --compare FILE");
    json rows;
    std::string why;
    if (!ReadTable(compare, &rows, &why)) return Fail(why);
    const levels::Catalogue made = levels::MakeCatalogue(static_cast<std::uint64_t>(seed), static_cast<int>(only));
    // Rows keep their order from the file and are compared by position, so the same levels in
    // another order count as different.
    std::vector<json> shipped;
    for (const json& r : rows)
      if (Int(r, "G003") == only) shipped.push_back(r);
    // The sizes are settled first because the loop below indexes both lists with one counter.
    if (shipped.size() != made.levels.size())
      return Fail(compare + " has " + std::to_string(shipped.size()) + " levels in category " + std::to_string(only) +
                  ", seed " + std::to_string(seed) + " makes " + std::to_string(made.levels.size()));
    for (size_t k = 0; k < shipped.size(); ++k) {
      const levels::LevelRow& m = made.levels[k];
      const json& s = shipped[k];
      // Next is not compared on the last row of the category: with three rows, k = 0 and k = 1
      // check it and k = 2 passes it over.
      const bool same = Int(s, "ID") == m.id && Int(s, "Level") == m.level && Int(s, "Row") == m.rows &&
                        Int(s, "Col") == m.cols && Int(s, "Target") == m.target && Int(s, "Award") == m.award &&
                        s.value("Maps", "") == m.maps && (k + 1 == shipped.size() || Int(s, "Next") == m.next);
      if (!same) return Fail("level " + std::to_string(Int(s, "ID")) + " differs from what seed " + std::to_string(seed) + " makes");
    }
    std::printf("category %lld: %zu levels as seed %lld makes them\n", only, shipped.size(), seed);
    return 0;
  }
  const std::string levelsPath = args.Value("--levels"), categoriesPath = args.Value("--categories");
  if (levelsPath.empty() || categoriesPath.empty()) return Fail("generate needs --levels FILE and --categories FILE");
  // Refuse unwritable files before spending the time.
  for (const std::string& p : {levelsPath, categoriesPath}) {
    // Append mode creates a missing file but leaves the contents of an existing one alone, so a
    // run stopped while the boards are being made has not emptied the old table.
    std::ofstream probe(p, std::ios::app);
    if (!probe) return Fail("cannot write " + p);
  }
  const auto started = std::chrono::steady_clock::now();
  const levels::Catalogue c = levels::MakeCatalogue(static_cast<std::uint64_t>(seed));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("category  size    colours  rating     levels  starts  stuck  unclear  alike  surplus  counts  seconds\n");
  for (const levels::CategoryStats& s : c.stats) {
    // The low marks start high and the high marks at 0, so min and max move them to the range
    // found in this category.
    int lo = 1 << 20, hi = 0, n = 0, easiest = 1 << 20, hardest = 0;
    for (const levels::LevelRow& l : c.levels)
      if (l.category == s.id) {
        lo = std::min(lo, l.target);
        hi = std::max(hi, l.target);
        easiest = std::min(easiest, l.rating.score);
        hardest = std::max(hardest, l.rating.score);
        ++n;
      }
    std::printf("%-8d  %2dx%-2d   %2d-%-2d    %4d-%-4d  %6d  %6d  %5d  %7d  %5d  %7d  %6d  %7.2f\n", s.id, s.side, s.side, lo, hi,
                easiest, hardest, n, s.starts,
                s.stuck, s.unclear, s.alike, s.unpicked, s.counts, s.seconds);
  }
  std::printf("%zu levels in %.1f s\n", c.levels.size(), seconds);
  // The report is printed by now and does not depend on the writes. The files are replaced one
  // after the other: if the second write fails, the first file already holds the new levels.
  if (!WriteFile(levelsPath, levels::LevelsJson(c.levels))) return Fail("cannot write " + levelsPath);
  if (!WriteFile(categoriesPath, levels::CategoriesJson(c.levels))) return Fail("cannot write " + categoriesPath);
  return 0;
}

// Goes on after a bad level, so one run names all of them. An empty array has no bad level and
// gives 0.
int Check(const Args& args) {
  if (args.words.size() < 2) return Fail("check needs a level table");
  json rows;
  std::string why;
  if (!ReadTable(args.words[1], &rows, &why)) return Fail(why);
  long long limit = 0;
  // Without the flag the limit stays 0; a given one must be at least 1.
  if (args.Has("--limit") && (!ReadNumber(args.Value("--limit"), &limit) || limit < 1)) return Fail("--limit needs a number of states");
  int bad = 0, worstId = 0;
  double total = 0, worst = 0;
  for (const json& row : rows) {
    const int id = Int(row, "ID");
    lines::Level level;
    // A row that cannot be read is counted as bad and skipped before the clock starts, so it adds
    // nothing to the times.
    if (!ParseRow(row, &level, &why)) {
      std::fprintf(stderr, "zorvane-levels: level %d: %s\n", id, why.c_str());
      ++bad;
      continue;
    }
    const auto started = std::chrono::steady_clock::now();
    // Stopping at two solutions is enough, since a second one already shows that the level is not
    // unique.
    const lines::CountResult r = lines::CountSolutions(level.board, {.cap = 2, .stateLimit = limit});
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    total += s;
    if (s > worst) worst = s, worstId = id;
    if (r.verdict != lines::Verdict::kUnique) {
      std::fprintf(stderr, "zorvane-levels: level %d: %s\n", id, r.problem.empty() ? lines::VerdictName(r.verdict) : r.problem.c_str());
      ++bad;
    }
  }
  std::printf("%zu levels, %d with problems; counting took %.3f s, the longest %.4f s (level %d)\n", rows.size(), bad, total,
              worst, worstId);
  return bad ? 1 : 0;
}

// Boards are drawn in the order of --ids, not of the table, and an ID named twice is drawn twice.
// One unknown or unreadable level ends the command before any picture is written.
int Picture(const Args& args) {
  if (args.words.size() < 2) return Fail("picture needs a level table");
  json rows;
  std::string why;
  if (!ReadTable(args.words[1], &rows, &why)) return Fail(why);
  std::vector<levels::Solved> boards;
  std::stringstream ids(args.Value("--ids"));
  for (std::string id; std::getline(ids, id, ',');) {
    const json* found = nullptr;
    // IDs are compared as text, so "7" finds level 7 but "07" does not. The loop runs on after a
    // match, so among rows sharing an ID the last one is drawn.
    for (const json& r : rows)
      if (std::to_string(Int(r, "ID")) == id) found = &r;
    if (!found) return Fail("no level " + id);
    lines::Level level;
    if (!ParseRow(*found, &level, &why)) return Fail("level " + id + ": " + why);
    boards.push_back({level.board, level.paths});
  }
  // An absent or empty --ids gives the loop above nothing to read and ends up here.
  if (boards.empty()) return Fail("picture needs --ids");
  if (args.Has("--text")) {
    for (const levels::Solved& s : boards) std::printf("%s\n", levels::TextPicture(s).c_str());
    return 0;
  }
  // No range test is needed for small or negative numbers, because WriteSheet raises them to 1.
  long long perRow = 5;
  if (args.Has("--per-row") && !ReadNumber(args.Value("--per-row"), &perRow)) return Fail("--per-row needs a number");
  const std::string png = args.Value("--png");
  if (png.empty()) return Fail("picture needs --png OUT.png or --text");
  if (!levels::WriteSheet(png, boards, static_cast<int>(perRow), args.Has("--ends-only"))) return Fail("cannot write " + png);
  return 0;
}

int One(const Args& args) {
  long long side = 0, seed = kDefaultSeed;
  // An absent --size gives empty text, which ReadNumber refuses, so the size has no default.
  if (!ReadNumber(args.Value("--size"), &side) || side < 3) return Fail("one needs --size N, 3 or more");
  if (side > lines::kMaxWidth) return Fail("board " + std::to_string(side) + " x " + std::to_string(side) + " is larger than the tool supports (up to " + std::to_string(lines::kMaxWidth) + ")");
  if (args.Has("--seed") && !ReadNumber(args.Value("--seed"), &seed)) return Fail("--seed needs a whole number");
  std::mt19937_64 rng(static_cast<std::uint64_t>(seed));
  const int s = static_cast<int>(side);
  const auto started = std::chrono::steady_clock::now();
  levels::Candidate c;
  levels::GenerateStats stats;
  // A lower limit of one colour and an upper limit of one per cell leave merging free to go as far
  // as it can. The limit on straight runs grows with the board but stays at 5 or more: size 8
  // gives 5, size 10 gives 6, size 12 gives 7.
  if (!levels::Generate({s, s, 1, s * s, std::max(5, s / 2 + 1)}, rng, 1000, &c, &stats)) return Fail("no board found");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const levels::Rating r = levels::Rate(c.board, c.paths);
  std::printf("%s%zu colours, rating %d (open %d, tried ahead %d in %d rounds, guesses %d, detour %d); %.3f s, %d counts, %d starts thrown away\n",
              levels::TextPicture({c.board, c.paths}).c_str(), c.paths.size(), r.score, r.open, r.probed, r.rounds, r.guesses, r.detour,
              seconds, stats.counts, stats.restarts);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) args.words.emplace_back(argv[i]);
  // Asking for help is a success and prints to stdout; giving no words at all is an error and
  // prints to stderr. --help is looked for among all the words, so it wins over a command.
  if (args.words.empty() || args.Has("--help")) {
    std::fputs(kUsage, args.words.empty() ? stderr : stdout);
    return args.words.empty() ? 2 : 0;
  }
  const std::string& command = args.words[0];
  if (command == "generate") return Generate(args);
  if (command == "check") return Check(args);
  if (command == "picture") return Picture(args);
  if (command == "one") return One(args);
  std::fputs(kUsage, stderr);
  return 2;
}
