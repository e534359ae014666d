// The achievement and task pages' component types by their template names.
#include "rewards/install.h"

#include "engine/registry.h"
#include "rewards/achive.h"
#include "rewards/task.h"

void InstallRewards() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<Achive>("Achive");
  r.Register<AchiveItem>("AchiveItem");
  r.Register<Task>("Task");
  r.Register<TaskItem>("TaskItem");
}
