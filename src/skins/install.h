// Installs the skins' component types.
#pragma once

void InstallSkins();
