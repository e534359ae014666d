// Where the player's profile and the program's caches live by default.
#pragma once
#include <filesystem>

namespace platform {

// The per-user data folder for this application (created when absent); empty when unknown.
std::filesystem::path DefaultProfileDir();
// The per-user cache folder for this application: ZORVANE_CACHE when set (set but empty: none),
// else $XDG_CACHE_HOME/zorvane or ~/.cache/zorvane (none in a browser). Not created here; empty
// when unknown.
std::filesystem::path DefaultCacheDir();

}  // namespace platform
