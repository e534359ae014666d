// The native callback receiver.
#include "ads/java_invoke_cshape.h"

#include "core/ui.h"

void JavaInvokeCShape::Awake() { m_instance = this; }

void JavaInvokeCShape::OnDestroy() {
  if (m_instance == this) m_instance = nullptr;
}

void JavaInvokeCShape::DeclareHandlers(engine::Handlers<JavaInvokeCShape>& h) {
  h.Add("OnAdsComplateCallback", &JavaInvokeCShape::OnAdsComplateCallback);
  h.Add("OnAdsCancelCallback", &JavaInvokeCShape::OnAdsCancelCallback);
  h.Add("OnShareSuccess", &JavaInvokeCShape::OnShareSuccess);
}

void JavaInvokeCShape::SetAdsHandles(Handle complate, Handle cancel) {
  OnAdsComplateHandle = std::move(complate);
  OnAdsCancelHandle = std::move(cancel);
}

// Both handlers are taken before the chosen one runs, so a handler that starts the next
// request installs that request's handlers untouched.
void JavaInvokeCShape::OnAdsComplateCallback(const std::string&) {
  Handle run = std::move(OnAdsComplateHandle);
  OnAdsComplateHandle = nullptr;
  OnAdsCancelHandle = nullptr;
  if (run) run();
}

void JavaInvokeCShape::OnAdsCancelCallback(const std::string&) {
  Handle run = std::move(OnAdsCancelHandle);
  OnAdsComplateHandle = nullptr;
  OnAdsCancelHandle = nullptr;
  if (run) run();
}

void JavaInvokeCShape::OnShareSuccess(const std::string&) {
  Ui::Toast("share sucess", false);
  Handle run = std::move(OnShareHandle);
  OnShareHandle = nullptr;
  if (run) run();
}
