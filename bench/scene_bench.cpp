// Real scenes of the game frame by frame (step, commit, draw list, rasterising), an idle screen's CPU
// per second of wall time, the start-up phases, and the peak memory of a session in two languages.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/tween.h"

// Measures the game from inside, by driving an Application in this process, and from outside, by
// starting the built program as a child. main reads the options into Settings and runs the chosen
// parts one after another; each part prints its own figures. For the scenes, a Driver advances
// virtual time, sends input and collects the times the Application reports for each frame. The
// idle part uses the real frame loop and real time instead. Only a still scene that gets redrawn
// makes the exit code 1; slow timings do not.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kFrame = app::Application::kFrameTime;

// Filled by main from the command line. The match on only is by substring, so "idle" picks both
// the scene "main screen idle" and the part "idle cpu".
struct Settings {
  std::string only;        // run only the parts whose names contain this
  bool window = false;     // the idle measure in a real window (needs a display)
  std::string renderer = "auto";  // that window's renderer
  int processRuns = 10;    // starts of the program per process measure
};

// A fresh empty folder under the system's temporary folder, removed with the object.
struct TempDir {
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer. On failure
    // path stays empty and the destructor removes nothing.
    std::string pattern = (fs::temp_directory_path() / "zorvane-scene-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    // The overload with an error code reports a failed removal without throwing out of the
    // destructor.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  fs::path path;
};

// Nearest rank: the value at position ceil(p * n) in sorted order, so the result is a measured
// sample and not an average. With 10 samples, p 0.5 takes index 4 and p 0.9 index 8. The vector is
// taken by value because it is sorted here; an empty one gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(std::min<double>(v.size() - 1, std::ceil(p * v.size()) - 1));
  return v[std::max<size_t>(i, 0)];
}

void PrintRow(const char* name, const std::vector<double>& v) {
  std::printf("  %-12s median %7.3f  p90 %7.3f  p99 %7.3f  max %7.3f ms\n", name, Percentile(v, 0.5),
              Percentile(v, 0.9), Percentile(v, 0.99), v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()));
}

// Seed, date and store are fixed, so a run does not depend on the day or on an earlier profile.
// RunIdleCpu and StartOnce override what they need.
app::Options SceneOptions() {
  app::Options o;
  o.assets = ZORVANE_BENCH_ASSETS;
  o.memoryStore = true;
  o.headless = true;
  o.virtualTime = true;
  o.audio = false;
  o.seed = 1;
  o.language = 10;
  o.now = platform::DateTime{2026, 12, 22, 10, 0, 0};
  return o;
}

// Plays the game as the frame loop does: one step per 1/60 s, drawn when something changed.
class Driver {
 public:
  explicit Driver(app::Application& g) : game(g) {}

  // Off while a scene is being set up, so that loading and navigation stay out of the samples.
  bool recording = false;
  // step, commit, engine and whole get one entry per recorded frame. drawList and rasterise get
  // one only when that work took place, so their percentiles are not pulled down by frames that
  // skipped it.
  std::vector<double> step, commit, drawList, rasterise, engine, whole;
  long frames = 0, lists = 0, redraws = 0;

  void Frame() {
    game.Advance(kFrame);
    if (game.GetEngine().NeedsRedraw()) game.DrawFrame();
    if (!recording) return;
    const app::FrameTimes& t = game.LastFrameTimes();
    ++frames;
    step.push_back(t.step);
    commit.push_back(t.commit);
    engine.push_back(t.step + t.drawList);
    whole.push_back(t.step + t.commit + t.drawList + t.rasterise);
    if (t.listed) {
      ++lists;
      drawList.push_back(t.drawList);
    }
    if (t.drawn) {
      ++redraws;
      rasterise.push_back(t.rasterise);
    }
  }
  void Wait(double seconds) {
    // Rounded, since a quotient just under a whole number would otherwise lose a frame: 0.1 s is 6
    // frames.
    for (long i = std::lround(seconds / kFrame); i > 0; --i) Frame();
  }
  void Tap(engine::Vec2 p) {
    game.PointerDown(p);
    // The frame between press and release lets the game see them in separate steps.
    Frame();
    game.PointerUp(p);
    Frame();
  }
  // A path that finds nothing ends the program, because the rest of the scene would then time the
  // wrong screen.
  void TapNode(const std::string& path) {
    engine::Node* n = game.FindTopmostActive(path);
    if (!n) {
      std::fprintf(stderr, "scene_bench: no active node %s\n", path.c_str());
      std::exit(1);
    }
    Tap(app::Application::CentreOf(n));
  }
  // The first frame sees the press alone, and each later one sees the move sent before it. The
  // last move lands exactly on the end point, and the release follows before one closing frame. A
  // drag of 0.4 s is 24 moves and 25 frames; even a zero duration gives one move.
  void Drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
    game.PointerDown(from);
    const long n = std::max(1L, std::lround(seconds / kFrame));
    for (long i = 1; i <= n; ++i) {
      Frame();
      game.PointerMove(engine::Lerp(from, to, static_cast<float>(i) / n));
    }
    game.PointerUp(to);
    Frame();
  }
  void Back() {
    game.Back();
    Frame();
  }

  app::Application& game;
};

