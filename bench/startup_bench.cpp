// Start-up cost: the zorvane program from process start to its first drawn frame, and in-process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh empty folder under the system's temporary folder, removed with the object.
struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zorvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  fs::path path;
};

// Runs the program once; returns its exit status (-1 when it could not be started).
int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wall time of `zorvane --headless --assets <dir> --profile <new folder> --script <shot>`: process start, SQLite
// profile creation, platform and font start-up, the splash scene, one frame drawn and saved as a PNG,
// shutdown and exit.
void BM_ColdStart(benchmark::State& state) {
  TempDir work;
  const fs::path script = work.path / "first_frame.txt";
  std::ofstream(script) << "shot " << (work.path / "first.png").string() << "\n";
  for (auto _ : state) {
    TempDir profile;
    const auto start = Clock::now();
    const int status = RunProgram({ZORVANE_BENCH_PROGRAM, "--headless", "--assets", ZORVANE_BENCH_ASSETS,
                                   "--profile", profile.path.string(), "--script", script.string()});
    const auto end = Clock::now();
    if (status != 0) {
      const std::string message = "the program failed, exit status " + std::to_string(status);
      state.SkipWithError(message.c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  if (!fs::exists(work.path / "first.png")) state.SkipWithError("the program saved no screenshot");
}
BENCHMARK(BM_ColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The floor under the cold start: loading the program and its libraries, `--version`, exit.
void BM_ProcessOnly(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    const int status = RunProgram({ZORVANE_BENCH_PROGRAM, "--version"});
    const auto end = Clock::now();
    if (status != 0) {
      state.SkipWithError("zorvane --version failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_ProcessOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Time to first frame inside a running process: Application construction on a new profile
// folder (as the program starts) plus drawing the first frame. Shared libraries and
// process-wide caches (fontconfig) are warm after the first iteration.
void BM_TimeToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    TempDir profile;
    app::Options o;
    o.assets = ZORVANE_BENCH_ASSETS;
    o.profile = profile.path;
    o.headless = true;
    o.virtualTime = true;
    const auto start = Clock::now();
    {
      app::Application game(o);
      game.DrawFrame();
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
}
BENCHMARK(BM_TimeToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // also inherited by the started program
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
