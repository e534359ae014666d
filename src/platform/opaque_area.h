// The fully opaque inside of a picture: what a drawing of it hides for certain.
#pragma once
#include <cstdint>

#include "platform/renderer.h"

namespace platform {

// A rectangle of pixels that are all fully opaque, as large as a quick search finds it: the
// longer of the two crosses through the centre (a rounded rectangle's inside less its corners).
// Empty when the centre itself is not opaque. `pixels` are rows of `width` pixels, alpha on top.
PixelRect OpaqueArea(const std::uint32_t* pixels, int width, int height);

}  // namespace platform
