// A drag on game 3's largest board (14 x 14), frame by frame: the model, the pieces and the drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/application.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "engine/node.h"
#include "game3/g3_block.h"
#include "game3/g3_board_generator.h"
#include "game3/g3_board_manager.h"

namespace {

constexpr float kDt = static_cast<float>(app::Application::kFrameTime);
constexpr int kSide = 14;
constexpr int kLevel = 39001;

// Rows joined in pairs, each pair one colour running out along one row and back along the next.
std::string PairedRows() {
  std::string maps = "[";
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      const int colour = r / 2 + 1;
      const int order = r % 2 == 0 ? c : 2 * kSide - 1 - c;
      const bool end = order == 0 || order == 2 * kSide - 1;
      maps += (r || c ? ",[" : "[") + std::to_string(colour) + "," + std::to_string(end ? 0 : order) + "]";
    }
  }
  return maps + "]";
}

app::Options BenchOptions() {
  app::Options o;
  o.assets = ZORVANE_BENCH_ASSETS;
  o.memoryStore = true;
  o.headless = true;
  o.virtualTime = true;
  o.audio = false;
  o.seed = 7;
  o.language = 10;
  return o;
}

struct Board {
  Board() : game(BenchOptions()) {
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    game.Advance(2.0);
    Configs::TG00301.Put(LevelModel{.ID = kLevel, .Next = kLevel, .Level = 1, .G003 = 301, .Row = kSide, .Col = kSide,
                                    .Target = kSide / 2, .Maps = PairedRows(), .Award = 0});
    GlobalEventHandle::EmitClickPageButtonHandle("Game03", kLevel);
    game.Advance(1.0);
    view = G3BoardManager::GetInstance();
    model = view ? view->Model() : nullptr;
  }
  engine::Vec2 Cell(int row, float col) const {
    const float w = model->Cell_width();
    return view->gameBox->LocalToWorld(G3Block::CellPosition(row, 0, w, model->Cell_height()) + engine::Vec2{w * col, 0});
  }
  app::Application game;
  G3BoardManager* view = nullptr;
  G3BoardGenerator* model = nullptr;
};

// The finger runs out along the top row and back, a cell every three frames: every third frame
// the route is searched and a path piece comes or goes.
void BM_Game3DragFrame(benchmark::State& state) {
  Board b;
  if (!b.model) {
    state.SkipWithError("the board did not open");
    return;
  }
  b.game.PointerDown(b.Cell(0, 0));
  b.game.Frame(kDt);
  float col = 0, step = 1.0f / 3;
  for (auto _ : state) {
    col += step;
    if (col >= kSide - 2 || col <= 0) step = -step;
    b.game.PointerMove(b.Cell(0, col));
    b.game.Frame(kDt);
    b.game.DrawFrame();
  }
  b.game.PointerUp(b.Cell(0, col));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Game3DragFrame)->Unit(benchmark::kMillisecond);

// The route search alone, across the whole empty board.
void BM_Game3RouteSearch(benchmark::State& state) {
  Board b;
  if (!b.model) {
    state.SkipWithError("the board did not open");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(b.model->GetPathNode(1, kSide * kSide - 2));
}
BENCHMARK(BM_Game3RouteSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
