// PNG save and load keep every RGBA byte, and failures name the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/image_io.h"

namespace {

// Saves a small bitmap as PNG and loads it back byte for byte, then checks that failures return an
// empty bitmap or false and name the file.
TEST(ImageIo, PngRoundTripKeepsPixelsAndAlpha) {
  platform::Bitmap b(3, 2);
  // The 24 bytes run from 1 to 254 without repeats, so swapped channels or lost colour under
  // partial alpha would show.
  for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = static_cast<std::uint8_t>(i * 11 + 1);
  const auto file = std::filesystem::temp_directory_path() / ("zorvane_image_io_" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(platform::SavePng(b, file, &error)) << error;
  const auto back = platform::LoadPng(file, &error);
  // Removed before the checks, since a failed ASSERT leaves the test at once.
  std::filesystem::remove(file);
  ASSERT_EQ(back.width, 3) << error;
  ASSERT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, b.pixels);
}

TEST(ImageIo, FailuresNameTheFile) {
  std::string error;
  EXPECT_TRUE(platform::LoadPng("/nonexistent/shot.png", &error).Empty());
  EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
  EXPECT_FALSE(platform::SavePng(platform::Bitmap(2, 2), "/nonexistent/dir/out.png", &error));
  EXPECT_NE(error.find("out.png"), std::string::npos) << error;
  // Refused for having no pixels.
  EXPECT_FALSE(platform::SavePng(platform::Bitmap(), "/tmp/empty.png", &error));
}

}  // namespace
