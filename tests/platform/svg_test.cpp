// SVG rasterising: size, colours, centring, sharpness at scale and refusal of non-SVG text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/svg.h"

namespace {

// Red to dark red from left to right, on a rounded square inset by 10 of 100 units.
constexpr const char* kRoundedRect = R"svg(<?xml version="1.0"?>
<!-- <svg width="1" height="1"> in a comment is not the root -->
<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
  <defs>
    <linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="0%">
      <stop offset="0%" stop-color="#ff0000"/>
      <stop offset="100%" stop-color="#800000"/>
    </linearGradient>
  </defs>
  <rect x="10" y="10" width="80" height="80" rx="15" fill="url(#g)"/>
</svg>)svg";

// Compares one pixel, stored as red, green, blue, alpha bytes, allowing each channel to be off by
// 10 of 255 for differences in rounding and antialiasing.
void ExpectPixel(const platform::Bitmap& b, int x, int y, int r, int g, int bl, int a) {
  const auto* p = b.At(x, y);
  const int tolerance = 10;
  EXPECT_LE(std::abs(p[3] - a), tolerance) << "alpha at " << x << "," << y;
  // The colour of a fully transparent pixel has no meaning, so only its alpha is checked.
  if (a == 0) return;
  EXPECT_LE(std::abs(p[0] - r), tolerance) << "red at " << x << "," << y << " is " << int(p[0]);
  EXPECT_LE(std::abs(p[1] - g), tolerance) << "green at " << x << "," << y;
  EXPECT_LE(std::abs(p[2] - bl), tolerance) << "blue at " << x << "," << y;
}

TEST(Svg, RasterisesGradientRoundedRectToTheAskedSize) {
  std::string error;
  const auto b = platform::RasterizeSvg(kRoundedRect, 100, 100, &error);
  ASSERT_EQ(b.width, 100) << error;
  ASSERT_EQ(b.height, 100);
  ExpectPixel(b, 5, 50, 0, 0, 0, 0);           // outside
  // The corner arc has radius 15 around (25, 25). This point is about 19 units from that centre,
  // so it lies outside the shape although it is inside the rectangle's bounds.
  ExpectPixel(b, 11, 11, 0, 0, 0, 0);          // cut away by the rounded corner
  // Red falls from 255 at x 10 to 128 at x 90. At x 15 that is 255 - 127 * 5 / 80, about 247; the
  // same sum gives 192 at x 50 and 136 at x 85.
  ExpectPixel(b, 15, 50, 247, 0, 0, 255);      // near the red end
  ExpectPixel(b, 50, 50, 192, 0, 0, 255);      // half way
  ExpectPixel(b, 85, 50, 136, 0, 0, 255);      // near the dark end
}

TEST(Svg, KeepsAspectAndCentresInAWiderBitmap) {
  std::string error;
  // The height limits the scale to 1, which leaves 60 spare columns, 30 on each side. The samples
  // below are those of the square picture moved right by 30, so 15 becomes 45 and 85 becomes 115.
  const auto b = platform::RasterizeSvg(kRoundedRect, 160, 100, &error);
  ASSERT_EQ(b.width, 160) << error;
  ASSERT_EQ(b.height, 100);
  ExpectPixel(b, 35, 50, 0, 0, 0, 0);      // in the left margin (the picture starts at x 30)
  ExpectPixel(b, 45, 50, 247, 0, 0, 255);
  ExpectPixel(b, 115, 50, 136, 0, 0, 255);
  ExpectPixel(b, 125, 50, 0, 0, 0, 0);
}

TEST(Svg, StaysSharpAtTwiceTheSize) {
  std::string error;
  const auto b = platform::RasterizeSvg(kRoundedRect, 200, 200, &error);
  ASSERT_EQ(b.width, 200) << error;
  int firstCovered = -1, firstSolid = -1;
  // Row 100 is the middle of the picture, where the left edge is straight and not part of a
  // rounded corner.
  for (int x = 0; x < 100 && firstSolid < 0; ++x) {
    const int a = b.At(x, 100)[3];
    if (a > 0 && firstCovered < 0) firstCovered = x;
    if (a == 255) firstSolid = x;
  }
  // At twice the size the edge moves from x 10 to 20. It must turn solid within two columns;
  // enlarging a finished 100 pixel bitmap would smear it wider.
  EXPECT_NEAR(firstCovered, 20, 1);
  EXPECT_LE(firstSolid - firstCovered, 2);
}

// Covers empty text, plain text, an element whose name merely begins with svg, and a root without
// any size. Each must give an empty bitmap and a message. A usable picture asked for at zero width
// is refused as well.
TEST(Svg, RefusesTextThatIsNoUsableSvg) {
  for (const char* text : {"", "garbage, not a picture", "<svgx width='10' height='10'/>",
                           "<svg xmlns='http://www.w3.org/2000/svg'></svg>"}) {
    std::string error;
    EXPECT_TRUE(platform::RasterizeSvg(text, 32, 32, &error).Empty()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  EXPECT_TRUE(platform::RasterizeSvg(kRoundedRect, 0, 32, &error).Empty());
}

// A missing side follows from the view box: 10 by 20 units at width 40 is a scale of 4, so the
// height is 80. Percentages fall back to the view box, and 1in and 72pt both make 96 pixels. One
// side without a view box is not enough.
TEST(Svg, SizeComesFromWidthHeightOrViewBox) {
  struct Case {
    const char* text;
    bool ok;
    float w, h;
  };
  const Case cases[] = {
      {R"(<svg width="64" height="32px">)", true, 64, 32},
      {R"(<svg viewBox="0 0 120 80">)", true, 120, 80},
      {R"(<svg viewBox="-5,-5,10,20" width="40">)", true, 40, 80},
      {R"(<svg width='100%' height='100%' viewBox='0 0 30 40'>)", true, 30, 40},
      {R"(<svg width="1in" height="72pt">)", true, 96, 96},
      {R"(<svg width="10">)", false, 0, 0},
      {R"(<svg viewBox="0 0 0 10">)", false, 0, 0},
      {R"(<rect width="10" height="10"/>)", false, 0, 0},
  };
  for (const auto& c : cases) {
    float w = 0, h = 0;
    EXPECT_EQ(platform::SvgSize(c.text, &w, &h), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_FLOAT_EQ(w, c.w) << c.text;
    EXPECT_FLOAT_EQ(h, c.h) << c.text;
  }
}

}  // namespace
