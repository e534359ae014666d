// The on-screen statistics: drawn over the scene when shown, and gone without a trace when hidden.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "flows/harness.h"
#include "platform/image_io.h"

namespace testing_flows {
namespace {

using StatsOverlayFlow = Harness;

// Saves the current screen as a PNG and loads it back, so the test compares the pixels a player
// would get in a file. The process id and the name keep shots from test processes running side by
// side apart.
platform::Bitmap Shot(app::Application& game, const std::string& name) {
  const auto file = std::filesystem::temp_directory_path() / ("zorvane_stats_" + std::to_string(::getpid()) + name + ".png");
  game.Screenshot(file);
  std::string error;
  platform::Bitmap b = platform::LoadPng(file, &error);
  std::filesystem::remove(file);
  return b;
}

TEST_F(StatsOverlayFlow, ShownItCoversTheCornerAndHiddenItLeavesNothing) {
  Start();
  Wait(3);
  const platform::Bitmap before = Shot(*game, "before");
  game->ShowStats(true);
  EXPECT_TRUE(game->StatsShown());
  const platform::Bitmap shown = Shot(*game, "shown");
  game->ShowStats(false);
  const platform::Bitmap after = Shot(*game, "after");
  ASSERT_FALSE(before.Empty());
  // Copies four bytes at one point into vectors, because At yields pointers and comparing those
  // would compare addresses, not colours.
  EXPECT_NE(std::vector<std::uint8_t>(before.At(20, 20), before.At(20, 20) + 4),
            std::vector<std::uint8_t>(shown.At(20, 20), shown.At(20, 20) + 4))
      << "the panel darkens the top-left corner";
  // Every pixel must match, so the scene has to hold still too: Wait is not called again after the
  // first shot.
  EXPECT_EQ(before.pixels, after.pixels);
}

}  // namespace
}  // namespace testing_flows
