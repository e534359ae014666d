// Blending: the pixel-at-a-time arithmetic is SDL's own, and the fast blocks give the same pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/blend.h"

namespace platform {
namespace {

// Random pixels, with the alphas that take their own paths (0 and 255) among them.
std::vector<std::uint32_t> Pixels(size_t n, unsigned seed) {
  // A fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    v[i] = rng();
    // Alpha is the top byte. Multiples of 5 become clear and multiples of 7 opaque; where both
    // apply, as at 0 and 35, the later line wins and the pixel is opaque.
    if (i % 5 == 0) v[i] &= 0x00FFFFFF;
    if (i % 7 == 0) v[i] |= 0xFF000000;
  }
  return v;
}

// The surface borrows the vector's memory: the vector must outlive it and keep its size, and
// freeing the surface leaves the pixels in place.
SDL_Surface* Surface(std::vector<std::uint32_t>& pixels, int w, int h) {
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
}

// No change, alpha alone, colour alone, both, black, and fully faded, so both the plain and the
// modulated arithmetic get used.
const Modulation kModulations[] = {{255, 255, 255, 255}, {255, 255, 255, 89}, {230, 128, 77, 255},
                                   {12, 200, 255, 153},  {0, 0, 0, 255},      {255, 255, 255, 0}};

TEST(Blend, PixelByPixelItIsWhatSdlDraws) {
  const int w = 61, h = 17;
  for (const Modulation& m : kModulations) {
    auto src = Pixels(w * h, 1), dst = Pixels(w * h, 2), want = dst;
    SDL_Surface* s = Surface(src, w, h);
    // Wraps want, so the blit writes SDL's answer there while dst keeps the pixels from before for
    // our own arithmetic.
    SDL_Surface* d = Surface(want, w, h);
    // Blend mode and modulation belong to the source surface and must be set before the blit.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(s, m.r, m.g, m.b);
    SDL_SetSurfaceAlphaMod(s, m.a);
    ASSERT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
    int wrong = 0;
    for (size_t i = 0; i < dst.size(); ++i) {
      // The plain and modulated forms round differently, so the choice must follow None() as it
      // does in the other tests.
      const std::uint32_t mine = m.None() ? BlendPixelPlain(src[i], dst[i]) : BlendPixelModulated(src[i], dst[i], m);
      // Counts the wrong pixels, so a failure prints one line for each modulation and not one for
      // each pixel.
      wrong += mine != want[i];
    }
    EXPECT_EQ(wrong, 0) << "modulation " << int(m.r) << " " << int(m.g) << " " << int(m.b) << " " << int(m.a);
  }
}

TEST(Blend, ASourceOfTheOtherByteOrderIsWhatSdlDraws) {
  const int w = 53, h = 11;
  auto src = Pixels(w * h, 6), dst = Pixels(w * h, 7), want = dst;
  // SDL's copy holds the source with red and blue swapped.
  std::vector<std::uint32_t> swapped(src.size());
  // Alpha and green stay put: 0x80112233 becomes 0x80332211.
  for (size_t i = 0; i < src.size(); ++i)
    swapped[i] = (src[i] & 0xFF00FF00u) | (src[i] & 0xFF) << 16 | ((src[i] >> 16) & 0xFF);
  std::vector<std::uint32_t> copied(src.size());
  CopySwappingRedBlue(src.data(), copied.data(), static_cast<int>(src.size()));
  EXPECT_EQ(copied, swapped);
  // Read as ARGB, the swapped pixels show the same colours as src read as ABGR. The result must
  // therefore be src's colours over dst, as SDL computes them when the two byte orders differ.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(swapped.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* d = Surface(want, w, h);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  ASSERT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  auto mine = dst;
  BlendOverSwapped({src.data(), w * 4}, {mine.data(), w * 4, w, h});
  int wrong = 0;
  for (size_t i = 0; i < dst.size(); ++i) wrong += mine[i] != want[i];
  EXPECT_EQ(wrong, 0);
}

TEST(Blend, AFilledRectangleIsWhatSdlDraws) {
  const int w = 37, h = 23;
  // Alphas strictly between 0 and 255, with 1 and 254 right beside the limits.
  const SDL_Color colours[] = {{0, 0, 0, 153}, {255, 255, 255, 179}, {200, 30, 90, 1}, {10, 250, 128, 254}};
  for (const SDL_Color& c : colours) {
    auto dst = Pixels(w * h, 3), want = dst;
    SDL_Surface* d = Surface(want, w, h);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(d);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, nullptr);
    // SDL may queue draw commands, and presenting carries them out before want is read.
    SDL_RenderPresent(r);
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(d);
    int wrong = 0;
    for (size_t i = 0; i < dst.size(); ++i) wrong += FillPixelOver(dst[i], c.r, c.g, c.b, c.a) != want[i];
    EXPECT_EQ(wrong, 0) << "alpha " << int(c.a);
  }
}

