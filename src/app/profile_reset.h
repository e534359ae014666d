// --reset-profile: the player's profile moved aside as a dated backup, once the player says yes.
#pragma once
#include <filesystem>
#include <iosfwd>

#include "platform/clock.h"

namespace app {

// Asks on `out` and reads the answer from `in`, unless `yes`; then renames the profile's store
// to "prefs-YYYY-MM-DD_HH-MM-SS.sqlite" beside it. Returns the exit code: 0 when moved or when
// there is nothing to move, 1 when not confirmed or when it cannot be moved (said on `err`).
int ResetProfile(const std::filesystem::path& folder, const platform::DateTime& now, bool yes, std::istream& in,
                 std::ostream& out, std::ostream& err);

}  // namespace app
