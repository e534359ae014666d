// Forwarding of native calls to the installed bridge.
#include "ads/native_bridge.h"

#include <iostream>

namespace {

// Not owned: Set just stores the pointer, so whoever installs a bridge must keep it alive until
// another one or null is set.
NativeBridge* g_bridge = nullptr;

std::string FullClassName(const std::string& className) { return std::string(kNativePackage) + "." + className; }

// True tells the caller to give up. Both calls below check it before they use g_bridge, which may
// be null.
bool Missing(const std::string& cls, const std::string& method) {
  if (g_bridge) return false;
  std::clog << "native bridge: none installed for " << cls << '.' << method << '\n';
  return true;
}

}  // namespace

NativeBridge* NativeBridge::Get() { return g_bridge; }
void NativeBridge::Set(NativeBridge* bridge) { g_bridge = bridge; }

// Returns whether the call was made, not what it answered. On false `output` is untouched, so the
// caller's starting value stands.
template <>
bool CallAndroiSDKdFunc<bool>(const std::string& className, const std::string& methodName, bool& output) {
  const std::string cls = FullClassName(className);
  if (Missing(cls, methodName)) return false;
  output = g_bridge->CallBool(cls, methodName);
  return true;
}

// Same contract for whole numbers: without a bridge, the 0 that AdsUtil::Show starts with becomes
// its result.
template <>
bool CallAndroiSDKdFunc<int>(const std::string& className, const std::string& methodName, int& output) {
  const std::string cls = FullClassName(className);
  if (Missing(cls, methodName)) return false;
  output = g_bridge->CallInt(cls, methodName);
  return true;
}
