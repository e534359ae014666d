// Installs the video flow's component types.
#pragma once

void InstallAds();
