// Letterboxing the 720 x 1280 canvas into windows of any shape and pixel density.
#include <gtest/gtest.h>

#include "engine/draw.h"

namespace engine {
namespace {

TEST(CanvasView, FitsAndCentresTheCanvas) {
  struct Case { int w, h; float scale, offsetX, offsetY; };
  const Case cases[] = {
      {720, 1280, 1.0f, 0, 0},         // exact
      {1440, 2560, 2.0f, 0, 0},        // high density: same picture, twice the pixels
      {1920, 1080, 0.84375f, 656, 0},  // landscape: bars left and right
      {720, 1600, 1.0f, 0, 160},       // tall phone: bars above and below
      {540, 960, 0.75f, 0, 0},
  };
  for (const Case& c : cases) {
    const CanvasView v = CanvasView::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.offsetX, c.offsetX) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.offsetY, c.offsetY) << c.w << "x" << c.h;
    // The canvas corners land inside the window, and points map back where they came from.
    const Vec2 topLeft = v.ToPixels({-360, 640}), bottomRight = v.ToPixels({360, -640});
    EXPECT_GE(topLeft.x, 0);
    EXPECT_GE(topLeft.y, 0);
    EXPECT_LE(bottomRight.x, c.w + 0.01f);
    EXPECT_LE(bottomRight.y, c.h + 0.01f);
    const Vec2 p = v.ToCanvas(v.ToPixels({123.5f, -456.25f}));
    EXPECT_NEAR(p.x, 123.5f, 1e-3f);
    EXPECT_NEAR(p.y, -456.25f, 1e-3f);
  }
}

}  // namespace
}  // namespace engine
