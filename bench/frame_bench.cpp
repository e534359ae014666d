// Frame cost of a busy scene (100 animated sprites, 40 texts), of an idle one, and of the game 2 screen during a chain, headless at 720 x 1280.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/application.h"
#include "engine/component.h"
#include "engine/draw.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "game2/g2_board_generator.h"
#include "platform/settings_store.h"
#include "game2/game2_manager.h"
#include "shell/dialog_manager.h"
#include "shell/game_list.h"

namespace {

constexpr float kDt = static_cast<float>(app::Application::kFrameTime);
constexpr int kSprites = 100, kTexts = 40;
constexpr int kEveryFrame = 6, kEveryTenth = 6;  // texts that change; the rest stay as they are

// "prefix" + n, built in place (GCC 12 warns falsely about literal + std::to_string at -O3).
std::string Numbered(const char* prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// A counting label, like a score: new text every `period` frames.
class Counter : public engine::Component {
 public:
  explicit Counter(int period) : period_(period) {}
  void Start() override { text_ = GetNode()->GetComponent<engine::Text>(); }
  void Update(float) override {
    if (++frames_ % period_ == 0 && text_) text_->SetText(Numbered("Score ", frames_ / period_ * 10));
  }
  const char* TypeName() const override { return "BenchCounter"; }

 private:
  int period_;
  int frames_ = 0;
  engine::Text* text_ = nullptr;
};

app::Options BenchOptions() {
  app::Options o;
  o.assets = ZORVANE_BENCH_ASSETS;
  o.memoryStore = true;
  o.headless = true;
  o.virtualTime = true;
  o.audio = false;
  o.seed = 7;
  o.language = 10;
  o.firstScene = "MainScene";  // a full-screen background under the benchmark's nodes
  return o;
}

nlohmann::json SceneDescription() {
  nlohmann::json sprites = nlohmann::json::array(), texts = nlohmann::json::array();
  for (int i = 0; i < kSprites; ++i) {
    const float x = -315 + (i % 10) * 70.0f, y = -560 + (i / 10) * 80.0f;
    const char* sprite = i % 2 ? "Textures/splash/logo_emblem" : "Textures/splash/logo_wordmark";
    sprites.push_back({{"name", Numbered("s", i)},
                       {"pos", {x, y}},
                       {"size", {64, 64}},
                       {"components", {{{"type", "Image"}, {"sprite", sprite}, {"preserveAspect", true}}}}});
  }
  for (int i = 0; i < kTexts; ++i) {
    const float x = -270 + (i % 4) * 180.0f, y = 300 + (i / 4) * 32.0f;
    texts.push_back({{"name", Numbered("t", i)},
                     {"pos", {x, y}},
                     {"size", {170, 30}},
                     {"color", "#3A2E5C"},
                     {"components", {{{"type", "Text"}, {"text", Numbered("Level ", i + 1)}, {"fontSize", 24}}}}});
  }
  return {{"name", "Bench"},
          {"size", {720, 1280}},
          {"children", {{{"name", "sprites"}, {"size", {720, 1280}}, {"children", sprites}},
                        {{"name", "texts"}, {"size", {720, 1280}}, {"children", texts}}}}};
}

// The program on the benchmark scene, placed under the current scene's root.
struct Scene {
  explicit Scene(bool animated) : game(BenchOptions()) {
    engine::Engine& e = game.GetEngine();
    root = e.SceneRoot()->AddChild(engine::Build(e.GetResources(), SceneDescription(), "frame_bench"));
    if (animated) Animate();
    // Warm up: every sprite size the scale tweens reach is rasterised and cached.
    for (int i = 0; i < 180; ++i) {
      game.Frame(kDt);
      game.DrawFrame();
    }
    if (!animated) {
      // The main screen's own decorative loops would keep a still scene moving.
      e.Tweens().KillAll();
      game.Frame(kDt);
      game.DrawFrame();
    }
    // ZORVANE_BENCH_SHOT=file.png saves the scene as benchmarked, to see what is measured.
    if (const char* shot = std::getenv("ZORVANE_BENCH_SHOT"); shot && animated) game.Screenshot(shot);
  }

  void Animate() {
    engine::Node* sprites = root->Find("sprites");
    for (int i = 0; i < kSprites; ++i) {
      engine::Node* n = sprites->Child(i);
      const float period = 1.0f + (i % 7) * 0.25f;
      engine::MoveBy(n, {30, 40}, period)->SetLoops(-1, engine::LoopType::Yoyo);
      engine::RotateBy(n, 360, period * 2)->SetEase(engine::Ease::Linear)->SetLoops(-1, engine::LoopType::Incremental);
      engine::Scale(n, 1.3f, period * 0.75f)->SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine::Node* texts = root->Find("texts");
    for (int i = 0; i < kEveryFrame + kEveryTenth; ++i) texts->Child(i)->AddComponent<Counter>(i < kEveryFrame ? 1 : 10);
  }

  app::Application game;
  engine::Node* root = nullptr;
};

// The engine's own work: Step plus building the draw list (text labels that changed are laid
// out and rendered to textures here); nothing is rasterised to the screen.
void BM_EngineFrame(benchmark::State& state) {
  Scene scene(true);
  engine::Engine& e = scene.game.GetEngine();
  const engine::CanvasView view = engine::CanvasView::Fit(720, 1280);
  size_t batches = 0;
  for (auto _ : state) {
    e.Step(kDt);
    engine::DrawList list(view, &e.GetResources());
    e.Draw(list);
    batches = list.BatchCount();
    benchmark::DoNotOptimize(batches);
  }
  state.counters["batches"] = static_cast<double>(batches);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

// A whole frame as the program runs it: Step, the draw list, submitting to SDL's software
// renderer and presenting; no pixels are read back.
void BM_FullFrame(benchmark::State& state) {
  Scene scene(true);
  for (auto _ : state) {
    scene.game.Frame(kDt);
    scene.game.DrawFrame();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// The same scene standing still (the main screen's own loops stopped): a step must leave nothing to redraw.
void BM_IdleFrame(benchmark::State& state) {
  Scene scene(false);
  engine::Engine& e = scene.game.GetEngine();
  if (e.NeedsRedraw()) {
    state.SkipWithError("a still scene asks to be redrawn after its first frame");
    return;
  }
  long redraws = 0;
  for (auto _ : state) {
    e.Step(kDt);
    if (e.NeedsRedraw()) {
      ++redraws;
      scene.game.DrawFrame();
    }
  }
  state.counters["redraws"] = static_cast<double>(redraws);
  if (redraws > 0) state.SkipWithError("an idle frame was redrawn");
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// ---- the game 2 screen ----

namespace fs = std::filesystem;
using G2 = G2BoardGenerator;

// A 2 shot into column 1 sets off four merges in a row: 2+2, 4+4, 8+8, 16+16 along the top row,
// each made by the close-up before it; the rows under it hold pieces that never merge.
G2::Board ChainBoard() {
  const std::array<std::array<int, 5>, 7> picture = {{
      {2, 0, 4, 8, 16},
      {64, 0, 128, 64, 128},
      {128, 0, 64, 128, 64},
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
  }};
  G2::Board board{};
  for (int row = 0; row < 7; ++row) board[row] = picture[6 - row];
  return board;
}

// The program with game 2 open on an on-disk profile, as a player runs it.
struct Game2Scene {
  Game2Scene() : profile(fs::temp_directory_path() / ("zorvane-game2-bench-" + std::to_string(::getpid()))), game(Options()) {
    game.Store().SetInt(G2::kGuideKey, 1);
    game.Advance(2.0);
    game.GetEngine().SceneRoot()->Find("Canvas/panel_content/gamelist")->GetComponent<GameList>()->OnClickStartGame(2);
    game.Advance(1.0);
    screen = Game2Manager::GetInstance();
    model = G2BoardGenerator::GetInstance();
    for (int i = 0; i < 120; ++i) Frame();  // every sprite size rasterised once
  }
  ~Game2Scene() { fs::remove_all(profile); }

  app::Options Options() {
    fs::remove_all(profile);
    app::Options o;
    o.assets = ZORVANE_BENCH_ASSETS;
    o.profile = profile;
    o.headless = true;
    o.virtualTime = true;
    o.audio = false;
    o.seed = 7;
    o.language = 10;
    o.firstScene = "MainScene";
    return o;
  }

  // When the last chain is over: the chain board again, the board running, the shot.
  void Rearm() {
    // The merges level the player up; the level-up dialog would hold the board for good.
    if (DialogManager* dialogs = DialogManager::GetInstance(); dialogs && dialogs->IsShow()) {
      dialogs->Close();
      screen->HoldForLevelUp(false);
    }
    if (model->IsPlaying() || model->NextStep() != G2::Step::None) return;
    model->Map(ChainBoard());
    model->BloodList({0, 0, 2, 0, 0});
    model->SaveGame();
    screen->RefreshMap();
    model->IsStart(true);
    screen->OnClickBox(1);
  }
  bool Chaining() const { return model->IsPlaying() || model->NextStep() != G2::Step::None; }
  void Frame() {
    game.Frame(kDt);
    game.DrawFrame();
  }

  fs::path profile;
  app::Application game;
  Game2Manager* screen = nullptr;
  G2BoardGenerator* model = nullptr;
};

// The engine's own work on the game 2 screen during a chain with the board sliding: Step plus
// building the draw list.
void BM_Game2EngineFrame(benchmark::State& state) {
  Game2Scene scene;
  engine::Engine& e = scene.game.GetEngine();
  const engine::CanvasView view = engine::CanvasView::Fit(720, 1280);
  long chainFrames = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Rearm();
    state.ResumeTiming();
    e.Step(kDt);
    engine::DrawList list(view, &e.GetResources());
    e.Draw(list);
    benchmark::DoNotOptimize(list.BatchCount());
    ++frames;
    chainFrames += scene.Chaining();
  }
  state.counters["chaining"] = frames ? static_cast<double>(chainFrames) / frames : 0;
}
BENCHMARK(BM_Game2EngineFrame)->Unit(benchmark::kMillisecond);

// A whole frame as the program runs it: Step, the store's commit to SQLite, drawing with the
// software renderer. "commits_per_s" counts the transactions that reached the file over ten
// seconds of play, read from a second connection (PRAGMA data_version changes per commit).
void BM_Game2FullFrame(benchmark::State& state) {
  Game2Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Rearm();
    state.ResumeTiming();
    scene.Frame();
  }
  sqlite3* db = nullptr;
  const std::string file = (scene.profile / "prefs.sqlite").string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the profile's store");
    sqlite3_close(db);
    return;
  }
  auto version = [db] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr);
    long v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return v;
  };
  constexpr int kFrames = 600;  // ten seconds at 60 frames per second
  long commits = 0, last = version();
  for (int i = 0; i < kFrames; ++i) {
    scene.Rearm();
    scene.Frame();
    const long now = version();
    commits += now != last;
    last = now;
  }
  sqlite3_close(db);
  state.counters["commits_per_s"] = commits / (kFrames * kDt);
}
BENCHMARK(BM_Game2FullFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
