// The line-puzzle counter over every shipped game 3 level, and the level generator per board size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "generate.h"
#include "lines/counter.h"
#include "lines/search.h"

namespace {

// Times two ways of counting a puzzle's solutions on the same boards, and the making of new
// boards. The shipped levels are read from JSON once into a shared static list, and one template
// runs either counter over that list, so the two sets of figures compare directly. The generator
// runs on square boards of growing side and once more for the whole catalogue. Iteration counts
// are fixed, because a single pass is already long and the averages then cover the same work in
// every run.
struct Shipped {
  int id;
  lines::Board board;
};

// The list is built on the first call, which CountAll makes before its timing loop, so reading and
// parsing are not measured. Rows that ParseMaps rejects are left out; the "levels" counter tells
// how many remained.
const std::vector<Shipped>& ShippedLevels() {
  static const std::vector<Shipped> levels = [] {
    std::vector<Shipped> out;
    std::ifstream in(std::string(ZORVANE_BENCH_ASSETS) + "/Config/G00301.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& row : nlohmann::json::parse(text.str())) {
      lines::Level level;
      std::string problem;
      if (lines::ParseMaps(row["Maps"].get<std::string>(), row["Row"].get<int>(), row["Col"].get<int>(),
                           row["Target"].get<int>(), &level, &problem))
        out.push_back({row["ID"].get<int>(), level.board});
    }
    return out;
  }();
  return levels;
}

// Counts every shipped level once per iteration; reports the total, the slowest level and its time.
template <lines::CountResult (*Count)(const lines::Board&, const lines::CountOptions&)>
void CountAll(benchmark::State& state) {
  const auto& levels = ShippedLevels();
  double worst = 0, total = 0;
  int worstId = 0, unique = 0;
  std::int64_t states = 0;
  for (auto _ : state) {
    // Reset on each pass, so total and unique describe the last pass alone, while worst and states
    // carry on across passes. States is averaged at the end: three passes of 500 states each
    // report 500.
    total = 0;
    unique = 0;
    for (const Shipped& l : levels) {
      const auto started = std::chrono::steady_clock::now();
      // A second solution already settles that a level is not unique, so a cap of 2 is enough for
      // the verdict.
      const lines::CountResult r = Count(l.board, {.cap = 2});
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      total += s;
      states += r.states;
      unique += r.verdict == lines::Verdict::kUnique;
      if (s > worst) worst = s, worstId = l.id;
      benchmark::DoNotOptimize(r.solutions);
    }
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["unique"] = unique;
  state.counters["total_ms"] = total * 1e3;
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["worst_level"] = worstId;
  state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
}

void BM_CountAllShipped(benchmark::State& state) { CountAll<lines::CountSolutions>(state); }
void BM_SearchAllShipped(benchmark::State& state) { CountAll<lines::CountBySearch>(state); }
BENCHMARK(BM_CountAllShipped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchAllShipped)->Unit(benchmark::kMillisecond)->Iterations(3);

// One board of side x side per iteration, merged down as far as uniqueness allows.
void BM_GenerateOne(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  // The generator lives outside the loop: each iteration continues its sequence and gets new
  // random input, yet every side starts from the same seed.
  std::mt19937_64 rng(1);
  std::int64_t colours = 0, counts = 0, thrown = 0;
  for (auto _ : state) {
    levels::Candidate c;
    levels::GenerateStats stats;
    if (!levels::Generate({side, side, 1, side * side, 8}, rng, 1000, &c, &stats)) state.SkipWithError("no board");
    colours += static_cast<std::int64_t>(c.paths.size());
    counts += stats.counts;
    thrown += stats.restarts;
  }
  state.counters["colours"] = benchmark::Counter(static_cast<double>(colours), benchmark::Counter::kAvgIterations);
  state.counters["counts"] = benchmark::Counter(static_cast<double>(counts), benchmark::Counter::kAvgIterations);
  state.counters["thrown"] = benchmark::Counter(static_cast<double>(thrown), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GenerateOne)->DenseRange(5, 14)->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole catalogue as the tool makes it (about a minute): all ten categories from the default seed.
void BM_GenerateCatalogue(benchmark::State& state) {
  std::size_t made = 0;
  for (auto _ : state) made = levels::MakeCatalogue(3).levels.size();
  state.counters["levels"] = static_cast<double>(made);
}
BENCHMARK(BM_GenerateCatalogue)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
