// Installs the component types the games share.
#pragma once

void InstallGamesCommon();
