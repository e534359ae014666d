// Everything of this build plugged in: each layer's components and hooks, and every game.
#pragma once

namespace app {

// Registers every component type and installs the hooks between the layers; once per program
// (again is harmless).
void InstallSystem();

// Every single-instance service back to the state of a fresh start, so that a new game in the
// same process (a test after another) starts from nothing.
void ResetServices();

}  // namespace app
