// The game 1 tip dialog.
#include "game1/g1_dialog.h"

#include "engine/engine.h"
#include "engine/node.h"
#include "shell/dialog_close.h"

// Runs one of two callbacks at most once. Both buttons go through Choose, which sets chosen_ and
// then closes the dialog; being destroyed without a choice counts as a close, unless the engine or
// the scene root has already gone.
void G1Dialog::OnDestroy() {
  if (chosen_ || !engine::Engine::HasCurrent()) return;
  engine::Node* root = engine::Engine::Current().SceneRoot();
  if (!root || root->IsDestroyed()) return;
  chosen_ = true;
  if (OnClickCloseHandle) OnClickCloseHandle();
}

void G1Dialog::DeclareHandlers(engine::Handlers<G1Dialog>& h) {
  h.Add("OnClickADS", &G1Dialog::OnClickADS);
  h.Add("OnClickClose", &G1Dialog::OnClickClose);
}

void G1Dialog::OnClickADS() { Choose(OnClickAdsHandle); }
void G1Dialog::OnClickClose() { Choose(OnClickCloseHandle); }

void G1Dialog::Choose(const Callback& action) {
  if (chosen_) return;  // a second tap before the dialog has gone
  chosen_ = true;
  // The copy keeps the function alive even if the callback replaces or clears the member it came
  // from.
  Callback run = action;
  if (run) run();
  CloseDialogOf(GetNode());
}
