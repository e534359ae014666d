// The games of this build.
#pragma once

namespace app {

// Adds each game's entry to the registry, in the order the game list knows them by.
void RegisterGames();

}  // namespace app
