// Copying SDL surfaces into bitmaps and back (platform-internal: includes SDL).
#pragma once
#include <SDL.h>

#include <string>

#include "platform/bitmap.h"

namespace platform {

// Converts any surface to an RGBA bitmap of the same size; empty with `error` set on failure.
Bitmap BitmapFromSurface(SDL_Surface* surface, std::string* error);
// A surface that views the bitmap's pixels (no copy); free it with SDL_FreeSurface.
SDL_Surface* SurfaceViewOf(const Bitmap& bitmap);

}  // namespace platform
