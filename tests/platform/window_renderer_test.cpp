// A window's renderer: software on request, presenting what it drew; a renderer that does not exist is named.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/soft_renderer.h"
#include "platform/window_renderer.h"

namespace {

// An invisible window of SDL's offscreen video driver (the tests run with it).
class WindowRendererTest : public ::testing::Test {
 protected:
  // A fatal ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 120, 90, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    // Still null when SetUp stopped before a window was made.
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* window = nullptr;
};

TEST_F(WindowRendererTest, SoftwarePresentsTheRegionsItDrew) {
  platform::WindowRenderer chosen = platform::MakeWindowRenderer(window, "software");
  ASSERT_NE(chosen.soft, nullptr);
  // rfind from position 0 matches only at the start, so the name may go on after "software".
  EXPECT_EQ(chosen.name.rfind("software", 0), 0u) << chosen.name;
  platform::Renderer& r = *chosen.renderer;
  EXPECT_EQ(r.PixelWidth(), 120);
  r.BeginFrame();
  r.Clear({0, 0, 1, 1});
  // No regions are listed for this frame, yet the check at (5, 5) expects its blue in the window.
  r.EndFrame({});
  const platform::PixelRect region{10, 20, 30, 25};
  r.BeginFrame();
  r.SetRegion(region);
  r.Clear({1, 0, 0, 1});
  r.EndFrame(std::span<const platform::PixelRect>(&region, 1));
  // The surface belongs to the window, so the test doesn't free it.
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  ASSERT_NE(screen, nullptr);
  auto pixel = [&](int x, int y) {
    Uint32 p = 0;
    // Rows are pitch bytes apart, which may exceed width * 4; pixel (15, 30) starts at 30 * pitch
    // + 60. SDL_GetRGB then sorts out the channel order.
    std::memcpy(&p, static_cast<Uint8*>(screen->pixels) + y * screen->pitch + x * 4, 4);
    Uint8 red = 0, green = 0, blue = 0;
    SDL_GetRGB(p, screen->format, &red, &green, &blue);
    return std::array<int, 3>{red, green, blue};
  };
  EXPECT_EQ(pixel(15, 30), (std::array<int, 3>{255, 0, 0})) << "inside the region";
  EXPECT_EQ(pixel(5, 5), (std::array<int, 3>{0, 0, 255})) << "outside it, the first frame";
  // Resized through soft and read back through r: both must reach the same renderer.
  chosen.soft->Resize(60, 40);
  EXPECT_EQ(r.PixelWidth(), 60);
}

TEST_F(WindowRendererTest, AnUnknownRendererIsNamedWithTheOnesThereAre) {
  try {
    platform::MakeWindowRenderer(window, "teapot");
    // Without this, a call that throws nothing would pass unnoticed.
    FAIL() << "a renderer named teapot";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("teapot"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("software"), std::string::npos) << e.what();
  }
}

}  // namespace
