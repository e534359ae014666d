// Installs the shell: its component types and the hooks the layers under it reach it by.
#pragma once

void InstallShell();