// A scene: how to get there (not timed), then what is timed.
struct Scene {
  const char* name;
  std::function<void(Driver&)> setUp, play;
  bool still = false;  // nothing moves: every frame after the first must be left undrawn
};

std::vector<Scene> Scenes() {
  return {
      {"main screen idle", [](Driver& d) { d.Wait(3); }, [](Driver& d) { d.Wait(10); }},
      {"carousel swipe", [](Driver& d) { d.Wait(3); },
       [](Driver& d) {
         d.Drag({0, 40}, {-240, 40}, 0.4);
         d.Wait(1);
         // The same 240 units in the other direction.
         d.Drag({-100, 40}, {140, 40}, 0.4);
         d.Wait(1);
       }},
      {"game 1 chain",
       [](Driver& d) {
         d.Wait(2);
         d.Tap({0, 100});
         d.Wait(1.5);
         d.TapNode("Canvas/panel_content/G00103/header/btn_skip");
         d.Wait(1);
       },
       [](Driver& d) {
         d.Drag({-236, -418}, {0, -100}, 0.4);
         d.Wait(6);
       }},
      {"skins page", [](Driver& d) { d.Wait(3); },
       [](Driver& d) {
         d.TapNode("Canvas/buttons/btn_skin");
         d.Wait(1);
         d.TapNode("Canvas/panel_content/skin/items/skin2");
         d.Wait(1);
         d.Back();
         d.Wait(1);
       }},
      // The main screen with every animation stopped: nothing moves, so nothing may be drawn.
      {"still screen",
       [](Driver& d) {
         d.Wait(3);
         d.game.GetEngine().Tweens().KillAll();
         // Six frames to draw whatever the stop left pending; recording starts after them, so any
         // redraw counts as a failure.
         d.Wait(0.1);
       },
       [](Driver& d) { d.Wait(5); }, true},
  };
}

