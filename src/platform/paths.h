// Where the player's profile lives by default.
#pragma once
#include <filesystem>

namespace platform {

// The per-user data folder for this application (created when absent); empty when unknown.
std::filesystem::path DefaultProfileDir();

}  // namespace platform
