// Window keys in the profile: absent or odd values fall back to a centred window of the default size.
#include "app/window_state.h"

#include <algorithm>

#include "platform/settings_store.h"
#include "platform/window.h"

namespace app {

namespace {
// Larger than any display today; a corrupted size must not ask for a gigantic window.
constexpr int kLargestSide = 16384;

void Put(platform::SettingsStore& store, const char* key, int value) {
  if (!store.HasKey(key) || store.GetInt(key) != value) store.SetInt(key, value);
}
}  // namespace

void RecallWindow(const platform::SettingsStore& store, std::optional<bool> fullscreenFlag,
                  platform::WindowOptions* o) {
  const int w = store.GetInt(kWindowWidthKey), h = store.GetInt(kWindowHeightKey);
  if (w > 0 && h > 0) {
    o->width = std::min(w, kLargestSide);
    o->height = std::min(h, kLargestSide);
  }
  if (store.HasKey(kWindowXKey) && store.HasKey(kWindowYKey)) {
    o->x = std::clamp(store.GetInt(kWindowXKey), -kLargestSide, kLargestSide);
    o->y = std::clamp(store.GetInt(kWindowYKey), -kLargestSide, kLargestSide);
  }
  o->fullscreen = fullscreenFlag.value_or(store.GetInt(kWindowFullscreenKey) != 0);
}

void RememberWindow(platform::SettingsStore& store, platform::Window& window) {
  const platform::WindowGeometry g = window.WindowedGeometry();
  if (g.width > 0 && g.height > 0) {
    Put(store, kWindowXKey, g.x);
    Put(store, kWindowYKey, g.y);
    Put(store, kWindowWidthKey, g.width);
    Put(store, kWindowHeightKey, g.height);
  }
}

void RememberFullscreen(platform::SettingsStore& store, bool fullscreen) {
  Put(store, kWindowFullscreenKey, fullscreen ? 1 : 0);
}

}  // namespace app
