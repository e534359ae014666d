// The shared dialogs' and card tiles' component types by their template names.
#include "games_common/install.h"

#include "engine/registry.h"
#include "games_common/card_block.h"
#include "games_common/finish.h"
#include "games_common/pause.h"

void InstallGamesCommon() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<Pause>("Pause");
  r.Register<Finish>("Finish");
  r.Register<CardBlock>("CardBlock");
}
