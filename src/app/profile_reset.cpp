// The reset keeps what it replaces: a backup that sqlite3 opens as it is, and that the game opens
// again when renamed back to prefs.sqlite.
#include "app/profile_reset.h"

#include <cstdio>
#include <istream>
#include <ostream>
#include <string>

#include "platform/settings_store.h"

namespace app {

namespace {
// Moves prefs.sqlite aside under a name built from the given time, after a yes typed on the input
// or passed as a flag. ResetProfile first looks for the file, then asks, then lets BackupName find
// a free name and hands both paths to MoveStoreAside, whose StoreError becomes exit code 1.
std::filesystem::path BackupName(const std::filesystem::path& folder, const platform::DateTime& t) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  std::filesystem::path name = folder / ("prefs-" + std::string(stamp) + ".sqlite");
  std::error_code ec;
  // A second reset within the same second gets "-2" after the stamp, then "-3", so an earlier
  // backup keeps its name. The error_code form of exists returns false on an error, which ends the
  // loop instead of throwing.
  for (int n = 2; std::filesystem::exists(name, ec); ++n)
    name = folder / ("prefs-" + std::string(stamp) + "-" + std::to_string(n) + ".sqlite");
  return name;
}
}  // namespace

int ResetProfile(const std::filesystem::path& folder, const platform::DateTime& now, bool yes, std::istream& in,
                 std::ostream& out, std::ostream& err) {
  const std::filesystem::path file = folder / "prefs.sqlite";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    out << "There is no profile at " << file.string() << "; the game starts afresh anyway.\n";
    return 0;
  }
  if (!yes) {
    out << "Move the profile at " << file.string() << " aside and start afresh? "
        << "It is kept as a dated backup beside it. [y/N] " << std::flush;
    std::string answer;
    std::getline(in, answer);
    // Only the first character counts: "yes" passes, " y" does not. End of input leaves the answer
    // empty, which means no.
    if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y')) {
      out << "\nNothing was changed.\n";
      return 1;
    }
  }
  const std::filesystem::path backup = BackupName(folder, now);
  try {
    platform::MoveStoreAside(file, backup);
  } catch (const platform::StoreError& e) {
    err << "zorvane: " << e.what() << "\n";
    return 1;
  }
  out << "The profile is now " << backup.string() << "; the next start begins afresh.\n";
  return 0;
}

}  // namespace app
