// Rounded rectangles drawn by code: coverage at corners, fill gradient, border, shadow side.
#include <gtest/gtest.h>

#include "engine/rounded_rect.h"

namespace engine {
namespace {

const std::uint8_t* Px(const platform::Bitmap& b, int x, int y) { return b.At(x, y); }

TEST(RoundedRect, CornersAreCutAndTheInsideIsFilled) {
  RoundedRectStyle s;
  s.radius = 20;
  s.fill = {1, 0, 0, 1};
  const platform::Bitmap b = RasterizeRoundedRect(s, 2.0f, 200, 100, 0);  // radius 40 px
  ASSERT_EQ(b.width, 200);
  ASSERT_EQ(b.height, 100);
  EXPECT_EQ(Px(b, 1, 1)[3], 0);          // corner outside the arc
  EXPECT_EQ(Px(b, 100, 50)[3], 255);     // centre
  EXPECT_EQ(Px(b, 100, 50)[0], 255);
  EXPECT_EQ(Px(b, 100, 0)[3], 255);      // straight edge fully covered at the pixel centre
  const int edge = Px(b, 11, 11)[3];     // on the arc: partly covered
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
}

TEST(RoundedRect, GradientBorderAndShadowBelow) {
  RoundedRectStyle s;
  s.radius = 10;
  s.fill = {1, 1, 1, 1};
  s.fillBottom = {0, 0, 0, 1};
  s.gradient = true;
  s.border = 4;
  s.borderColor = {0, 0, 1, 1};
  s.shadowBlur = 8;
  s.shadowOffset = {0, -6};
  const int m = 14;
  const platform::Bitmap b = RasterizeRoundedRect(s, 1.0f, 100, 100, m);
  EXPECT_GT(Px(b, m + 50, m + 10)[0], Px(b, m + 50, m + 90)[0]);  // lighter at the top
  EXPECT_EQ(Px(b, m + 1, m + 50)[2], 255);                        // border on the left edge
  EXPECT_LT(Px(b, m + 1, m + 50)[0], 10);
  // The shadow falls below (positive offset down the bitmap), not above.
  EXPECT_GT(Px(b, m + 50, m + 100 + 4)[3], Px(b, m + 50, m - 4)[3]);
}

}  // namespace
}  // namespace engine
