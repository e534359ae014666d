// Installs the achievement and task pages' component types.
#pragma once

void InstallRewards();
