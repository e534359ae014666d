// Surface <-> bitmap copies in the one byte order the bitmap promises (R, G, B, A).
#include "platform/surface_bitmap.h"

#include <cstring>

namespace platform {

Bitmap BitmapFromSurface(SDL_Surface* surface, std::string* error) {
  // RGBA32 names R, G, B, A byte order whatever the machine's endianness.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    if (error) *error = std::string("cannot convert image: ") + SDL_GetError();
    return {};
  }
  Bitmap out(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y) std::memcpy(out.At(0, y), src + static_cast<size_t>(y) * rgba->pitch, row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

SDL_Surface* SurfaceViewOf(const Bitmap& bitmap) {
  // SDL wants a mutable pointer but only reads through it here.
  void* pixels = const_cast<std::uint8_t*>(bitmap.pixels.data());
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels, bitmap.width, bitmap.height, 32, bitmap.width * 4,
                                            SDL_PIXELFORMAT_RGBA32);
}

}  // namespace platform
