// The program as a desktop session treats it: ending signals and the profile reset.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "flows/program_fixture.h"
#include "platform/settings_store.h"

namespace {

using testing_program::ProgramTest;
namespace fs = std::filesystem;

class DesktopProgram : public ProgramTest {
 protected:
  // Starts the program in the background with its output in `log`.
  pid_t Spawn(const std::string& args) {
    const std::string cmd = "SDL_AUDIODRIVER=dummy exec '" + std::string(ZORVANE_BINARY) + "' " + args + " >'" +
                            log.string() + "' 2>&1";
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  // The exit status, or -1 when the process is still there after `seconds` (it is then killed).
  static int WaitFor(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  std::string Log() const {
    std::ifstream in(log);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path log = dir / "log.txt";
};

TEST_F(DesktopProgram, EndingSignalsQuitAScriptInTheMiddleOfALongWaitAndCommitTheProfile) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove_all(dir / "profile");
    // A day of virtual time, past the logos, with a setting changed on the way.
    Write(dir / "s.txt", "wait 2\ntapnode Canvas/panel_top/btn_setting\nwait 86400\nshot never.png\n");
    const pid_t pid = Spawn(Headless() + "--script '" + (dir / "s.txt").string() + "'");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, signal);
    EXPECT_EQ(WaitFor(pid, 30), 0) << Log();
    EXPECT_NE(Log().find("game quit"), std::string::npos) << Log();
    EXPECT_FALSE(fs::exists(dir / "never.png"));
    // Unlocked and whole: the next start opens it.
    EXPECT_NO_THROW(platform::OpenSqliteStore(dir / "profile" / "prefs.sqlite"));
  }
}

TEST_F(DesktopProgram, ResetProfileKeepsTheOldOneAsADatedBackupOnceConfirmed) {
  const fs::path profile = dir / "profile";
  const fs::path backup = profile / "prefs-2026-12-22_10-00-00.sqlite";
  platform::OpenSqliteStore(profile / "prefs.sqlite")->SetInt("LocalData_Diamond", 321);
  const std::string reset = "--profile '" + profile.string() + "' --now '2026-12-22 10:00:00' --reset-profile ";
  Write(dir / "no.txt", "n\n");
  Write(dir / "yes.txt", "yes\n");

  struct Case { std::string input; int code; bool moved; };
  for (const Case& c : {Case{"< '" + (dir / "no.txt").string() + "'", 1, false},
                        Case{"< /dev/null", 1, false},  // no one to answer: no
                        Case{"< '" + (dir / "yes.txt").string() + "'", 0, true}}) {
    const testing_program::Result r = testing_program::RunGame(reset + c.input);
    EXPECT_EQ(r.code, c.code) << c.input << "\n" << r.output;
    EXPECT_EQ(fs::exists(backup), c.moved) << c.input;
    EXPECT_NE(fs::exists(profile / "prefs.sqlite"), c.moved) << c.input;
  }
  EXPECT_EQ(platform::OpenSqliteStore(backup)->GetInt("LocalData_Diamond"), 321);

  // Another reset in the same second does not overwrite the first backup.
  platform::OpenSqliteStore(profile / "prefs.sqlite")->SetInt("LocalData_Diamond", 5);
  EXPECT_EQ(testing_program::RunGame(reset + "--yes").code, 0);
  EXPECT_EQ(platform::OpenSqliteStore(profile / "prefs-2026-12-22_10-00-00-2.sqlite")->GetInt("LocalData_Diamond"), 5);
  EXPECT_EQ(platform::OpenSqliteStore(backup)->GetInt("LocalData_Diamond"), 321);

  // Nothing to move is no failure; a running copy's profile is left alone.
  EXPECT_EQ(testing_program::RunGame(reset + "--yes").code, 0);
  auto running = platform::OpenSqliteStore(profile / "prefs.sqlite");
  const testing_program::Result busy = testing_program::RunGame(reset + "--yes");
  EXPECT_EQ(busy.code, 1);
  EXPECT_NE(busy.output.find("in use by another running copy"), std::string::npos) << busy.output;
  EXPECT_TRUE(fs::exists(profile / "prefs.sqlite"));
  EXPECT_EQ(testing_program::RunGame("--yes").code, 2);  // --yes only goes with --reset-profile
}

}  // namespace
