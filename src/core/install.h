// Installs the core services' component types.
#pragma once

void InstallCore();
