// The software renderer: a frame redrawn region by region gives the very pixels of a whole one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <memory>
#include <random>
#include <vector>

#include <SDL.h>

#include "platform/opaque_area.h"
#include "platform/window.h"

namespace {

using platform::PixelRect;
using platform::Rgba;

// Draws scenes into headless windows and compares the results byte for byte: tiled redraws against
// whole frames, this renderer against SDL's own, and a single region against the pixels around it.
// Noise supplies repeatable pictures and DrawScene a mix of draws that a number shifts about.
// Frame holds the call order in one place: begin, then set region, clear and draw for each region,
// then end and read back. The region tests depend on pixels surviving from one frame to the next,
// so the order in which frames are drawn matters.
platform::Bitmap Noise(int w, int h, unsigned seed, bool opaque) {
  platform::Bitmap b(w, h);
  std::mt19937 rng(seed);
  for (auto& p : b.pixels) p = static_cast<std::uint8_t>(rng());
  // Every fourth byte from index 3 is an alpha. In steps of 28 bytes, each seventh pixel becomes
  // clear.
  for (size_t i = 3; i < b.pixels.size(); i += 4)
    if (opaque) b.pixels[i] = 255;
    else if (i % 28 == 3) b.pixels[i] = 0;  // some clear pixels among the translucent ones
  return b;
}

// Tests declare it after the window, so the textures are destroyed before the window is.
struct Scene {
  std::unique_ptr<platform::Texture> tile, photo, stamp;
};

// Every kind of draw, several at the edges of the target and of a clip.
void DrawScene(platform::Renderer& r, const Scene& s, int variant) {
  // Shifts by fractions of a pixel, 14.6 for variant 2, so variants differ in sampling as well as
  // in place.
  const float d = static_cast<float>(variant) * 7.3f;
  const Rgba white{1, 1, 1, 1}, tint{0.9f, 0.5f, 0.3f, 0.6f}, faint{1, 1, 1, 0.35f};
  // Positions are centres: this covers x 0 to 200 and y 0 to 260, exactly the photo's size.
  r.DrawSprite(s.photo.get(), 100, 130, 200, 260, 0, 0, 0, 1, 1, white, false, false);       // as large as it is
  r.DrawSprite(s.photo.get(), 160 + d, 170, 333.7f, 290.2f, 0, 0, 0, 1, 1, faint, false, false);  // stretched
  r.DrawSprite(s.tile.get(), 10, 300, 90, 70, 0, 0.1f, 0.2f, 0.9f, 0.8f, tint, false, false);  // past the edge
  r.DrawSprite(s.stamp.get(), 150, 150, 64.4f, 48.7f, 27.5f + d, 0, 0, 1, 1, tint, false, false);  // turned
  r.DrawSprite(s.stamp.get(), 230, 60, 50, 50, 0, 0, 0, 1, 1, white, false, true);  // flipped
  // No texture means a plain rectangle in the given colour.
  r.DrawSprite(nullptr, 120, 240, 150.5f, 33.3f, 0, 0, 0, 1, 1, {0.2f, 0.4f, 0.8f, 0.5f}, false, false);
  // When a region is set too, a pixel must lie in both the clip and the region to be drawn.
  r.SetClip(PixelRect{40, 50, 170, 140});
  r.DrawSprite(s.tile.get(), 120 + d, 120, 260.9f, 199.1f, 0, 0, 0, 1, 1, tint, false, false);  // stretched, clipped
  r.DrawSprite(s.stamp.get(), 60, 200, 80, 80, 0, 0, 0, 1, 1, white, false, false);
  // Lifted here, or it would also cut the triangles and the draws of the next region.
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
  // An empty list stands for the whole target.
  if (regions.empty()) {
    r.SetRegion(std::nullopt);
    r.Clear(clear);
    DrawScene(r, s, variant);
  }
  // Each region clears and draws the full scene again; SetRegion is what confines the result.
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
  // Redrawing in parts makes sense only if the rest of the picture survives, so the test stops
  // here otherwise.
  ASSERT_TRUE(r.KeepsPixels());
  Scene s{r.CreateTexture(Noise(40, 30, 1, false)), r.CreateTexture(Noise(200, 260, 2, true)),
          r.CreateTexture(Noise(48, 48, 3, false))};
  // Confirms that the scene holds both an opaque and a translucent picture.
  ASSERT_TRUE(s.photo->Opaque());
  ASSERT_FALSE(s.tile->Opaque());

  for (int variant = 0; variant < 3; ++variant) {
    const platform::Bitmap whole = Frame(r, s, variant, {});
    // Another scene first, then this one again in odd tiles that cover the target.
    Frame(r, s, variant + 5, {});
    std::vector<PixelRect> tiles;
    // Starts at 0, 53 up to 265 and 0, 37 up to 296 make 6 x 9 tiles. The last column and row
    // reach past the target, so regions that stick out are covered too.
    for (int y = 0; y < o.height; y += 37)
      for (int x = 0; x < o.width; x += 53) tiles.push_back({x, y, 53, 37});
    const platform::Bitmap tiled = Frame(r, s, variant, tiles);
    // The loop below indexes both by one size, so they must match first.
    ASSERT_EQ(tiled.pixels.size(), whole.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) differing += whole.pixels[i] != tiled.pixels[i];
    EXPECT_EQ(differing, 0u) << "variant " << variant;
  }
}

// The sprites of a scene, drawn through the renderer and straight through SDL's software renderer.
struct Sprite {
  // Index into the test's pictures, or -1 for a plain rectangle.
  int texture;
  // Centre and size in pixels, angle in degrees.
  float cx, cy, w, h, angle;
  // Edges of the part to draw, as fractions of the picture from 0 to 1.
  float u0, v0, u1, v1;
  Rgba c;
  bool flipX, flipY;
  std::optional<PixelRect> clip;
};

std::vector<Sprite> Sprites() {
  const Rgba white{1, 1, 1, 1}, tint{0.8f, 0.4f, 0.9f, 0.7f}, faint{1, 1, 1, 0.3f};
  std::vector<Sprite> v;
  int i = 0;
  // Quarter turns, some written as -90 and 450, besides slight and arbitrary angles. Thirteen
  // angles with four flips each make 52 rounds of two sprites.
  for (float angle : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f, 450.0f, 33.3f, -12.5f, 5.0f, 0.37f, 179.2f, -61.9f, 271.4f}) {
    for (bool flipX : {false, true})
      for (bool flipY : {false, true}) {
        // A grid of 6 columns and 7 rows. From round 42 on it starts over at the top, so later
        // sprites blend over earlier ones.
        const float x = 30.0f + static_cast<float>(i % 6) * 48, y = 30.0f + static_cast<float>(i / 6 % 7) * 45;
        const Rgba c = i % 3 == 0 ? white : i % 3 == 1 ? tint : faint;
        // Picture 0 is 40 x 40 and is drawn unscaled on even rounds; picture 1 is 33 x 47, so odd
        // rounds scale it.
        v.push_back({i % 2, x, y, 40, 40, angle, 0, 0, 1, 1, c, flipX, flipY, std::nullopt});  // at its own size
        v.push_back({i % 2, x + 5, y + 7, 52.6f, 31.2f, angle, 0.1f, 0, 0.9f, 1, c, flipX, flipY, std::nullopt});  // stretched
        ++i;
      }
  }
  v.push_back({2, 150, 150, 230.5f, 210.2f, 0, 0, 0, 1, 1, tint, false, false, PixelRect{60, 70, 140, 110}});
  v.push_back({2, 290, 300, 90, 90, 0, 0, 0, 1, 1, white, false, false, std::nullopt});  // past the corner
  v.push_back({-1, 100, 250, 120.7f, 40.4f, 0, 0, 0, 1, 1, {0.1f, 0.2f, 0.3f, 0.6f}, false, false, std::nullopt});
  return v;
}

