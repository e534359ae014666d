// The bridge to the phone's native helper classes, reached by class and method name.
#pragma once
#include <string>

// Implemented by the Android build (JNI): looks up the helper class, takes the object its static
// "getInstance" returns and calls `method` on it without arguments. Desktop builds install none.
class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  virtual bool CallBool(const std::string& cls, const std::string& method) = 0;
  virtual int CallInt(const std::string& cls, const std::string& method) = 0;

  // The installed bridge, or nullptr. The caller keeps ownership.
  static NativeBridge* Get();
  static void Set(NativeBridge* bridge);
};

// The one Java package that holds every native helper.
inline constexpr const char* kNativePackage = "com.zorvane.puzzles.natives";

// Calls `methodName` on the helper `className` of the native package and puts its result in
// `output` (bool for the checks, int for the rest). With no bridge installed the call is skipped,
// `output` keeps its value and the result is false.
template <typename T>
bool CallAndroiSDKdFunc(const std::string& className, const std::string& methodName, T& output);

template <>
bool CallAndroiSDKdFunc<bool>(const std::string& className, const std::string& methodName, bool& output);
template <>
bool CallAndroiSDKdFunc<int>(const std::string& className, const std::string& methodName, int& output);