TEST(Blend, BlocksGiveThePixelsOfThePixelAtATimeArithmetic) {
  // Widths that leave every remainder after groups of four, and rows with gaps between them.
  for (int w : {1, 3, 4, 7, 64, 130}) {
    // Three spare pixels end each row: width 7 gives rows of 10 pixels. Pitches are passed in
    // bytes, hence the factor 4.
    const int h = 5, pitch = w + 3;
    for (const Modulation& m : kModulations) {
      auto src = Pixels(static_cast<size_t>(pitch * h), 4 + w), dst = Pixels(static_cast<size_t>(pitch * h), 5 + w);
      auto blended = dst, filled = dst;
      BlendOver({src.data(), pitch * 4}, {blended.data(), pitch * 4, w, h}, m);
      // The modulation's four numbers serve here as a fill colour with its alpha.
      FillOver({filled.data(), pitch * 4, w, h}, m.r, m.g, m.b, m.a);
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < pitch; ++x) {
          const size_t i = static_cast<size_t>(y * pitch + x);
          const bool inside = x < w;
          const std::uint32_t blend = m.None() ? BlendPixelPlain(src[i], dst[i]) : BlendPixelModulated(src[i], dst[i], m);
          // Pixels in the gap must still equal dst, which catches a block that writes past the end
          // of its row.
          wrong += blended[i] != (inside ? blend : dst[i]);
          wrong += filled[i] != (inside ? FillPixelOver(dst[i], m.r, m.g, m.b, m.a) : dst[i]);
        }
      EXPECT_EQ(wrong, 0) << "width " << w << ", alpha " << int(m.a);
    }
  }
}

TEST(Blend, EveryChannelValueUnderEveryAlpha) {
  // Source value and alpha run through all 65536 pairs, against every destination value.
  std::vector<std::uint32_t> src(65536), dst(65536);
  for (std::uint32_t i = 0; i < 65536; ++i) {
    const std::uint32_t v = i & 0xFF, a = i >> 8, d = (i * 7) & 0xFF;
    // For i = 0x8040 the value is 0x40 and the alpha 0x80, giving 0x80C0BF40. The three colour
    // channels carry different values, so mixed-up channels show.
    src[i] = v | (255 - v) << 8 | ((v * 3) & 0xFF) << 16 | a << 24;
    dst[i] = d | (255 - d) << 8 | ((d * 5) & 0xFF) << 16 | ((i * 11) & 0xFF) << 24;
  }
  for (const Modulation& m : kModulations) {
    auto blended = dst, filled = dst;
    // The 65536 pixels are treated as a 256 x 256 picture, with the source value running along x
    // and alpha along y.
    BlendOver({src.data(), 256 * 4}, {blended.data(), 256 * 4, 256, 256}, m);
    FillOver({filled.data(), 256 * 4, 256, 256}, m.r, m.g, m.b, m.a);
    int wrong = 0;
    std::vector<std::uint32_t> baked(src.size());
    // Baking takes a count of pixels, whereas the blends take a pitch in bytes.
    BakeModulation(src.data(), baked.data(), src.size(), m);
    auto premultiplied = dst;
    PremultipliedOver({baked.data(), 256 * 4}, {premultiplied.data(), 256 * 4, 256, 256});
    for (size_t i = 0; i < src.size(); ++i) {
      wrong += blended[i] != (m.None() ? BlendPixelPlain(src[i], dst[i]) : BlendPixelModulated(src[i], dst[i], m));
      wrong += filled[i] != FillPixelOver(dst[i], m.r, m.g, m.b, m.a);
      // Baked ahead, a modulated blend gives the same pixels (a plain one has rounding of its own).
      if (!m.None()) wrong += premultiplied[i] != BlendPixelModulated(src[i], dst[i], m);
    }
    EXPECT_EQ(wrong, 0) << "alpha " << int(m.a);
  }
}

}  // namespace
}  // namespace platform
