// PNG reading and writing through SDL_image.
#include "platform/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/surface_bitmap.h"

namespace platform {

bool SavePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot save '" + file.string() + "': " + why;
    return false;
  };
  if (bitmap.Empty() || bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4)
    return fail("empty or malformed bitmap");
  SDL_Surface* view = SurfaceViewOf(bitmap);
  if (!view) return fail(SDL_GetError());
  const bool ok = IMG_SavePNG(view, file.string().c_str()) == 0;
  SDL_FreeSurface(view);
  return ok ? true : fail(IMG_GetError());
}

Bitmap LoadPng(const std::filesystem::path& file, std::string* error) {
  SDL_Surface* surface = IMG_Load(file.string().c_str());
  if (!surface) {
    if (error) *error = "cannot load '" + file.string() + "': " + IMG_GetError();
    return {};
  }
  Bitmap out = BitmapFromSurface(surface, error);
  SDL_FreeSurface(surface);
  return out;
}

}  // namespace platform
