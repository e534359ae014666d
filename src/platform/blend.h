// Compositing 32-bit pixels (bytes R, G, B, A) with SDL's own arithmetic, several pixels at a time.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// A block of pixels: `pitch` bytes from one row to the next.
struct PixelBlock {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
  std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + static_cast<long>(y) * pitch); }
};

struct ConstPixelBlock {
  const std::uint32_t* pixels = nullptr;
  int pitch = 0;
  const std::uint32_t* Row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<long>(y) * pitch);
  }
};

struct Modulation {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool None() const { return (r & g & b & a) == 255; }
};

// Blends `src` over `dst` (straight alpha) as SDL's software blitter does for a texture with
// colour or alpha modulation (its generic blitter), or without (its MMX blitter): the two differ
// in their rounding, and each is matched exactly. `dst` gives the size.
void BlendOver(ConstPixelBlock src, PixelBlock dst, Modulation mod);
// The same for a source SDL stores with red and blue the other way round (a turned copy that SDL
// stretched first): without modulation SDL blends it with a third rounding. The pixels given here
// are in the usual order.
void BlendOverSwapped(ConstPixelBlock src, PixelBlock dst);
// A picture with its modulation applied ahead (SDL's order: modulate, then premultiply): blended
// with PremultipliedOver it gives BlendOver's modulated pixels exactly, with a third of the work.
void BakeModulation(const std::uint32_t* src, std::uint32_t* out, std::size_t count, Modulation mod);
void PremultipliedOver(ConstPixelBlock src, PixelBlock dst);
// A plain colour over `dst`, as SDL's blended rectangle fill does it.
void FillOver(PixelBlock dst, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
// Copies pixels with red and blue swapped (R, G, B, A bytes to B, G, R, A: X11's own order).
void CopySwappingRedBlue(const std::uint32_t* src, std::uint32_t* dst, int count);
// Sets every pixel of `dst` to one value.
void Fill(PixelBlock dst, std::uint32_t pixel);

// The same, a pixel at a time, as SDL writes them: what the tests hold the fast ones to.
std::uint32_t BlendPixelModulated(std::uint32_t src, std::uint32_t dst, Modulation mod);
std::uint32_t BlendPixelPlain(std::uint32_t src, std::uint32_t dst);
std::uint32_t BlendPixelSwapped(std::uint32_t src, std::uint32_t dst);
std::uint32_t BakePixel(std::uint32_t src, Modulation mod);
std::uint32_t PremultipliedPixelOver(std::uint32_t baked, std::uint32_t dst);
std::uint32_t FillPixelOver(std::uint32_t dst, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

}  // namespace platform
