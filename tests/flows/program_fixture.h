// Runs the zorvane program as a player or a desktop would, each test in a folder of its own.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_program {

namespace fs = std::filesystem;

struct Result {
  int code;
  std::string output;
};

inline Result RunGame(const std::string& args) {
  const std::string cmd = "SDL_AUDIODRIVER=dummy '" + std::string(ZORVANE_BINARY) + "' " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf{};
  while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  const int status = pipe ? pclose(pipe) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: several checkouts may run their suites at once.
    dir = fs::path(::testing::TempDir()) / ("zorvane-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                            "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::string Headless() const { return "--headless --profile '" + (dir / "profile").string() + "' "; }
  // A copy of the assets that a test may break.
  fs::path CopyAssets() {
    const fs::path copy = dir / "assets";
    fs::copy(ZORVANE_TEST_ASSETS, copy, fs::copy_options::recursive);
    return copy;
  }
  fs::path dir;
};

}  // namespace testing_program
