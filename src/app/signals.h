// The signals that end a desktop program (log-out, Ctrl+C, kill) turned into a normal quit.
#pragma once

namespace app {

// Catches SIGTERM, SIGINT and SIGHUP from now on; a second one of them ends the process at once.
void CatchEndingSignals();
// The number of the first ending signal caught, or 0.
int EndingSignal();
// Forgets a caught signal (tests).
void ClearEndingSignal();

}  // namespace app
