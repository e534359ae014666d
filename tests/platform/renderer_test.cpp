// The software renderer: a frame redrawn region by region gives the very pixels of a whole one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/window.h"

namespace {

using platform::PixelRect;
using platform::Rgba;

platform::Bitmap Noise(int w, int h, unsigned seed, bool opaque) {
  platform::Bitmap b(w, h);
  std::mt19937 rng(seed);
  for (auto& p : b.pixels) p = static_cast<std::uint8_t>(rng());
  for (size_t i = 3; i < b.pixels.size(); i += 4)
    if (opaque) b.pixels[i] = 255;
    else if (i % 28 == 3) b.pixels[i] = 0;  // some clear pixels among the translucent ones
  return b;
}

struct Scene {
  std::unique_ptr<platform::Texture> tile, photo, stamp;
};

// Every kind of draw, several at the edges of the target and of a clip.
void DrawScene(platform::Renderer& r, const Scene& s, int variant) {
  const float d = static_cast<float>(variant) * 7.3f;
  const Rgba white{1, 1, 1, 1}, tint{0.9f, 0.5f, 0.3f, 0.6f}, faint{1, 1, 1, 0.35f};
  r.DrawSprite(s.photo.get(), 100, 130, 200, 260, 0, 0, 0, 1, 1, white, false, false);       // as large as it is
  r.DrawSprite(s.photo.get(), 160 + d, 170, 333.7f, 290.2f, 0, 0, 0, 1, 1, faint, false, false);  // stretched
  r.DrawSprite(s.tile.get(), 10, 300, 90, 70, 0, 0.1f, 0.2f, 0.9f, 0.8f, tint, false, false);  // past the edge
  r.DrawSprite(s.stamp.get(), 150, 150, 64.4f, 48.7f, 27.5f + d, 0, 0, 1, 1, tint, false, false);  // turned
  r.DrawSprite(s.stamp.get(), 230, 60, 50, 50, 0, 0, 0, 1, 1, white, false, true);  // flipped
  r.DrawSprite(nullptr, 120, 240, 150.5f, 33.3f, 0, 0, 0, 1, 1, {0.2f, 0.4f, 0.8f, 0.5f}, false, false);
  r.SetClip(PixelRect{40, 50, 170, 140});
  r.DrawSprite(s.tile.get(), 120 + d, 120, 260.9f, 199.1f, 0, 0, 0, 1, 1, tint, false, false);  // stretched, clipped
  r.DrawSprite(s.stamp.get(), 60, 200, 80, 80, 0, 0, 0, 1, 1, white, false, false);
  r.SetClip(std::nullopt);
  const std::vector<platform::Vertex> v = {{20, 20, 0, 0, white},   {180 + d, 40, 1, 0, tint}, {60, 250, 0, 1, faint},
                                           {200, 200, 1, 1, white}, {250, 150, 0, 0, tint},    {150, 280, 1, 0, faint}};
  const std::vector<int> textured = {0, 1, 2}, plain = {3, 4, 5};
  r.DrawTriangles(s.tile.get(), v, textured);
  r.DrawTriangles(nullptr, v, plain);
}

platform::Bitmap Frame(platform::Renderer& r, const Scene& s, int variant, const std::vector<PixelRect>& regions) {
  const Rgba clear{0.95f, 0.9f, 0.85f, 1};
  r.BeginFrame();
  if (regions.empty()) {
    r.SetRegion(std::nullopt);
    r.Clear(clear);
    DrawScene(r, s, variant);
  }
  for (const PixelRect& region : regions) {
    r.SetRegion(region);
    r.Clear(clear);
    DrawScene(r, s, variant);
  }
  r.SetRegion(std::nullopt);
  r.EndFrame(regions);
  return r.ReadPixels();
}

TEST(Renderer, RegionsRedrawTheVeryPixelsOfAWholeFrame) {
  platform::WindowOptions o;
  o.headless = true;
  o.width = 300;
  o.height = 320;
  auto window = platform::OpenWindow(o);
  platform::Renderer& r = window->GetRenderer();
  ASSERT_TRUE(r.KeepsPixels());
  Scene s{r.CreateTexture(Noise(40, 30, 1, false)), r.CreateTexture(Noise(200, 260, 2, true)),
          r.CreateTexture(Noise(48, 48, 3, false))};
  ASSERT_TRUE(s.photo->Opaque());
  ASSERT_FALSE(s.tile->Opaque());

  for (int variant = 0; variant < 3; ++variant) {
    const platform::Bitmap whole = Frame(r, s, variant, {});
    // Another scene first, then this one again in odd tiles that cover the target.
    Frame(r, s, variant + 5, {});
    std::vector<PixelRect> tiles;
    for (int y = 0; y < o.height; y += 37)
      for (int x = 0; x < o.width; x += 53) tiles.push_back({x, y, 53, 37});
    const platform::Bitmap tiled = Frame(r, s, variant, tiles);
    ASSERT_EQ(tiled.pixels.size(), whole.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) differing += whole.pixels[i] != tiled.pixels[i];
    EXPECT_EQ(differing, 0u) << "variant " << variant;
  }
}

TEST(Renderer, ARegionLeavesThePixelsAroundIt) {
  platform::WindowOptions o;
  o.headless = true;
  o.width = 300;
  o.height = 320;
  auto window = platform::OpenWindow(o);
  platform::Renderer& r = window->GetRenderer();
  Scene s{r.CreateTexture(Noise(40, 30, 4, false)), r.CreateTexture(Noise(200, 260, 5, true)),
          r.CreateTexture(Noise(48, 48, 6, false))};
  const platform::Bitmap second = Frame(r, s, 1, {});
  const platform::Bitmap first = Frame(r, s, 0, {});
  const PixelRect region{70, 90, 101, 77};
  const platform::Bitmap mixed = Frame(r, s, 1, {region});
  size_t wrong = 0;
  for (int y = 0; y < o.height; ++y)
    for (int x = 0; x < o.width; ++x) {
      const bool inside = x >= region.x && x < region.x + region.w && y >= region.y && y < region.y + region.h;
      const platform::Bitmap& want = inside ? second : first;
      for (int k = 0; k < 4; ++k) wrong += mixed.At(x, y)[k] != want.At(x, y)[k];
    }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
