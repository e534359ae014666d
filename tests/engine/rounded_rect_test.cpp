// Rounded rectangles drawn by code: coverage at corners, fill gradient, border, shadow side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/rounded_rect.h"

namespace engine {
namespace {

// Checks the rectangle rasteriser at chosen pixels and then byte for byte against a slow model. Px
// hides the addressing of a pixel as four bytes, with red at index 0 and alpha at 3. The first two
// tests pick pixels whose coverage or colour follows from the geometry. The last one draws a table
// of styles through both RasterizeRoundedRect and Reference, so Reference defines the expected
// picture: a change to the look has to be made in both, with the same rounding.
const std::uint8_t* Px(const platform::Bitmap& b, int x, int y) { return b.At(x, y); }

TEST(RoundedRect, CornersAreCutAndTheInsideIsFilled) {
  RoundedRectStyle s;
  s.radius = 20;
  s.fill = {1, 0, 0, 1};
  const platform::Bitmap b = RasterizeRoundedRect(s, 2.0f, 200, 100, 0);  // radius 40 px
  ASSERT_EQ(b.width, 200);
  ASSERT_EQ(b.height, 100);
  // This pixel's centre is (1.5, 1.5) and the arc's centre is (40, 40). They lie about 54.4 px
  // apart, well beyond the 40 px radius.
  EXPECT_EQ(Px(b, 1, 1)[3], 0);          // corner outside the arc
  EXPECT_EQ(Px(b, 100, 50)[3], 255);     // centre
  EXPECT_EQ(Px(b, 100, 50)[0], 255);
  EXPECT_EQ(Px(b, 100, 0)[3], 255);      // straight edge fully covered at the pixel centre
  // The centre (11.5, 11.5) is about 40.3 px from the arc's centre, 0.3 px outside the edge.
  // Coverage is 0.5 minus that distance, about 0.2.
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
  // Room for the whole shadow: it fades out 8 px from its shape, which is itself shifted by 6.
  const int m = 14;
  const platform::Bitmap b = RasterizeRoundedRect(s, 1.0f, 100, 100, m);
  EXPECT_GT(Px(b, m + 50, m + 10)[0], Px(b, m + 50, m + 90)[0]);  // lighter at the top
  EXPECT_EQ(Px(b, m + 1, m + 50)[2], 255);                        // border on the left edge
  EXPECT_LT(Px(b, m + 1, m + 50)[0], 10);
  // The shadow falls below (positive offset down the bitmap), not above.
  EXPECT_GT(Px(b, m + 50, m + 100 + 4)[3], Px(b, m + 50, m - 4)[3]);
}

// The rasteriser as first written, pixel by pixel with no shortcut: the faster one must match it.
platform::Bitmap Reference(const RoundedRectStyle& s, float ppu, int w, int h, int margin) {
  // Signed distance from a point to the edge of a rounded box centred on the origin: negative
  // inside, zero on the edge, positive outside.
  auto box = [](float px, float py, float hw, float hh, float r) {
    const float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
  auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  // Lays src over dst. Colours are not premultiplied, so the sum is divided by the resulting
  // alpha, and a fully clear result has to leave before that division.
  auto over = [](float* dst, const float* src) {
    const float a = src[3] + dst[3] * (1 - src[3]);
    if (a <= 0) {
      dst[0] = dst[1] = dst[2] = dst[3] = 0;
      return;
    }
    for (int i = 0; i < 3; ++i) dst[i] = (src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a;
    dst[3] = a;
  };
  platform::Bitmap b(w + 2 * margin, h + 2 * margin);
  const float hw = w / 2.0f, hh = h / 2.0f;
  // The radius can't exceed half the shorter side. The pill asks for 200 px on a height of 60 and
  // gets 30.
  const float r = std::clamp(s.radius * ppu, 0.0f, std::min(hw, hh));
  const float border = s.border * ppu, blur = s.shadowBlur * ppu, hl = s.highlightWidth * ppu;
  // Style offsets point up while bitmap rows run down, hence the minus on y.
  const float sox = s.shadowOffset.x * ppu, soy = -s.shadowOffset.y * ppu;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      const float px = x + 0.5f - margin - hw, py = y + 0.5f - margin - hh;
      float out[4] = {0, 0, 0, 0};
      if (blur > 0 && s.shadowAlpha > 0) {
        const float d = box(px - sox, py - soy, hw, hh, r);
        // Runs from 0 at half a blur inside the shadow's edge to 1 at a full blur outside it;
        // squaring (1 - t) below softens the tail.
        const float t = clamp((d + blur * 0.5f) / (blur * 1.5f));
        const float shade[4] = {0, 0, 0, s.shadowAlpha * (1 - t) * (1 - t)};
        over(out, shade);
      }
      const float d = box(px, py, hw, hh, r);
      const float cover = clamp(0.5f - d);
      if (cover > 0) {
        const float t = clamp((py + hh) / std::max(1.0f, 2 * hh));
        Color c = s.gradient ? Lerp(s.fill, s.fillBottom, t) : s.fill;
        if (border > 0) {
          const float k = clamp(d + border + 0.5f);
          c = Lerp(c, s.borderColor, k * s.borderColor.a);
          // The border's alpha is a mixing weight, not a target: under a full border of alpha 0.6,
          // a fill of alpha 0.5 ends at 0.8.
          c.a = Lerp(s.gradient ? Lerp(s.fill.a, s.fillBottom.a, t) : s.fill.a, 1.0f, k * s.borderColor.a);
        }
        if (s.highlight > 0 && hl > 0) {
          // Distance to the same shape moved down by the highlight's width. Pixels inside the
          // rectangle but outside the moved copy form the strip along the top.
          const float below = box(px, py - hl, hw, hh, r);
          const float k = clamp(below + 0.5f) * s.highlight;
          c = {Lerp(c.r, 1, k), Lerp(c.g, 1, k), Lerp(c.b, 1, k), c.a};
        }
        const float fill[4] = {c.r, c.g, c.b, c.a * cover};
        over(out, fill);
      }
      std::uint8_t* p = b.At(x, y);
      for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::lround(clamp(out[i]) * 255));
    }
  }
  return b;
}

TEST(RoundedRect, FastRasterisingGivesTheVeryPixelsOfThePlainOne) {
  struct Case {
    const char* what;
    RoundedRectStyle style;
    float ppu;
    int w, h, margin;
  };
  RoundedRectStyle panel;
  panel.radius = 24;
  panel.fill = {1, 1, 1, 1};
  panel.fillBottom = {1, 0.98f, 0.97f, 1};
  panel.gradient = true;
  panel.shadowBlur = 16;
  panel.shadowAlpha = 0.2f;
  RoundedRectStyle button = panel;
  button.fill = {1, 0.42f, 0.42f, 1};
  button.fillBottom = {0.88f, 0.31f, 0.35f, 1};
  button.highlight = 0.4f;
  button.highlightWidth = 3;
  button.border = 2;
  button.borderColor = {1, 1, 1, 0.6f};
  RoundedRectStyle veil = panel;
  veil.fill = {1, 1, 1, 0.7f};
  veil.gradient = false;
  veil.shadowOffset = {3, -8};
  RoundedRectStyle pill;
  pill.radius = 100;
  pill.fill = {0.2f, 0.2f, 0.3f, 0.9f};
  pill.border = 3;
  pill.borderColor = {0.1f, 0.8f, 0.7f, 1};
  const Case cases[] = {
      {"panel", panel, 1.0f, 300, 200, 22},   {"panel at 0.75", panel, 0.75f, 241, 133, 17},
      {"button", button, 1.25f, 180, 64, 28}, {"translucent veil", veil, 1.0f, 120, 90, 30},
      {"pill", pill, 2.0f, 200, 60, 0},       {"tiny", button, 1.0f, 3, 2, 4},
  };
  for (const Case& c : cases) {
    const platform::Bitmap fast = RasterizeRoundedRect(c.style, c.ppu, c.w, c.h, c.margin);
    const platform::Bitmap plain = Reference(c.style, c.ppu, c.w, c.h, c.margin);
    ASSERT_EQ(fast.pixels.size(), plain.pixels.size()) << c.what;
    // No tolerance: one channel off by one fails the case.
    EXPECT_TRUE(fast.pixels == plain.pixels) << c.what;
  }
}

}  // namespace
}  // namespace engine
