// The common dialogs and the back key.
#include "shell/utils.h"

#include <algorithm>

#include "ads/ad_simulator.h"
#include "ads/ads_manager.h"
#include "core/gm.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "rewards/login_data.h"
#include "shell/dialog_manager.h"

namespace {

// Builds the common dialogs on the DialogManager stack and decides what the back key does. The
// three confirm builders get a Confirm from ShowConfirmPrefab and fill in its text and callbacks
// after it has been shown; without a DialogManager they return nullptr. BackListener checks the
// page and the key, then hands over to AndroidBack, where an open dialog comes before the page's
// own action.
Confirm* ShowConfirmPrefab(const char* prefab) {
  DialogManager* dialogs = DialogManager::GetInstance();
  if (!dialogs) return nullptr;
  engine::Node* view = dialogs->Create(prefab);
  auto* confirm = view->GetComponent<Confirm>();
  // Checked before show, so a template without the component is reported instead of being
  // displayed.
  if (!confirm) throw engine::AssetError(prefab, "the dialog needs a Confirm component");
  dialogs->show(view, false);
  return confirm;
}

}  // namespace

Confirm* Utils::ShowConfirm(Callback confirmCallFunc, const std::string& text, bool isID) {
  Confirm* c = ShowConfirmPrefab("Prefabs/confirm");
  if (!c) return nullptr;
  c->SetType(ConfirmType::OK);
  c->SetText(text, isID);
  c->SetCallFunc(std::move(confirmCallFunc), nullptr);
  return c;
}

Confirm* Utils::ShowConfirmOrCancel(Callback confirmCallFunc, Callback cancelConfirm, const std::string& text, bool isID) {
  Confirm* c = ShowConfirmPrefab("Prefabs/confirm");
  if (!c) return nullptr;
  c->SetText(text, isID);
  c->SetCallFunc(std::move(confirmCallFunc), std::move(cancelConfirm));
  return c;
}

Confirm* Utils::ShowVideoConfirm(int value, const std::string& txtID, ConfirmType type) {
  Confirm* c = ShowConfirmPrefab("Prefabs/confirm02");
  if (!c) return nullptr;
  c->SetText(txtID, true);
  c->SetValue(value);
  c->SetType(type);
  // The value is captured by copy, because the player confirms long after this call has returned.
  c->SetCallFunc([value] { AdsManager::GetInstance().Play(AdsManager::MultiAwards, nullptr, nullptr, value, nullptr); },
                 nullptr);
  return c;
}

void Utils::ShowLoginRewards() {
  constexpr const char* kPrefab = "Prefabs/activity";
  if (GM::GetInstance().IsNewUser()) return;
  const auto days = LoginData::GetInstance().GetSignInData();
  // One claimable day anywhere in the list is enough; with none there is nothing to collect and
  // the dialog stays away.
  if (std::find(days.begin(), days.end(), LoginData::kClaimable) == days.end()) return;
  DialogManager* dialogs = DialogManager::GetInstance();
  // A template that is not among the resources means no calendar, not an error.
  if (!dialogs || !engine::Engine::Current().GetResources().Exists(kPrefab)) return;
  dialogs->ShowPrefab(kPrefab, true);
}

void Utils::ShowWinAds() { ADSimulator::Show(); }

void Utils::BackListener(engine::Node* activty, Callback action) {
  // The page is tested before TakeBack is called, so a hidden or destroyed page makes no claim on
  // the key.
  if (!activty || activty->IsDestroyed() || !activty->ActiveInHierarchy()) return;
  if (!DialogManager::TakeBack()) return;
  AndroidBack(action);
}

void Utils::AndroidBack(const Callback& action) {
  DialogManager* dialogs = DialogManager::GetInstance();
  // An open dialog uses up the key even when nothing comes of it: with no back action and
  // isIgnoreBack set, the press is dropped and the page's action does not run.
  if (dialogs && dialogs->IsShow()) {
    if (auto onBack = dialogs->BackAction()) onBack();
    else if (!dialogs->isIgnoreBack()) dialogs->Close();
    return;
  }
  if (action) action();
}

void Utils::ExitGame() {
  auto& services = engine::Engine::Current().GetServices();
  // The quit service is optional; where it is not set the call does nothing.
  if (services.quit) services.quit();
}
