// The games of this build: one line per game folder (docs/adding-a-game.md).
#include "app/games.h"

#include "game1/game1.h"
#include "game2/game2.h"
#include "game3/game3.h"

namespace app {

void RegisterGames() {
  RegisterGame1();
  RegisterGame2();
  RegisterGame3();
}

}  // namespace app
