// Sharing through the native side.
#include "ads/facebook_util.h"

#include "ads/ads_util.h"
#include "ads/java_invoke_cshape.h"
#include "ads/native_bridge.h"
#include "engine/engine.h"

// The callback is not run here: it waits in OnShareHandle until OnShareSuccess runs it once. A new
// share replaces a waiting callback, and without a receiver it is dropped.
int FacebookUtil::Share(std::function<void()> finishCallback, std::function<void()>) {
  int result = 0;
  if (engine::Engine::Current().GetServices().platform == engine::RuntimePlatform::Android)
    CallAndroiSDKdFunc<int>(AdsUtil::kFacebookHelper, "share", result);
  if (JavaInvokeCShape* receiver = JavaInvokeCShape::GetInstance()) receiver->OnShareHandle = std::move(finishCallback);
  return result;
}
