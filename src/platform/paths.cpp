// The per-user profile folder through SDL's preference path.
#include "platform/paths.h"

#include <SDL.h>

namespace platform {

std::filesystem::path DefaultProfileDir() {
  char* path = SDL_GetPrefPath("zorvane", "zorvane");
  if (!path) return {};
  std::filesystem::path result(path);
  SDL_free(path);
  return result;
}

}  // namespace platform
