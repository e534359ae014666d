// Closing one particular dialog of the stack.
#include "shell/dialog_close.h"

#include <algorithm>
#include <vector>

#include "engine/node.h"
#include "shell/dialog_manager.h"

void CloseDialogOf(engine::Node* view) {
  if (!view || view->IsDestroyed()) return;
  DialogManager* dialogs = DialogManager::GetInstance();
  if (!dialogs) {
    view->Destroy();
    return;
  }
  const std::vector<DialogData>& open = dialogs->Dialogs();
  auto holds = [view](const DialogData& d) { return d.child == view || (d.child && d.child->IsAncestorOf(view)); };
  auto mine = std::find_if(open.begin(), open.end(), holds);
  if (mine == open.end()) {
    view->Destroy();
    return;
  }
  if (mine + 1 == open.end()) {
    dialogs->Close();
    return;
  }
  // Someone opened a dialog over this one: only this one goes, the stack forgets its mask.
  mine->parent->Destroy();
}
