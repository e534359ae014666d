// The window's place, size and full-screen state, remembered in the profile from run to run.
#pragma once
#include <optional>

namespace platform {
class SettingsStore;
class Window;
struct WindowOptions;
}  // namespace platform

namespace app {

inline constexpr const char* kWindowXKey = "LocalData_WindowX";
inline constexpr const char* kWindowYKey = "LocalData_WindowY";
inline constexpr const char* kWindowWidthKey = "LocalData_WindowWidth";
inline constexpr const char* kWindowHeightKey = "LocalData_WindowHeight";
inline constexpr const char* kWindowFullscreenKey = "LocalData_WindowFullscreen";

// Fills in what the last run left; a full-screen flag on the command line wins over the profile.
void RecallWindow(const platform::SettingsStore& store, std::optional<bool> fullscreenFlag,
                  platform::WindowOptions* options);
// Writes the windowed place and size the next run should restore (only the keys that changed).
void RememberWindow(platform::SettingsStore& store, platform::Window& window);
// The player's own choice (F11, Alt+Enter); a one-off command-line flag is not remembered.
void RememberFullscreen(platform::SettingsStore& store, bool fullscreen);

}  // namespace app