TEST(Renderer, DrawsWhatSdlsSoftwareRendererDraws) {
  const int w = 300, h = 320;
  // The order matters: sprites pick 0 and 1 by turns, and 2 is the large opaque one.
  const platform::Bitmap pictures[] = {Noise(40, 40, 7, false), Noise(33, 47, 8, false), Noise(200, 180, 9, true)};
  const Rgba clear{0.95f, 0.9f, 0.85f, 1};

  platform::WindowOptions o;
  o.headless = true;
  o.width = w;
  o.height = h;
  auto window = platform::OpenWindow(o);
  platform::Renderer& r = window->GetRenderer();
  std::vector<std::unique_ptr<platform::Texture>> textures;
  for (const auto& p : pictures) textures.push_back(r.CreateTexture(p));
  // Twice: the second frame draws from the pictures the first one left stretched, turned, baked.
  for (int frame = 0; frame < 2; ++frame) {
    r.BeginFrame();
    r.SetRegion(std::nullopt);
    r.Clear(clear);
    for (const Sprite& s : Sprites()) {
      r.SetClip(s.clip);
      r.DrawSprite(s.texture < 0 ? nullptr : textures[static_cast<size_t>(s.texture)].get(), s.cx, s.cy, s.w, s.h,
                   s.angle, s.u0, s.v0, s.u1, s.v1, s.c, s.flipX, s.flipY);
    }
    r.SetClip(std::nullopt);
    r.EndFrame({});
  }
  const platform::Bitmap mine = r.ReadPixels();

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  std::vector<SDL_Texture*> sdlTextures;
  for (const auto& p : pictures) {
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    SDL_UpdateTexture(t, nullptr, p.pixels.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    sdlTextures.push_back(t);
  }
  // Uses the platform's own conversion from float to byte, so both sides start from the same
  // colour bytes.
  auto byte = [](float v) { return platform::ColorByte(v); };
  SDL_SetRenderDrawColor(sdl, byte(clear.r), byte(clear.g), byte(clear.b), 255);
  SDL_RenderClear(sdl);
  for (const Sprite& s : Sprites()) {
    if (s.clip) {
      const SDL_Rect c{s.clip->x, s.clip->y, s.clip->w, s.clip->h};
      SDL_RenderSetClipRect(sdl, &c);
    } else {
      SDL_RenderSetClipRect(sdl, nullptr);
    }
    // SDL wants the top left corner, so half the size is taken off the centre.
    const SDL_FRect dst{s.cx - s.w / 2, s.cy - s.h / 2, s.w, s.h};
    if (s.texture < 0) {
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(sdl, byte(s.c.r), byte(s.c.g), byte(s.c.b), byte(s.c.a));
      SDL_RenderFillRectF(sdl, &dst);
      continue;
    }
    SDL_Texture* t = sdlTextures[static_cast<size_t>(s.texture)];
    const platform::Bitmap& p = pictures[s.texture];
    // SDL takes whole pixels for the source: u from 0.1 to 0.9 of picture 1, 33 wide, gives 3.3
    // and 29.7, rounded to 3 and 30, a width of 27.
    const int x0 = static_cast<int>(std::lround(s.u0 * p.width)), y0 = static_cast<int>(std::lround(s.v0 * p.height));
    const int x1 = static_cast<int>(std::lround(s.u1 * p.width)), y1 = static_cast<int>(std::lround(s.v1 * p.height));
    const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    // Modulation stays on the texture, so each sprite must set its own, or it would inherit the
    // last one's.
    SDL_SetTextureColorMod(t, byte(s.c.r), byte(s.c.g), byte(s.c.b));
    SDL_SetTextureAlphaMod(t, byte(s.c.a));
    const int flip = (s.flipX ? SDL_FLIP_HORIZONTAL : 0) | (s.flipY ? SDL_FLIP_VERTICAL : 0);
    // The null centre makes SDL turn the picture about the middle of dst.
    SDL_RenderCopyExF(sdl, t, &src, &dst, s.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  SDL_RenderPresent(sdl);
  platform::Bitmap theirs(w, h);
  // Read back before the renderer and its surface are destroyed.
  SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ABGR8888, theirs.pixels.data(), w * 4);
  // Textures go before the renderer that made them, and the surface it draws on goes last.
  for (SDL_Texture* t : sdlTextures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);

  size_t differing = 0;
  for (size_t i = 0; i < mine.pixels.size(); ++i) differing += mine.pixels[i] != theirs.pixels[i];
  EXPECT_EQ(differing, 0u);
}

TEST(Renderer, AnOpaqueAreaHoldsOnlyOpaquePixels) {
  // A rounded square: transparent corners of radius 10, opaque inside.
  const int w = 60, h = 40;
  std::vector<std::uint32_t> p(static_cast<size_t>(w) * h, 0xFF336699u);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distance into a corner, 0 along the straight parts. At (3,3) both are 7 and 98 is within
      // 100, so it stays opaque; at (0,0) the sum is 200 and it turns translucent.
      const int dx = std::max({0, 10 - x, x - (w - 11)}), dy = std::max({0, 10 - y, y - (h - 11)});
      if (dx * dx + dy * dy > 100) p[static_cast<size_t>(y) * w + x] = 0x40336699u;
    }
  const PixelRect a = platform::OpaqueArea(p.data(), w, h);
  // The full-width band between the corners is 60 x 20; the bound allows it to be two columns
  // narrower.
  EXPECT_GE(a.w * a.h, (w - 2) * (h - 20)) << "the wide cross through the centre";
  for (int y = a.y; y < a.y + a.h; ++y)
    for (int x = a.x; x < a.x + a.w; ++x) ASSERT_EQ(p[static_cast<size_t>(y) * w + x] >> 24, 255u) << x << "," << y;
  // Clears the pixel at (30,20); the area is built around the centre, so nothing is left.
  p[static_cast<size_t>(h / 2) * w + w / 2] = 0;
  EXPECT_TRUE(platform::OpaqueArea(p.data(), w, h).Empty()) << "a clear centre";

  // Opaque but for three pixels: the column through the centre, narrowed by every row, wins.
  std::vector<std::uint32_t> q(40 * 60, 0xFF336699u);
  for (const auto& [x, y] : {std::pair{10, 30}, {30, 30}, {12, 45}}) q[static_cast<size_t>(y) * 40 + x] = 0;
  const PixelRect t = platform::OpaqueArea(q.data(), 40, 60);
  // The centre column is 20. Row 30 limits it to columns 11 to 29 and row 45 to 13 onwards,
  // leaving 13 to 29, 17 wide, over all 60 rows.
  EXPECT_EQ((std::array{t.x, t.y, t.w, t.h}), (std::array{13, 0, 17, 60}));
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
  // The frame for variant 0 must come last of the two, because the partial frame is drawn on top
  // of what it leaves.
  const platform::Bitmap second = Frame(r, s, 1, {});
  const platform::Bitmap first = Frame(r, s, 0, {});
  const PixelRect region{70, 90, 101, 77};
  const platform::Bitmap mixed = Frame(r, s, 1, {region});
  size_t wrong = 0;
  for (int y = 0; y < o.height; ++y)
    for (int x = 0; x < o.width; ++x) {
      // Right and bottom edges are exclusive: x runs from 70 to 170 and y from 90 to 166.
      const bool inside = x >= region.x && x < region.x + region.w && y >= region.y && y < region.y + region.h;
      const platform::Bitmap& want = inside ? second : first;
      for (int k = 0; k < 4; ++k) wrong += mixed.At(x, y)[k] != want.At(x, y)[k];
    }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
