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

}  // namespace
