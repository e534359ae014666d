// The share call to the native Facebook helper.
#pragma once
#include <functional>

class FacebookUtil {
 public:
  // Asks the native helper to share (Android only; 0 elsewhere) and makes `finishCallback` the
  // handler of the share's success. `cancelCallback` is not used.
  static int Share(std::function<void()> finishCallback, std::function<void()> cancelCallback = nullptr);
};
