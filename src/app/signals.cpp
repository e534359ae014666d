// Ending signals set a flag the frame loop and the script player look at between frames.
#include "app/signals.h"

#include <csignal>
#include <initializer_list>

namespace app {

namespace {
volatile std::sig_atomic_t caught = 0;

extern "C" void OnEndingSignal(int signal) { caught = signal; }
}  // namespace

void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  // One-shot: when the orderly quit hangs, the next Ctrl+C still ends the process.
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int EndingSignal() { return caught; }

void ClearEndingSignal() { caught = 0; }

}  // namespace app