bool RunScenes(const Settings& s) {
  bool ok = true;
  for (const Scene& scene : Scenes()) {
    if (!s.only.empty() && std::string(scene.name).find(s.only) == std::string::npos) continue;
    // A new Application for each scene, so that no scene starts from what the previous one opened
    // or cached in it.
    app::Application game(SceneOptions());
    Driver d(game);
    scene.setUp(d);
    d.recording = true;
    scene.play(d);
    // Virtual seconds, not wall time: 600 frames are 10 s, so 150 redraws print as 15.0 per second
    // however fast the machine is.
    const double seconds = d.frames * kFrame;
    std::printf("%s: %ld frames; per second %.1f draw lists, %.1f redraws\n", scene.name, d.frames, d.lists / seconds,
                d.redraws / seconds);
    PrintRow("step", d.step);
    PrintRow("commit", d.commit);
    PrintRow("draw list", d.drawList);
    PrintRow("rasterise", d.rasterise);
    PrintRow("engine", d.engine);
    PrintRow("whole frame", d.whole);
    if (scene.still && d.redraws > 0) {
      std::printf("  FAILED: %ld frames of a still screen were drawn\n", d.redraws);
      ok = false;
    }
  }
  return ok;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// The real frame loop on the main screen for a few seconds of wall time: the process's CPU time
// (every thread) per second, measured after the screen has settled.
struct IdleProbe {
  // Written by the SDL timer callbacks, which run on another thread, and read by RunIdleCpu only
  // after the loop has ended.
  double cpuAtStart = 0, wallAtStart = 0, cpuAtEnd = 0, wallAtEnd = 0;
};

Uint32 SampleStart(Uint32, void* p) {
  auto* probe = static_cast<IdleProbe*>(p);
  probe->cpuAtStart = ProcessCpuSeconds();
  probe->wallAtStart = SDL_GetTicks64() / 1000.0;
  // Returning 0 stops the timer from repeating.
  return 0;
}

Uint32 SampleEndAndQuit(Uint32, void* p) {
  auto* probe = static_cast<IdleProbe*>(p);
  // Sampled before the quit event is pushed, so shutting down is not counted and the values are in
  // place when Run returns.
  probe->cpuAtEnd = ProcessCpuSeconds();
  probe->wallAtEnd = SDL_GetTicks64() / 1000.0;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return 0;
}

void RunIdleCpu(const Settings& s) {
  app::Options o = SceneOptions();
  o.virtualTime = false;
  o.headless = !s.window;
  o.renderer = s.renderer;
  app::Application game(o);
  IdleProbe probe;
  // Four seconds to settle, then five measured: 50 ms of CPU in that span prints as 10.0. If the
  // loop ends before the second sample, wall is not positive and 0 is printed.
  SDL_AddTimer(4000, SampleStart, &probe);
  SDL_AddTimer(9000, SampleEndAndQuit, &probe);
  game.Run();
  const double wall = probe.wallAtEnd - probe.wallAtStart;
  const std::string where = s.window ? "window, renderer " + s.renderer : "headless";
  std::printf("idle main screen (%s, real time): %.1f ms of CPU per second of wall time\n", where.c_str(),
              wall > 0 ? 1000 * (probe.cpuAtEnd - probe.cpuAtStart) / wall : 0.0);
}

// One start, from constructing the Application to its first main-screen frame drawn.
void StartOnce(const fs::path& profile, const fs::path& cache, const char* what) {
  // Store and cache are on disk here, unlike in the scenes. Time stays virtual, so the splash
  // passes without real waiting.
  app::Options o = SceneOptions();
  o.memoryStore = false;
  o.profile = profile;
  o.cache = cache;
  const auto start = Clock::now();
  auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
  app::Application game(o);
  const double constructed = since(start);
  auto t = Clock::now();
  game.DrawFrame();
  const double firstDraw = since(t);
  // The logos show for their time; what counts is the work done until the main screen.
  double steps = 0, slowestStep = 0;
  // Nothing is drawn in this loop, so the draw after it is the main screen's first. The limit of
  // 10 virtual seconds keeps a start that gets stuck from looping forever.
  while (game.GetEngine().SceneName() != "MainScene" || game.FindActive("Canvas/splash")) {
    game.Advance(kFrame);
    steps += game.LastFrameTimes().step;
    slowestStep = std::max(slowestStep, game.LastFrameTimes().step);
    if (game.VirtualTime() > 10) break;
  }
  t = Clock::now();
  game.DrawFrame();
  const double mainDraw = since(t);
  std::printf("start-up (in process, %s):\n", what);
  for (const app::StartupPhase& p : game.StartupPhases()) std::printf("  %-22s %7.2f ms\n", p.name, p.ms);
  std::printf("  %-22s %7.2f ms\n", "first frame drawn", firstDraw);
  std::printf("  %-22s %7.2f ms (slowest %.2f)\n", "steps to main screen", steps, slowestStep);
  std::printf("  %-22s %7.2f ms\n", "first main-screen draw", mainDraw);
  std::printf("  %-22s %7.2f ms\n", "work to main screen", constructed + firstDraw + steps + mainDraw);
}

void RunStartupPhases() {
  // Both folders outlive the two calls, and the order matters: the second start finds what the
  // first one left.
  TempDir profile, cache;
  StartOnce(profile.path, cache.path, "the first start: a new profile, nothing cached");
  StartOnce(profile.path, cache.path, "a later start: the same profile and cache");
}

// Runs the program; returns its wall time in milliseconds (negative when it failed) and its peak
// resident memory in megabytes.
double RunProgram(const std::vector<std::string>& args, double* peakMb = nullptr) {
  // The pointers refer to the strings in args, which outlive the call; the array must end with a
  // null pointer.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output is discarded to keep it out of the report; its errors still show.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return -1;
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this child alone, where RUSAGE_CHILDREN would give the largest of all
  // children so far. ru_maxrss is in kilobytes on Linux.
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (peakMb) *peakMb = usage.ru_maxrss / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void RunProcesses(const Settings& s) {
  TempDir work;
  std::vector<double> version, screenshot;
  for (int i = 0; i < s.processRuns; ++i) {
    // A new profile each time, so every screenshot run is a first start.
    TempDir profile;
    version.push_back(RunProgram({ZORVANE_BENCH_PROGRAM, "--version"}));
    screenshot.push_back(RunProgram({ZORVANE_BENCH_PROGRAM, "--headless", "--assets", ZORVANE_BENCH_ASSETS, "--profile",
                                     profile.path.string(), "--screenshot", (work.path / "main.png").string()}));
  }
  std::printf("program runs (wall, median of %d): --version %.1f ms, --screenshot %.1f ms\n", s.processRuns,
              Percentile(version, 0.5), Percentile(screenshot, 0.5));
}

// A session in Chinese, then Japanese chosen in the settings: every page drawn in both.
void RunPeakMemory() {
  TempDir work, profile;
  const fs::path script = work.path / "session.txt";
  std::ofstream out(script);
  out << "wait 2\nshot a.png\n";
  const char* pages[] = {"btn_achiev", "btn_task", "btn_activity", "btn_skin"};
  // Appends the same tour of pages to the script; called before and after the language change, so
  // both languages draw the same pages.
  auto visit = [&] {
    for (const char* page : pages) out << "tapnode Canvas/buttons/" << page << "\nwait 0.8\nshot a.png\nkey back\nwait 0.5\n";
    out << "tap 0 100\nwait 1.5\nshot a.png\nkey back\nwait 0.8\n";
  };
  visit();
  out << "tapnode Canvas/panel_top/btn_setting\nwait 0.5\ntapnode Canvas/panel_dialog/mask/setting/card/language\n"
         "wait 0.5\ntapnode Canvas/panel_dialog/mask/setting_language/card/list/jp\nwait 0.3\nshot a.png\n"
         "key back\nwait 0.3\nkey back\nwait 0.5\nshot a.png\n";
  visit();
  // Closed so that the whole script is on disk before the child reads it.
  out.close();
  // The child inherits this folder, so its relative a.png is written here, over and over, and goes
  // away with the folder.
  fs::current_path(work.path);
  double peak = 0;
  const double ms = RunProgram({ZORVANE_BENCH_PROGRAM, "--headless", "--assets", ZORVANE_BENCH_ASSETS, "--lang", "40",
                                "--profile", profile.path.string(), "--script", script.string()},
                               &peak);
  // Printed beside the child's peak to show how much of that figure could come from this process.
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  if (ms < 0) std::printf("peak memory: the session failed\n");
  else std::printf("peak memory, a session in Chinese then Japanese: %.1f MB (this program: %.1f MB)\n", peak,
                   self.ru_maxrss / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps a driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Settings s;
  // An option missing its value falls through to the usage message and exit code 2. A run count
  // that is not a number reads as 0 and is raised to 1.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--window") s.window = true;
    else if (a == "--only" && i + 1 < argc) s.only = argv[++i];
    else if (a == "--runs" && i + 1 < argc) s.processRuns = std::max(1, std::atoi(argv[++i]));
    else if (a == "--renderer" && i + 1 < argc) s.renderer = argv[++i];
    else {
      std::fprintf(stderr, "usage: scene_bench [--only WORD] [--window [--renderer NAME]] [--runs N]\n");
      return 2;
    }
  }
  auto wanted = [&](const char* part) { return s.only.empty() || std::string(part).find(s.only) != std::string::npos; };
  // First, while this process is small: a started program's peak counts its parent's at the start.
  if (wanted("memory")) RunPeakMemory();
  // Called without asking wanted, because it applies the same name test to each scene itself.
  const bool ok = RunScenes(s);
  if (wanted("idle cpu")) RunIdleCpu(s);
  if (wanted("start-up")) RunStartupPhases();
  if (wanted("processes")) RunProcesses(s);
  return ok ? 0 : 1;
}
