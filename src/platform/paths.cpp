// The per-user profile folder through SDL's preference path, and the cache folder.
#include "platform/paths.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {

std::filesystem::path DefaultProfileDir() {
  char* path = SDL_GetPrefPath("zorvane", "zorvane");
  if (!path) return {};
  std::filesystem::path result(path);
  SDL_free(path);
  return result;
}

std::filesystem::path DefaultCacheDir() {
  if (const char* given = std::getenv("ZORVANE_CACHE")) return given;
#if defined(__EMSCRIPTEN__)
  return {};  // a browser's files live in memory: a cache there would only hold memory twice
#endif
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "zorvane";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / "zorvane";
  return {};
}

}  // namespace platform
